// A host with several threads: it closes the editor on one thread while
// another calls in, opens the editor on one thread and closes it on another,
// and parks many threads inside callbacks at once. What must hold: an editor
// is torn down on the thread that made its window, never while that thread
// is inside it; the instance is destroyed once, when the last call into it
// ends. Run under AddressSanitizer and ThreadSanitizer as well.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModule.h"
#include "tests/editor/EditorTestSupport.h"

#include <chrono>
#include <string>

namespace grimlift::test {
namespace {

using vst2::AEffect;
using namespace std::chrono_literals;

// Calls under way into the plug-in, counted by the test's own wrappers.
std::atomic<int> gCallsInside{0};
std::atomic<int> gDestroyed{0};
std::atomic<int> gDestroyedWithOthersInside{0};

class TCountedModule : public TProcessModule {
 public:
  ~TCountedModule() override {
    ++gDestroyed;
    // The thread destroying it is inside its own last call; nobody else may be.
    if (gCallsInside.load() > 1) ++gDestroyedWithOthersInside;
  }
};
vst2binding::TVSTModule* NewCountedModule() { return new TCountedModule; }

std::intptr_t Dispatch(AEffect* e, std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                       void* Ptr = nullptr, float Opt = 0.0f) {
  ++gCallsInside;
  const std::intptr_t answer = e->dispatcher(e, Opcode, Index, Value, Ptr, Opt);
  --gCallsInside;
  return answer;
}
void SetParam(AEffect* e, std::int32_t Index, float Value) {
  ++gCallsInside;
  e->setParameter(e, Index, Value);
  --gCallsInside;
}

// The host's callback hands every call to the test's hook.
std::function<void(AEffect*, std::int32_t)> gHook;
std::intptr_t HookedHost(AEffect* e, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  if (gHook) gHook(e, Opcode);
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// The life of one editor window, kept after the window is gone.
struct TWindowLog {
  std::thread::id Made = std::this_thread::get_id();
  std::thread::id DestroyedOn;
  std::atomic<bool> Alive{true};
  std::atomic<bool> Hidden{false};
};

// A window that records where it lives and dies. ThreadBound stands for a
// platform whose windows only their own thread may destroy (Win32); Tick
// is its own timer's delivery.
class TLoggedWindow : public window::TPlatformWindow {
 public:
  TLoggedWindow(std::shared_ptr<TWindowLog> Log, bool ThreadBound) : FLog(std::move(Log)), FThreadBound(ThreadBound) {}
  ~TLoggedWindow() override {
    FLog->DestroyedOn = std::this_thread::get_id();
    FLog->Alive.store(false);
  }
  void Pump() override {}
  void HideFromAnyThread() noexcept override { FLog->Hidden.store(true); }
  bool DestroyableOnAnyThread() const noexcept override { return !FThreadBound; }
  // Hands Events to the form as the window's own delivery (a message or
  // its timer); this window may be gone afterwards.
  void Deliver(std::function<void()> Events) {
    FDeliveryScope->Deliver([](void* events) { (*static_cast<std::function<void()>*>(events))(); }, &Events);
  }

 private:
  std::shared_ptr<TWindowLog> FLog;
  bool FThreadBound;
};

std::mutex gWindowsMutex;
std::vector<std::shared_ptr<TWindowLog>> gWindows;
std::vector<TLoggedWindow*> gWindowObjects;
bool gThreadBound = false;

vst2binding::TCustomEditorForm* CreateLoggedGUI(vst2binding::TVSTModule& Owner) {
  TWndGUIServices services;
  services.CreateWindow = [](gui::TForm&, void*) -> std::unique_ptr<window::TPlatformWindow> {
    const std::lock_guard<std::mutex> lock(gWindowsMutex);
    gWindows.push_back(std::make_shared<TWindowLog>());
    auto window = std::make_unique<TLoggedWindow>(gWindows.back(), gThreadBound);
    gWindowObjects.push_back(window.get());
    return window;
  };
  services.OpenURL = [](const std::string&) {};
  return new TVstEditor(Owner, std::move(services));
}

class HostThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    gDestroyed = 0;
    gDestroyedWithOthersInside = 0;
    gCallsInside = 0;
    gThreadBound = false;
    gHook = nullptr;
    gWindows.clear();
    gWindowObjects.clear();
    TProcessModule::EditorFormClass = &CreateLoggedGUI;
    Effect = vst2binding::CreateVstEffect(&HookedHost, &NewCountedModule);
    ASSERT_NE(Effect, nullptr);
    Dispatch(Effect, vst2::effOpen);
  }
  void TearDown() override {
    gHook = nullptr;
    if (Effect != nullptr) Dispatch(Effect, vst2::effClose);
    TProcessModule::EditorFormClass = nullptr;
  }
  std::shared_ptr<TWindowLog> LastWindow() {
    const std::lock_guard<std::mutex> lock(gWindowsMutex);
    return gWindows.empty() ? nullptr : gWindows.back();
  }
  TWndGUI* Form() const {
    auto* editor = dynamic_cast<TVstEditor*>(vst2binding::TVSTModule::FromEffect(Effect)->EditorForm());
    return editor == nullptr ? nullptr : &editor->Form();
  }
  void CloseInstance() {
    Dispatch(Effect, vst2::effClose);
    Effect = nullptr;
  }

