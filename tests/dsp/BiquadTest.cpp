// The biquad core: construction, processing in its three number formats,
// the saved-state stack, resets and the fixed order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

using test::ChangeCounter;
using test::TFixedBiquad;

// The coefficients are in place, and already published, as soon as the constructor of a design
// outside the library returns.
TEST(Biquad, FreshFilterHasItsDesignAndZeroState) {
  // The designed coefficients exist as soon as the constructor returns,
  // also for a design defined outside the library.
  TFixedBiquad filter({0.5, 0.25, 0.125, -0.5, 0.25});
  EXPECT_TRUE(test::SameBits(filter.Coefficients(), TBiquadCoefficients{0.5, 0.25, 0.125, -0.5, 0.25}));
  TBiquadCoefficients published{};
  ASSERT_TRUE(filter.TryReadCoefficients(published));
  EXPECT_TRUE(test::SameBits(published, filter.Coefficients()));
  EXPECT_EQ(filter.State().s1, 0.0);
  EXPECT_EQ(filter.State().s2, 0.0);
  // With zero state the first output is just b0 * x, so 0.5 * 3 = 1.5.
  EXPECT_EQ(filter.ProcessSample64(3.0), 0.5 * 3.0);
}

TEST(Biquad, ImpulseResponseFollowsTheRecursion) {
  TBasicPeakFilter filter;
  filter.SetFrequency(1700);
  filter.SetGain(6);
  filter.SetBandWidth(3.6);
  const auto [b0, b1, b2, a1, a2] = filter.Coefficients();
  // Reference impulse response from the difference equation: h0 = b0, h1 = b1 - a1*h0, h2 = b2 -
  // a1*h1 - a2*h0. After that only the feedback terms remain.
  std::vector<double> h{b0, b1 - a1 * b0};
  h.push_back(b2 - a1 * h[1] - a2 * h[0]);
  for (int n = 3; n < 40; ++n) h.push_back(-a1 * h[n - 1] - a2 * h[n - 2]);
  for (std::size_t n = 0; n < h.size(); ++n) {
    const double y = filter.ProcessSample64(n == 0 ? 1.0 : 0.0);
    EXPECT_NEAR(y, h[n], 1e-15) << n;
  }
}

// The saved states form a last-in-first-out stack, and each pop restores the pushed state bit for
// bit.
TEST(Biquad, PushProcessPopRestoresBitForBit) {
  TBasicHighpassFilter filter;
  filter.ProcessSample64(0.3);
  const TBiquadState first = filter.State();
  filter.PushStates();
  filter.ProcessSample64(-0.8);
  const TBiquadState second = filter.State();
  filter.PushStates();
  for (int i = 0; i < 10; ++i) filter.ProcessSample64(0.1 * i);
  EXPECT_EQ(filter.SavedStateCount(), 2u);

  filter.PopStates();
  EXPECT_EQ(filter.State().s1, second.s1);
  EXPECT_EQ(filter.State().s2, second.s2);
  filter.PopStates();
  EXPECT_EQ(filter.State().s1, first.s1);
  EXPECT_EQ(filter.State().s2, first.s2);

  filter.ProcessSample64(0.5);
  const TBiquadState current = filter.State();
  filter.PopStates();  // empty: nothing happens
  EXPECT_EQ(filter.State().s1, current.s1);
  EXPECT_EQ(filter.State().s2, current.s2);
  EXPECT_EQ(filter.SavedStateCount(), 0u);
}

// ResetStates zeroes the state but keeps the gain. Reset returns the gain to 0 dB but leaves the
// state alone.
TEST(Biquad, ResetStatesKeepsGainAndResetKeepsState) {
  TBasicPeakFilter filter;
  filter.SetGain(6);
  filter.ProcessSample64(1.0);
  filter.ResetStates();
  EXPECT_EQ(filter.State().s1, 0.0);
  EXPECT_EQ(filter.State().s2, 0.0);
  EXPECT_EQ(filter.Gain(), 6.0);

  filter.ProcessSample64(1.0);
  const TBiquadState state = filter.State();
  ChangeCounter events;
  events.Attach(filter);
  filter.Reset();
  EXPECT_EQ(filter.Gain(), 0.0);
  EXPECT_EQ(filter.GainFactor(), 1.0);
  // At 0 dB the peak design's numerator equals its denominator, so b1 equals a1 exactly.
  EXPECT_EQ(filter.Coefficients().b1, filter.Coefficients().a1);
  EXPECT_EQ(filter.State().s1, state.s1);
  EXPECT_EQ(filter.State().s2, state.s2);
  EXPECT_EQ(events.count, 1);
  // With the gain already at 0 dB, a second Reset changes nothing and fires no event.
  filter.Reset();
  EXPECT_EQ(events.count, 1);
}

TEST(Biquad, OrderIsFixedAtTwo) {
  TBasicHighpassFilter filter;
  const TBiquadCoefficients before = filter.Coefficients();
  EXPECT_EQ(filter.Order(), 2u);
  // Every order is refused, including the current value 2.
  for (std::uint32_t order : {2u, 0u, 4u}) {
    try {
      filter.SetOrder(order);
      // ADD_FAILURE rather than FAIL, so the loop goes on to try the remaining orders.
      ADD_FAILURE() << "SetOrder(" << order << ") must raise";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Order is fixed!");
    }
  }
  EXPECT_EQ(filter.Order(), 2u);
  EXPECT_TRUE(test::SameBits(filter.Coefficients(), before));
}

