// Derived design quantities (W0, its cosine and sine, alpha, gain factors),
// the setters' clamps and no-op rules, and the block and impulse-response
// operations shared by every filter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

using test::ChangeCounter;
using test::kTwelveDigits;
using test::RelNear;

// Marks a figure that is not given; it is detected with isnan, because NaN never compares equal.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One setup with its expected W0, sine, cosine and alpha. Alpha is always given.
struct DerivedCase {
  const char* name;
  std::function<void(TBasicPeakFilter&)> setup;
  double w0, sine, cosine, alpha;  // kNone where no figure is given
};

class DerivedQuantities : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedQuantities, MatchTwelveDigits) {
  const DerivedCase& c = GetParam();
  TBasicPeakFilter filter;
  c.setup(filter);
  if (!std::isnan(c.w0)) {
    EXPECT_TRUE(RelNear(filter.W0(), c.w0, kTwelveDigits));
  }
  if (!std::isnan(c.sine)) {
    EXPECT_TRUE(RelNear(filter.ExpW0().Im, c.sine, kTwelveDigits));
  }
  if (!std::isnan(c.cosine)) {
    EXPECT_TRUE(RelNear(filter.ExpW0().Re, c.cosine, kTwelveDigits));
  }
  // Alpha is compared in every case.
  EXPECT_TRUE(RelNear(filter.Alpha(), c.alpha, kTwelveDigits));
}