  AEffect* Effect = nullptr;
  int Parent = 0;
};

// What another thread does while the editor's thread is inside a report
// from the editor that the host answered with effEditClose.
struct TCallIn {
  const char* Name;
  void (*Call)(AEffect*);
};
class CloseWhileAnotherThreadCallsIn : public HostThreads, public ::testing::WithParamInterface<TCallIn> {};

TEST_P(CloseWhileAnotherThreadCallsIn, TheEditorGoesOnItsOwnThreadAfterItsCall) {
  ASSERT_EQ(Dispatch(Effect, vst2::effEditOpen, 0, 0, &Parent), 1);
  TWndGUI* form = Form();
  ASSERT_NE(form, nullptr);
  const std::shared_ptr<TWindowLog> window = LastWindow();
  bool reported = false;
  bool aliveWhileInside = false;
  gHook = [&](AEffect* e, std::int32_t Opcode) {
    if (Opcode != vst2::audioMasterAutomate || reported) return;
    reported = true;
    Dispatch(e, vst2::effEditClose);
    std::thread other([&] { GetParam().Call(e); });
    other.join();
    // The user's click is still being handled up this thread's stack.
    aliveWhileInside = window->Alive.load();
  };
  // The user clicks the footswitch; the window delivers the click.
  TLoggedWindow* native = gWindowObjects.back();
  native->Deliver([form] { TPointer(*form).Click(gui::TMouseButton::mbLeft, kBypassX, kBypassY); });
  ASSERT_TRUE(reported);
  EXPECT_TRUE(aliveWhileInside) << "freed by the other thread while the editor's thread was inside it";
  EXPECT_FALSE(window->Alive.load()) << "the editor's thread left it: it should be gone";
  EXPECT_EQ(window->DestroyedOn, window->Made);
  EXPECT_EQ(gDestroyed.load(), 0);
  CloseInstance();
  EXPECT_EQ(gDestroyed.load(), 1);
  EXPECT_EQ(gDestroyedWithOthersInside.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CloseWhileAnotherThreadCallsIn,
    ::testing::Values(TCallIn{"SetParameter", [](AEffect* e) { SetParam(e, 3, 0.7f); }},
                      TCallIn{"ProcessEvents", [](AEffect* e) { Dispatch(e, vst2::effProcessEvents); }},
                      TCallIn{"EditIdle", [](AEffect* e) { Dispatch(e, vst2::effEditIdle); }},
                      TCallIn{"Process", [](AEffect* e) {
                                float in[2][16] = {}, out[2][16] = {};
                                float* ins[2] = {in[0], in[1]};
                                float* outs[2] = {out[0], out[1]};
                                e->processReplacing(e, ins, outs, 16);
                              }}),
    [](const ::testing::TestParamInfo<TCallIn>& Info) { return std::string(Info.param.Name); });

// Two threads taking turns: each waits (with a generous deadline) for the
// step the other has reached.
class TSteps {
 public:
  bool WaitFor(int Step) {
    std::unique_lock<std::mutex> lock(FMutex);
    return FChanged.wait_for(lock, 20s, [&] { return FStep >= Step; });
  }
  void Advance(int Step) {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStep = Step;
    }
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  int FStep = 0;
};

// Opened on one thread (some hosts have an editor thread per window), closed
// on another: hidden at once, torn down by its own thread.
class OpenHereCloseThere : public HostThreads, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenHereCloseThere, TheWindowIsHiddenThenGoesOnItsThread) {
  gThreadBound = GetParam();
  TSteps steps;
  const auto waitFor = [&](int Step) { return steps.WaitFor(Step); };
  const auto advance = [&](int Step) { steps.Advance(Step); };
  std::thread editorThread([&] {
    Dispatch(Effect, vst2::effEditOpen, 0, 0, &Parent);
    advance(1);
    if (!waitFor(2)) return;
    Dispatch(Effect, vst2::effEditIdle);  // its next call
    advance(3);
  });
  ASSERT_TRUE(waitFor(1));
  const std::shared_ptr<TWindowLog> window = LastWindow();
  ASSERT_NE(window, nullptr);
  Dispatch(Effect, vst2::effEditClose);
  EXPECT_TRUE(window->Hidden.load());
  EXPECT_TRUE(window->Alive.load()) << "destroyed by a thread that did not make it";
  advance(2);
  ASSERT_TRUE(waitFor(3));
  editorThread.join();
  EXPECT_FALSE(window->Alive.load());
  EXPECT_EQ(window->DestroyedOn, window->Made);
}

// The host closes the whole instance on another thread while the editor is
// open. A window any thread may destroy goes with the instance (its thread
// is not inside); a thread-bound one is hidden and goes at its own timer's
// next delivery, which also ends the instance.
TEST_P(OpenHereCloseThere, ClosingTheInstanceElsewhereLeavesNoWindow) {
  const bool threadBound = GetParam();
  gThreadBound = threadBound;
  TSteps steps;
  const auto waitFor = [&](int Step) { return steps.WaitFor(Step); };
  const auto advance = [&](int Step) { steps.Advance(Step); };
  std::thread editorThread([&] {
    Dispatch(Effect, vst2::effEditOpen, 0, 0, &Parent);
    TLoggedWindow* native = gWindowObjects.back();
    advance(1);
    if (!waitFor(2)) return;
    if (threadBound) native->Deliver([] {});  // its own timer's next tick
    advance(3);
  });
  ASSERT_TRUE(waitFor(1));
  const std::shared_ptr<TWindowLog> window = LastWindow();
  ASSERT_NE(window, nullptr);
  CloseInstance();
  if (threadBound) {
    EXPECT_TRUE(window->Hidden.load());
    EXPECT_TRUE(window->Alive.load());
    EXPECT_EQ(gDestroyed.load(), 0) << "the editor still uses it";
  }
  advance(2);
  ASSERT_TRUE(waitFor(3));
  editorThread.join();
  EXPECT_FALSE(window->Alive.load());
  if (threadBound) {
    EXPECT_EQ(window->DestroyedOn, window->Made);
  }
  EXPECT_EQ(gDestroyed.load(), 1);
  EXPECT_EQ(gDestroyedWithOthersInside.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenHereCloseThere, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "ThreadBound" : "AnyThread");
                         });

