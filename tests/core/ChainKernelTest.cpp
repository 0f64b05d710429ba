// The forms of the block loop against each other: the SSE2 lanes, the wide
// form (where the CPU has AVX) and the portable lanes must give the same
// bits for every input, including NaN, infinities, subnormals and signed
// zeros, in both precisions, in stereo and mono, with settings changing
// between blocks. And the lane operations against the scalar expressions
// they stand for.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/BiquadLanes.h"
#include "dsp/DAV_DspFilterBasics.h"
#include "formats/common/DenormalGuard.h"
#include "core/ChainKernel.h"
#include "core/ChainKernelWide.h"

namespace core_test {
namespace {

using dsp::TLanesPortable;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const double kSpecials[] = {0.0, -0.0, kNaN, -kNaN, kInf, -kInf, 4.9e-324, -2.2e-308, 8.0, -8.0, 8.000000000000002,
                            1e300, -1e300, 1.0000000000000002e300, 1e308, DBL_MAX, 0.5, -3.0, 1e-300};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LaneOperations, PortableLanesAreTheScalarExpressions) {
  for (double x : kSpecials) {
    for (double bound : {8.0, -8.0, 1e300}) {
      const TLanesPortable lanes(x, -x);
      const TLanesPortable b = TLanesPortable::Both(bound);
      const double above = x > bound ? bound : x, aboveNeg = -x > bound ? bound : -x;
      const double below = x < bound ? bound : x, belowNeg = -x < bound ? bound : -x;
      EXPECT_TRUE(SameBits(LimitAbove(lanes, b).Left(), above) && SameBits(LimitAbove(lanes, b).Right(), aboveNeg))
          << x << " above " << bound;
      EXPECT_TRUE(SameBits(LimitBelow(lanes, b).Left(), below) && SameBits(LimitBelow(lanes, b).Right(), belowNeg))
          << x << " below " << bound;
    }
    const TLanesPortable kept = ZeroBeyond(TLanesPortable(x, -x), TLanesPortable::Both(1e300));
    const bool inside = std::fabs(x) <= 1e300;
    EXPECT_TRUE(SameBits(kept.Left(), inside ? x : 0.0) && SameBits(kept.Right(), inside ? -x : 0.0)) << x;
  }
}

#if defined(__SSE2__)
using dsp::TLanesSse2;

template <typename TFn>
void ExpectSameLanes(TFn Fn, const char* What) {
  for (double x : kSpecials) {
    for (double y : kSpecials) {
      const TLanesPortable p = Fn(TLanesPortable(x, y));
      const TLanesSse2 s = Fn(TLanesSse2(x, y));
      EXPECT_TRUE(SameBits(p.Left(), s.Left()) && SameBits(p.Right(), s.Right())) << What << " of " << x << ", " << y;
    }
  }
}

TEST(LaneOperations, Sse2LanesMatchThePortableLanes) {
  ExpectSameLanes([](auto v) { return LimitAbove(v, decltype(v)::Both(8.0)); }, "limit above");
  ExpectSameLanes([](auto v) { return LimitBelow(v, decltype(v)::Both(-8.0)); }, "limit below");
  ExpectSameLanes([](auto v) { return ZeroBeyond(v, decltype(v)::Both(1e300)); }, "zero beyond");
  ExpectSameLanes([](auto v) { return (v * decltype(v)::Both(15.0) - v) + v; }, "arithmetic");
}

class ChainForms : public ::testing::Test {
 protected:
  // Coefficient sets from the real designs, at several rates and Tone settings.
  void Design(double Rate, double ToneGain, double ToneBandWidth, grimlift::TChainFilters& Filters) {
    dsp::TBasicHighpassFilter highPass;
    highPass.SetBandWidth(2.0);
    highPass.SetFrequency(450.0);
    highPass.SetSampleRate(Rate);
    dsp::TBasicPeakFilter tone;
    tone.SetFrequency(1700.0);
    tone.SetGain(ToneGain);
    tone.SetBandWidth(ToneBandWidth);
    tone.SetSampleRate(Rate);
    // The right channel's filters get slightly other sets, so that a lane
    // that took the wrong channel's set shows.
    dsp::TBasicHighpassFilter highPassRight;
    highPassRight.SetBandWidth(2.1);
    highPassRight.SetFrequency(440.0);
    highPassRight.SetSampleRate(Rate);
    dsp::TBasicPeakFilter toneRight;
    toneRight.SetFrequency(1650.0);
    toneRight.SetGain(-ToneGain);
    toneRight.SetBandWidth(ToneBandWidth);
    toneRight.SetSampleRate(Rate);
    Filters.SetHighPass(0, highPass.Coefficients());
    Filters.SetHighPass(1, highPassRight.Coefficients());
    Filters.SetTone(0, tone.Coefficients());
    Filters.SetTone(1, toneRight.Coefficients());
  }

