#pragma once
// An asymmetric fence pair. A thread that runs often (the audio thread)
// orders its own store before its own later load with Light(), which costs
// nothing at run time; a thread that runs rarely (one closing a module)
// calls Heavy(), which makes every thread of the process pass a full memory
// barrier before it returns. Then, for a store S and a later load L on the
// frequent side and a store S' and a later load L' on the rare side with
// Heavy() between S' and L', L sees S' or L' sees S (or both).
//
// Heavy() needs the system's help (Linux membarrier with private expedited
// registration, Windows FlushProcessWriteBuffers; under Wine from its
// version 8 on). Prepare() asks for it
// once, on a thread that may make system calls; Ready() tells the result.
//
// ThreadSanitizer sees neither the system's barrier nor a fence on its own.
// Under it both sides pass a sequentially consistent read-modify-write of
// one shared word instead: of two such passes the later one sees all that
// the other side did before its own, which is the guarantee above in a form
// the tool checks, so the code that relies on the pair runs under it too.
#include <atomic>

#if defined(__SANITIZE_THREAD__)
#define GRIMLIFT_FENCE_MODELLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRIMLIFT_FENCE_MODELLED 1
#endif
#endif
#ifndef GRIMLIFT_FENCE_MODELLED
#define GRIMLIFT_FENCE_MODELLED 0
#endif

namespace vst2binding::fence {

// Asks the system for Heavy(); true when it is there. Not for the audio thread.
bool Prepare() noexcept;
// Prepare() succeeded and the fence has not been given up since (one
// relaxed load).
bool Ready() noexcept;
// The same as a sequentially consistent load, for a thread that must see a
// GiveUp() or be seen by it.
bool ReadyNow() noexcept;
// The rare side's barrier. False when the system refused it (the caller must
// then assume the other side is still where it was).
bool Heavy() noexcept;
// The system refused Heavy() after it had worked (a filter of system calls
// installed into a running process): Ready() is false from now on.
void GiveUp() noexcept;
bool GivenUp() noexcept;
// The frequent side's barrier: the compiler keeps the order, Heavy() does
// the rest.
#if GRIMLIFT_FENCE_MODELLED
extern std::atomic<unsigned> gModelWord;
inline void Light() noexcept { gModelWord.fetch_add(1, std::memory_order_seq_cst); }
#else
inline void Light() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }
#endif

// For tests: turns the fence off (Ready() false from now on) or back on
// (as Prepare()). Returns what Ready() was.
bool SetEnabledForTesting(bool Enabled) noexcept;
#ifdef GRIMLIFT_VST2_TEST_HOOKS
// Makes Heavy() fail as a system that stopped offering it would (or work
// again). Returns the previous setting.
bool SetHeavyFailsForTesting(bool Fails) noexcept;
#endif

}  // namespace vst2binding::fence
