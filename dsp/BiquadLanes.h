#pragma once
// Two biquads side by side: a pair of 64-bit lanes (left and right) that
// goes through the same operations as one scalar sample, lane by lane, so
// that a two-lane filter gives bit for bit what two scalar filters give.
//
// Two forms with one interface: TLanesSse2 keeps the pair in one SSE2
// register (every x86-64 CPU has it); TLanesPortable is plain C++ for any
// other CPU. TLanes is the one the build uses: SSE2 where the compiler
// offers it, unless GRIMLIFT_PORTABLE_LANES asks for the plain form.
//
// Every operation is an IEEE operation on each lane, rounded as the scalar
// one is (the same MXCSR rounding and flush-to-zero modes apply to both).
#include <cmath>

#include "dsp/BiquadKernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dsp {

class TLanesPortable {
 public:
  TLanesPortable() = default;
  TLanesPortable(double Left, double Right) noexcept : FL(Left), FR(Right) {}
  static TLanesPortable Both(double Value) noexcept { return {Value, Value}; }
  // Value in both lanes, for a loop's constants (see TLanesSse2::Kept).
  static TLanesPortable Kept(double Value) noexcept { return Both(Value); }

  double Left() const noexcept { return FL; }
  double Right() const noexcept { return FR; }

  friend TLanesPortable operator+(TLanesPortable a, TLanesPortable b) noexcept { return {a.FL + b.FL, a.FR + b.FR}; }
  friend TLanesPortable operator-(TLanesPortable a, TLanesPortable b) noexcept { return {a.FL - b.FL, a.FR - b.FR}; }
  friend TLanesPortable operator*(TLanesPortable a, TLanesPortable b) noexcept { return {a.FL * b.FL, a.FR * b.FR}; }

  // x > High ? High : x, lane by lane (a NaN stays).
  friend TLanesPortable LimitAbove(TLanesPortable x, TLanesPortable High) noexcept {
    return {x.FL > High.FL ? High.FL : x.FL, x.FR > High.FR ? High.FR : x.FR};
  }
  // x < Low ? Low : x, lane by lane (a NaN stays).
  friend TLanesPortable LimitBelow(TLanesPortable x, TLanesPortable Low) noexcept {
    return {x.FL < Low.FL ? Low.FL : x.FL, x.FR < Low.FR ? Low.FR : x.FR};
  }
  // x where |x| <= Bound, else +0.0 (NaN and infinities become +0.0).
  friend TLanesPortable ZeroBeyond(TLanesPortable x, TLanesPortable Bound) noexcept {
    return {std::fabs(x.FL) <= Bound.FL ? x.FL : 0.0, std::fabs(x.FR) <= Bound.FR ? x.FR : 0.0};
  }

  // Samples of the two channels at the same index, widened to 64 bits.
  template <typename TSample>
  static TLanesPortable Load(const TSample* Left, const TSample* Right) noexcept {
    return {static_cast<double>(*Left), static_cast<double>(*Right)};
  }
  // One sample in both lanes.
  template <typename TSample>
  static TLanesPortable LoadBoth(const TSample* Sample) noexcept {
    return Both(static_cast<double>(*Sample));
  }
  // Two neighbouring values: Pair[0] left, Pair[1] right.
  static TLanesPortable LoadPair(const double* Pair) noexcept { return {Pair[0], Pair[1]}; }
  void StorePair(double* Pair) const noexcept {
    Pair[0] = FL;
    Pair[1] = FR;
  }
  // Each lane rounded to the output precision and stored.
  template <typename TSample>
  void Store(TSample* Left, TSample* Right) const noexcept {
    *Left = static_cast<TSample>(FL);
    *Right = static_cast<TSample>(FR);
  }

 private:
  double FL = 0.0, FR = 0.0;
};

#if defined(__SSE2__)
class TLanesSse2 {
 public:
  TLanesSse2() noexcept : FV(_mm_setzero_pd()) {}
  TLanesSse2(double Left, double Right) noexcept : FV(_mm_set_pd(Right, Left)) {}
  explicit TLanesSse2(__m128d v) noexcept : FV(v) {}
  static TLanesSse2 Both(double Value) noexcept { return TLanesSse2(_mm_set1_pd(Value)); }
  // Value in both lanes, for a loop's constants. The compiler is not told
  // the value, so when registers run short it keeps the pair in a stack
  // slot (a plain load where it is used) instead of building it afresh from
  // the scalar constant on every pass (a load and a shuffle).
  static TLanesSse2 Kept(double Value) noexcept {
    __m128d v = _mm_set1_pd(Value);
#if defined(__GNUC__)
    __asm__("" : "+x"(v));
#endif
    return TLanesSse2(v);
  }