  template <typename TSample>
  std::vector<TSample> Signal(int Frames, bool WithSpecials) {
    std::uniform_real_distribution<double> level(-1.5, 1.5);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kSpecials)) - 1);
    std::vector<TSample> v(static_cast<std::size_t>(Frames));
    for (TSample& s : v) {
      s = static_cast<TSample>(level(FRandom));
      if (WithSpecials && FRandom() % 5 == 0) s = static_cast<TSample>(kSpecials[pick(FRandom)]);
    }
    return v;
  }

  // Runs the same blocks through the portable form and each faster form
  // and compares every output bit and, after each block, every state word.
  template <typename TSample>
  void CompareBlocks(bool WithSpecials) {
    enum { kPortable, kSse2, kWide, kForms };
    grimlift::TChainFilters filters[kForms]{};
    std::atomic<double> inputGain{1.0}, outputGain{1.0};
    const grimlift::TChainGains gains{inputGain, outputGain};
    const bool wide = grimlift::WideChainSupported();
    const double rates[] = {44100.0, 48000.0, 4000.0, 192000.0, 10000000.0};
    for (int block = 0; block < 40; ++block) {
      // Settings change between blocks; the states carry on.
      if (block % 3 == 0) {
        grimlift::TChainFilters designed{};
        Design(rates[block % 5], (block % 7) * 1.9 - 6.0, 3.5 + (block % 4) * 0.05, designed);
        for (grimlift::TChainFilters& f : filters) {
          for (std::size_t c = 0; c < 2; ++c) {
            f.SetHighPass(c, designed.HighPass(c));
            f.SetTone(c, designed.Tone(c));
          }
        }
      }
      inputGain = std::pow(10.0, ((block * 37) % 41 - 20) / 20.0 * 2.0);  // -40..+40 dB
      outputGain = std::pow(10.0, ((block * 11) % 21 - 10) / 20.0);
      const bool stereo = (block / 2) % 2 == 0;  // switches both ways, mid-stream
      // Lengths around the piece size and the wide form's lag included.
      const int frames = block < 8 ? 1 + block : 1 + (block * 53) % 300;
      const std::vector<TSample> in0 = Signal<TSample>(frames, WithSpecials);
      const std::vector<TSample> in1 = Signal<TSample>(frames, WithSpecials);
      std::vector<TSample> out[kForms][2];
      const TSample* ins[2] = {in0.data(), in1.data()};
      for (int form = 0; form < kForms; ++form) {
        out[form][0].assign(in0.size(), TSample{-1});
        out[form][1].assign(in0.size(), TSample{-1});
        TSample* outs[2] = {out[form][0].data(), out[form][1].data()};
        if (form == kPortable) grimlift::RunChain<TLanesPortable>(filters[form], gains, stereo, ins, outs, frames);
        if (form == kSse2) grimlift::RunChain<TLanesSse2>(filters[form], gains, stereo, ins, outs, frames);
        if (form == kWide && wide) grimlift::RunChainWide(filters[form], gains, stereo, ins, outs, frames);
      }
      const int forms = wide ? kForms : kWide;
      for (int form = kSse2; form < forms; ++form) {
        const std::string where = std::string(form == kSse2 ? "SSE2" : "wide") + " form, block " + std::to_string(block);
        for (int c = 0; c < 2; ++c) {
          ASSERT_EQ(std::memcmp(out[form][c].data(), out[kPortable][c].data(), in0.size() * sizeof(TSample)), 0) << where;
        }
        ASSERT_EQ(std::memcmp(filters[form].S1, filters[kPortable].S1, sizeof filters[form].S1), 0) << where;
        ASSERT_EQ(std::memcmp(filters[form].S2, filters[kPortable].S2, sizeof filters[form].S2), 0) << where;
      }
      for (std::size_t i = 0; i < in0.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out[kPortable][0][i]) && std::isfinite(out[kPortable][1][i]))
            << "block " << block << " sample " << i;
      }
    }
  }

  template <typename TSample>
  void CompareInBothModes(bool WithSpecials) {
    CompareBlocks<TSample>(WithSpecials);  // the caller's mode: subnormals kept
    const fpu::TDenormalGuard guard;   // the plug-in's mode: flushed
    CompareBlocks<TSample>(WithSpecials);
  }

  std::mt19937 FRandom{2024};
};

