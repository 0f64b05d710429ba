// The closed-form frequency response against a direct evaluation of
// H(e^jw) = (b0 + b1 e^-jw + b2 e^-2jw) / (1 + a1 e^-jw + a2 e^-2jw).
// The filter reports the complex conjugate: a delay has a positive phase.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

// Substitutes z^-1 = e^-jw into the transfer function. It returns H itself; the filter's methods
// report its conjugate.
std::complex<double> DirectResponse(const TBiquadCoefficients& c, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

// A named factory. Through the instantiation's name generator, the name becomes the suffix of the
// parameterised test.
struct ResponseCase {
  const char* name;
  std::function<std::unique_ptr<TCustomBiquadIIRFilter>()> make;
};

class BiquadResponse : public ::testing::TestWithParam<ResponseCase> {
 protected:
  void SetUp() override { filter = GetParam().make(); }
  // Hertz to radians per sample; for example 11025 Hz at 44100 Hz gives pi/2.
  double Angle(double f) const { return 2.0 * std::numbers::pi * f / filter->SampleRate(); }
  // The closed forms divide by |1 + a1 e^-jw + a2 e^-2jw|^2, which is tiny
  // near a high-pass's stop band: their rounding error grows by its inverse.
  double Tolerance(double f) const {
    const TBiquadCoefficients c = filter->Coefficients();
    const std::complex<double> z1 = std::polar(1.0, -Angle(f));
    const double denominator = std::norm(1.0 + c.a1 * z1 + c.a2 * z1 * z1);
    // The base 1e-13 is widened by the inverse squared denominator wherever that is below one; a
    // squared denominator of 1e-4 gives 1e-9.
    return 1e-13 * std::max(1.0, 1.0 / denominator);
  }
  std::unique_ptr<TCustomBiquadIIRFilter> filter;
};

TEST_P(BiquadResponse, AgreesWithDirectEvaluationUpToNyquist) {
  const double nyquist = filter->SampleRate() / 2;
  // 401 frequencies from 0 Hz up to and including Nyquist.
  for (int i = 0; i <= 400; ++i) {
    const double f = nyquist * i / 400;
    const std::complex<double> h = DirectResponse(filter->Coefficients(), Angle(f));
    // Scaled by |H| so that large responses get a relative bound. MagnitudeSquared below gets one
    // more factor of |H|, since it grows with |H|^2.
    const double tol = Tolerance(f) * std::max(1.0, std::abs(h));
    EXPECT_NEAR(filter->MagnitudeSquared(f), std::norm(h), tol * std::max(1.0, std::abs(h))) << f;
    EXPECT_NEAR(filter->Real(f), h.real(), tol) << f;
    // The negated imaginary part expresses the conjugate convention; Phase below is likewise
    // compared with -arg(H).
    EXPECT_NEAR(filter->Imaginary(f), -h.imag(), tol) << f;
    double re, im;
    filter->Complex(f, re, im);
    EXPECT_NEAR(re, h.real(), tol) << f;
    EXPECT_NEAR(im, -h.imag(), tol) << f;
    float re32, im32;
    filter->Complex(f, re32, im32);
    // The float overload must equal the double result rounded to float, bit for bit.
    EXPECT_EQ(re32, static_cast<float>(re)) << f;
    EXPECT_EQ(im32, static_cast<float>(im)) << f;
    // Phase and log magnitude are checked only away from zeros of H, where arg is unstable and the
    // logarithm diverges. Their bounds grow as 1/|H| and 1/|H|^2.
    if (std::abs(h) > 1e-6) {
      EXPECT_NEAR(filter->Phase(f), -std::arg(h), 1e-12 + tol / std::abs(h)) << f;
      EXPECT_NEAR(filter->MagnitudeLog10(f), 20.0 * std::log10(std::abs(h)),
                  1e-12 + 5.0 * tol / std::norm(h))
          << f;
    }
  }
}

TEST_P(BiquadResponse, PhaseKeepsTheSineSignAboveNyquist) {
  // Between half and the full sample rate the phase follows the signed sine,
  // while the imaginary part uses the non-negative root.
  const double fs = filter->SampleRate();
  for (int i = 1; i < 100; ++i) {
    // 99 frequencies strictly between fs/2 and fs.
    const double f = fs / 2 + fs / 2 * i / 100;
    const std::complex<double> h = DirectResponse(filter->Coefficients(), Angle(f));
    if (std::abs(h) < 1e-6) continue;
    const double tol = Tolerance(f) * std::max(1.0, std::abs(h));
    // remainder folds the sum into [-pi, pi], so a difference of a whole turn still counts as
    // agreement.
    const double d = std::remainder(filter->Phase(f) + std::arg(h), 2.0 * std::numbers::pi);
    EXPECT_NEAR(d, 0.0, 1e-12 + tol / std::abs(h)) << f;
    // Unlike below Nyquist, the imaginary part here is compared with +Im(H), not its negation.
    EXPECT_NEAR(filter->Imaginary(f), h.imag(), tol) << f;
  }
}

// Whatever signs Real and Imaginary use, Phase must be the atan2 of those two reported values, on
// the open range up to Nyquist.
TEST_P(BiquadResponse, PhaseIsTheArgumentOfTheReportedComplexValue) {
  const double nyquist = filter->SampleRate() / 2;
  for (int i = 1; i < 200; ++i) {
    const double f = nyquist * i / 200;
    const double re = filter->Real(f), im = filter->Imaginary(f);
    const double tol = 1e-12 + Tolerance(f) / std::hypot(re, im);
    EXPECT_NEAR(filter->Phase(f), std::atan2(im, re), tol) << f;
  }
}

// Builds a T and applies sample rate, frequency, gain and bandwidth in that order.
template <class T>
std::unique_ptr<TCustomBiquadIIRFilter> Make(double fs, double f, double gain, double bw) {
  auto filter = std::make_unique<T>();
  filter->SetSampleRate(fs);
  filter->SetFrequency(f);
  filter->SetGain(gain);
  filter->SetBandWidth(bw);
  return filter;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, BiquadResponse,
    ::testing::Values(
        ResponseCase{"HighpassDefault", [] { return std::make_unique<TBasicHighpassFilter>(); }},
        ResponseCase{"Highpass450", [] { return Make<TBasicHighpassFilter>(44100, 450, 0, 2); }},
        ResponseCase{"Highpass450Gain6At48k",
                     [] { return Make<TBasicHighpassFilter>(48000, 450, 6, 2); }},
        ResponseCase{"Peak1700Gain6", [] { return Make<TBasicPeakFilter>(44100, 1700, 6, 3.6); }},
        ResponseCase{"PeakCut", [] { return Make<TBasicPeakFilter>(96000, 5000, -12, 0.5); }},
        ResponseCase{"PeakBoost", [] { return Make<TBasicPeakFilter>(44100, 1700, 11.42, 3.7); }},
        ResponseCase{"Arbitrary",
                     [] {
                       // A coefficient set no design produces, so the response formulas are
                       // checked apart from the design formulas.
                       return std::make_unique<test::TFixedBiquad>(
                           TBiquadCoefficients{0.3, -0.2, 0.7, -0.9, 0.4});
                     }}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The qualified call bypasses TBasicLowcutFilter's own Complex and reaches the base version. The
// two must agree from 0 Hz all the way to fs, past Nyquist.
TEST(LowcutResponse, ShapedComplexAgreesWithTheGeneralOne) {
  // Two setups: the defaults, and changed settings with the sample rate set last.
  for (auto setup : {std::function<void(TBasicLowcutFilter&)>([](TBasicLowcutFilter&) {}),
                     std::function<void(TBasicLowcutFilter&)>([](TBasicLowcutFilter& f) {
                       f.SetFrequency(450);
                       f.SetBandWidth(2);
                       f.SetGain(-6);
                       f.SetSampleRate(48000);
                     })}) {
    TBasicLowcutFilter filter;
    setup(filter);
    for (int i = 0; i <= 500; ++i) {
      const double f = filter.SampleRate() * i / 500;
      double re, im, generalRe, generalIm;
      filter.Complex(f, re, im);
      filter.TCustomBiquadIIRFilter::Complex(f, generalRe, generalIm);
      // The absolute bound 1e-10 becomes relative wherever the response magnitude exceeds one.
      const double scale = std::max(1.0, std::hypot(generalRe, generalIm));
      EXPECT_NEAR(re, generalRe, 1e-10 * scale) << f;
      EXPECT_NEAR(im, generalIm, 1e-10 * scale) << f;
    }
  }
}

}  // namespace
}  // namespace dsp
