#pragma once
// The second-order section at the heart of every biquad filter: its five
// coefficients (a0 divided out), its two state words, one processing step
// and the test for a set that is safe to run.
#include <cmath>

namespace dsp {

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct TBiquadCoefficients {
  double b0, b1, b2, a1, a2;
};

struct TBiquadState {
  double s1, s2;
};

// One transposed direct form II step. The order of evaluation is part of the
// result: y first, then s1 from the old s2, then s2.
inline double BiquadTick(const TBiquadCoefficients& c, TBiquadState& s, double x) noexcept {
  const double y = c.b0 * x + s.s1;
  s.s1 = (c.b1 * x - c.a1 * y) + s.s2;
  s.s2 = c.b2 * x - c.a2 * y;
  return y;
}

// True when every coefficient is finite and both poles lie strictly inside
// the unit circle (|a2| < 1 and |a1| < 1 + a2): bounded input then keeps the
// state bounded. Any NaN makes it false.
inline bool IsStable(const TBiquadCoefficients& c) noexcept {
  return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::fabs(c.a2) < 1.0 &&
         std::fabs(c.a1) < 1.0 + c.a2;
}

}  // namespace dsp
