// The biquad core of DAV_DspFilter.h: processing, state stack, response.
#include <bit>
#include <cmath>
#include <typeinfo>

#include "dsp/DAV_DspFilter.h"

namespace dsp {

namespace {

// A product rounded to the nearest integer, ties to even (the default
// rounding mode).
inline std::int64_t RoundProduct(double v) noexcept { return std::llrint(v); }

// Integer sums wrap around instead of overflowing.
inline std::int64_t Add(std::int64_t a, std::int64_t b) noexcept {
  // Unsigned addition wraps modulo 2^64 without undefined behaviour, and the cast back yields the
  // two's complement result, so INT64_MAX + 1 gives INT64_MIN.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t Sub(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

}  // namespace

// Publishes whatever FCoefficients holds at construction. CompleteConstruction later computes the
// set, publishes it and then zeroes the state.
TCustomBiquadIIRFilter::TCustomBiquadIIRFilter() { PublishCoefficients(); }

void TCustomBiquadIIRFilter::CompleteConstruction() {
  CalculateCoefficients();
  PublishCoefficients();
  ResetStates();
}

std::uint32_t TCustomBiquadIIRFilter::GetOrder() const { return 2; }

// Any order is refused, 2 included: a biquad is always second order.
void TCustomBiquadIIRFilter::SetOrder(std::uint32_t) { throw Exception("Order is fixed!"); }

// The base updates FCoefficients first; publishing afterwards hands the audio thread the new set.
void TCustomBiquadIIRFilter::UpdateCoefficients() {
  TCustomBandwidthIIRFilter::UpdateCoefficients();
  PublishCoefficients();
}

double TCustomBiquadIIRFilter::ProcessSample64(double Input) {
  return BiquadTick(FCoefficients, FState, Input);
}

// Unlike the 64-bit path, the output is rounded to float before it feeds back. The state therefore
// tracks the float samples actually returned.
float TCustomBiquadIIRFilter::ProcessSample32(float Input) {
  const TBiquadCoefficients& c = FCoefficients;
  const double x = Input;
  const float y = static_cast<float>(c.b0 * x + FState.s1);
  const double fed = y;  // the rounded output is what feeds back
  FState.s1 = (c.b1 * x - c.a1 * fed) + FState.s2;
  FState.s2 = c.b2 * x - c.a2 * fed;
  return y;
}

// The state words hold raw int64 bits inside the double fields, so this path needs states reset by
// ResetStatesInt64. Each product is rounded separately, ties to even: b0 = 0.5 and x = 3 gives
// 1.5, which becomes 2.
std::int64_t TCustomBiquadIIRFilter::ProcessSample64(std::int64_t Input) {
  const TBiquadCoefficients& c = FCoefficients;
  const double x = static_cast<double>(Input);
  std::int64_t s1 = std::bit_cast<std::int64_t>(FState.s1);
  std::int64_t s2 = std::bit_cast<std::int64_t>(FState.s2);
  const std::int64_t y = Add(RoundProduct(c.b0 * x), s1);
  const double yd = static_cast<double>(y);
  s1 = Add(Sub(RoundProduct(c.b1 * x), RoundProduct(c.a1 * yd)), s2);
  s2 = Sub(RoundProduct(c.b2 * x), RoundProduct(c.a2 * yd));
  FState.s1 = std::bit_cast<double>(s1);
  FState.s2 = std::bit_cast<double>(s2);
  return y;
}

// Saves the running state so a probe such as GetIR can run and then restore it. A pop on an empty
// stack leaves the state unchanged.
void TCustomBiquadIIRFilter::PushStates() { FStateStack.push_back(FState); }

void TCustomBiquadIIRFilter::PopStates() {
  if (FStateStack.empty()) return;
  FState = FStateStack.back();
  FStateStack.pop_back();
}

void TCustomBiquadIIRFilter::ResetStates() { FState = TBiquadState{0.0, 0.0}; }

void TCustomBiquadIIRFilter::ResetStatesInt64() {
  FState.s1 = std::bit_cast<double>(std::int64_t{0});
  FState.s2 = std::bit_cast<double>(std::int64_t{0});
}

// Goes through SetGain, so the gain chain recomputes and notifies only if the gain was not already
// 0 dB.
void TCustomBiquadIIRFilter::Reset() { SetGain(0.0); }

// k = 2cos(2πf/fs), using FSRR = 1/fs. At f = 0, k = 2, n reduces to (b0+b1+b2)^2 and m to
// (1+a1+a2)^2, the squared DC gain.
double TCustomBiquadIIRFilter::MagnitudeSquared(double Frequency) const {
  const auto& [b0, b1, b2, a1, a2] = FCoefficients;
  const double k = 2.0 * std::cos((Frequency * 6.283185307179586) * FSRR);
  const double n = (b0 - b2) * (b0 - b2) + b1 * b1 + (b1 * (b0 + b2) + b0 * b2 * k) * k;
  const double m = (1.0 - a2) * (1.0 - a2) + a1 * a1 + (a1 * (a2 + 1.0) + k * a2) * k;
  return n / m;
}

// A zero magnitude gives -infinity dB.
double TCustomBiquadIIRFilter::MagnitudeLog10(double Frequency) const {
  return 10.0 * std::log10(MagnitudeSquared(Frequency));
}

namespace {

// The conjugate response of a biquad at cosine c (0 <= w <= pi assumed for
// the sign of the sine): numerators of the real and imaginary parts and the
// common denominator.
struct TResponseTerms {
  double re, im, d;
};

// d is the squared denominator magnitude; at c = 1 it equals (1+a1+a2)^2. s is taken as the
// positive root.
TResponseTerms ResponseTerms(const TBiquadCoefficients& k, double c) noexcept {
  const auto& [b0, b1, b2, a1, a2] = k;
  const double s = std::sqrt(1.0 - c * c);
  const double d =
      a2 * a2 - 2.0 * a2 + a1 * a1 + 2.0 * c * (a1 * (a2 + 1.0) + 2.0 * c * a2) + 1.0;
  const double re = b0 + b1 * a1 + b2 * a2 + c * (b1 * (a2 + 1.0) + a1 * (b2 + b0)) +
                    (2.0 * c * c - 1.0) * (b0 * a2 + b2);
  const double im = (a1 * (b2 - b0) + b1 * (1.0 - a2) + 2.0 * c * (b2 - b0 * a2)) * s;
  return {re, im, d};
}

}  // namespace

double TCustomBiquadIIRFilter::Real(double Frequency) const {
  const auto t = ResponseTerms(FCoefficients, std::cos((Frequency * 6.283185307179586) * FSRR));
  return t.re / t.d;
}

double TCustomBiquadIIRFilter::Imaginary(double Frequency) const {
  const auto t = ResponseTerms(FCoefficients, std::cos((Frequency * 6.283185307179586) * FSRR));
  return t.im / t.d;
}

// One division and two multiplications instead of two divisions.
void TCustomBiquadIIRFilter::Complex(double Frequency, double& Re, double& Im) const {
  const auto t = ResponseTerms(FCoefficients, std::cos((Frequency * 6.283185307179586) * FSRR));
  const double r = 1.0 / t.d;
  Re = t.re * r;
  Im = t.im * r;
}

// The common positive denominator is left out because it does not change the angle atan2 returns.
double TCustomBiquadIIRFilter::Phase(double Frequency) const {
  const auto& [b0, b1, b2, a1, a2] = FCoefficients;
  double sn, c;
  GetSinCos((Frequency * 6.283185307179586) * FSRR, sn, c);
  const double y = -sn * (b0 * (2.0 * c * a2 + a1) + b1 * (a2 - 1.0) - b2 * (2.0 * c + a1));
  const double x = b0 * (a2 * (2.0 * c * c - 1.0) + a1 * c + 1.0) + b1 * (c * (a2 + 1.0) + a1) +
                   b2 * (2.0 * c * c + a1 * c + a2 - 1.0);
  return std::atan2(y, x);
}

// A destination of the same dynamic type takes coefficients, state and stack unchanged. Another
// biquad kind recomputes from the gain, frequency and bandwidth the base chain copied. Both cases
// publish the result.
void TCustomBiquadIIRFilter::AssignTo(TPersistent& Dest) const {
  TCustomBandwidthIIRFilter::AssignTo(Dest);
  auto* dest = dynamic_cast<TCustomBiquadIIRFilter*>(&Dest);
  if (!dest) return;
  if (typeid(*dest) == typeid(*this)) {
    dest->FCoefficients = FCoefficients;
    dest->FState = FState;
    dest->FStateStack = FStateStack;
  } else {
    dest->CalculateCoefficients();
  }
  dest->PublishCoefficients();
}

}  // namespace dsp
