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

template <typename TSample>
__attribute__((target("avx"))) bool AllWithinAvx(const TSample* Samples, std::int32_t Count, double Limit) noexcept {
  using namespace scan_detail;
  constexpr std::int32_t perStep = static_cast<std::int32_t>(32 / sizeof(TSample));
  const TSample limit = SampleLimit<TSample>(Limit);
  if (Count < perStep) {
    TBits<TSample> any = 0;
    for (std::int32_t i = 0; i < Count; ++i) any |= BitsOf(Samples[i]);
    return (any & ~kSignBit<TSample>) <= BitsOf(limit) || AllWithinExactly(Samples, Count, limit);
  }
  // The bits go through the floating-point OR (AVX has no 256-bit integer
  // OR); four independent ORs, so that the chain of ORs does not set the pace.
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
  any = _mm256_or_pd(_mm256_or_pd(any, any1), _mm256_or_pd(any2, any3));
  alignas(32) TBits<TSample> lanes[perStep];
  _mm256_store_pd(reinterpret_cast<double*>(lanes), any);
  return OrWithin(TBits<TSample>{0}, lanes, limit) || AllWithinExactly(Samples, Count, limit);
}

}  // namespace grimlift

#endif