// The W0 figures equal 2*pi*f/fs; the fresh filter gives 2*pi*1000/44100 = 0.142475857306, and 450
// Hz at 48000 Hz gives 0.0589048622548.
INSTANTIATE_TEST_SUITE_P(
    Figures, DerivedQuantities,
    ::testing::Values(
        DerivedCase{"Fresh", [](TBasicPeakFilter&) {}, 0.142475857306, 0.141994317958,
                    0.989867472780, 0.0502467491740},
        DerivedCase{"Bw2F450",
                    [](TBasicPeakFilter& f) {
                      f.SetBandWidth(2);
                      f.SetFrequency(450);
                    },
                    0.0641141357875, kNone, kNone, 0.0480621744394},
        DerivedCase{"F1700Bw36",
                    [](TBasicPeakFilter& f) {
                      f.SetFrequency(1700);
                      f.SetBandWidth(3.6);
                    },
                    kNone, kNone, kNone, 0.384542766025},
        DerivedCase{"F1700Bw37",
                    [](TBasicPeakFilter& f) {
                      f.SetFrequency(1700);
                      f.SetBandWidth(3.7);
                    },
                    kNone, kNone, kNone, 0.400523583104},
        DerivedCase{"F450Bw2At48k",
                    [](TBasicPeakFilter& f) {
                      f.SetFrequency(450);
                      f.SetBandWidth(2);
                      f.SetSampleRate(48000);
                    },
                    0.0589048622548, kNone, kNone, 0.0441604781030}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A new sample rate recomputes SRR and the coefficients and fires exactly one event.
TEST(FilterBase, SampleRateChangeRecomputesEverythingWithOneEvent) {
  TBasicHighpassFilter filter;
  filter.SetFrequency(450);
  filter.SetBandWidth(2);
  const TBiquadCoefficients before = filter.Coefficients();
  ChangeCounter events;
  events.Attach(filter);
  filter.SetSampleRate(48000);
  EXPECT_EQ(events.count, 1);
  EXPECT_EQ(filter.SRR(), 1.0 / 48000.0);
  EXPECT_NE(filter.Coefficients().b0, before.b0);
}

// Frequencies at or below zero are stored as 1e-10 Hz, and setting that value again is silent.
TEST(FilterBase, FrequencyClampsAtOneTenthNanohertz) {
  for (double low : {0.0, -5.0}) {
    TBasicPeakFilter filter;
    filter.SetFrequency(low);
    EXPECT_EQ(filter.Frequency(), 1e-10);
    ChangeCounter events;
    events.Attach(filter);
    filter.SetFrequency(1e-10);
    EXPECT_EQ(events.count, 0);
  }
}

// Values at or below 0.001 octave are stored as 0.001; 0.0011 is kept as given.
TEST(FilterBase, BandWidthClampsAtOneThousandthInclusive) {
  struct {
    double value, stored;
  } cases[] = {{0.0, 0.001}, {0.001, 0.001}, {-1.0, 0.001}, {0.0011, 0.0011}};
  for (const auto& c : cases) {
    TBasicPeakFilter filter;
    filter.SetBandWidth(c.value);
    EXPECT_EQ(filter.BandWidth(), c.stored) << c.value;
  }
}

// A setter together with the fresh filter's current value and one different value.
struct SetterCase {
  const char* name;
  std::function<void(TBasicPeakFilter&, double)> set;
  double current, other;
};

class SetterEvents : public ::testing::TestWithParam<SetterCase> {};

// Setting the current value fires nothing and leaves the coefficients bit-identical; a new value
// fires exactly one event.
TEST_P(SetterEvents, CurrentValueIsSilentNewValueFiresOnce) {
  const SetterCase& c = GetParam();
  TBasicPeakFilter filter;
  ChangeCounter events;
  events.Attach(filter);
  const TBiquadCoefficients before = filter.Coefficients();
  c.set(filter, c.current);
  EXPECT_EQ(events.count, 0);
  EXPECT_TRUE(test::SameBits(filter.Coefficients(), before));
  c.set(filter, c.other);
  EXPECT_EQ(events.count, 1);
  EXPECT_EQ(events.sender, &filter);
}

// The current values are the fresh defaults: 1000 Hz, 0 dB, 1 octave and 44100 Hz.
INSTANTIATE_TEST_SUITE_P(
    Setters, SetterEvents,
    ::testing::Values(
        SetterCase{"Frequency", [](TBasicPeakFilter& f, double v) { f.SetFrequency(v); }, 1000, 1700},
        SetterCase{"Gain", [](TBasicPeakFilter& f, double v) { f.SetGain(v); }, 0, 6},
        SetterCase{"BandWidth", [](TBasicPeakFilter& f, double v) { f.SetBandWidth(v); }, 1, 3.6},
        SetterCase{"SampleRate", [](TBasicPeakFilter& f, double v) { f.SetSampleRate(v); }, 44100,
                   48000}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Changing any parameter recomputes the design but leaves the running state as it was.
TEST(FilterBase, ParameterChangesLeaveTheRunningState) {
  TBasicPeakFilter filter;
  filter.ProcessSample64(0.7);
  filter.ProcessSample64(-0.2);
  const TBiquadState state = filter.State();
  filter.SetGain(6);
  filter.SetFrequency(1700);
  filter.SetBandWidth(3.6);
  filter.SetSampleRate(48000);
  EXPECT_EQ(filter.State().s1, state.s1);
  EXPECT_EQ(filter.State().s2, state.s2);
}

// GainFactor at 6 dB is 10^(6/40) = 1.41253754462, and GainFactorSquared is 10^(6/20). At -2000 dB
// and below both are exactly zero.
TEST(FilterBase, GainFactors) {
  TBasicPeakFilter filter;
  filter.SetGain(6);
  EXPECT_TRUE(RelNear(filter.GainFactor(), 1.41253754462, kTwelveDigits));
  EXPECT_TRUE(RelNear(filter.GainFactorSquared(), std::pow(10.0, 6.0 / 20.0), 1e-15));
  for (double low : {-2000.0, -2000.5, -1e6}) {
    filter.SetGain(low);
    EXPECT_EQ(filter.GainFactor(), 0.0) << low;
    EXPECT_EQ(filter.GainFactorSquared(), 0.0) << low;
  }
}

TEST(FilterBase, AngleIsClampedAfterItsCosineAndSine) {
  TBasicPeakFilter filter;
  filter.SetFrequency(22049);
  // 22049 Hz at 44100 Hz lies just below pi, about 3.14145, which is above the 3.141 limit.
  const double angle = (22049 * 6.283185307179586) / 44100;
  EXPECT_NEAR(angle, 3.14145, 1e-5);
  // The stored W0 is clamped to 3.141, while the cosine and sine come from the unclamped angle.
  EXPECT_EQ(filter.W0(), 3.141);
  EXPECT_EQ(filter.ExpW0().Re, std::cos(angle));
  EXPECT_EQ(filter.ExpW0().Im, std::sin(angle));
  // alpha = sin(w) * sinh(ln2/2 * BW * cos(w/2) * W0 / sin(w)), with the
  // clamped W0 in the ratio and the unclamped w everywhere else.
  auto alpha = [&](double w0) {
    const double s = std::sin(angle);
    return s * std::sinh(std::log(2.0) / 2 * std::fabs(std::cos(angle / 2)) * w0 / s);
  };
  // (c + 1) cancels near pi: the formula keeps only about 8 digits there.
  EXPECT_TRUE(RelNear(filter.Alpha(), alpha(3.141), 1e-6));
  // With the unclamped angle in the ratio the result is off by more than 1e-5, so the check can
  // tell which value was used.
  EXPECT_FALSE(RelNear(filter.Alpha(), alpha(angle), 1e-5));
}

// A NaN frequency or bandwidth is stored as given and spreads into W0 or alpha, the coefficients
// and the output.
TEST(FilterBase, NaNFrequencyOrBandWidthIsStoredAndSpreads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TBasicPeakFilter byFrequency, byBandWidth;
  byFrequency.SetFrequency(nan);
  byBandWidth.SetBandWidth(nan);
  EXPECT_TRUE(std::isnan(byFrequency.Frequency()));
  EXPECT_TRUE(std::isnan(byFrequency.W0()));
  EXPECT_TRUE(std::isnan(byBandWidth.BandWidth()));
  EXPECT_TRUE(std::isnan(byBandWidth.Alpha()));
  for (TBasicPeakFilter* f : {&byFrequency, &byBandWidth}) {
    EXPECT_TRUE(std::isnan(f->Coefficients().b0));
    EXPECT_TRUE(std::isnan(f->ProcessSample64(1.0)));
  }
}

// A block gives the same results as sample-by-sample calls. The double block continues from the
// state the float block left, just as the reference filter does.
TEST(FilterBase, BlockProcessingMatchesSampleProcessing) {
  TBasicHighpassFilter block, single;
  std::vector<float> data{1.0f, -0.5f, 0.25f, 0.0f, 0.75f};
  std::vector<float> expected;
  for (float x : data) expected.push_back(single.ProcessSample32(x));
  block.ProcessBlock32(data.data(), static_cast<std::int32_t>(data.size()));
  EXPECT_EQ(data, expected);

  std::vector<double> data64{1.0, -0.5, 0.25};
  std::vector<double> expected64;
  for (double x : data64) expected64.push_back(single.ProcessSample64(x));
  block.ProcessBlock64(data64.data(), 3);
  EXPECT_EQ(data64, expected64);
}

// A count of zero or below leaves the data unchanged and the state still zero.
TEST(FilterBase, BlockOfZeroOrNegativeLengthIsUntouched) {
  TBasicHighpassFilter filter;
  for (std::int32_t count : {0, -1, -100}) {
    float data32[2] = {0.5f, 0.25f};
    double data64[2] = {0.5, 0.25};
    filter.ProcessBlock32(data32, count);
    filter.ProcessBlock64(data64, count);
    EXPECT_EQ(data32[0], 0.5f);
    EXPECT_EQ(data64[0], 0.5);
  }
  EXPECT_EQ(filter.State().s1, 0.0);
}

// The first value equals b0 of the 450 Hz high-pass, and the float version equals the double
// values rounded to float.
TEST(FilterBase, ImpulseResponseOfTheHighpass) {
  TBasicHighpassFilter filter;
  filter.SetBandWidth(2);
  filter.SetFrequency(450);
  std::vector<double> ir(5);
  filter.GetIR(ir);
  std::vector<float> ir32(5);
  filter.GetIR(ir32);
  const double expected[] = {0.953161673743, -0.0911575604622, -0.0861766523908,
                             -0.0813146954644, -0.0765798425605};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(RelNear(ir[i], expected[i], kTwelveDigits)) << i;
    EXPECT_EQ(ir32[i], static_cast<float>(ir[i])) << i;
  }
}

// GetIR, with an empty vector or with five entries, leaves the running state untouched and leaves
// no saved state behind.
TEST(FilterBase, ImpulseResponseLeavesTheStateAsItWas) {
  TBasicHighpassFilter filter;
  filter.ProcessSample64(0.3);
  filter.ProcessSample64(-0.9);
  const TBiquadState state = filter.State();
  std::vector<double> none;
  filter.GetIR(none);
  std::vector<double> ir(5);
  filter.GetIR(ir);
  EXPECT_EQ(filter.State().s1, state.s1);
  EXPECT_EQ(filter.State().s2, state.s2);
  EXPECT_EQ(filter.SavedStateCount(), 0u);
}

}  // namespace
}  // namespace dsp
