// A reader on another thread only ever sees complete coefficient sets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

constexpr double kGains[] = {0.0, 3.0, 6.0, 11.42, -12.0};
constexpr double kBandWidths[] = {1.0, 2.0, 3.6};

TEST(CoefficientPublication, ReaderSeesOnlyCompleteSets) {
  // Every set the writer can produce: one per (gain, bandwidth) pair.
  std::vector<TBiquadCoefficients> valid;
  for (double g : kGains) {
    for (double bw : kBandWidths) {
      TBasicPeakFilter f;
      f.SetFrequency(1700);
      f.SetGain(g);
      f.SetBandWidth(bw);
      valid.push_back(f.Coefficients());
    }
  }

  TBasicPeakFilter filter;
  filter.SetFrequency(1700);
  std::atomic<bool> done{false};
  std::atomic<long> attempts{0};
  long accepted = 0, refused = 0, torn = 0;

  // The reader starts from the set the owner handed it before writing began.
  const TBiquadCoefficients initial = filter.Coefficients();
  std::thread reader([&] {
    TBiquadCoefficients current = initial;
    while (!done.load(std::memory_order_acquire)) {
      attempts.fetch_add(1, std::memory_order_relaxed);
      TBiquadCoefficients snapshot{};
      if (!filter.TryReadCoefficients(snapshot)) {
        ++refused;
        continue;
      }
      ++accepted;
      current = snapshot;
      bool known = false;
      for (const auto& v : valid) known = known || test::SameBits(v, current);
      if (!known) ++torn;
    }
  });

  while (attempts.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
  // Keep writing until the reader has tried often while the writer ran.
  for (long round = 0; round < 20000 || attempts.load(std::memory_order_relaxed) < 20000; ++round) {
    filter.SetGain(kGains[round % 5]);
    filter.SetBandWidth(kBandWidths[(round / 5) % 3]);
  }
  done.store(true, std::memory_order_release);
  reader.join();

  EXPECT_EQ(torn, 0);
  EXPECT_GT(accepted, 0);
  RecordProperty("accepted", std::to_string(accepted));
  RecordProperty("refused", std::to_string(refused));
}

}  // namespace
}  // namespace dsp
