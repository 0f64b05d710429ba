// The audio thread's claim on an instance against the host's close on
// another thread. The thread that makes an instance's audio calls keeps a
// standing claim on it (no atomic step per block where the system offers a
// process-wide fence); each case runs with that fence and without it, where
// every call claims and gives back (under ThreadSanitizer the fence is
// modelled by atomics the tool understands, so both run there as well).
// What must hold either way: the instance is destroyed exactly once, never
// while an audio call is inside it and never on the audio thread, at once
// when no audio call is, and otherwise by the host's next call on a thread
// other than the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/vst2/ProcessFence.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModuleRegistry.h"
#include "formats/vst2/Process.h"
#include "tests/vst2/HookGate.h"

namespace plugin_test {
namespace {

using namespace vst2;
using namespace std::chrono_literals;

std::atomic<int> gDestroyed{0};
std::atomic<bool> gDestroyedOnCaller{false};  // on the thread named below
std::atomic<std::thread::id> gCaller;

class TCountedModule : public grimlift::TProcessModule {
 public:
  ~TCountedModule() override {
    gDestroyedOnCaller.store(std::this_thread::get_id() == gCaller.load());
    gDestroyed.fetch_add(1);
  }
};
vst2binding::TVSTModule* NewCountedModule() { return new TCountedModule; }

std::intptr_t Host(AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* OpenInstance() {
  AEffect* e = vst2binding::CreateVstEffect(&Host, &NewCountedModule);
  if (e == nullptr) return nullptr;
  e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  return e;
}

void ProcessOnce(AEffect* e) {
  float in[2][32] = {}, out[2][32] = {};
  in[0][3] = 0.5f;
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  e->processReplacing(e, ins, outs, 32);
}

void Close(AEffect* e) { e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f); }

class AudioClaim : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    FWas = vst2binding::fence::SetEnabledForTesting(GetParam());
    if (GetParam() && !vst2binding::fence::Ready()) {
#if GRIMLIFT_FENCE_MODELLED
      // Under ThreadSanitizer the fence is modelled, so the standing claim
      // runs there too and the tool checks it.
      FAIL() << "the modelled fence is not ready";
#else
      GTEST_SKIP() << "no process-wide fence on this system";
#endif
    }
    gDestroyed = 0;
    gDestroyedOnCaller = false;
    gCaller = std::thread::id();
  }
  void TearDown() override { vst2binding::fence::SetEnabledForTesting(FWas); }

 private:
  bool FWas = false;
};

// The audio thread played and now waits (or has ended): the close on the
// host's thread destroys the instance before it returns.
TEST_P(AudioClaim, AnIdleAudioThreadLeavesTheCloseToDestroyAtOnce) {
  for (const bool audioThreadEnds : {false, true}) {
    gDestroyed = 0;
    AEffect* e = OpenInstance();
    ASSERT_NE(e, nullptr);
    std::atomic<bool> played{false}, release{false};
    std::thread audio([&] {
      for (int i = 0; i < 8; ++i) ProcessOnce(e);
      played = true;
      while (!audioThreadEnds && !release) std::this_thread::yield();
    });
    while (!played) std::this_thread::yield();
    if (audioThreadEnds) audio.join();
    Close(e);
    EXPECT_EQ(gDestroyed.load(), 1) << (audioThreadEnds ? "audio thread ended" : "audio thread idle");
    release = true;
    if (!audioThreadEnds) audio.join();
  }
}

// A non-audio call on another instance, as a host's user-interface thread
// makes them: it finishes what audio calls left.
void UserInterfaceCall(AEffect* e) {
  char vendor[64];
  e->dispatcher(e, effGetVendorString, 0, 0, vendor, 0.0f);
}

std::atomic<int> gEditorsDestroyed{0};
std::atomic<bool> gEditorDestroyedOnCaller{false};
class TStandInEditor : public vst2binding::TCustomEditorForm {
 public:
  ~TStandInEditor() override {
    gEditorDestroyedOnCaller.store(std::this_thread::get_id() == gCaller.load());
    gEditorsDestroyed.fetch_add(1);
  }
  int ClientWidth() const override { return 222; }
  int ClientHeight() const override { return 294; }
  void OpenInParent(void*) override {}
};
vst2binding::TCustomEditorForm* MakeStandInEditor(vst2binding::TVSTModule&) { return new TStandInEditor; }

