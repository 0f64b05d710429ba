/*
 * Keeps the one process-wide state of the asymmetric fence and does the system calls behind it.
 * gState starts unasked; Prepare moves it once to ready or missing, GiveUp moves ready to given
 * up, and the test switch sets disabled or asks again. Heavy issues the barrier through the
 * platform call, or through the shared model word under ThreadSanitizer, whatever gState holds, so
 * callers check Ready first.
 */
#include "formats/vst2/ProcessFence.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vst2binding::fence {

#if GRIMLIFT_FENCE_MODELLED
// Only the order of the read-modify-writes on this word matters; its count is never read.
std::atomic<unsigned> gModelWord{0};
#endif

namespace {

// Only kReady makes Ready() true; kGivenUp and kDisabled leave it only through
// SetEnabledForTesting.
enum : int { kUnasked = 0, kReady = 1, kMissing = 2, kDisabled = 3, kGivenUp = 4 };
std::atomic<int> gState{kUnasked};
#ifdef GRIMLIFT_VST2_TEST_HOOKS
std::atomic<bool> gHeavyFails{false};
#endif

#ifdef _WIN32
// FlushProcessWriteBuffers is there on every Windows since Vista. Wine has
// made it a real barrier only in its later versions (8.0 has one); under an
// older Wine, or one that does not say its version, it counts as missing.
bool WindowsFenceIsReal() noexcept {
  // Without an ntdll handle there is no Wine to ask about, so the call counts as real.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return true;
  const FARPROC wineVersion = GetProcAddress(ntdll, "wine_get_version");
  if (wineVersion == nullptr) return true;  // Windows itself
  const char* version = reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(wineVersion))();
  if (version == nullptr) return false;
  int major = 0;
  // Reads the leading digits only: "8.0" gives 8, "10.2" gives 10, and text starting with a
  // non-digit gives 0 and so counts as missing; the 1000 cap keeps major from overflowing.
  for (const char* c = version; *c >= '0' && *c <= '9' && major < 1000; ++c) major = major * 10 + (*c - '0');
  return major >= 8;
}
#endif

bool AskSystem() noexcept {
#if GRIMLIFT_FENCE_MODELLED
  return true;
#elif defined(_WIN32)
  return WindowsFenceIsReal();
#elif defined(__NR_membarrier)
  // The query returns a mask of supported commands; private expedited must then be registered
  // before Heavy can issue it.
  const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

}  // namespace

bool Prepare() noexcept {
  int state = gState.load(std::memory_order_acquire);
  if (state == kUnasked) {
    // Two threads may both ask; the system answers both the same.
    const int answer = AskSystem() ? kReady : kMissing;
    // Succeeds only from kUnasked, so a GiveUp or disable made by another thread meanwhile is not
    // overwritten; the reload returns whichever write won.
    gState.compare_exchange_strong(state, answer, std::memory_order_acq_rel);
    state = gState.load(std::memory_order_acquire);
  }
  return state == kReady;
}

bool Ready() noexcept { return gState.load(std::memory_order_relaxed) == kReady; }

bool ReadyNow() noexcept { return gState.load(std::memory_order_seq_cst) == kReady; }

// Moves only a ready fence; from missing, disabled or unasked it changes nothing.
void GiveUp() noexcept {
  int ready = kReady;
  gState.compare_exchange_strong(ready, kGivenUp, std::memory_order_seq_cst);
}

bool GivenUp() noexcept { return gState.load(std::memory_order_acquire) == kGivenUp; }

bool Heavy() noexcept {
#ifdef GRIMLIFT_VST2_TEST_HOOKS
  if (gHeavyFails.load(std::memory_order_acquire)) return false;
#endif
#if GRIMLIFT_FENCE_MODELLED
  gModelWord.fetch_add(1, std::memory_order_seq_cst);
  return true;
#elif defined(_WIN32)
  FlushProcessWriteBuffers();
  return true;
#elif defined(__NR_membarrier)
  // A failing call (a return of -1) reports false, and the caller then cannot assume the other
  // threads passed a barrier.
  return syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

// The previous answer is read before the state is changed, so a caller can restore it.
bool SetEnabledForTesting(bool Enabled) noexcept {
  const bool was = Ready();
  if (!Enabled) {
    gState.store(kDisabled, std::memory_order_release);
  } else {
    gState.store(kUnasked, std::memory_order_release);
    Prepare();
  }
  return was;
}

#ifdef GRIMLIFT_VST2_TEST_HOOKS
bool SetHeavyFailsForTesting(bool Fails) noexcept { return gHeavyFails.exchange(Fails, std::memory_order_acq_rel); }
#endif

}  // namespace vst2binding::fence
