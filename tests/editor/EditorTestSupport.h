// A host for the editor tests: a real module made through the plug-in's
// entry helper with a host callback that records automation reports, the
// VST 2 editor opened through the dispatcher into a window that only counts
// its pumps, a browser opener that records addresses, and a pointer that
// feeds the form with events at window positions.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/GUI.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/InputEvent.h"
#include "formats/vst2/Vst2Interface.h"
#include "formats/vst2/Process.h"
#include "formats/vst2/VstEditor.h"

namespace grimlift::test {

struct TAutomation {
  int Index;
  float Value;  // host value, 0..1
  bool operator==(const TAutomation&) const = default;
};
void PrintTo(const TAutomation& a, std::ostream* os);

// What the fake platform sees; one editor at a time.
struct TFakePlatform {
  std::mutex Mutex;
  std::vector<TAutomation> Automation;
  std::vector<std::string> OpenedURLs;
  int WindowsMade = 0;
  int Pumps = 0;
  // Called at every pump of the fake window (on the editor thread).
  std::function<void()> OnPump;
};
TFakePlatform& Platform();

// The editor class for the tests: the VST 2 editor with the fake window and opener.
vst2binding::TCustomEditorForm* CreateTestGUI(vst2binding::TVSTModule& Owner);

// A connected module (not yet opened by the host) and its editor.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // effEditOpen into a dummy parent; returns the form of the editor the module made.
  TWndGUI& OpenEditor();
  void CloseEditor();
  void HostSet(int Index, float HostValue) { Effect->setParameter(Effect, Index, HostValue); }
  float Param(int Index) const { return Module->GetParameter(Index); }
  std::vector<TAutomation> TakeAutomation();
  gui::TBitmap Render();

  vst2::AEffect* Effect = nullptr;
  TProcessModule* Module = nullptr;
  TWndGUI* Form = nullptr;
  int Parent = 0;  // stands in for the host's window
};

// Feeds the form with events, keeping time, modifiers and buttons held.
class TPointer {
 public:
  explicit TPointer(gui::TForm& Form) : FForm(Form) {}

  gui::TShiftState Keys;  // Shift / Ctrl for the next events

  void Down(gui::TMouseButton B, int X, int Y, int ClickCount = 1);
  void Up(gui::TMouseButton B, int X, int Y);
  void MoveTo(int X, int Y);
  void Click(gui::TMouseButton B, int X, int Y);
  void DoubleClick(gui::TMouseButton B, int X, int Y);
  // Left drag from (X, Y) by Dy pixels (negative: up) in moves of Step pixels.
  void Drag(int X, int Y, int Dy, int Step);
  void Wheel(int Delta, int X, int Y);

 private:
  gui::TShiftState State() const;

  gui::TForm& FForm;
  gui::TShiftState FHeld;
  std::uint64_t FTime = 100000;
};

inline gui::TShiftState Ctrl() {
  gui::TShiftState s;
  s.Ctrl = true;
  return s;
}
inline gui::TShiftState Shift() {
  gui::TShiftState s;
  s.Shift = true;
  return s;
}

// Window positions inside the controls.
inline constexpr int kToneX = 67, kToneY = 72;
inline constexpr int kOutputX = 155, kOutputY = 72;
inline constexpr int kBypassX = 111, kBypassY = 166;
inline constexpr int kSwitchX = 39, kSwitchY = 240;
inline constexpr int kSliderY = 282;
inline constexpr int kSliderLeft = 12;
inline constexpr int kBylineX = 180, kBylineY = 247;
inline constexpr int kBareX = 20, kBareY = 150;  // faceplate only

}  // namespace grimlift::test