// Many threads (more than any fixed table of threads would hold) are inside
// callbacks at once; the last one to arrive closes the instance from inside
// its callback. The instance goes exactly once, after every call has ended.
TEST_F(HostThreads, ManyThreadsInsideCallbacksAndANestedClose) {
  constexpr int kThreads = 40;
  std::mutex mutex;
  std::condition_variable changed;
  int arrived = 0;
  bool released = false;
  gHook = [&](AEffect* e, std::int32_t Opcode) {
    if (Opcode != vst2::audioMasterWantMidi) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (++arrived == kThreads) {
      lock.unlock();
      Dispatch(e, vst2::effClose);  // nested: everyone else is still inside
      SetParam(e, 0, 0.5f);         // the closed record does nothing
      lock.lock();
      released = true;
    }
    changed.notify_all();
    changed.wait_for(lock, 20s, [&] { return released; });
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // One at a time, so that the closing thread is the last to enter.
    threads.emplace_back([this] { Dispatch(Effect, vst2::effMainsChanged, 0, 1); });
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return arrived > i; }));
  }
  for (std::thread& t : threads) t.join();
  Effect = nullptr;
  EXPECT_EQ(gDestroyed.load(), 1);
  EXPECT_EQ(gDestroyedWithOthersInside.load(), 0);
}

}  // namespace
}  // namespace grimlift::test