  double Left() const noexcept { return _mm_cvtsd_f64(FV); }
  double Right() const noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(FV, FV)); }
  __m128d Vector() const noexcept { return FV; }

  friend TLanesSse2 operator+(TLanesSse2 a, TLanesSse2 b) noexcept { return TLanesSse2(_mm_add_pd(a.FV, b.FV)); }
  friend TLanesSse2 operator-(TLanesSse2 a, TLanesSse2 b) noexcept { return TLanesSse2(_mm_sub_pd(a.FV, b.FV)); }
  friend TLanesSse2 operator*(TLanesSse2 a, TLanesSse2 b) noexcept { return TLanesSse2(_mm_mul_pd(a.FV, b.FV)); }

  // minpd(a, b) is a < b ? a : b and answers b when either is NaN, so with
  // the bound first it is x > High ? High : x, NaN included.
  friend TLanesSse2 LimitAbove(TLanesSse2 x, TLanesSse2 High) noexcept { return TLanesSse2(_mm_min_pd(High.FV, x.FV)); }
  // maxpd(a, b) is a > b ? a : b, likewise x < Low ? Low : x.
  friend TLanesSse2 LimitBelow(TLanesSse2 x, TLanesSse2 Low) noexcept { return TLanesSse2(_mm_max_pd(Low.FV, x.FV)); }
  // |x| <= Bound is false for NaN: the mask clears the lane to +0.0.
  friend TLanesSse2 ZeroBeyond(TLanesSse2 x, TLanesSse2 Bound) noexcept {
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), x.FV);
    return TLanesSse2(_mm_and_pd(_mm_cmple_pd(magnitude, Bound.FV), x.FV));
  }

  template <typename TSample>
  static TLanesSse2 Load(const TSample* Left, const TSample* Right) noexcept {
    if constexpr (sizeof(TSample) == sizeof(float)) {
      return TLanesSse2(_mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(Left), _mm_load_ss(Right))));
    } else {
      // Two plain loads joined by one shuffle: faster than a load into the
      // upper half, which also waits for the lower one.
      return TLanesSse2(_mm_unpacklo_pd(_mm_load_sd(Left), _mm_load_sd(Right)));
    }
  }
  template <typename TSample>
  static TLanesSse2 LoadBoth(const TSample* Sample) noexcept {
    if constexpr (sizeof(TSample) == sizeof(float)) {
      const __m128 s = _mm_load_ss(Sample);
      return TLanesSse2(_mm_cvtps_pd(_mm_unpacklo_ps(s, s)));
    } else {
      return TLanesSse2(_mm_load1_pd(Sample));
    }
  }
  static TLanesSse2 LoadPair(const double* Pair) noexcept { return TLanesSse2(_mm_loadu_pd(Pair)); }
  void StorePair(double* Pair) const noexcept { _mm_storeu_pd(Pair, FV); }
  template <typename TSample>
  void Store(TSample* Left, TSample* Right) const noexcept {
    if constexpr (sizeof(TSample) == sizeof(float)) {
      const __m128 f = _mm_cvtpd_ps(FV);
      _mm_store_ss(Left, f);
      _mm_store_ss(Right, _mm_shuffle_ps(f, f, 1));
    } else {
      _mm_storel_pd(Left, FV);
      _mm_storeh_pd(Right, FV);
    }
  }

 private:
  __m128d FV;
};
#endif

#if defined(__SSE2__) && !defined(GRIMLIFT_PORTABLE_LANES)
using TLanes = TLanesSse2;
#else
using TLanes = TLanesPortable;
#endif

// The five coefficients of two biquads, lane by lane.
template <typename TLaneType>
struct TBiquadLaneCoefficients {
  TLaneType b0, b1, b2, a1, a2;

  static TBiquadLaneCoefficients Of(const TBiquadCoefficients& Left, const TBiquadCoefficients& Right) noexcept {
    return {{Left.b0, Right.b0}, {Left.b1, Right.b1}, {Left.b2, Right.b2}, {Left.a1, Right.a1}, {Left.a2, Right.a2}};
  }
};

// The state words of two biquads, lane by lane.
template <typename TLaneType>
struct TBiquadLaneState {
  TLaneType s1, s2;
};

// BiquadTick on both lanes: the same operations in the same order.
template <typename TLaneType>
inline TLaneType BiquadTick(const TBiquadLaneCoefficients<TLaneType>& c, TBiquadLaneState<TLaneType>& s,
                            TLaneType x) noexcept {
  const TLaneType y = c.b0 * x + s.s1;
  s.s1 = (c.b1 * x - c.a1 * y) + s.s2;
  s.s2 = c.b2 * x - c.a2 * y;
  return y;
}

}  // namespace dsp
