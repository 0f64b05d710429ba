// The editor and the dispatcher's shared state when a host calls from
// several threads at once, each case brought about exactly: one thread is
// held at a test point of the binding (THookGate) while another makes its
// call. A stand-in editor form notes where it is destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "formats/vst2/Process.h"
#include "formats/vst2/VstEntries.h"
#include "tests/vst2/HookGate.h"

namespace plugin_test {
namespace {

using namespace vst2;
using TPoint = vst2binding::testhooks::TPoint;

std::atomic<int> gEditorsDestroyed{0};
std::atomic<std::thread::id> gLastEditorThread;
std::atomic<int> gIdles{0};
std::atomic<bool> gIdleOnAnotherThread{false};

class TThreadEditor : public vst2binding::TCustomEditorForm {
 public:
  TThreadEditor() : FThread(std::this_thread::get_id()) {}
  ~TThreadEditor() override {
    gLastEditorThread = std::this_thread::get_id();
    gEditorsDestroyed.fetch_add(1);
  }
  int ClientWidth() const override { return 222; }
  int ClientHeight() const override { return 294; }
  void OpenInParent(void*) override {}
  void Idle() override {
    if (std::this_thread::get_id() != FThread) gIdleOnAnotherThread = true;
    gIdles.fetch_add(1);
  }
  // A window only its own thread may destroy (as on Windows), so that the
  // module's close leaves another thread's editor to that thread.
  bool FreeableOnAnyThread() const noexcept override { return false; }

 private:
  std::thread::id FThread;
};

vst2binding::TCustomEditorForm* MakeThreadEditor(vst2binding::TVSTModule&) { return new TThreadEditor; }
vst2binding::TVSTModule* NewModule() { return new grimlift::TProcessModule; }

std::intptr_t Host(AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == audioMasterVersion ? 2400 : 0;
}

class EditorThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    grimlift::TProcessModule::EditorFormClass = &MakeThreadEditor;
    gEditorsDestroyed = 0;
    gIdles = 0;
    gIdleOnAnotherThread = false;
    effect = vst2binding::CreateVstEffect(&Host, &NewModule);
    ASSERT_NE(effect, nullptr);
  }
  void TearDown() override {
    THookGate::Disarm();
    if (effect != nullptr) owner.Run([this] { Dispatch(effClose); });
    grimlift::TProcessModule::EditorFormClass = nullptr;
  }
  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0, void* Ptr = nullptr) {
    return effect->dispatcher(effect, Opcode, Index, Value, Ptr, 0.0f);
  }
  // A call that touches nothing of the editor: only its end matters.
  void PlainCall() {
    char vendor[64];
    Dispatch(effGetVendorString, 0, 0, vendor);
  }

  AEffect* effect = nullptr;
  int window = 0;
  TWorker owner;  // the host's user-interface thread, where the editor opens
  TWorker other;
};

// The owner's call ends while another thread, closing the editor, is half
// way through setting it aside: the editor is still torn down by its own
// thread at that thread's next call.
TEST_F(EditorThreads, AnEditorClosedElsewhereIsNeverLostToItsThread) {
  owner.Run([this] { ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1); });
  THookGate::Arm(TPoint::RetireHalfDone, other.Id());
  other.Post([this] { Dispatch(effEditClose); });
  THookGate::WaitArrived();
  owner.Run([this] { PlainCall(); });
  THookGate::Release();
  other.Wait();
  EXPECT_EQ(gEditorsDestroyed.load(), 0) << "torn down by a thread other than its own";
  owner.Run([this] { PlainCall(); });
  EXPECT_EQ(gEditorsDestroyed.load(), 1) << "the owner's next call did not tear its closed editor down";
  EXPECT_EQ(gLastEditorThread.load(), owner.Id());
}

