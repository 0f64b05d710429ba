// The quick look over input samples: every form (portable, SSE2, AVX where
// the CPU has it) answers "all within" exactly when every sample is finite
// and within the limit, whatever the buffer's alignment and length and
// wherever the one sample out of bounds sits: before the first vector
// boundary, in the vector steps, or after the last one; and the AVX look at
// both channels of a short stereo block answers for either channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/ChainKernelWide.h"
#include "core/InputScan.h"
#include "core/InputScanAvx.h"

namespace core_test {
namespace {

template <typename TSample>
using TScan = bool (*)(const TSample*, std::int32_t, double);

#if GRIMLIFT_WIDE_CHAIN
// The two-channel look with the samples as one channel and clean ones as the
// other: its answer must be the samples' own.
template <typename TSample, bool SamplesLeft>
__attribute__((target("avx"))) bool BothWithSamples(const TSample* Samples, std::int32_t Count, double Limit) {
  alignas(64) static const TSample clean[160] = {};
  return SamplesLeft ? grimlift::ShortBlockWithinAvx(Limit, Count, Samples, clean + 1)
                     : grimlift::ShortBlockWithinAvx(Limit, Count, clean + 1, Samples);
}

template <typename TSample>
__attribute__((target("avx"))) bool OneShortBlock(const TSample* Samples, std::int32_t Count, double Limit) {
  return grimlift::ShortBlockWithinAvx(Limit, Count, Samples);
}
#endif

template <typename TSample>
std::vector<std::pair<const char*, TScan<TSample>>> ScanForms() {
  std::vector<std::pair<const char*, TScan<TSample>>> forms{{"portable", &grimlift::AllWithinPortable<TSample>}};
#if defined(__SSE2__)
  forms.emplace_back("SSE2", &grimlift::AllWithinSse2<TSample>);
#endif
#if GRIMLIFT_WIDE_CHAIN
  if (grimlift::WideChainSupported()) {
    forms.emplace_back("AVX", &grimlift::AllWithinAvx<TSample>);
    forms.emplace_back("AVX, short block", &OneShortBlock<TSample>);
    forms.emplace_back("AVX, both channels, left", &BothWithSamples<TSample, true>);
    forms.emplace_back("AVX, both channels, right", &BothWithSamples<TSample, false>);
  }
#endif
  return forms;
}

template <typename TSample>
void ExpectExactAnswers(double Limit) {
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), Limit, -Limit, std::nextafter(Limit, 0.0),
                        std::nextafter(Limit, 1e308), 1.9999999, 2.0, -1e-300, 0.0};
  alignas(64) TSample buffer[160];
  for (const auto& [name, scan] : ScanForms<TSample>()) {
    for (int offset = 0; offset < 9; ++offset) {
      for (int count : {0, 1, 3, 8, 17, 64, 131}) {
        for (double value : odd) {
          for (int at : {0, count / 2, count - 1}) {
            if (count == 0 && at != 0) continue;
            TSample* samples = buffer + offset;
            for (int i = 0; i < count; ++i) samples[i] = static_cast<TSample>(0.25 * (i % 5) - 0.5);
            if (count > 0) samples[at] = static_cast<TSample>(value);
            bool expected = true;
            for (int i = 0; i < count; ++i) expected &= std::fabs(static_cast<double>(samples[i])) <= Limit;
            EXPECT_EQ(scan(samples, count, Limit), expected)
                << name << ", " << sizeof(TSample) * 8 << "-bit, offset " << offset << ", count " << count << ", "
                << value << " at " << at;
          }
        }
      }
    }
  }
}

TEST(InputScan, EveryFormAnswersExactly) {
  ExpectExactAnswers<double>(0x1p976);
  ExpectExactAnswers<double>(1.5);
  ExpectExactAnswers<float>(0x1p976);  // beyond every float: finite is enough
  ExpectExactAnswers<float>(1.5);
}

}  // namespace
}  // namespace core_test