TEST_F(ChainForms, SameBitsFor32BitSamples) { CompareInBothModes<float>(false); }
TEST_F(ChainForms, SameBitsFor64BitSamples) { CompareInBothModes<double>(false); }
TEST_F(ChainForms, SameBitsFor32BitSamplesWithSpecialValues) { CompareInBothModes<float>(true); }
TEST_F(ChainForms, SameBitsFor64BitSamplesWithSpecialValues) { CompareInBothModes<double>(true); }

#endif  // __SSE2__

// The chain takes the guard-free loop for the pieces it finds clean and the
// guarded loop for the rest; the guarded loop over the whole block gives
// the expected bits. Blocks that pass the quick look, blocks that need the
// exact one (samples of 2 and more), samples just beyond the clean limit,
// gains beyond the clean gain limit, of either sign, and non-finite samples
// in one piece only; block lengths and buffer starts off the 16-byte grid.
TEST(ChainKernel, CleanPiecesGiveWhatTheGuardedLoopGives) {
  struct TCase {
    const char* What;
    double Level, Wild, Gain;
  };
  const TCase cases[] = {
      {"quiet", 0.9, 0.0, 1.0},
      {"hot", 7.5, 0.0, 3.0},
      {"just beyond the clean limit", 0.5, 0x1p976 * 1.0000000000000002, 1.0},
      {"gain beyond the clean limit", 1.5, 0.0, 1e300},
      {"negative gain beyond the clean limit", 1.5, 0.0, -1e300},
      {"not finite", 0.9, std::numeric_limits<double>::quiet_NaN(), 1.0},
      {"infinite", 0.9, -std::numeric_limits<double>::infinity(), 2.0},
  };
  dsp::TBasicHighpassFilter highPass;
  highPass.SetBandWidth(2.0);
  highPass.SetFrequency(450.0);
  highPass.SetSampleRate(44100.0);
  dsp::TBasicPeakFilter tone;
  tone.SetFrequency(1700.0);
  tone.SetGain(6.0);
  tone.SetBandWidth(3.6);
  tone.SetSampleRate(44100.0);
  std::mt19937 random(7);
  auto compare = [&](auto sample, const TCase& c, bool stereo, int frames, int offset) {
    using TSample = decltype(sample);
    std::uniform_real_distribution<double> level(-c.Level, c.Level);
    std::vector<TSample> in0(static_cast<std::size_t>(frames + offset)), in1(in0.size());
    for (std::size_t i = 0; i < in0.size(); ++i) {
      in0[i] = static_cast<TSample>(level(random));
      in1[i] = static_cast<TSample>(level(random));
    }
    if (c.Wild != 0.0) in1[static_cast<std::size_t>(offset + frames / 2)] = static_cast<TSample>(c.Wild);
    if (c.Wild != 0.0) in0[static_cast<std::size_t>(offset + frames - 1)] = static_cast<TSample>(c.Wild);
    grimlift::TChainFilters chain{};
    for (int ch = 0; ch < 2; ++ch) {
      chain.SetHighPass(ch, highPass.Coefficients());
      chain.SetTone(ch, tone.Coefficients());
      chain.SetHighPassState(ch, {0.01 * (ch + 1), -0.02});
      chain.SetToneState(ch, {0.03, 0.01 * ch});
    }
    grimlift::TChainFilters guarded = chain;
    std::atomic<double> inputGain{c.Gain}, outputGain{0.7};
    const grimlift::TChainGains gains{inputGain, outputGain};
    std::vector<TSample> out0(in0.size()), out1(in0.size()), ref0(in0.size()), ref1(in0.size());
    const TSample* ins[2] = {in0.data() + offset, in1.data() + offset};
    TSample* outs[2] = {out0.data() + offset, out1.data() + offset};
    grimlift::RunChain<dsp::TLanes>(chain, gains, stereo, ins, outs, frames);
    if (stereo) {
      grimlift::RunChainBlock<dsp::TLanes, true, true>(guarded, gains, ins[0], ins[1], ref0.data() + offset,
                                                       ref1.data() + offset, frames);
    } else {
      grimlift::RunChainBlock<dsp::TLanes, false, true>(guarded, gains, ins[0], ins[0], ref0.data() + offset,
                                                        ref1.data() + offset, frames);
    }
    const std::string where = std::string(c.What) + (stereo ? ", stereo, " : ", mono, ") + std::to_string(frames) +
                              " frames from " + std::to_string(offset) + ", " + std::to_string(sizeof(TSample) * 8) + "-bit";
    EXPECT_EQ(std::memcmp(out0.data(), ref0.data(), out0.size() * sizeof(TSample)), 0) << where;
    EXPECT_EQ(std::memcmp(out1.data(), ref1.data(), out1.size() * sizeof(TSample)), 0) << where;
    EXPECT_EQ(std::memcmp(chain.S1, guarded.S1, sizeof chain.S1), 0) << where;
    EXPECT_EQ(std::memcmp(chain.S2, guarded.S2, sizeof chain.S2), 0) << where;
  };
  for (const TCase& c : cases) {
    for (const bool stereo : {true, false}) {
      for (const int frames : {1, 7, 128, 300, 512}) {
        for (const int offset : {0, 1, 3}) {
          compare(0.0f, c, stereo, frames, offset);
          compare(0.0, c, stereo, frames, offset);
        }
      }
    }
  }
}