// A call on the audio thread inside the instance when the host closes it,
// with the editor open: the instance stays until that call ends, and the
// close and the destruction (the editor's teardown, the locks and the frees
// they take) are left to the host's next call on another thread: the
// audio thread does none of them. For each kind of call a host makes on
// its audio thread: a block, and a dispatcher call (held just before it
// ends).
TEST_P(AudioClaim, ACloseDuringAnAudioCallIsFinishedOffTheAudioThread) {
  AEffect* bystander = OpenInstance();
  ASSERT_NE(bystander, nullptr);
  grimlift::TProcessModule::EditorFormClass = &MakeStandInEditor;
  for (const bool dispatcherCall : {false, true}) {
    SCOPED_TRACE(dispatcherCall ? "effProcessEvents" : "process");
    gDestroyed = 0;
    gEditorsDestroyed = 0;
    AEffect* e = OpenInstance();
    ASSERT_NE(e, nullptr);
    int window = 0;
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &window, 0.0f), 1);
    void* const user = e->user;
    std::atomic<int> step{0};
    std::thread audio([&] {
      gCaller = std::this_thread::get_id();
      ProcessOnce(e);  // the first call takes the standing claim, where there is one
      if (dispatcherCall) {
        THookGate::Arm(THookGate::TPoint::DispatchReturned, std::this_thread::get_id());
        step = 1;
        e->dispatcher(e, effProcessEvents, 0, 0, nullptr, 0.0f);  // held until the close is done
      } else {
        vst2binding::TAudioClaim call;
        vst2binding::TModuleRegistry::Instance().ClaimAudio(user, call);
        EXPECT_NE(call.Module, nullptr);
        EXPECT_EQ(call.Standing, vst2binding::fence::Ready());
        step = 1;
        while (step != 2) std::this_thread::yield();
        vst2binding::TModuleRegistry::EndAudio(call);
      }
      EXPECT_EQ(gDestroyed.load(), 0) << "destroyed on the audio thread";
      EXPECT_EQ(gEditorsDestroyed.load(), 0) << "editor torn down on the audio thread";
    });
    while (step != 1) std::this_thread::yield();
    if (dispatcherCall) THookGate::WaitArrived();
    Close(e);
    EXPECT_EQ(gDestroyed.load(), 0) << "destroyed under an audio call";
    step = 2;
    THookGate::Release();
    audio.join();
    THookGate::Disarm();
    EXPECT_EQ(gDestroyed.load(), 0);
    UserInterfaceCall(bystander);
    EXPECT_EQ(gDestroyed.load(), 1);
    EXPECT_EQ(gEditorsDestroyed.load(), 1);
    EXPECT_FALSE(gDestroyedOnCaller.load());
    EXPECT_FALSE(gEditorDestroyedOnCaller.load());
    // The record is gone; its User pointer names nothing any more.
    vst2binding::TAudioClaim late;
    vst2binding::TModuleRegistry::Instance().ClaimAudio(user, late);
    EXPECT_EQ(late.Module, nullptr);
  }
  grimlift::TProcessModule::EditorFormClass = nullptr;
  Close(bystander);
}

// What audio calls set aside when the library is unloaded before any other
// call: an instance without an editor is closed and destroyed then; one
// with an editor is left as it is, as no window is destroyed at unload (it
// goes at the next call that may finish it, here at once after).
TEST_P(AudioClaim, AtUnloadWhatAudioCallsSetAsideGoesUnlessItHasAnEditor) {
  gEditorsDestroyed = 0;
  grimlift::TProcessModule::EditorFormClass = &MakeStandInEditor;
  AEffect* withEditor = OpenInstance();
  AEffect* plain = OpenInstance();
  ASSERT_NE(withEditor, nullptr);
  ASSERT_NE(plain, nullptr);
  int window = 0;
  ASSERT_EQ(withEditor->dispatcher(withEditor, effEditOpen, 0, 0, &window, 0.0f), 1);
  // Both closed on this thread while a parameter read of its own (an audio
  // entry's claim, one at a time for each) is inside each: the reads' ends
  // are the last calls, and no call that may finish them comes after.
  vst2binding::TAudioClaim calls[2];
  AEffect* const effects[2] = {withEditor, plain};
  for (int i = 0; i < 2; ++i) {
    vst2binding::TModuleRegistry::Instance().ClaimAudio(effects[i]->user, calls[i],
                                                        vst2binding::TAudioEntry::ParameterRead);
    ASSERT_NE(calls[i].Module, nullptr);
  }
  for (AEffect* e : effects) Close(e);
  for (const vst2binding::TAudioClaim& call : calls) vst2binding::TModuleRegistry::EndAudio(call);
  EXPECT_EQ(gDestroyed.load(), 0);
  vst2binding::TVSTModule::FinishSetAside(true);
  EXPECT_EQ(gDestroyed.load(), 1);
  EXPECT_EQ(gEditorsDestroyed.load(), 0);
  vst2binding::TVSTModule::FinishSetAside();
  EXPECT_EQ(gDestroyed.load(), 2);
  EXPECT_EQ(gEditorsDestroyed.load(), 1);
  grimlift::TProcessModule::EditorFormClass = nullptr;
}

