// The high-pass and peak designs: coefficient figures of the settings the
// audio module uses, and the designs' characteristic responses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

using test::kTwelveDigits;
using test::RelNear;

// One design setup with the coefficients it must produce.
struct CoefficientCase {
  const char* name;
  std::function<std::unique_ptr<TCustomBiquadIIRFilter>()> make;
  TBiquadCoefficients expected;
};

// Bandwidth is set before frequency. SetSampleRate is called only when the rate differs from the
// 44100 default.
std::unique_ptr<TCustomBiquadIIRFilter> Highpass450(double fs) {
  auto f = std::make_unique<TBasicHighpassFilter>();
  f->SetBandWidth(2);
  f->SetFrequency(450);
  if (fs != 44100) f->SetSampleRate(fs);
  return f;
}

// Passes through 0 dB at 3.6 octaves before the requested values, so the figures cover
// coefficients reached by changing settings, not only by setting them once.
std::unique_ptr<TCustomBiquadIIRFilter> Peak1700(double gain, double bw) {
  auto f = std::make_unique<TBasicPeakFilter>();
  f->SetFrequency(1700);
  f->SetGain(0);
  f->SetBandWidth(3.6);
  f->SetGain(gain);
  f->SetBandWidth(bw);
  return f;
}

class DesignCoefficients : public ::testing::TestWithParam<CoefficientCase> {};

// Each coefficient must lie within twelve significant digits of its figure, and the published set
// must be bit-identical to Coefficients.
TEST_P(DesignCoefficients, MatchTwelveDigits) {
  const auto filter = GetParam().make();
  const TBiquadCoefficients c = filter->Coefficients();
  const TBiquadCoefficients& e = GetParam().expected;
  EXPECT_TRUE(RelNear(c.b0, e.b0, kTwelveDigits));
  EXPECT_TRUE(RelNear(c.b1, e.b1, kTwelveDigits));
  EXPECT_TRUE(RelNear(c.b2, e.b2, kTwelveDigits));
  EXPECT_TRUE(RelNear(c.a1, e.a1, kTwelveDigits));
  EXPECT_TRUE(RelNear(c.a2, e.a2, kTwelveDigits));
  TBiquadCoefficients published{};
  ASSERT_TRUE(filter->TryReadCoefficients(published));
  EXPECT_TRUE(test::SameBits(published, c));
}

// The high-pass figures keep b1 = -2*b0 and b2 = b0, for example -1.89466663367 = -2 *
// 0.947333316835. The 0 dB peak figures repeat the denominator in the numerator.
INSTANTIATE_TEST_SUITE_P(
    Figures, DesignCoefficients,
    ::testing::Values(
        CoefficientCase{"HighpassNew", [] { return std::make_unique<TBasicHighpassFilter>(); },
                        {0.947333316835, -1.89466663367, 0.947333316835, -1.88501887496,
                         0.904314392378}},
        CoefficientCase{"Highpass450", [] { return Highpass450(44100); },
                        {0.953161673743, -1.90632334749, 0.953161673743, -1.90436296069,
                         0.908283734283}},
        CoefficientCase{"Highpass450At48k", [] { return Highpass450(48000); },
                        {0.956876673696, -1.91375334739, 0.956876673696, -1.91209230979,
                         0.915414384993}},
        CoefficientCase{"Peak0dB", [] { return Peak1700(0, 3.6); },
                        {1, -1.40235542636, 0.444520204848, -1.40235542636, 0.444520204848}},
        CoefficientCase{"Peak6dB", [] { return Peak1700(6, 3.6); },
                        {1.21296818025, -1.52614918198, 0.359067901003, -1.52614918198,
                         0.572036081252}},
        CoefficientCase{"Peak1142dB", [] { return Peak1700(11.42, 3.7); },
                        {1.46818331264, -1.60789776494, 0.188059295426, -1.60789776494,
                         0.656242608063}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Identical settings applied through the same pointer type must give identical coefficients and
// identical outputs.
TEST(Highpass, LowcutAndHighpassAreTheSameDesign) {
  TBasicLowcutFilter lowcut;
  TBasicHighpassFilter highpass;
  for (TBasicLowcutFilter* f : {&lowcut, static_cast<TBasicLowcutFilter*>(&highpass)}) {
    f->SetSampleRate(48000);
    f->SetFrequency(450);
    f->SetBandWidth(2);
    f->SetGain(-3);
  }
  EXPECT_TRUE(test::SameBits(lowcut.Coefficients(), highpass.Coefficients()));
  for (int n = 0; n < 64; ++n) {
    const double x = std::cos(0.11 * n * n);
    // Outputs are compared for exact equality on an input whose frequency rises with n.
    EXPECT_EQ(lowcut.ProcessSample64(x), highpass.ProcessSample64(x)) << n;
  }
}

// DC is fully stopped. At Nyquist the squared magnitude equals GainFactorSquared squared, the gain
// as a power ratio; 6 dB gives 10^0.6, about 3.98.
TEST(Highpass, StopsDcAndPassesNyquistAtTheSquaredGain) {
  for (double gain : {0.0, 6.0, -9.5}) {
    TBasicHighpassFilter f;
    f.SetFrequency(450);
    f.SetBandWidth(2);
    f.SetGain(gain);
    EXPECT_NEAR(f.MagnitudeSquared(0.0), 0.0, 1e-12) << gain;
    EXPECT_TRUE(RelNear(f.MagnitudeSquared(22050.0),
                        f.GainFactorSquared() * f.GainFactorSquared(), 1e-9))
        << gain;
  }
}

// At the centre frequency the log magnitude equals the set gain, 6 dB.
TEST(Peak, GainIsReachedAtTheCentre) {
  const auto filter = Peak1700(6, 3.6);
  EXPECT_NEAR(filter->MagnitudeLog10(1700), 6.0, 1e-9);
}

// At 0 dB the numerator copies the denominator exactly at every tried frequency and bandwidth,
// including the 0.001-octave minimum, so the output equals the input.
TEST(Peak, ZeroGainPassesTheSignal) {
  for (double f : {20.0, 1700.0, 15000.0}) {
    for (double bw : {0.001, 1.0, 3.6, 8.0}) {
      TBasicPeakFilter filter;
      filter.SetFrequency(f);
      filter.SetBandWidth(bw);
      const TBiquadCoefficients c = filter.Coefficients();
      EXPECT_EQ(c.b1, c.a1);
      EXPECT_EQ(c.b2, c.a2);
      EXPECT_NEAR(c.b0, 1.0, 1e-15);
      for (int n = 0; n < 100; ++n) {
        const double x = std::sin(0.3 * n) + 0.25 * std::cos(1.7 * n);
        EXPECT_NEAR(filter.ProcessSample64(x), x, 1e-12) << f << " Hz, " << bw << " oct, n " << n;
      }
    }
  }
}

// At -2000 dB and below, the numerator is all zeros and the denominator reduces to a1 = 0, a2 =
// -1.
TEST(Peak, GainAtOrBelowMinus2000DbMutesTheNumerator) {
  for (double gain : {-2000.0, -5000.0}) {
    const auto filter = Peak1700(gain, 3.6);
    const TBiquadCoefficients c = filter->Coefficients();
    EXPECT_EQ(c.b0, 0.0);
    EXPECT_EQ(c.b1, 0.0);
    EXPECT_EQ(c.b2, 0.0);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.a2, -1.0);
  }
}

}  // namespace
}  // namespace dsp