TEST(ChainKernel, InputAtTheBoundKeepsTheHighPassFinite) {
  // The worst input of magnitude kInputBound for a state word: each sample's
  // sign matches the word's impulse response read backwards, so the word
  // ends at the bound times the sum of the response's magnitudes. At the
  // lowest and highest accepted rate, and at a common one, that stays
  // within 2.5 times the bound and far from overflow.
  constexpr int kFrames = 1 << 15;
  for (double rate : {4000.0, 44100.0, 1.0e7}) {
    dsp::TBasicHighpassFilter highPass;
    highPass.SetBandWidth(2.0);
    highPass.SetFrequency(450.0);
    highPass.SetSampleRate(rate);
    for (int word = 0; word < 2; ++word) {
      dsp::TBiquadState probe{};
      std::vector<double> response(kFrames);
      for (int n = 0; n < kFrames; ++n) {
        dsp::BiquadTick(highPass.Coefficients(), probe, n == 0 ? 1.0 : 0.0);
        response[static_cast<std::size_t>(n)] = word == 0 ? probe.s1 : probe.s2;
      }
      std::vector<double> in(kFrames), out0(kFrames), out1(kFrames);
      for (int n = 0; n < kFrames; ++n) {
        in[static_cast<std::size_t>(n)] = response[static_cast<std::size_t>(kFrames - 1 - n)] < 0.0 ? -grimlift::kInputBound
                                                                                                  : grimlift::kInputBound;
      }
      grimlift::TChainFilters filters{};
      dsp::TBasicPeakFilter tone;
      for (std::size_t c = 0; c < 2; ++c) {
        filters.SetHighPass(c, highPass.Coefficients());
        filters.SetTone(c, tone.Coefficients());
      }
      std::atomic<double> one{1.0};
      const double* ins[2] = {in.data(), in.data()};
      double* outs[2] = {out0.data(), out1.data()};
      grimlift::RunChain<dsp::TLanes>(filters, grimlift::TChainGains{one, one}, true, ins, outs, kFrames);
      const double reached = word == 0 ? filters.HighPassState(0).s1 : filters.HighPassState(0).s2;
      EXPECT_TRUE(std::isfinite(reached)) << rate << " Hz, word " << word;
      EXPECT_LE(std::fabs(reached), 2.5 * grimlift::kInputBound) << rate << " Hz, word " << word;
      EXPECT_GT(std::fabs(reached), 0.5 * grimlift::kInputBound) << rate << " Hz, word " << word;  // the worst case was hit
      for (int n = 0; n < kFrames; ++n) ASSERT_TRUE(std::isfinite(out0[static_cast<std::size_t>(n)])) << rate << " Hz";
    }
  }
}

