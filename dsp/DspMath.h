#pragma once
// Small numeric helpers shared by the filters and the plug-in module.
// Each is evaluated in the exact order written here: the build keeps the
// compiler from contracting or reordering floating-point operations.
#include <cmath>

namespace dsp {

// A complex number of two 64-bit floats.
struct TComplex64 {
  double Re;
  double Im;
};

// exp(x * ln(10)/20), that is 10^(x/20); exactly 0 at or below -1000 dB
// (and for NaN).
inline double DecibelsToAmplitude(double x) noexcept {
  if (x > -1000.0) return std::exp(x * 0.11512925464970228);
  return 0.0;
}

// Sine and cosine of Angle, from the standard library functions.
inline void GetSinCos(double Angle, double& SinValue, double& CosValue) noexcept {
  SinValue = std::sin(Angle);
  CosValue = std::cos(Angle);
}

// ln(2) / 2, computed once when the program starts.
inline const double LnTwoHalf = std::log(2.0) * 0.5;

// Hyperbolic sine with a flush to exactly 0 for |x| <= 1e-12.
inline double Sinh(double x) noexcept {
  if (std::fabs(x) <= 1e-12) return 0.0;
  return (std::exp(x) - std::exp(-x)) / 2.0;
}

}  // namespace dsp
