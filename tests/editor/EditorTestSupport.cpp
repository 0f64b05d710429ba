/*
 * Every fixture shares one TFakePlatform record, locked by its mutex because the fake window's
 * pumps may run on the editor thread. SetUp empties that record, installs CreateTestGUI as the
 * module's editor class, builds the effect with RecordingHost and NewModule, and opens it. Tests
 * then call OpenEditor to reach the form through effEditOpen. RecordingHost appends each
 * automation report, and TakeAutomation drains them. TPointer turns gestures into input events on
 * a clock that only moves forward.
 */
#include "tests/editor/EditorTestSupport.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModule.h"

namespace grimlift::test {

namespace {

class TFakeWindow : public window::TPlatformWindow {
 public:
  void Pump() override {
    // The callback is copied under the lock and called after it is released, so OnPump can itself
    // lock the mutex (for example through TakeAutomation) without deadlocking the non-recursive
    // std::mutex.
    std::function<void()> onPump;
    {
      const std::lock_guard<std::mutex> lock(Platform().Mutex);
      ++Platform().Pumps;
      onPump = Platform().OnPump;
    }
    if (onPump) onPump();
  }
};

std::intptr_t RecordingHost(vst2::AEffect*, std::int32_t Opcode, std::int32_t Index, std::intptr_t,
                            void*, float Opt) {
  // Every opcode other than version and automate returns 0.
  if (Opcode == vst2::audioMasterVersion) return 2400;
  if (Opcode == vst2::audioMasterAutomate) {
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    // Index is the parameter and Opt its host value, so each report reads as {parameter, 0..1
    // value}.
    Platform().Automation.push_back(TAutomation{Index, Opt});
  }
  return 0;
}

vst2binding::TVSTModule* NewModule() { return new TProcessModule; }

}  // namespace

void PrintTo(const TAutomation& a, std::ostream* os) { *os << "{" << a.Index << ", " << a.Value << "}"; }

TFakePlatform& Platform() {
  // A function-local static lives for the whole test program, so SetUp must reset it before each
  // test.
  static TFakePlatform platform;
  return platform;
}

vst2binding::TCustomEditorForm* CreateTestGUI(vst2binding::TVSTModule& Owner) {
  TWndGUIServices services;
  services.CreateWindow = [](gui::TForm&, void*) -> std::unique_ptr<window::TPlatformWindow> {
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    ++Platform().WindowsMade;
    return std::make_unique<TFakeWindow>();
  };
  services.OpenURL = [](const std::string& Address) {
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    Platform().OpenedURLs.push_back(Address);
  };
  return new TVstEditor(Owner, std::move(services));
}

void EditorTest::SetUp() {
  {
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    Platform().Automation.clear();
    Platform().OpenedURLs.clear();
    Platform().WindowsMade = 0;
    Platform().Pumps = 0;
    Platform().OnPump = nullptr;
  }
  // This is set before the effect is made, so the module made here builds its editor with the fake
  // window and URL recorder.
  TProcessModule::EditorFormClass = &CreateTestGUI;
  Effect = vst2binding::CreateVstEffect(&RecordingHost, &NewModule);
  ASSERT_NE(Effect, nullptr);
  Module = dynamic_cast<TProcessModule*>(vst2binding::TVSTModule::FromEffect(Effect));
  ASSERT_NE(Module, nullptr);
  Effect->dispatcher(Effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
}

void EditorTest::TearDown() {
  // Effect is still null here if SetUp's first ASSERT stopped it, because TearDown runs anyway.
  if (Effect != nullptr) Effect->dispatcher(Effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  TProcessModule::EditorFormClass = nullptr;
  const std::lock_guard<std::mutex> lock(Platform().Mutex);
  // This keeps a lambda that captured a finished test's locals from being called by a later pump.
  Platform().OnPump = nullptr;
}

TWndGUI& EditorTest::OpenEditor() {
  // The address of Parent stands in for the host window handle, and the dispatcher is expected to
  // answer 1.
  EXPECT_EQ(Effect->dispatcher(Effect, vst2::effEditOpen, 0, 0, &Parent, 0.0f), 1);
  auto* editor = dynamic_cast<TVstEditor*>(Module->EditorForm());
  // It throws because gtest ASSERT macros only work in functions that return void.
  if (editor == nullptr) throw std::runtime_error("no editor form");
  Form = &editor->Form();
  return *Form;
}

void EditorTest::CloseEditor() {
  Effect->dispatcher(Effect, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  Form = nullptr;
}

std::vector<TAutomation> EditorTest::TakeAutomation() {
  const std::lock_guard<std::mutex> lock(Platform().Mutex);
  std::vector<TAutomation> taken;
  // Swapping empties the shared vector, so each call returns only the reports made since the
  // previous call.
  taken.swap(Platform().Automation);
  return taken;
}

gui::TBitmap EditorTest::Render() {
  gui::TBitmap picture(TWndGUI::kClientWidth, TWndGUI::kClientHeight);
  Form->Render(picture);
  return picture;
}

// --- TPointer -------------------------------------------------------------------

gui::TShiftState TPointer::State() const {
  // Held buttons come from FHeld and override any button flags set in Keys.
  gui::TShiftState s = Keys;
  s.Left = FHeld.Left;
  s.Right = FHeld.Right;
  s.Middle = FHeld.Middle;
  return s;
}

void TPointer::Down(gui::TMouseButton B, int X, int Y, int ClickCount) {
  // The clock steps 1000 per press, 50 per release, 10 per move and 100 per wheel notch. State is
  // read before FHeld changes, so a press event does not yet show its own button as held, while
  // its release does.
  FTime += 1000;
  FForm.HandleInput(gui::TInputEvent::MouseDown(B, X, Y, State(), FTime, ClickCount));
  FHeld.Set(B, true);
}

void TPointer::Up(gui::TMouseButton B, int X, int Y) {
  FTime += 50;
  FForm.HandleInput(gui::TInputEvent::MouseUp(B, X, Y, State(), FTime));
  FHeld.Set(B, false);
}

void TPointer::MoveTo(int X, int Y) {
  FTime += 10;
  FForm.HandleInput(gui::TInputEvent::MouseMove(X, Y, State(), FTime));
}

void TPointer::Click(gui::TMouseButton B, int X, int Y) {
  Down(B, X, Y);
  Up(B, X, Y);
}

void TPointer::DoubleClick(gui::TMouseButton B, int X, int Y) {
  Down(B, X, Y, 1);
  Up(B, X, Y);
  Down(B, X, Y, 2);
  Up(B, X, Y);
}

void TPointer::Drag(int X, int Y, int Dy, int Step) {
  Down(gui::TMouseButton::mbLeft, X, Y);
  int y = Y;
  const int target = Y + Dy;
  // With Step 10 from Y 72 and Dy -45, the moves go to 62, 52, 42, 32 and then 27, the last one
  // clamped to the target. Dy 0 makes no moves. Step must be positive when Dy is not 0, or y never
  // reaches the target.
  while (y != target) {
    y = Dy < 0 ? std::max(target, y - Step) : std::min(target, y + Step);
    MoveTo(X, y);
  }
  Up(gui::TMouseButton::mbLeft, X, y);
}

void TPointer::Wheel(int Delta, int X, int Y) {
  FTime += 100;
  FForm.HandleInput(gui::TInputEvent::Wheel(Delta, X, Y, State(), FTime));
}

}  // namespace grimlift::test
