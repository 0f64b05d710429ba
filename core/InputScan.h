#pragma once
// A quick look over a block of input samples before the chain runs: are all
// of them finite and at most Limit in magnitude? The answer may be "no" for
// a block that would pass (the caller then takes its slower, careful path),
// never "yes" for one that would not.
//
// First one bitwise OR over the whole block: the OR of the magnitudes' bit
// patterns is at least the largest magnitude's pattern, and IEEE patterns
// of non-negative numbers order as the numbers do (NaN and infinities
// above every finite number). Signals below 2.0 in magnitude always pass
// here. Only when this test fails does an exact comparison of every sample
// follow.
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grimlift {

namespace scan_detail {

template <typename TSample>
using TBits = std::conditional_t<sizeof(TSample) == 8, std::uint64_t, std::uint32_t>;

template <typename TSample>
constexpr TBits<TSample> kSignBit = TBits<TSample>{1} << (8 * sizeof(TSample) - 1);

template <typename TSample>
TBits<TSample> BitsOf(TSample Value) noexcept {
  TBits<TSample> bits;
  std::memcpy(&bits, &Value, sizeof bits);
  return bits;
}

// Limit in the samples' precision, never beyond the largest finite value
// (so that an infinite sample never passes).
template <typename TSample>
TSample SampleLimit(double Limit) noexcept {
  constexpr double largest = static_cast<double>(std::numeric_limits<TSample>::max());
  return static_cast<TSample>(Limit < largest ? Limit : largest);
}

template <typename TSample>
bool AllWithinExactly(const TSample* Samples, std::int32_t Count, TSample Limit) noexcept {
  bool within = true;
  for (std::int32_t i = 0; i < Count; ++i) within &= std::fabs(Samples[i]) <= Limit;
  return within;
}

// A buffer cut for vector steps of Alignment bytes: the aligned steps, and
// the OR of the bit patterns of the samples before the first boundary and
// after the last whole step (looked at one by one).
template <typename TSample>
struct TSteps {
  const TSample* Aligned;
  std::int32_t Count, Head, Tail;
  TBits<TSample> EdgeBits;
};

template <std::size_t Alignment, typename TSample>
TSteps<TSample> StepsOf(const TSample* Samples, std::int32_t Count) noexcept {
  constexpr std::int32_t perStep = static_cast<std::int32_t>(Alignment / sizeof(TSample));
  std::int32_t head = 0;
  while (head < Count && reinterpret_cast<std::uintptr_t>(Samples + head) % Alignment != 0) ++head;
  const std::int32_t steps = (Count - head) / perStep;
  const std::int32_t tail = head + steps * perStep;
  TBits<TSample> edgeBits = 0;
  for (std::int32_t i = 0; i < head; ++i) edgeBits |= BitsOf(Samples[i]);
  for (std::int32_t i = tail; i < Count; ++i) edgeBits |= BitsOf(Samples[i]);
  return {Samples + head, steps, head, tail, edgeBits};
}

// The quick answer from the OR of every sample's bit pattern, given as the
// edges' bits and the lanes of the vector ORs.
template <typename TSample, std::size_t Lanes>
bool OrWithin(TBits<TSample> EdgeBits, const TBits<TSample> (&LaneBits)[Lanes], TSample Limit) noexcept {
  for (const TBits<TSample> lane : LaneBits) EdgeBits |= lane;
  return (EdgeBits & ~kSignBit<TSample>) <= BitsOf(Limit);
}

}  // namespace scan_detail

// The portable form: plain C++, for any CPU.
template <typename TSample>
bool AllWithinPortable(const TSample* Samples, std::int32_t Count, double Limit) noexcept {
  using namespace scan_detail;
  const TSample limit = SampleLimit<TSample>(Limit);
  TBits<TSample> any = 0;
  for (std::int32_t i = 0; i < Count; ++i) any |= BitsOf(Samples[i]);
  if ((any & ~kSignBit<TSample>) <= BitsOf(limit)) return true;
  return AllWithinExactly(Samples, Count, limit);
}

#if defined(__SSE2__)
// The SSE2 form: 16 aligned bytes per step, so that each load folds into
// its OR (the samples before the first 16-byte boundary and after the last
// one are looked at one by one).
template <typename TSample>
bool AllWithinSse2(const TSample* Samples, std::int32_t Count, double Limit) noexcept {
  using namespace scan_detail;
  constexpr std::int32_t perStep = static_cast<std::int32_t>(16 / sizeof(TSample));
  const TSample limit = SampleLimit<TSample>(Limit);
  const TSteps<TSample> cut = StepsOf<16>(Samples, Count);
  const TSample* const aligned = cut.Aligned;
  const std::int32_t steps = cut.Count;
  // Four independent ORs, so that the chain of ORs does not set the pace.
  const auto at = [aligned](std::int32_t Step) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(aligned) + Step);
  };
  __m128i any = _mm_setzero_si128(), any1 = any, any2 = any, any3 = any;
  std::int32_t step = 0;
  for (; step + 4 <= steps; step += 4) {
    any = _mm_or_si128(any, at(step));
    any1 = _mm_or_si128(any1, at(step + 1));
    any2 = _mm_or_si128(any2, at(step + 2));
    any3 = _mm_or_si128(any3, at(step + 3));
  }
  for (; step < steps; ++step) any = _mm_or_si128(any, at(step));
  any = _mm_or_si128(_mm_or_si128(any, any1), _mm_or_si128(any2, any3));
  alignas(16) TBits<TSample> lanes[perStep];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), any);
  if (OrWithin(cut.EdgeBits, lanes, limit)) return true;

  // The exact test: |x| <= limit is false for NaN.
  __m128i beyond = _mm_setzero_si128();
  for (step = 0; step < steps; ++step) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
      const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_load_pd(aligned + step * perStep));
      beyond = _mm_or_si128(beyond, _mm_castpd_si128(_mm_cmpnle_pd(magnitude, _mm_set1_pd(limit))));
    } else {
      const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_load_ps(aligned + step * perStep));
      beyond = _mm_or_si128(beyond, _mm_castps_si128(_mm_cmpnle_ps(magnitude, _mm_set1_ps(limit))));
    }
  }
  return _mm_movemask_epi8(beyond) == 0 && AllWithinExactly(Samples, cut.Head, limit) &&
         AllWithinExactly(Samples + cut.Tail, Count - cut.Tail, limit);
}
#endif

// Every sample finite and |x| <= Limit (for 32-bit samples: every sample
// finite, when Limit is beyond the largest float).
template <typename TSample>
bool AllWithin(const TSample* Samples, std::int32_t Count, double Limit) noexcept {
#if defined(__SSE2__) && !defined(GRIMLIFT_PORTABLE_LANES)
  return AllWithinSse2(Samples, Count, Limit);
#else
  return AllWithinPortable(Samples, Count, Limit);
#endif
}

}  // namespace grimlift
