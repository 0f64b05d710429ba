#pragma once
// The booster's block loop: input gain, high-pass, fixed gain of 15 with a
// hard clip at +-8, one third, tone filter, output gain, with the left and
// right channel in the two lanes of one TLanes pair and all four filter
// states held in locals for the whole block.
//
// Mono runs the same two-lane loop: the high-pass lanes both carry the left
// filter (its coefficients and state in both lanes, so both compute the same
// value), the tone lanes carry the left and right tone filter, as in stereo.
// Only the left high-pass state is written back; the right one keeps what
// it had. So mono costs what stereo costs, and each lane's arithmetic is the
// scalar chain's, operation for operation.
//
// Input guard: a gained input sample whose magnitude exceeds kInputBound
// (NaN and infinities included) enters the chain as +0.0. Below the bound
// nothing changes, so most samples skip the guard: when every input sample
// of a piece of the block is within kCleanInputLimit (a quick look before
// the piece runs) and the input gain read for a sample is within
// kCleanGainLimit, the gained sample is within the bound. Any other sample
// goes through the guard. The high-pass is the only filter that sees the
// raw signal; over every accepted sample rate the sum of the magnitudes of its
// impulse responses from the input to its output and to each state word
// stays below 2.5, so with |x| <= 1e300 no intermediate exceeds 1e301 and
// none can overflow. The tone filter only ever sees the clipped signal
// (|x| <= 8/3).
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/BiquadLanes.h"
#include "core/InputScan.h"

namespace grimlift {

inline constexpr double kInputBound = 1e300;
// 2^976 times 2^20 is 2^996, about 6.7e299: below kInputBound, and a
// rounded product never exceeds the exact bound of its factors.
inline constexpr double kCleanInputLimit = 0x1p976;
inline constexpr double kCleanGainLimit = 0x1p20;  // +120 dB
static_assert(kCleanInputLimit * kCleanGainLimit <= kInputBound);

// The four filters' coefficients and running states, kept in the order the
// loops take them, so that a block starts with plain loads: four lanes, the
// high-pass of the left and of the right channel, then the tone filter of
// the left and of the right channel. Mono runs its own copy of the
// coefficients, with the left high-pass in both high-pass lanes, and only
// the left high-pass state goes back (the right one keeps what it had).
class TChainFilters {
 public:
  // One coefficient of the four filters, lane by lane.
  using TFour = double[4];
  struct TLaneCoefficients {
    alignas(32) TFour b0;
    alignas(32) TFour b1;
    alignas(32) TFour b2;
    alignas(32) TFour a1;
    alignas(32) TFour a2;
  };
  static constexpr std::size_t kHighPass = 0;  // the high-pass lanes (left, right)
  static constexpr std::size_t kTone = 2;      // the tone filter's lanes (left, right)

  void SetHighPass(std::size_t Channel, const dsp::TBiquadCoefficients& Set) noexcept {
    Place(FStereo, kHighPass + (Channel & 1), Set);
    if ((Channel & 1) == 0) {
      Place(FMono, kHighPass, Set);
      Place(FMono, kHighPass + 1, Set);
    }
  }
  void SetTone(std::size_t Channel, const dsp::TBiquadCoefficients& Set) noexcept {
    Place(FStereo, kTone + (Channel & 1), Set);
    Place(FMono, kTone + (Channel & 1), Set);
  }
  dsp::TBiquadCoefficients HighPass(std::size_t Channel) const noexcept { return At(kHighPass + (Channel & 1)); }
  dsp::TBiquadCoefficients Tone(std::size_t Channel) const noexcept { return At(kTone + (Channel & 1)); }
  const TLaneCoefficients& Lanes(bool Stereo) const noexcept { return Stereo ? FStereo : FMono; }

  dsp::TBiquadState HighPassState(std::size_t Channel) const noexcept { return StateAt(kHighPass + (Channel & 1)); }
  dsp::TBiquadState ToneState(std::size_t Channel) const noexcept { return StateAt(kTone + (Channel & 1)); }
  void SetHighPassState(std::size_t Channel, dsp::TBiquadState State) noexcept {
    SetStateAt(kHighPass + (Channel & 1), State);
  }
  void SetToneState(std::size_t Channel, dsp::TBiquadState State) noexcept { SetStateAt(kTone + (Channel & 1), State); }

