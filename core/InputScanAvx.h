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

#include "core/InputScan.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace grimlift {

namespace scan_avx_detail {

#define GRIMLIFT_SCAN_AVX __attribute__((target("avx"), always_inline)) inline

// The 32 bytes from Samples[Index] on.
template <typename TSample>
GRIMLIFT_SCAN_AVX __m256d StepAt(const TSample* Samples, std::int32_t Index) noexcept {
  return _mm256_loadu_pd(reinterpret_cast<const double*>(Samples + Index));
}

// The OR of the bit patterns of Samples[0, Count) in one vector, for Count of
// at least one step. The bits go through the floating-point OR (AVX has no
// 256-bit integer OR); four independent ORs, so that the chain of ORs does
// not set the pace.
template <typename TSample>
GRIMLIFT_SCAN_AVX __m256d OrOfSteps(const TSample* Samples, std::int32_t Count) noexcept {
  constexpr std::int32_t perStep = static_cast<std::int32_t>(32 / sizeof(TSample));
  const std::int32_t last = Count - perStep;  // where the final step starts
  __m256d any = StepAt(Samples, last), any1 = _mm256_setzero_pd(), any2 = any1, any3 = any1;
  std::int32_t i = 0;
  for (; i + 4 * perStep <= last; i += 4 * perStep) {
    any = _mm256_or_pd(any, StepAt(Samples, i));
    any1 = _mm256_or_pd(any1, StepAt(Samples, i + perStep));
    any2 = _mm256_or_pd(any2, StepAt(Samples, i + 2 * perStep));
    any3 = _mm256_or_pd(any3, StepAt(Samples, i + 3 * perStep));
  }
  for (; i < last; i += perStep) any = _mm256_or_pd(any, StepAt(Samples, i));
  return _mm256_or_pd(_mm256_or_pd(any, any1), _mm256_or_pd(any2, any3));
}

// The OR of the bit patterns of the samples [0, Count) of one or more
// channels, with one OR chain and a loop that is not unrolled: for the short
// blocks that the chain looks at where it runs, whose steps are few. Fewer
// instructions there let the processor start the block while the previous
// one's last frames are still under way.
template <typename TSample, typename... TMore>
GRIMLIFT_SCAN_AVX __m256d OrOfFewSteps(std::int32_t Count, const TSample* First, const TMore*... More) noexcept {
  constexpr std::int32_t perStep = static_cast<std::int32_t>(32 / sizeof(TSample));
  const std::int32_t last = Count - perStep;  // where the final step starts
  __m256d any = StepAt(First, last);
  ((any = _mm256_or_pd(any, StepAt(More, last))), ...);
#pragma GCC unroll 1
  for (std::int32_t i = 0; i < last; i += perStep) {
    any = _mm256_or_pd(any, StepAt(First, i));
    ((any = _mm256_or_pd(any, StepAt(More, i))), ...);
  }
  return any;
}

// The quick answer from the OR of a block's bit patterns, in registers: the
// two halves ORed, the sign bits cleared, and each lane compared with the
// limit's pattern as a signed integer (both are non-negative, so the signed
// order is the unsigned one). An integer compare, so that no pattern, NaN
// ones included, raises a floating-point exception.
template <typename TSample>
GRIMLIFT_SCAN_AVX bool QuickWithin(__m256d Any, TSample Limit) noexcept {
  using namespace scan_detail;
  const __m128i any = _mm_castpd_si128(_mm_or_pd(_mm256_castpd256_pd128(Any), _mm256_extractf128_pd(Any, 1)));
  __m128i beyond;
  if constexpr (sizeof(TSample) == sizeof(double)) {
    const __m128i magnitude = _mm_and_si128(any, _mm_set1_epi64x(static_cast<long long>(~kSignBit<double>)));
    beyond = _mm_cmpgt_epi64(magnitude, _mm_set1_epi64x(static_cast<long long>(BitsOf(Limit))));
  } else {
    const __m128i magnitude = _mm_and_si128(any, _mm_set1_epi32(static_cast<int>(~kSignBit<float>)));
    beyond = _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(BitsOf(Limit))));
  }
  return _mm_testz_si128(beyond, beyond) != 0;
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

// AllWithinAvx of each of the channels (one or two) of a block of at most a
// few hundred samples, with one quick answer for all of them.
template <typename TSample, typename... TMore>
GRIMLIFT_SCAN_AVX bool ShortBlockWithinAvx(double Limit, std::int32_t Count, const TSample* First,
                                           const TMore*... More) noexcept {
  using namespace scan_avx_detail;
  const TSample limit = scan_detail::SampleLimit<TSample>(Limit);
  if (Count < static_cast<std::int32_t>(32 / sizeof(TSample))) {
    return ShortWithin(First, Count, limit) && (ShortWithin(More, Count, limit) && ...);
  }
  return QuickWithin(OrOfFewSteps(Count, First, More...), limit) ||
         (scan_detail::AllWithinExactly(First, Count, limit) && (scan_detail::AllWithinExactly(More, Count, limit) && ...));
}

#undef GRIMLIFT_SCAN_AVX

}  // namespace grimlift

#endif