// Another thread asks for the rectangle, or idles, having found the editor
// open, while the editor's thread closes it and tears it down: what it read
// stays readable (AddressSanitizer finds any read of a freed record), the
// rectangle is the open editor's, and only the editor's thread idles it.
TEST_F(EditorThreads, AnEditorReadElsewhereWhileItsThreadTearsItDown) {
  int destroyed = 0;
  for (const std::int32_t opcode : {effEditGetRect, effEditIdle, effEditGetRect}) {
    owner.Run([this] { ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1); });
    owner.Run([this] { Dispatch(effEditIdle); });
    ERect* rect = nullptr;
    std::intptr_t answer = -1;
    THookGate::Arm(TPoint::EditorRecordRead, other.Id());
    other.Post([&, opcode] { answer = Dispatch(opcode, 0, 0, &rect); });
    THookGate::WaitArrived();
    owner.Run([this] { Dispatch(effEditClose); });  // torn down as this call ends
    EXPECT_EQ(gEditorsDestroyed.load(), ++destroyed);
    THookGate::Release();
    other.Wait();
    if (opcode == effEditGetRect) {
      EXPECT_EQ(answer, 1);  // the editor was open when asked
      ASSERT_NE(rect, nullptr);
      EXPECT_EQ(rect->top, 0);
      EXPECT_EQ(rect->left, 0);
      EXPECT_EQ(rect->bottom, 294);
      EXPECT_EQ(rect->right, 222);
    }
  }
  EXPECT_EQ(gIdles.load(), 3);
  EXPECT_FALSE(gIdleOnAnotherThread.load());
  ERect* rect = nullptr;
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);  // closed: the smallest rectangle
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->bottom, 32);
  EXPECT_EQ(rect->right, 64);
}

// Two threads at the dispatcher at once, on what it keeps for the host: the
// first thread's call has made its answer and is held before it ends while
// the second makes its call whole. ThreadSanitizer reports any access of
// the two that nothing orders; the answers stay whole, and the chunk a host
// was pointed to stays readable after other chunk calls.
TEST_F(EditorThreads, DispatcherStateAskedAndChangedFromTwoThreads) {
  std::vector<unsigned char> small(16, 1), large(4096, 2);
  char name[kMaxProgNameLen + 1] = {};
  char renamed[kMaxProgNameLen + 1] = "Renamed";
  void* chunk = nullptr;
  void* laterChunk = nullptr;
  const auto setSmall = [&] { EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<std::intptr_t>(small.size()), small.data()), 1); };
  const auto setLarge = [&] { EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<std::intptr_t>(large.size()), large.data()), 1); };
  const auto getChunk = [&] { EXPECT_EQ(Dispatch(effGetChunk, 0, 0, &chunk), 4); };
  const auto setAndGetChunk = [&] {
    setLarge();
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, &laterChunk), 4);
  };
  const auto getName = [&] { EXPECT_EQ(Dispatch(effGetProgramName, 0, 0, name), 1); };
  const auto setName = [&] { EXPECT_EQ(Dispatch(effSetProgramName, 0, 0, renamed), 1); };
  ERect* rect1 = nullptr;
  ERect* rect2 = nullptr;
  const auto getRect1 = [&] { Dispatch(effEditGetRect, 0, 0, &rect1); };
  const auto getRect2 = [&] { Dispatch(effEditGetRect, 0, 0, &rect2); };
  const struct {
    const char* What;
    std::function<void()> First, Second;
  } cases[] = {
      {"chunk set on both", setSmall, setLarge},
      {"chunk asked, then set and asked", getChunk, setAndGetChunk},
      {"name set, then asked", setName, getName},
      {"name asked, then set", getName, setName},
      {"rectangle on both", getRect1, getRect2},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(step.What);
    THookGate::Arm(TPoint::DispatchReturned, owner.Id());
    owner.Post(step.First);
    THookGate::WaitArrived();
    other.Run(step.Second);
    THookGate::Release();
    owner.Wait();
  }
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(chunk), 0u);  // still the bank's one empty program
  EXPECT_EQ(laterChunk, chunk);
  EXPECT_STREQ(name, "Renamed");
  ASSERT_NE(rect1, nullptr);
  ASSERT_NE(rect2, nullptr);
  EXPECT_EQ(rect1->bottom, 32);
  EXPECT_EQ(rect2->right, 64);
}

}  // namespace
}  // namespace plugin_test
