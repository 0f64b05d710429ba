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
// Under ThreadSanitizer, which cannot see such a fence, it is never ready.
#include <atomic>

namespace vst2binding::fence {

// Asks the system for Heavy(); true when it is there. Not for the audio thread.
bool Prepare() noexcept;
// Prepare() succeeded (one relaxed load).
bool Ready() noexcept;
// The rare side's barrier. False when the system refused it (the caller must
// then assume the other side is still where it was).
bool Heavy() noexcept;
// The frequent side's barrier: the compiler keeps the order, Heavy() does
// the rest.
inline void Light() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

// For tests: turns the fence off (Ready() false from now on) or back on
// (as Prepare()). Returns what Ready() was.
bool SetEnabledForTesting(bool Enabled) noexcept;

}  // namespace vst2binding::fence
