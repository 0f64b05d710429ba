#pragma once
// The booster's block loop with all four filters in one AVX register.
//
// In the two-lane loop the high-pass and the tone filter each take a
// register pair of their own, so every frame runs two biquad steps. Here
// the high-pass (lanes 0 and 1: left, right) and the tone filter (lanes 2
// and 3) share one 256-bit register and one step. The tone filter runs
// kToneLag frames behind the high-pass: while the high-pass takes frame i,
// the tone filter takes the shaped high-pass output of frame i - kToneLag,
// which is long since done, so that the drive, clip and one third between
// the two filters never hold up the next step. The first kToneLag frames
// of a block run the high-pass alone and the last kToneLag ones the tone
// filter alone, in the two-lane form.
//
// Each lane goes through the operations of the scalar chain in the same
// order (no fused multiply-add), so the output is the two-lane loop's bit
// for bit. Gains are read afresh for each frame: the input gain when the
// frame enters the high-pass, the output gain when it leaves the tone
// filter. Outputs are written kToneLag frames after their inputs are read,
// so a block processed in place still reads every input before it writes
// over it.
//
// AVX is not part of every x86-64 CPU: WideChainSupported() tells whether
// this one has it (and the system saves its registers); the code that
// needs it is compiled for AVX function by function, so the rest of the
// library runs anywhere.
#include <cstdint>

#include "dsp/BiquadLanes.h"
#include "core/ChainKernel.h"
#include "core/InputScanAvx.h"

#if defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__) && !defined(GRIMLIFT_PORTABLE_LANES)
#define GRIMLIFT_WIDE_CHAIN 1
#include <immintrin.h>
#else
#define GRIMLIFT_WIDE_CHAIN 0
#endif

namespace grimlift {

#if GRIMLIFT_WIDE_CHAIN

inline bool WideChainSupported() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

#define GRIMLIFT_AVX __attribute__((target("avx")))

namespace wide_detail {

// Five coefficients or two state words of four biquads: the high-pass in
// the low half, the tone filter in the high half.
struct TWideCoefficients {
  __m256d b0, b1, b2, a1, a2;
};

GRIMLIFT_AVX inline __m256d Join(dsp::TLanesSse2 Low, dsp::TLanesSse2 High) noexcept {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(Low.Vector()), High.Vector(), 1);
}
GRIMLIFT_AVX inline dsp::TLanesSse2 LowHalf(__m256d v) noexcept { return dsp::TLanesSse2(_mm256_castpd256_pd128(v)); }
GRIMLIFT_AVX inline dsp::TLanesSse2 HighHalf(__m256d v) noexcept {
  return dsp::TLanesSse2(_mm256_extractf128_pd(v, 1));
}

// BiquadTick on all four lanes.
GRIMLIFT_AVX inline __m256d Tick(const TWideCoefficients& c, __m256d& s1, __m256d& s2, __m256d x) noexcept {
  const __m256d y = _mm256_add_pd(_mm256_mul_pd(c.b0, x), s1);
  s1 = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(c.b1, x), _mm256_mul_pd(c.a1, y)), s2);
  s2 = _mm256_sub_pd(_mm256_mul_pd(c.b2, x), _mm256_mul_pd(c.a2, y));
  return y;
}

}  // namespace wide_detail

// How many frames the tone filter runs behind the high-pass: enough for
// the path from one high-pass output to the step that takes it (about 25
// cycles) to spread over more steps than the filters' own recursions take.
// (The loop below holds the waiting outputs in three named locals.)
inline constexpr std::int32_t kToneLag = 3;

template <bool Stereo, bool Guarded, typename TSample>
GRIMLIFT_AVX void RunChainBlockWide(TChainFilters& Filters, const TChainGains& Gains, const TSample* In0,
                                    const TSample* In1, TSample* Out0, TSample* Out1, std::int32_t Frames) noexcept {
  using TLanes = dsp::TLanesSse2;
  using TSteps = TChainSteps<TLanes>;
  using wide_detail::Join;
  if (Frames <= kToneLag) {
    RunChainBlock<TLanes, Stereo, Guarded>(Filters, Gains, In0, In1, Out0, Out1, Frames);
    return;
  }
  const TChainFilters::TLaneCoefficients& lanes = Filters.Lanes(Stereo);
  const auto highPass = LanePair<TLanes>(lanes, TChainFilters::kHighPass);
  auto highPassState = HighPassLanes<TLanes, Stereo>(Filters);
  const TSteps steps;

  // Shaped high-pass outputs waiting for the tone filter, oldest first (in
  // named locals: an array would live in memory, and its stores and loads
  // would join the path that the lag is there to hide).
  TLanes waiting0, waiting1, waiting2;
  const auto highPassAlone = [&](std::int32_t i) {
    const TLanes gained = steps.template Gained<Stereo, Guarded>(In0, In1, i, Gains);
    return steps.Shaped(dsp::BiquadTick(highPass, highPassState, gained));
  };
  waiting0 = highPassAlone(0);
  waiting1 = highPassAlone(1);
  waiting2 = highPassAlone(2);

  // The four lanes as they lie: the high-pass, then the tone filter.
  const wide_detail::TWideCoefficients both{_mm256_load_pd(lanes.b0), _mm256_load_pd(lanes.b1),
                                            _mm256_load_pd(lanes.b2), _mm256_load_pd(lanes.a1),
                                            _mm256_load_pd(lanes.a2)};
  const auto toneStart = ToneLanes<TLanes>(Filters);
  __m256d s1 = Join(highPassState.s1, toneStart.s1);
  __m256d s2 = Join(highPassState.s2, toneStart.s2);
  for (std::int32_t i = kToneLag; i < Frames; ++i) {
    const TLanes gained = steps.template Gained<Stereo, Guarded>(In0, In1, i, Gains);
    const __m256d y = wide_detail::Tick(both, s1, s2, Join(gained, waiting0));
    waiting0 = waiting1;
    waiting1 = waiting2;
    waiting2 = steps.Shaped(wide_detail::LowHalf(y));
    TSteps::Output(wide_detail::HighHalf(y), Gains, Out0, Out1, i - kToneLag);
  }
  KeepHighPassLanes<TLanes, Stereo>(Filters, {wide_detail::LowHalf(s1), wide_detail::LowHalf(s2)});

  const auto tone = LanePair<TLanes>(lanes, TChainFilters::kTone);
  dsp::TBiquadLaneState<TLanes> toneState{wide_detail::HighHalf(s1), wide_detail::HighHalf(s2)};
  const auto toneAlone = [&](TLanes Waiting, std::int32_t i) {
    TSteps::Output(dsp::BiquadTick(tone, toneState, Waiting), Gains, Out0, Out1, i);
  };
  toneAlone(waiting0, Frames - 3);
  toneAlone(waiting1, Frames - 2);
  toneAlone(waiting2, Frames - 1);
  KeepToneLanes<TLanes>(Filters, toneState);
}