TEST(ChainKernel, MonoLeavesTheRightHighPassAndTheRightInputAlone) {
  // In mono the right input is never read and the right high-pass keeps its
  // state; both tone filters run on the left signal, each from its own state.
  grimlift::TChainFilters filters{};
  dsp::TBasicHighpassFilter highPass;
  dsp::TBasicPeakFilter tone;
  for (std::size_t c = 0; c < 2; ++c) {
    filters.SetHighPass(c, highPass.Coefficients());
    filters.SetTone(c, tone.Coefficients());
  }
  filters.SetHighPassState(1, {0.25, -0.125});
  filters.SetToneState(1, {0.5, 0.0});
  std::atomic<double> one{1.0};
  const std::vector<double> left = {0.1, -0.2, 0.3, 0.0};
  const double* ins[2] = {left.data(), nullptr};
  std::vector<double> out0(4), out1(4);
  double* outs[2] = {out0.data(), out1.data()};
  grimlift::RunChain<dsp::TLanes>(filters, grimlift::TChainGains{one, one}, false, ins, outs, 4);
  EXPECT_EQ(filters.HighPassState(1).s1, 0.25);
  EXPECT_EQ(filters.HighPassState(1).s2, -0.125);
  EXPECT_NE(out0[0], out1[0]);  // the right tone filter's own history
  EXPECT_NE(filters.HighPassState(0).s1, 0.0);
}

// AtRest (the CLAP build's rest check) says what comparing each state with
// zero says: every value of a set of specials in every one of the eight
// state words, the others zero of either sign.
TEST(ChainKernel, AtRestIsEveryStateEqualToZero) {
  const double specials[] = {0.0, -0.0, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, 1.0, -1.0, kInf, -kInf, kNaN, -kNaN};
  const auto compared = [](const grimlift::TChainFilters& Filters) {
    for (std::size_t c = 0; c < 2; ++c) {
      const dsp::TBiquadState h = Filters.HighPassState(c);
      const dsp::TBiquadState t = Filters.ToneState(c);
      if (!(h.s1 == 0.0 && h.s2 == 0.0 && t.s1 == 0.0 && t.s2 == 0.0)) return false;
    }
    return true;
  };
  int atRest = 0;
  for (std::size_t word = 0; word < 8; ++word) {
    for (const double value : specials) {
      for (const double others : {0.0, -0.0}) {
        grimlift::TChainFilters filters{};
        for (std::size_t lane = 0; lane < 4; ++lane) filters.S1[lane] = filters.S2[lane] = others;
        (word < 4 ? filters.S1 : filters.S2)[word % 4] = value;
        EXPECT_EQ(filters.AtRest(), compared(filters)) << "word " << word << ", value " << value;
        atRest += filters.AtRest() ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(atRest, 8 * 2 * 2);  // the two zeros in each word
}

}  // namespace
}  // namespace core_test
