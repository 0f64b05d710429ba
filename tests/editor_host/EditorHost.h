// A Linux host for the editor as hosts really drive it: Grimlift.so loaded
// with dlopen through VSTPluginMain with a recording host callback, the
// editor opened through the dispatcher into a top-level window of the
// host's (effEditOpen with the X Window id as the pointer), pumped with
// effEditIdle at a slow host's rate and driven through XTest. What the
// server shows is compared with the editor drawn offscreen for the values
// the parameters should have.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorSnapshot.h"
#include "toolkit/window/PlatformWindow.h"
#include "tests/vst2/PluginHost.h"
#include "tests/x11/ProcessResources.h"
#include "tests/x11/X11TestHost.h"

namespace editor_host_test {

using grimlift::TEditorParameters;

// Parameter indices and their ranges in parameter units.
enum : int { kInput = 0, kOutput = 1, kBypass = 2, kTone = 3, kStereo = 4 };

// The linear map between parameter units and the host's 0..1 scale, as
// the host sees it (switches are made whole on the way in).
float ToHost(int Index, float Units);
float ToUnits(int Index, float Host);
// A host value that arrives as exactly Units.
float HostValueFor(int Index, float Units);

struct TAutomation {
  int Index;
  float Value;  // host value
  bool operator==(const TAutomation&) const = default;
};
void PrintTo(const TAutomation& a, std::ostream* os);

// Editor positions (window pixels) of the controls and bare places.
inline constexpr int kToneX = 67, kToneY = 72;
inline constexpr int kOutputX = 155, kOutputY = 72;
inline constexpr int kBypassX = 111, kBypassY = 166;
inline constexpr int kSwitchX = 39, kSwitchY = 240;
inline constexpr int kSliderLeft = 12, kSliderWidth = 198, kSliderY = 282;
inline constexpr int kBylineX = 185, kBylineY = 247;
inline constexpr int kBareX = 20, kBareY = 150;  // faceplate only
inline constexpr gui::TRect kEditorRect{0, 0, 222, 294};
inline constexpr gui::TRect kCaptionRect{11, 266, 200, 10};
inline constexpr gui::TRect kLedRect{93, 89, 35, 35};

// The slider's value for a press in window column X.
float SliderValueAt(int X);

// effEditIdle through the dispatcher, in the shape the test host's
// pumping helpers take.
class TIdlePump : public window::TPlatformWindow {
 public:
  explicit TIdlePump(const plugin_test::TInstance& Plugin) : FPlugin(Plugin) {}
  void Pump() override { FPlugin.Dispatch(vst2::effEditIdle); }

 private:
  const plugin_test::TInstance& FPlugin;
};

class EditorHostTest : public x11::test::X11HostTest {
 protected:
  // The host's window: the editor's child sits at its top-left corner.
  static constexpr int kHostX = 20, kHostY = 170;
  static constexpr int kHostWidth = 240, kHostHeight = 300;
  // A second host window beside the first.
  static constexpr int kSecondX = 320;

  void SetUp() override;
  void TearDown() override;

  // A new instance (opened with effOpen) with its idle pump.
  std::unique_ptr<plugin_test::TInstance> NewInstance();
  // effEditOpen into Host; the answer.
  std::intptr_t OpenEditor(Window Host, const plugin_test::TInstance* Instance = nullptr);
  // effEditOpen into the host window, settles, and forgets what opening reported.
  void OpenAndSettle();
  // The editor's window: the one child of Host (0 when there is none or more).
  Window EditorWindow(Window Host);

  void Settle(int Ms = 140) { X11HostTest::Settle(*pump, Ms); }
  void MoveInEditor(int X, int Y, int HostX = kHostX) { MoveTo(HostX + X, kHostY + Y); }

  // The automation reports the host received from Effect since the last call.
  std::vector<TAutomation> TakeAutomation(const vst2::AEffect* Effect = nullptr);
  // The parameters as the host reads them.
  std::array<float, 5> HostValues(const plugin_test::TInstance* Instance = nullptr) const;
  // Expects the host to read Expected (parameter units) within Tolerance.
  void ExpectParameters(const TEditorParameters& Expected, float Tolerance = 0.0f,
                        const plugin_test::TInstance* Instance = nullptr) const;

  // Waits (pumping) until no menu or tooltip is on the screen.
  bool NoPopups();
  // Pixels of the editor's window that differ from the editor drawn
  // offscreen for Values, within Area.
  int EditorDifferences(const TEditorParameters& Values, const gui::TRect& Area = kEditorRect,
                        Window Host = 0);

  std::unique_ptr<plugin_test::TInstance> plugin;
  std::unique_ptr<TIdlePump> pump;
};

inline constexpr TEditorParameters kDefaults{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

using x11::test::OpenFileDescriptors;
using x11::test::SharedSegments;

}  // namespace editor_host_test
