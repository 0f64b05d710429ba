#pragma once
// AllWithin with 32-byte AVX steps, for the wide chain: half the loads of
// the SSE2 form. The same answers (see InputScan.h): one OR over the bit
// patterns first, the exact comparison only when that fails.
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
  const TSteps<TSample> cut = StepsOf<32>(Samples, Count);
  const std::int32_t steps = cut.Count;
  // The bits go through the floating-point OR (AVX has no 256-bit integer
  // OR); four independent ORs, so that the chain of ORs does not set the pace.
  const double* const at = reinterpret_cast<const double*>(cut.Aligned);
  __m256d any = _mm256_setzero_pd(), any1 = any, any2 = any, any3 = any;
  std::int32_t step = 0;
  for (; step + 4 <= steps; step += 4) {
    any = _mm256_or_pd(any, _mm256_load_pd(at + 4 * step));
    any1 = _mm256_or_pd(any1, _mm256_load_pd(at + 4 * step + 4));
    any2 = _mm256_or_pd(any2, _mm256_load_pd(at + 4 * step + 8));
    any3 = _mm256_or_pd(any3, _mm256_load_pd(at + 4 * step + 12));
  }
  for (; step < steps; ++step) any = _mm256_or_pd(any, _mm256_load_pd(at + 4 * step));
  any = _mm256_or_pd(_mm256_or_pd(any, any1), _mm256_or_pd(any2, any3));
  alignas(32) TBits<TSample> lanes[perStep];
  _mm256_store_pd(reinterpret_cast<double*>(lanes), any);
  return OrWithin(cut.EdgeBits, lanes, limit) || AllWithinExactly(Samples, Count, limit);
}

}  // namespace grimlift

#endif