TEST(Biquad, SinglePrecisionPathFeedsBackItsRoundedOutput) {
  TBasicPeakFilter wide, narrow;
  for (TBasicPeakFilter* f : {&wide, &narrow}) {
    f->SetFrequency(1700);
    f->SetGain(11.42);
    f->SetBandWidth(3.7);
  }
  const float x0 = 0.3f;
  const float y0 = narrow.ProcessSample32(x0);
  EXPECT_EQ(y0, static_cast<float>(wide.Coefficients().b0 * x0));
  // The state carries the rounded y0, not the exact one.
  const auto c = narrow.Coefficients();
  // After one sample, s1 = b1*x0 - a1*y0 + previous s2, with y0 the float-rounded output and
  // previous s2 zero.
  EXPECT_EQ(narrow.State().s1, (c.b1 * x0 - c.a1 * static_cast<double>(y0)) + 0.0);
  wide.ProcessSample64(x0);

  int differing = 0;
  for (int n = 0; n < 200; ++n) {
    const double x = std::sin(0.37 * n) * 0.8;
    // Both filters receive the same float-rounded input, so any difference comes only from
    // internal rounding.
    const double y64 = wide.ProcessSample64(static_cast<float>(x));
    const float y32 = narrow.ProcessSample32(static_cast<float>(x));
    if (static_cast<float>(y64) != y32) ++differing;
    EXPECT_NEAR(y32, y64, 1e-5) << n;
  }
  // At least one output must differ, which shows that the float path feeds back its own rounded
  // values rather than mirroring the double path.
  EXPECT_GT(differing, 0);
}

TEST(Biquad, IntegerPathRoundsEachProductTiesToEven) {
  // Products: 0.5*5 = 2.5 -> 2, 0.5*7 = 3.5 -> 4.
  TFixedBiquad half({0.5, 0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(half.ProcessSample64(std::int64_t{5}), 2);
  EXPECT_EQ(half.ProcessSample64(std::int64_t{7}), 4);
  // -2.5 also rounds to the even neighbour, -2.
  EXPECT_EQ(half.ProcessSample64(std::int64_t{-5}), -2);

  // y0 = N(2.5) = 2; s1 = N(1.25) - N(-1) = 2, s2 = N(2.5) - N(0.5) = 2
  // y1 = 2;          s1 = 0 - N(-1) + 2 = 3,   s2 = 0 - N(0.5) = 0
  // y2 = 3;          s1 = 0 - N(-1.5) + 0 = 2, s2 = 0 - N(0.75) = -1
  // y3 = 2
  TFixedBiquad filter({0.5, 0.25, 0.5, -0.5, 0.25});
  // The integer state is cleared before the traced sequence, so the first output is N(0.5*5) with
  // no carried terms.
  filter.ResetStatesInt64();
  const std::int64_t input[] = {5, 0, 0, 0};
  const std::int64_t expected[] = {2, 2, 3, 2};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(filter.ProcessSample64(input[n]), expected[n]) << n;

  // After another integer reset the first output is again 2, as at the start of the trace.
  filter.ResetStatesInt64();
  EXPECT_EQ(filter.ProcessSample64(std::int64_t{5}), 2);
}

// When the numerator equals the denominator, the response is exactly 1 (0 dB) at every frequency.
TEST(Biquad, NumeratorEqualToDenominatorPassesEverything) {
  TFixedBiquad filter({1.0, -1.3, 0.6, -1.3, 0.6});
  // Steps of 245 Hz reach 22050 Hz exactly, the Nyquist frequency at the default 44100 Hz.
  for (double f = 0.0; f <= 22050.0; f += 245.0) {
    EXPECT_NEAR(filter.MagnitudeSquared(f), 1.0, 1e-14) << f;
    EXPECT_NEAR(filter.MagnitudeLog10(f), 0.0, 1e-12) << f;
  }
}

}  // namespace
}  // namespace dsp

namespace dsp::test {
namespace {

// While publication is held, readers keep getting the set from before the hold; only the release
// that balances the first hold publishes the new set.
TEST(BiquadPublication, HeldChangesReachTheReaderTogether) {
  TBasicPeakFilter peak;
  peak.SetFrequency(1700.0);
  TBiquadCoefficients before{};
  ASSERT_TRUE(peak.TryReadCoefficients(before));

  peak.HoldPublication();
  peak.HoldPublication();  // holds nest
  peak.SetGain(6.0);
  peak.SetBandWidth(3.7);
  TBiquadCoefficients seen{};
  // Reading still succeeds while held, but it returns the older set.
  ASSERT_TRUE(peak.TryReadCoefficients(seen));
  EXPECT_EQ(seen.b0, before.b0);
  EXPECT_EQ(seen.a2, before.a2);
  peak.ReleasePublication();
  ASSERT_TRUE(peak.TryReadCoefficients(seen));
  EXPECT_EQ(seen.a2, before.a2);  // still held once

  peak.ReleasePublication();
  ASSERT_TRUE(peak.TryReadCoefficients(seen));
  // After the last release, the published set is bit-identical to the filter's current
  // coefficients.
  const TBiquadCoefficients now = peak.Coefficients();
  EXPECT_EQ(seen.b0, now.b0);
  EXPECT_EQ(seen.b1, now.b1);
  EXPECT_EQ(seen.b2, now.b2);
  EXPECT_EQ(seen.a1, now.a1);
  EXPECT_EQ(seen.a2, now.a2);
  // Confirms that the held changes did alter the coefficients, so the equalities above are
  // meaningful.
  EXPECT_NE(now.a2, before.a2);

  peak.ReleasePublication();  // an unpaired release publishes nothing new and holds nothing
  // After the unpaired release, a change is published at once, so no hold was left behind.
  peak.SetGain(0.0);
  ASSERT_TRUE(peak.TryReadCoefficients(seen));
  EXPECT_EQ(seen.b0, peak.Coefficients().b0);
}

}  // namespace
}  // namespace dsp::test
