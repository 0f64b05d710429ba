/*
 * Designs the coefficients of the two biquads and evaluates the high-pass response in closed form.
 * Each design divides by its own a0 (1 + alpha, or A + alpha) so that a0 is 1. When A is 1, the
 * peak's numerator equals its denominator, giving unity everywhere.
 */
#include "dsp/DAV_DspFilterBasics.h"

#include <cmath>

namespace dsp {

void TBasicLowcutFilter::CalculateCoefficients() {
  const double A = FGainFactor;
  const double c = FExpW0.Re;
  const double t = 1.0 / (FAlpha + 1.0);
  // The numerator takes A squared, not A.
  FCoefficients.b0 = ((A * A) * (c + 1.0)) * 0.5 * t;
  FCoefficients.b1 = FCoefficients.b0 * (-2.0);
  FCoefficients.b2 = FCoefficients.b0;
  FCoefficients.a1 = (c * (-2.0)) * t;
  FCoefficients.a2 = (1.0 - FAlpha) * t;
}

void TBasicLowcutFilter::Complex(double Frequency, double& Re, double& Im) const {
  const auto& [b0, b1, b2, a1, a2] = FCoefficients;
  (void)b1;
  (void)b2;
  const double c = std::cos((Frequency * 6.283185307179586) * FSRR);
  // d is the squared magnitude of the denominator at this angle. Re and Im are the numerator's (1,
  // -2, 1) shape times the conjugate denominator, scaled by b0/d.
  const double s = std::sqrt(1.0 - c * c);
  const double d =
      a2 * a2 - 2.0 * a2 + a1 * a1 + 2.0 * c * (a1 * (a2 + 1.0) + 2.0 * c * a2) + 1.0;
  const double r = b0 / d;
  const double ap1 = a2 + 1.0;
  Re = (1.0 - 2.0 * a1 + a2 + 2.0 * c * (a1 - ap1) + (2.0 * c * c - 1.0) * ap1) * r;
  Im = (2.0 * (1.0 - a2) * (c - 1.0) * s) * r;
}

void TBasicPeakFilter::CalculateCoefficients() {
  const double A = FGainFactor;
  const double c = FExpW0.Re;
  const double t = 1.0 / (A + FAlpha);
  FCoefficients.a2 = (A - FAlpha) * t;
  FCoefficients.a1 = ((c * (-2.0)) * A) * t;
  FCoefficients.b1 = FCoefficients.a1;
  FCoefficients.b0 = (A + FAlpha * (A * A)) * t;
  FCoefficients.b2 = (A - FAlpha * (A * A)) * t;
}

}  // namespace dsp