// Hosts read parameters from their user-interface thread, often before the
// audio starts: the standing claim still goes to the thread that processes.
TEST_P(AudioClaim, ParameterReadsElsewhereLeaveTheStandingClaimToTheAudioThread) {
  AEffect* e = OpenInstance();
  ASSERT_NE(e, nullptr);
  // The user-interface thread stays alive meanwhile: a thread that ended
  // may pass its token, and with it its record, to the next thread made.
  std::atomic<bool> read{false}, done{false};
  std::thread ui([&] {
    for (int i = 0; i < 8; ++i) e->getParameter(e, i % 5);
    read = true;
    while (!done) std::this_thread::yield();
  });
  while (!read) std::this_thread::yield();
  std::thread audio([&] {
    ProcessOnce(e);
    vst2binding::TAudioClaim call;
    vst2binding::TModuleRegistry::Instance().ClaimAudio(e->user, call);
    EXPECT_NE(call.Module, nullptr);
    EXPECT_EQ(call.Standing, vst2binding::fence::Ready());
    vst2binding::TModuleRegistry::EndAudio(call);
  });
  audio.join();
  done = true;
  ui.join();
  Close(e);
  EXPECT_EQ(gDestroyed.load(), 1);
}

// Many instances, each closed at a random moment while the audio thread
// claims it over and over and works inside it. Run under AddressSanitizer,
// a destruction under a call shows as a use after free.
TEST_P(AudioClaim, ClosesRacingAudioCallsDestroyEachInstanceOnce) {
  constexpr int kInstances = 300;
  AEffect* bystander = OpenInstance();
  ASSERT_NE(bystander, nullptr);
  for (int n = 0; n < kInstances; ++n) {
    AEffect* e = OpenInstance();
    ASSERT_NE(e, nullptr);
    void* const user = e->user;
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread audio([&] {
      gCaller = std::this_thread::get_id();
      float in[2][16] = {}, out[2][16] = {};
      float* ins[2] = {in[0], in[1]};
      float* outs[2] = {out[0], out[1]};
      while (!stop) {
        vst2binding::TAudioClaim call;
        vst2binding::TModuleRegistry::Instance().ClaimAudio(user, call);
        if (call.Module != nullptr) {
          call.Module->ProcessReplacing32(ins, outs, 16);
          calls.fetch_add(1, std::memory_order_relaxed);
        }
        vst2binding::TModuleRegistry::EndAudio(call);
      }
    });
    while (calls.load(std::memory_order_relaxed) < 1 + n % 7) std::this_thread::yield();
    Close(e);
    stop = true;
    audio.join();
    // What the audio thread left is finished by the next non-audio call.
    UserInterfaceCall(bystander);
    ASSERT_EQ(gDestroyed.load(), n + 1) << "instance " << n;
    ASSERT_FALSE(gDestroyedOnCaller.load()) << "instance " << n << " destroyed on the audio thread";
  }
  Close(bystander);
}

// A thread that runs what it is given, one task at a time, and stays alive
// in between (its record, and the standing claims in it, stay its own).
class TAudioWorker {
 public:
  TAudioWorker() : FThread([this] { Loop(); }) {}
  ~TAudioWorker() {
    Run(nullptr);
    FThread.join();
  }
  // Runs Task on the worker and returns when it is done (null: the worker ends).
  void Run(std::function<void()> Task) {
    std::unique_lock<std::mutex> lock(FMutex);
    FTask = std::move(Task);
    FEnd = !FTask;
    FPending = true;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return !FPending; });
  }

 private:
  void Loop() {
    for (;;) {
      std::unique_lock<std::mutex> lock(FMutex);
      FChanged.wait(lock, [this] { return FPending; });
      if (FEnd) {
        FPending = false;
        FChanged.notify_all();
        return;
      }
      FTask();
      FPending = false;
      FChanged.notify_all();
    }
  }
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::function<void()> FTask;
  bool FPending = false, FEnd = false;
  std::thread FThread;
};

