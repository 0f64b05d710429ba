// The registry of live instances against the interleavings a host with
// several threads can produce, each one set up with the binding's test hooks
// (a thread held at a chosen point) rather than left to timing: a call that
// found an instance's slot just before that instance went and a new one took
// the slot, the closing writes to the record while other threads read it,
// and the records of audio threads as threads come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#include <sys/mman.h>
#endif

#include "formats/vst2/Process.h"
#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModuleRegistry.h"
#include "formats/vst2/VstTestHooks.h"

namespace plugin_test {
namespace {

using namespace vst2;
using vst2binding::testhooks::TPoint;

std::atomic<int> gDestroyed{0};

class TCountedModule : public grimlift::TProcessModule {
 public:
  ~TCountedModule() override { gDestroyed.fetch_add(1); }
};

// An instance that always lives at the same address, as the allocator often
// places a new instance where one just freed was: its record's User then
// names the new instance, and it looks for a slot from the same place.
class TSameAddressModule : public TCountedModule {
 public:
  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory) noexcept;
};
alignas(64) unsigned char gArena[sizeof(TSameAddressModule)];
std::atomic<bool> gArenaTaken{false};

void* TSameAddressModule::operator new(std::size_t Size) {
  if (Size > sizeof(gArena) || gArenaTaken.exchange(true)) throw std::bad_alloc();
  return gArena;
}
void TSameAddressModule::operator delete(void*) noexcept { gArenaTaken.store(false); }

vst2binding::TVSTModule* NewSameAddressModule() { return new TSameAddressModule; }
vst2binding::TVSTModule* NewCountedModule() { return new TCountedModule; }

std::intptr_t Host(AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* OpenInstance(vst2binding::TModuleFactory Factory = &NewCountedModule) {
  AEffect* e = vst2binding::CreateVstEffect(&Host, Factory);
  if (e == nullptr) return nullptr;
  e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  return e;
}

class HookedRegistry : public ::testing::Test {
 protected:
  void SetUp() override { gDestroyed = 0; }
  void TearDown() override { vst2binding::testhooks::SetHook(nullptr); }
};

// The stale call: thread S calls through instance A's record and is held
// once it has found A's slot. A is closed and destroyed; B is made at A's
// address and takes the same slot; S goes on just as B can be found there
// and ends its call before B's creation goes on. The claim S counted in the
// slot must be given back, so that B's close destroys B.
std::atomic<std::thread::id> gStale;
std::atomic<int> gStep{0};

void HoldStaleCall(TPoint Point, const void*) {
  if (Point == TPoint::SlotFound && std::this_thread::get_id() == gStale.load()) {
    gStep = 1;
    while (gStep.load() != 2) std::this_thread::yield();
  } else if (Point == TPoint::ModuleAdded && gStep.load() == 1) {
    gStep = 2;
    while (gStep.load() != 3) std::this_thread::yield();
  }
}

TEST_F(HookedRegistry, AStaleCallMeetingANewInstanceInItsSlotGivesItsClaimBack) {
  AEffect* a = OpenInstance(&NewSameAddressModule);
  ASSERT_NE(a, nullptr);
  gStep = 0;
  vst2binding::testhooks::SetHook(&HoldStaleCall);
  std::thread stale([&] {
    gStale = std::this_thread::get_id();
    a->dispatcher(a, effGetVendorVersion, 0, 0, nullptr, 0.0f);
    gStep = 3;
  });
  while (gStep.load() != 1) std::this_thread::yield();
  a->dispatcher(a, effClose, 0, 0, nullptr, 0.0f);
  ASSERT_EQ(gDestroyed.load(), 1);
  AEffect* b = OpenInstance(&NewSameAddressModule);  // the stale call runs and ends inside this
  ASSERT_NE(b, nullptr);
  stale.join();
  vst2binding::testhooks::SetHook(nullptr);
  EXPECT_EQ(static_cast<void*>(b), static_cast<void*>(a)) << "B was meant to reuse A's place";
  EXPECT_EQ(b->dispatcher(b, effClose, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(gDestroyed.load(), 2) << "the stale call's claim was never given back";
}

// A close writes the record's User and entries while another thread reads
// them: the reader, started before the close and told to go with a relaxed
// store (no order between the two), reads through the entries it kept, as
// a host does. The instance is held meanwhile, so the record stays. Under
// ThreadSanitizer a plain store or read on either side is a race.
TEST_F(HookedRegistry, TheCloseWritesTheRecordAsOtherThreadsReadIt) {
  AEffect* e = OpenInstance();
  ASSERT_NE(e, nullptr);
  const auto getParameter = e->getParameter;
  const auto process = e->processReplacing;
  vst2binding::TVstCallFrame hold(e);
  ASSERT_NE(hold.Module(), nullptr);
  std::atomic<bool> go{false};
  void* userSeen = e;
  ProcessProc processSeen = nullptr;
  std::thread reader([&] {
    while (!go.load(std::memory_order_relaxed)) std::this_thread::yield();
    float in[2][16] = {}, out[2][16] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    EXPECT_EQ(getParameter(e, 0), 0.0f);
    process(e, ins, outs, 16);
    userSeen = __atomic_load_n(&e->user, __ATOMIC_RELAXED);
    processSeen = __atomic_load_n(&e->processReplacing, __ATOMIC_RELAXED);
  });
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
  go.store(true, std::memory_order_relaxed);
  reader.join();
  EXPECT_EQ(userSeen, nullptr);
  EXPECT_NE(processSeen, process);
  EXPECT_EQ(gDestroyed.load(), 0);
  hold.Leave();
  EXPECT_EQ(gDestroyed.load(), 1);
}

#ifndef _WIN32
// A thread on a stack of its own that stays mapped until the test ends, so
// that no later thread can have its token (glibc puts a thread's record,
// whose address is its token, on its stack and reuses the stacks it made).
// (On Windows, a thread id.)
class TFreshThread {
 public:
  explicit TFreshThread(std::function<void()> Body) : FBody(std::move(Body)) {
    FStack = mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, FStack, kStack);
    FStarted = pthread_create(&FThread, &attr, &TFreshThread::Run, this) == 0;
    pthread_attr_destroy(&attr);
  }
  ~TFreshThread() {
    Join();
    munmap(FStack, kStack);
  }
  bool Started() const { return FStarted; }
  void Join() {
    if (FStarted) pthread_join(FThread, nullptr);
    FStarted = false;
  }

 private:
  static constexpr std::size_t kStack = 2 * 1024 * 1024;  // ThreadSanitizer keeps its own data there too
  static void* Run(void* Self) {
    static_cast<TFreshThread*>(Self)->FBody();
    return nullptr;
  }
  std::function<void()> FBody;
  void* FStack = nullptr;
  pthread_t FThread{};
  bool FStarted = false;
};
#else
class TFreshThread {
 public:
  explicit TFreshThread(std::function<void()> Body) : FThread(std::move(Body)) {}
  ~TFreshThread() { Join(); }
  bool Started() const { return true; }
  void Join() {
    if (FThread.joinable()) FThread.join();
  }

 private:
  std::thread FThread;
};
#endif

void ProcessOnce(AEffect* e) {
  float in[2][16] = {}, out[2][16] = {};
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  e->processReplacing(e, ins, outs, 16);
}

std::atomic<std::thread::id> gCounted;
std::atomic<int> gSearches{0};
void CountSearches(TPoint Point, const void*) {
  if (Point == TPoint::AudioThreadSearch && std::this_thread::get_id() == gCounted.load()) ++gSearches;
}

// Each thread that makes audio calls holds one of a fixed number of records.
// With every record held by a live thread, a further thread claims per call
// and does not look through the records on each call; once those threads
// have ended, a new thread gets a record again.
TEST_F(HookedRegistry, AudioThreadRecordsAreGivenBackWhenTheirThreadsEnd) {
  AEffect* e = OpenInstance();
  ASSERT_NE(e, nullptr);
  constexpr int kHolders = 256;  // as many as there are records
  std::atomic<int> played{0};
  std::atomic<bool> release{false};
  std::vector<std::unique_ptr<TFreshThread>> holders;
  for (int i = 0; i < kHolders; ++i) {
    holders.push_back(std::make_unique<TFreshThread>([&] {
      ProcessOnce(e);
      ++played;
      while (!release.load()) std::this_thread::yield();
    }));
    ASSERT_TRUE(holders.back()->Started());
  }
  while (played.load() != kHolders) std::this_thread::yield();

  vst2binding::testhooks::SetHook(&CountSearches);
  bool hadRecord = true;
  TFreshThread late([&] {
    gCounted = std::this_thread::get_id();
    for (int i = 0; i < 100; ++i) ProcessOnce(e);
    hadRecord = vst2binding::TModuleRegistry::Instance().HoldsAudioThreadRecordForTesting();
  });
  late.Join();
  EXPECT_FALSE(hadRecord) << "every record was meant to be held";
  EXPECT_LE(gSearches.load(), 1) << "a thread without a record looked for one on every call";

  release = true;
  for (auto& holder : holders) holder->Join();
  TFreshThread next([&] {
    ProcessOnce(e);
    hadRecord = vst2binding::TModuleRegistry::Instance().HoldsAudioThreadRecordForTesting();
  });
  next.Join();
  EXPECT_TRUE(hadRecord) << "the records of threads that ended were not given back";
  vst2binding::testhooks::SetHook(nullptr);
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(gDestroyed.load(), 1);
}

}  // namespace
}  // namespace plugin_test
