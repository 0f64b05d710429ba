// A Windows host for the editor as hosts really drive it, run under Wine on
// an X server: Grimlift.dll loaded with LoadLibrary, instances made through
// VSTPluginMain with a recording host callback, the editor opened through
// the dispatcher into a panel (a child window) of the host's top-level
// window, the host's thread pumping the messages, and the pointer and
// keyboard driven through XTest with xdotool. What the window shows is read
// back with BitBlt and compared with the editor drawn offscreen.
//
// Waiting is on events: every xdotool run ends with a tap of F9, and the
// host pumps until that key comes up in its message loop; everything xdotool
// sent before it has then been dispatched, in order.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/EditorSnapshot.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Rect.h"
#include "formats/vst2/Vst2Interface.h"
#include "toolkit/win32/Win32Api.h"

namespace win32_editor_test {

using grimlift::TEditorParameters;

enum : int { kInput = 0, kOutput = 1, kBypass = 2, kTone = 3, kStereo = 4 };
inline constexpr TEditorParameters kDefaults{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Parameter units and the host's 0..1 scale.
float ToHost(int Index, float Units);
float ToUnits(int Index, float Host);

struct TAutomation {
  const vst2::AEffect* Effect;
  int Index;
  float Value;  // host value
};

// Editor positions (window pixels) of the controls and of bare places.
inline constexpr int kToneX = 67, kToneY = 72;
inline constexpr int kOutputX = 155, kOutputY = 72;
inline constexpr int kBypassX = 111, kBypassY = 166;
inline constexpr int kSwitchX = 39, kSwitchY = 240;
inline constexpr int kSliderLeft = 12, kSliderY = 282;
inline constexpr int kBylineX = 185, kBylineY = 247;
inline constexpr int kBareX = 20, kBareY = 150;
inline constexpr int kEditorWidth = 222, kEditorHeight = 294;

// A WM_KEYDOWN or WM_CHAR that reached the host's window procedure.
struct THostKey {
  UINT Message;
  WPARAM Key;
  bool operator==(const THostKey&) const = default;
};
inline void PrintTo(const THostKey& Key, std::ostream* Out) {
  *Out << (Key.Message == WM_CHAR ? "WM_CHAR " : "WM_KEYDOWN ") << static_cast<unsigned long long>(Key.Key);
}

// One plug-in instance as the host holds it.
class TInstance {
 public:
  TInstance();
  ~TInstance();
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  vst2::AEffect* Effect() const { return FEffect; }
  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                         void* Ptr = nullptr, float Opt = 0.0f) const;
  void Set(int Index, float HostValue) const;
  float Get(int Index) const;
  float Units(int Index) const { return ToUnits(Index, Get(Index)); }
  void SetUnits(int Index, float Units) const { Set(Index, ToHost(Index, Units)); }
  std::string Display(int Index) const;
  // The host closed the instance itself (effClose): nothing is left to close.
  void Forget() { FEffect = nullptr; }

 private:
  vst2::AEffect* FEffect = nullptr;
};

class WineEditorTest : public ::testing::Test {
 public:
  // xdotool's part for a point of the editor in panel Which.
  static std::string At(int X, int Y, int Which = 0);
  // The key presses and characters the host's windows received since the last call.
  static std::vector<THostKey> TakeHostKeys();

 protected:
  // The host's top-level window on the screen, and its two panels.
  static constexpr int kHostX = 30, kHostY = 40;
  static constexpr int kPanelWidth = 250, kPanelHeight = 310;
  static constexpr int kPanelX[2] = {10, 280};
  static constexpr int kPanelY = 10;

  void SetUp() override;
  void TearDown() override;

  // A panel of the host's window for an editor (made anew for each test).
  HWND Panel(int Which = 0);
  // effEditOpen into the panel; the answer.
  std::intptr_t OpenEditor(const TInstance& Instance, HWND Panel);
  // The editor's window: the one child of Panel (null when there is none or more).
  static HWND EditorWindow(HWND Panel);

  // Pumps the host's messages until Done is true (checked after each
  // message and each idle call) or TimeoutMs passes; sends effEditIdle to
  // the instances in FIdled every IdleMs. Returns Done().
  bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 5000);
  // Pumps for a while with no end condition: only for checks that nothing happens.
  void PumpFor(int Ms);
  // Runs xdotool with Arguments, then waits for its trailing F9.
  void XdoTool(const std::string& Arguments);
  // The automation reports since the last call.
  std::vector<TAutomation> TakeAutomation();
  // The host's callback calls Answer with each automation report from now
  // on (after recording it), until the test ends.
  static void AnswerAutomation(std::function<void(const TAutomation&)> Answer);
  // The editor's pixels as the window shows them (BitBlt from its DC).
  static gui::TBitmap WindowPixels(HWND Window);
  // Pixels of the editor in Panel that differ from the offscreen drawing of Values.
  int Differences(HWND Panel, const TEditorParameters& Values);
  // Expects the host to read Values (parameter units) within Tolerance.
  void ExpectParameters(const TInstance& Instance, const TEditorParameters& Values, float Tolerance = 0.0f);

  // Live GDI objects of this process.
  static int GdiObjects();
  // The editor's window class is registered on the DLL's module handle.
  static bool ClassRegistered();

  std::unique_ptr<TInstance> plugin;
  std::vector<const TInstance*> idled;  // get effEditIdle while pumping
  int idleMs = 30;

 private:
  static HWND HostWindow();
  HWND FPanels[2] = {};
};

// The window is of the DLL's window class.
bool IsEditorClass(HWND Window);
// The visible popups of the DLL's window class (menus, tooltips) on this thread.
std::vector<HWND> Popups();

// The editor drawn offscreen for Values, opaque, as the screen shows it.
gui::TBitmap Offscreen(const TEditorParameters& Values);
int CountDifferences(const gui::TBitmap& A, const gui::TBitmap& B);

}  // namespace win32_editor_test
