// The editor and the dispatcher's shared state when a host calls from
// several threads at once, each case brought about exactly: one thread is
// held at a test point of the binding (THookGate) while another makes its
// call. A stand-in editor form notes where it is destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "formats/vst2/Process.h"
#include "formats/vst2/VstEntries.h"
#include "tests/vst2/HookGate.h"

namespace plugin_test {
namespace {

using namespace vst2;
using TPoint = vst2binding::testhook::TPoint;

std::atomic<int> gEditorsDestroyed{0};
std::atomic<std::thread::id> gLastEditorThread;

class TThreadEditor : public vst2binding::TCustomEditorForm {
 public:
  ~TThreadEditor() override {
    gLastEditorThread = std::this_thread::get_id();
    gEditorsDestroyed.fetch_add(1);
  }
  int ClientWidth() const override { return 222; }
  int ClientHeight() const override { return 294; }
  void OpenInParent(void*) override {}
  // A window only its own thread may destroy (as on Windows), so that the
  // module's close leaves another thread's editor to that thread.
  bool FreeableOnAnyThread() const noexcept override { return false; }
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

}  // namespace
}  // namespace plugin_test
