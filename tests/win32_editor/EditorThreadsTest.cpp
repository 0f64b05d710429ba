// A host with several threads under Wine: it closes the editor from inside
// a report of the user's gesture while another thread calls in, and opens
// the editor on one thread while it closes it (or the whole instance) on
// another. The window is destroyed by the thread that made it, nothing is
// left on screen, and the host goes on.
#include <atomic>
#include <thread>

#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

using EditorThreads = WineEditorTest;

TEST_F(EditorThreads, ACloseInsideTheReportWhileAnotherThreadCallsIn) {
  const HWND panel = Panel();
  ASSERT_EQ(OpenEditor(*plugin, panel), 1);
  PumpFor(60);
  TakeAutomation();
  int answered = 0;
  AnswerAutomation([&](const TAutomation& report) {
    if (answered++ > 0 || report.Effect != plugin->Effect()) return;
    plugin->Dispatch(vst2::effEditClose);
    // The host's automation thread writes back while the editor's thread
    // is still inside the report.
    std::thread other([&] {
      plugin->Set(kTone, 0.25f);
      plugin->Dispatch(vst2::effProcessEvents);
    });
    other.join();
  });
  XdoTool(At(kBypassX, kBypassY) + " click 1");
  ASSERT_EQ(answered, 1) << "the click made no report";
  EXPECT_TRUE(PumpUntil([&] { return GetWindow(panel, GW_CHILD) == nullptr; }));
  EXPECT_FALSE(ClassRegistered());
  EXPECT_EQ(plugin->Get(kTone), 0.25f);
  ASSERT_EQ(OpenEditor(*plugin, panel), 1);  // and a new editor opens
  plugin->Dispatch(vst2::effEditClose);
}

// A thread of its own for the editor, pumping its messages (its window's
// timer among them) until told to stop.
class TEditorThread {
 public:
  TEditorThread(const TInstance& Instance, HWND Panel)
      : FThread([this, &Instance, Panel] {
          vst2::ERect* rect = nullptr;
          Instance.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
          FOpened = Instance.Dispatch(vst2::effEditOpen, 0, 0, Panel) == 1 ? 1 : -1;
          while (!FStop) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
          }
        }) {}
  ~TEditorThread() {
    FStop = true;
    FThread.join();
  }
  int Opened() const { return FOpened; }

 private:
  std::atomic<int> FOpened{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

TEST_F(EditorThreads, OpenedOnOneThreadClosedOnAnother) {
  const HWND panel = Panel();
  idled.clear();
  TEditorThread editor(*plugin, panel);
  ASSERT_TRUE(PumpUntil([&] { return editor.Opened() != 0 && EditorWindow(panel) != nullptr; }));
  ASSERT_EQ(editor.Opened(), 1);
  plugin->Dispatch(vst2::effEditClose);
  // Hidden at once (posted to its thread), gone at its thread's next tick.
  EXPECT_TRUE(PumpUntil([&] { return GetWindow(panel, GW_CHILD) == nullptr; }));
  plugin->Set(kTone, 0.75f);
  EXPECT_EQ(plugin->Get(kTone), 0.75f);
}

TEST_F(EditorThreads, TheInstanceClosedOnAnotherThreadThanItsEditors) {
  const HWND panel = Panel();
  idled.clear();
  {
    TEditorThread editor(*plugin, panel);
    ASSERT_TRUE(PumpUntil([&] { return editor.Opened() != 0 && EditorWindow(panel) != nullptr; }));
    plugin->Dispatch(vst2::effClose);
    plugin->Forget();
    EXPECT_TRUE(PumpUntil([&] { return GetWindow(panel, GW_CHILD) == nullptr; }));
  }
  EXPECT_FALSE(ClassRegistered());
  // Another instance works as ever in the same panel.
  TInstance other;
  idled = {&other};
  ASSERT_EQ(OpenEditor(other, panel), 1);
  TakeAutomation();
  XdoTool(At(kSwitchX, kSwitchY) + " click 1");
  EXPECT_EQ(TakeAutomation().size(), 1u);
  other.Dispatch(vst2::effEditClose);
}

}  // namespace
}  // namespace win32_editor_test
