// Rounding to the nearest whole number with an exact half going to the even
// neighbour, independent of the floating-point environment's rounding mode.
#pragma once

#include <cmath>

namespace dsp {

inline double RoundHalfEvenF(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  if (diff > 0.5) return lower + 1.0;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// For finite x whose rounded value fits an int.
inline int RoundHalfEven(double x) { return static_cast<int>(RoundHalfEvenF(x)); }

}  // namespace dsp