// A block of more than one piece in the wide form, cut as RunChainInPieces
// cuts it (a function of its own, so that the short blocks' way below keeps
// a lean frame).
template <typename TSample>
GRIMLIFT_AVX __attribute__((noinline)) void RunChainWideInPieces(TChainFilters& Filters, const TChainGains& Gains,
                                                                bool Stereo, const TSample* const* Inputs,
                                                                TSample* const* Outputs, std::int32_t Frames) noexcept {
  RunChainInPieces(
      [&](auto IsStereo, auto IsGuarded, const TSample* In0, const TSample* In1, TSample* Out0, TSample* Out1,
          std::int32_t N) {
        RunChainBlockWide<IsStereo(), IsGuarded()>(Filters, Gains, In0, In1, Out0, Out1, N);
      },
      [](const TSample* Samples, std::int32_t N, double Limit) GRIMLIFT_AVX {
        return AllWithinAvx(Samples, N, Limit);
      },
      Stereo, Inputs, Outputs, Frames);
}

// A block in the wide form. Only for a CPU where WideChainSupported().
// A block of at most one piece (what live players use) is looked at and
// run right here, with no further call between the look and the loop (the
// look is inlined, both channels of a stereo block in one pass): it is one
// piece whichever way RunChainInPieces would cut it.
// (RunChainWideInline is the same, for a caller compiled for AVX that takes
// it in whole.)
template <typename TSample>
GRIMLIFT_AVX __attribute__((always_inline)) inline void RunChainWideInline(TChainFilters& Filters,
                                                                           const TChainGains& Gains, bool Stereo,
                                                                           const TSample* const* Inputs,
                                                                           TSample* const* Outputs,
                                                                           std::int32_t Frames) noexcept {
  if (Frames > kChainPiece) {
    RunChainWideInPieces(Filters, Gains, Stereo, Inputs, Outputs, Frames);
    return;
  }
  const TSample* in0 = Inputs[0];
  if (Stereo) {
    const TSample* in1 = Inputs[1];
    if (ShortBlockWithinAvx(kCleanInputLimit, Frames, in0, in1)) {
      RunChainBlockWide<true, false>(Filters, Gains, in0, in1, Outputs[0], Outputs[1], Frames);
    } else {
      RunChainBlockWide<true, true>(Filters, Gains, in0, in1, Outputs[0], Outputs[1], Frames);
    }
  } else if (ShortBlockWithinAvx(kCleanInputLimit, Frames, in0)) {
    // The right input is never read.
    RunChainBlockWide<false, false>(Filters, Gains, in0, in0, Outputs[0], Outputs[1], Frames);
  } else {
    RunChainBlockWide<false, true>(Filters, Gains, in0, in0, Outputs[0], Outputs[1], Frames);
  }
}

template <typename TSample>
GRIMLIFT_AVX void RunChainWide(TChainFilters& Filters, const TChainGains& Gains, bool Stereo,
                               const TSample* const* Inputs, TSample* const* Outputs, std::int32_t Frames) noexcept {
  RunChainWideInline(Filters, Gains, Stereo, Inputs, Outputs, Frames);
}

#undef GRIMLIFT_AVX

#else

// Without the wide form: never chosen.
inline bool WideChainSupported() noexcept { return false; }

template <typename TSample>
void RunChainWide(TChainFilters& Filters, const TChainGains& Gains, bool Stereo, const TSample* const* Inputs,
                  TSample* const* Outputs, std::int32_t Frames) noexcept {
  RunChain<dsp::TLanes>(Filters, Gains, Stereo, Inputs, Outputs, Frames);
}

#endif  // GRIMLIFT_WIDE_CHAIN

}  // namespace grimlift