bool StandingClaimOn(AEffect* e) {
  vst2binding::TAudioClaim call;
  vst2binding::TModuleRegistry::Instance().ClaimAudio(e->user, call);
  const bool standing = call.Standing;
  vst2binding::TModuleRegistry::EndAudio(call);
  return standing;
}

// The fence worked when the instances were made and the audio thread took
// its standing claims, and the system refuses it from then on (a filter of
// system calls installed into the running host). Standing claims end, no
// new one is taken, and every instance is destroyed exactly once: those the
// audio thread is not inside at their close once it has made its next
// audio call (into any instance), the one it is inside once that call has
// ended (each by the next call on another thread, as the audio thread
// destroys nothing), and those still open at once at their close later on.
TEST(AudioClaimFenceLost, StandingClaimsEndAndEveryInstanceIsDestroyedOnce) {
  vst2binding::fence::SetEnabledForTesting(true);
  if (!vst2binding::fence::Ready()) GTEST_SKIP() << "no process-wide fence on this system";
  gDestroyed = 0;
  constexpr int kInstances = 12;
  std::vector<AEffect*> effects;
  for (int i = 0; i < kInstances; ++i) effects.push_back(OpenInstance());
  for (AEffect* e : effects) ASSERT_NE(e, nullptr);
  AEffect* const bystander = OpenInstance();  // the host's user-interface calls
  ASSERT_NE(bystander, nullptr);
  TAudioWorker audio;
  audio.Run([&] {
    for (AEffect* e : effects) {
      ProcessOnce(e);
      EXPECT_TRUE(StandingClaimOn(e));
    }
  });
  vst2binding::fence::SetHeavyFailsForTesting(true);

  // Closed while the audio thread waits between blocks.
  constexpr int kClosedIdle = 6;
  for (int i = 0; i < kClosedIdle; ++i) Close(effects[static_cast<std::size_t>(i)]);
  // Closed while it is inside.
  AEffect* const inside = effects[kClosedIdle];
  vst2binding::TAudioClaim held;
  audio.Run([&] { vst2binding::TModuleRegistry::Instance().ClaimAudio(inside->user, held); });
  ASSERT_NE(held.Module, nullptr);
  Close(inside);
  const int beforeEnd = gDestroyed.load();
  audio.Run([&] { vst2binding::TModuleRegistry::EndAudio(held); });
  UserInterfaceCall(bystander);
  EXPECT_EQ(gDestroyed.load(), beforeEnd + 1) << "the closed instance it was inside";

  // A new instance gets no standing claim; the audio thread's call into it
  // gives back every claim it still held.
  AEffect* const fresh = OpenInstance();
  ASSERT_NE(fresh, nullptr);
  audio.Run([&] {
    ProcessOnce(fresh);
    EXPECT_FALSE(StandingClaimOn(fresh));
  });
  UserInterfaceCall(bystander);
  EXPECT_EQ(gDestroyed.load(), kClosedIdle + 1);

  // The rest, played on and then closed while the audio thread waits: each
  // goes at its close.
  audio.Run([&] {
    for (std::size_t i = kClosedIdle + 1; i < effects.size(); ++i) {
      ProcessOnce(effects[i]);
      EXPECT_FALSE(StandingClaimOn(effects[i]));
    }
  });
  for (std::size_t i = kClosedIdle + 1; i < effects.size(); ++i) {
    const int before = gDestroyed.load();
    Close(effects[i]);
    EXPECT_EQ(gDestroyed.load(), before + 1) << "instance " << i;
  }
  Close(fresh);
  Close(bystander);
  EXPECT_EQ(gDestroyed.load(), kInstances + 2);
  vst2binding::fence::SetHeavyFailsForTesting(false);
  vst2binding::fence::SetEnabledForTesting(true);  // asks the system again
}

INSTANTIATE_TEST_SUITE_P(Fence, AudioClaim, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "StandingClaim" : "ClaimPerCall");
                         });

}  // namespace
}  // namespace plugin_test
