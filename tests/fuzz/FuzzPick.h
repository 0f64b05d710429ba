#pragma once
// What the host-entry fuzzers hand the plug-in as samples and as parameter
// values: mostly ordinary numbers, often the ones that break arithmetic.
#include <limits>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// A sample: NaN, an infinity, a subnormal, any number at all, or (most
// often) one of -1 ... 1.
template <typename T>
T PickSample(FuzzedDataProvider& d) {
  switch (d.ConsumeIntegralInRange(0, 7)) {
    case 0: return std::numeric_limits<T>::quiet_NaN();
    case 1: return d.ConsumeBool() ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
    case 2: return std::numeric_limits<T>::denorm_min() * static_cast<T>(d.ConsumeIntegralInRange(1, 1000));
    case 3: return d.ConsumeFloatingPoint<T>();
    default: return d.ConsumeFloatingPointInRange<T>(-1, 1);
  }
}

// A parameter value: NaN, an infinity, any number at all, 0 or 1, or (most
// often) one of Low ... High.
inline double PickValue(FuzzedDataProvider& d, double Low, double High) {
  switch (d.ConsumeIntegralInRange(0, 6)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return d.ConsumeBool() ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    case 2: return d.ConsumeFloatingPoint<double>();
    case 3: return d.ConsumeIntegralInRange(0, 1);
    default: return d.ConsumeFloatingPointInRange(Low, High);
  }
}

}  // namespace fuzz
