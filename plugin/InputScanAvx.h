#pragma once
// AllWithin with 32-byte AVX steps, for the wide chain: half the loads of
// the SSE2 form. The same answers (see InputScan.h): one OR over the bit
// patterns first, the exact comparison only when that fails.
//
// The steps take the buffer as it comes, aligned or not (a VEX-encoded OR
// folds an unaligned load as well), and the last step overlaps the one
// before it where the count is not a whole number of steps: a sample ORed
// twice changes nothing. So a short block costs a couple of loads, with no
// sample looked at one by one unless the whole block is shorter than a step.
#include <cstddef>
#include <cstdint>

#include "plugin/InputScan.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace grimlift {

namespace scan_avx_detail {

#define GRIMLIFT_SCAN_AVX __attribute__((target("avx"), always_inline)) inline

// The OR of the bit patterns of Samples[0, Count) in one vector, for Count of
// at least one step. The bits go through the floating-point OR (AVX has no
// 256-bit integer OR); four independent ORs, so that the chain of ORs does
// not set the pace.
template <typename TSample>
GRIMLIFT_SCAN_AVX __m256d OrOfSteps(const TSample* Samples, std::int32_t Count) noexcept {
  constexpr std::int32_t perStep = static_cast<std::int32_t>(32 / sizeof(TSample));
  // Samples as raw 32-byte steps; Index counts samples.
  const auto* const base = reinterpret_cast<const unsigned char*>(Samples);
#define GRIMLIFT_SCAN_STEP(Index) \
  _mm256_loadu_pd(reinterpret_cast<const double*>(base + static_cast<std::size_t>(Index) * sizeof(TSample)))
  const std::int32_t last = Count - perStep;  // where the final step starts
  __m256d any = GRIMLIFT_SCAN_STEP(last), any1 = _mm256_setzero_pd(), any2 = any1, any3 = any1;
  std::int32_t i = 0;
  for (; i + 4 * perStep <= last; i += 4 * perStep) {
    any = _mm256_or_pd(any, GRIMLIFT_SCAN_STEP(i));
    any1 = _mm256_or_pd(any1, GRIMLIFT_SCAN_STEP(i + perStep));
    any2 = _mm256_or_pd(any2, GRIMLIFT_SCAN_STEP(i + 2 * perStep));
    any3 = _mm256_or_pd(any3, GRIMLIFT_SCAN_STEP(i + 3 * perStep));
  }
  for (; i < last; i += perStep) any = _mm256_or_pd(any, GRIMLIFT_SCAN_STEP(i));
#undef GRIMLIFT_SCAN_STEP
  return _mm256_or_pd(_mm256_or_pd(any, any1), _mm256_or_pd(any2, any3));
}

// The quick answer from the OR of a block's bit patterns.
template <typename TSample>
GRIMLIFT_SCAN_AVX bool QuickWithin(__m256d Any, TSample Limit) noexcept {
  constexpr std::int32_t perStep = static_cast<std::int32_t>(32 / sizeof(TSample));
  alignas(32) scan_detail::TBits<TSample> lanes[perStep];
  _mm256_store_pd(reinterpret_cast<double*>(lanes), Any);
  return scan_detail::OrWithin(scan_detail::TBits<TSample>{0}, lanes, Limit);
}

// A block shorter than one step, sample by sample.
template <typename TSample>
GRIMLIFT_SCAN_AVX bool ShortWithin(const TSample* Samples, std::int32_t Count, TSample Limit) noexcept {
  using namespace scan_detail;
  TBits<TSample> any = 0;
  for (std::int32_t i = 0; i < Count; ++i) any |= BitsOf(Samples[i]);
  return (any & ~kSignBit<TSample>) <= BitsOf(Limit) || AllWithinExactly(Samples, Count, Limit);
}

}  // namespace scan_avx_detail

// Inlined where the chain runs, so that a short block's look costs no call
// and the limit is known when compiling.
template <typename TSample>
GRIMLIFT_SCAN_AVX bool AllWithinAvx(const TSample* Samples, std::int32_t Count, double Limit) noexcept {
  using namespace scan_avx_detail;
  const TSample limit = scan_detail::SampleLimit<TSample>(Limit);
  if (Count < static_cast<std::int32_t>(32 / sizeof(TSample))) return ShortWithin(Samples, Count, limit);
  return QuickWithin(OrOfSteps(Samples, Count), limit) || scan_detail::AllWithinExactly(Samples, Count, limit);
}

// AllWithinAvx of both channels of a stereo block, with one quick answer for
// the two.
template <typename TSample>
GRIMLIFT_SCAN_AVX bool BothWithinAvx(const TSample* Left, const TSample* Right, std::int32_t Count,
                                     double Limit) noexcept {
  using namespace scan_avx_detail;
  const TSample limit = scan_detail::SampleLimit<TSample>(Limit);
  if (Count < static_cast<std::int32_t>(32 / sizeof(TSample))) {
    return ShortWithin(Left, Count, limit) && ShortWithin(Right, Count, limit);
  }
  return QuickWithin(_mm256_or_pd(OrOfSteps(Left, Count), OrOfSteps(Right, Count)), limit) ||
         (scan_detail::AllWithinExactly(Left, Count, limit) && scan_detail::AllWithinExactly(Right, Count, limit));
}

#undef GRIMLIFT_SCAN_AVX

}  // namespace grimlift

#endif
