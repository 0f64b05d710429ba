#pragma once
// Hands a finished coefficient set from the thread that computes it to the
// thread that processes audio, without locks: a single-writer sequence lock
// over atomic copies of the five coefficients. The writer publishes each new
// set as a whole; a reader either gets one complete set or is told to keep
// the one it already has. Neither side ever waits.
//
// Only one thread may publish at a time (the owner serialises writers).
#include <atomic>
#include <cstdint>

#include "dsp/BiquadKernel.h"

namespace dsp {

class TCoefficientPublisher {
 public:
  static_assert(std::atomic<double>::is_always_lock_free);
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

  void Publish(const TBiquadCoefficients& c) noexcept {
    const std::uint64_t seq = FSequence.load(std::memory_order_relaxed);
    FSequence.store(seq + 1, std::memory_order_relaxed);  // odd: writing
    // Release stores keep the odd sequence ahead of every new value: a reader
    // that sees any new value also sees the sequence move.
    FB0.store(c.b0, std::memory_order_release);
    FB1.store(c.b1, std::memory_order_release);
    FB2.store(c.b2, std::memory_order_release);
    FA1.store(c.a1, std::memory_order_release);
    FA2.store(c.a2, std::memory_order_release);
    FSequence.store(seq + 2, std::memory_order_release);  // even: complete
  }

  // False when a publication was under way; Out is then left untouched.
  bool TryRead(TBiquadCoefficients& Out) const noexcept {
    const std::uint64_t before = FSequence.load(std::memory_order_acquire);
    if (before & 1u) return false;
    TBiquadCoefficients c;
    c.b0 = FB0.load(std::memory_order_acquire);
    c.b1 = FB1.load(std::memory_order_acquire);
    c.b2 = FB2.load(std::memory_order_acquire);
    c.a1 = FA1.load(std::memory_order_acquire);
    c.a2 = FA2.load(std::memory_order_acquire);
    if (FSequence.load(std::memory_order_relaxed) != before) return false;
    Out = c;
    return true;
  }

 private:
  std::atomic<std::uint64_t> FSequence{0};
  std::atomic<double> FB0{0.0}, FB1{0.0}, FB2{0.0}, FA1{0.0}, FA2{0.0};
};

}  // namespace dsp
