#pragma once
// Shared helpers of the filter tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>

#include "dsp/DAV_DspFilter.h"

namespace dsp::test {

// Figures quoted to 12 significant digits.
constexpr double kTwelveDigits = 5e-12;

inline ::testing::AssertionResult RelNear(double actual, double expected, double rel) {
  const double diff = std::fabs(actual - expected);
  if (diff <= rel * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::setprecision(17) << actual << " differs from " << expected << " by "
         << diff / std::fabs(expected) << " (relative), allowed " << rel;
}

// Counts change events and remembers the last sender.
struct ChangeCounter {
  int count = 0;
  const TNotifiablePersistent* sender = nullptr;
  void Attach(TNotifiablePersistent& object) {
    object.SetOnChange([this](TNotifiablePersistent& s) {
      ++count;
      sender = &s;
    });
  }
};

// A design with coefficients fixed at construction: lets a test pick
// coefficients freely (ties in the integer path, numerator = denominator).
class TFixedBiquad : public TBiquadIIRFilter {
 public:
  explicit TFixedBiquad(const TBiquadCoefficients& c) : FFixed(c) { CompleteConstruction(); }

 protected:
  void CalculateCoefficients() override { FCoefficients = FFixed; }

 private:
  TBiquadCoefficients FFixed;
};

inline bool SameBits(const TBiquadCoefficients& x, const TBiquadCoefficients& y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace dsp::test
