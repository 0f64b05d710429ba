#pragma once
// The second-order section at the heart of every biquad filter: its five
// coefficients (a0 divided out), its two state words and one processing step.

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

}  // namespace dsp