  // Whether all four filters' states are zero (either sign): one OR of
  // their bits, the sign bits left out, without a branch per state. Read
  // word by word: the loops store the states in pieces of one or two words,
  // and a wider load over two stores just made would wait for both to
  // reach the cache instead of taking them from the store buffer.
  bool AtRest() const noexcept {
    std::uint64_t bits = 0;
    for (std::size_t lane = 0; lane < 4; ++lane) {
      bits |= std::bit_cast<std::uint64_t>(S1[lane]) | std::bit_cast<std::uint64_t>(S2[lane]);
#if defined(__GNUC__)
      __asm__("" : "+r"(bits));  // keeps the loop from being made a vector one
#endif
    }
    return (bits << 1) == 0;
  }

  // The running states in the same lanes; the loops read and write them.
  alignas(32) TFour S1 = {};
  alignas(32) TFour S2 = {};

 private:
  static void Place(TLaneCoefficients& Lanes, std::size_t Lane, const dsp::TBiquadCoefficients& Set) noexcept {
    Lanes.b0[Lane] = Set.b0;
    Lanes.b1[Lane] = Set.b1;
    Lanes.b2[Lane] = Set.b2;
    Lanes.a1[Lane] = Set.a1;
    Lanes.a2[Lane] = Set.a2;
  }
  dsp::TBiquadCoefficients At(std::size_t Lane) const noexcept {
    return {FStereo.b0[Lane], FStereo.b1[Lane], FStereo.b2[Lane], FStereo.a1[Lane], FStereo.a2[Lane]};
  }
  dsp::TBiquadState StateAt(std::size_t Lane) const noexcept { return {S1[Lane], S2[Lane]}; }
  void SetStateAt(std::size_t Lane, dsp::TBiquadState State) noexcept {
    S1[Lane] = State.s1;
    S2[Lane] = State.s2;
  }

  TLaneCoefficients FStereo = {};
  TLaneCoefficients FMono = {};
};

// The coefficients of the lane pair from Lane on (kHighPass or kTone).
template <typename TLaneType>
dsp::TBiquadLaneCoefficients<TLaneType> LanePair(const TChainFilters::TLaneCoefficients& c, std::size_t Lane) noexcept {
  return {TLaneType::LoadPair(c.b0 + Lane), TLaneType::LoadPair(c.b1 + Lane), TLaneType::LoadPair(c.b2 + Lane),
          TLaneType::LoadPair(c.a1 + Lane), TLaneType::LoadPair(c.a2 + Lane)};
}

// The high-pass states as the loops run them: in mono the left one in both
// lanes. And back: in mono only the left one.
template <typename TLaneType, bool Stereo>
dsp::TBiquadLaneState<TLaneType> HighPassLanes(const TChainFilters& Filters) noexcept {
  if constexpr (Stereo) {
    return {TLaneType::LoadPair(Filters.S1 + TChainFilters::kHighPass),
            TLaneType::LoadPair(Filters.S2 + TChainFilters::kHighPass)};
  } else {
    return {TLaneType::Both(Filters.S1[TChainFilters::kHighPass]), TLaneType::Both(Filters.S2[TChainFilters::kHighPass])};
  }
}
template <typename TLaneType, bool Stereo>
void KeepHighPassLanes(TChainFilters& Filters, const dsp::TBiquadLaneState<TLaneType>& State) noexcept {
  if constexpr (Stereo) {
    State.s1.StorePair(Filters.S1 + TChainFilters::kHighPass);
    State.s2.StorePair(Filters.S2 + TChainFilters::kHighPass);
  } else {
    Filters.S1[TChainFilters::kHighPass] = State.s1.Left();
    Filters.S2[TChainFilters::kHighPass] = State.s2.Left();
  }
}
template <typename TLaneType>
dsp::TBiquadLaneState<TLaneType> ToneLanes(const TChainFilters& Filters) noexcept {
  return {TLaneType::LoadPair(Filters.S1 + TChainFilters::kTone), TLaneType::LoadPair(Filters.S2 + TChainFilters::kTone)};
}
template <typename TLaneType>
void KeepToneLanes(TChainFilters& Filters, const dsp::TBiquadLaneState<TLaneType>& State) noexcept {
  State.s1.StorePair(Filters.S1 + TChainFilters::kTone);
  State.s2.StorePair(Filters.S2 + TChainFilters::kTone);
}

// The gains are read afresh for every sample (a change from another thread
// applies from the next sample on); they are loaded apart from the filter
// recursions, which the loads never wait on.
struct TChainGains {
  const std::atomic<double>& Input;
  const std::atomic<double>& Output;
};

// The steps of one frame that come before and after the filters, shared by
// every form of the loop.
template <typename TLaneType>
struct TChainSteps {
  const TLaneType Bound = TLaneType::Kept(kInputBound);
  const TLaneType Drive = TLaneType::Kept(15.0);
  const TLaneType ClipHigh = TLaneType::Kept(8.0);
  const TLaneType ClipLow = TLaneType::Kept(-8.0);
  const TLaneType OneThird = TLaneType::Kept(0.3333333333333333);

  // Both inputs at index i (in mono the left one in both lanes) times the
  // input gain, read afresh. Guarded: every gained sample goes through the
  // guard. Otherwise the caller has seen that every input sample is within
  // kCleanInputLimit.
  template <bool Stereo, bool Guarded, typename TSample>
  TLaneType Gained(const TSample* In0, const TSample* In1, std::int32_t i, const TChainGains& Gains) const noexcept {
    const double inputGain = Gains.Input.load(std::memory_order_relaxed);
    const TLaneType x = Stereo ? TLaneType::Load(In0 + i, In1 + i) : TLaneType::LoadBoth(In0 + i);
    TLaneType gained = x * TLaneType::Both(inputGain);
    if (Guarded || !(std::fabs(inputGain) <= kCleanGainLimit)) [[unlikely]] {
      gained = ZeroBeyond(gained, Bound);
    }
    return gained;
  }

  // The fixed gain, the clip and one third, from the high-pass output to
  // the tone filter's input.
  TLaneType Shaped(TLaneType HighPassOut) const noexcept {
    TLaneType a = HighPassOut * Drive;
    a = LimitAbove(a, ClipHigh);
    a = LimitBelow(a, ClipLow);
    return a * OneThird;
  }

  template <typename TSample>
  static void Output(TLaneType ToneOut, const TChainGains& Gains, TSample* Out0, TSample* Out1,
                     std::int32_t i) noexcept {
    const TLaneType outputGain = TLaneType::Both(Gains.Output.load(std::memory_order_relaxed));
    (ToneOut * outputGain).Store(Out0 + i, Out1 + i);
  }
};

template <typename TLaneType, bool Stereo, bool Guarded, typename TSample>
void RunChainBlock(TChainFilters& Filters, const TChainGains& Gains, const TSample* In0, const TSample* In1,
                   TSample* Out0, TSample* Out1, std::int32_t Frames) noexcept {
  using TSteps = TChainSteps<TLaneType>;
  const TChainFilters::TLaneCoefficients& lanes = Filters.Lanes(Stereo);
  const auto highPass = LanePair<TLaneType>(lanes, TChainFilters::kHighPass);
  const auto tone = LanePair<TLaneType>(lanes, TChainFilters::kTone);
  auto highPassState = HighPassLanes<TLaneType, Stereo>(Filters);
  auto toneState = ToneLanes<TLaneType>(Filters);
  const TSteps steps;

  for (std::int32_t i = 0; i < Frames; ++i) {
    // Both inputs at i are read before either output at i is written.
    const TLaneType gained = steps.template Gained<Stereo, Guarded>(In0, In1, i, Gains);
    const TLaneType a = steps.Shaped(dsp::BiquadTick(highPass, highPassState, gained));
    TSteps::Output(dsp::BiquadTick(tone, toneState, a), Gains, Out0, Out1, i);
  }

  KeepHighPassLanes<TLaneType, Stereo>(Filters, highPassState);
  KeepToneLanes<TLaneType>(Filters, toneState);
}

// One block; Stereo is read once by the caller. The block goes in spans of
// up to kChainRun frames, each looked at as a whole with AllWithin (Scan).
// A clean span goes to RunBlock(stereo, guarded, in0, in1, out0, out1,
// frames) in one call (stereo and guarded as std::bool_constant). A span
// that is not is looked at in pieces of kChainPiece frames, and each run of
// pieces that are all clean, or all not, is one call: so one wild sample
// sends only its own piece through the guarded form. A span is looked at
// before any of its output is written, so a block processed in place is
// looked at as the host gave it; and a span's input still sits in the
// first-level cache when it is processed.
inline constexpr std::int32_t kChainPiece = 128;
inline constexpr std::int32_t kChainRun = 8 * kChainPiece;

template <typename TRunBlock, typename TScan, typename TSample>
void RunChainInPieces(TRunBlock RunBlock, TScan Scan, bool Stereo, const TSample* const* Inputs,
                      TSample* const* Outputs, std::int32_t Frames) noexcept {
  using std::bool_constant;
  const auto cleanAt = [&](std::int32_t At, std::int32_t N) {
    return Scan(Inputs[0] + At, N, kCleanInputLimit) && (!Stereo || Scan(Inputs[1] + At, N, kCleanInputLimit));
  };
  const auto run = [&](bool Clean, std::int32_t At, std::int32_t N) {
    const TSample* in0 = Inputs[0] + At;
    TSample* out0 = Outputs[0] + At;
    TSample* out1 = Outputs[1] + At;
    if (Stereo) {
      const TSample* in1 = Inputs[1] + At;
      if (Clean) {
        RunBlock(bool_constant<true>{}, bool_constant<false>{}, in0, in1, out0, out1, N);
      } else {
        RunBlock(bool_constant<true>{}, bool_constant<true>{}, in0, in1, out0, out1, N);
      }
    } else if (Clean) {
      // The right input is never read.
      RunBlock(bool_constant<false>{}, bool_constant<false>{}, in0, in0, out0, out1, N);
    } else {
      RunBlock(bool_constant<false>{}, bool_constant<true>{}, in0, in0, out0, out1, N);
    }
  };
  for (std::int32_t span = 0; span < Frames; span += kChainRun) {
    const std::int32_t spanEnd = Frames - span < kChainRun ? Frames : span + kChainRun;
    if (cleanAt(span, spanEnd - span)) {
      run(true, span, spanEnd - span);
      continue;
    }
    const auto pieceAt = [spanEnd](std::int32_t At) { return spanEnd - At < kChainPiece ? spanEnd - At : kChainPiece; };
    std::int32_t at = span;
    bool clean = cleanAt(at, pieceAt(at));
    while (at < spanEnd) {
      std::int32_t end = at + pieceAt(at);
      bool nextClean = clean;
      while (end < spanEnd && (nextClean = cleanAt(end, pieceAt(end))) == clean) end += pieceAt(end);
      run(clean, at, end - at);
      at = end;
      clean = nextClean;
    }
  }
}

// The block in the given lane form.
template <typename TLaneType, typename TSample>
void RunChain(TChainFilters& Filters, const TChainGains& Gains, bool Stereo, const TSample* const* Inputs,
              TSample* const* Outputs, std::int32_t Frames) noexcept {
  RunChainInPieces(
      [&](auto IsStereo, auto IsGuarded, const TSample* In0, const TSample* In1, TSample* Out0, TSample* Out1,
          std::int32_t N) {
        RunChainBlock<TLaneType, IsStereo(), IsGuarded()>(Filters, Gains, In0, In1, Out0, Out1, N);
      },
      [](const TSample* Samples, std::int32_t N, double Limit) { return AllWithin(Samples, N, Limit); }, Stereo,
      Inputs, Outputs, Frames);
}

}  // namespace grimlift
