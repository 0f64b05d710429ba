// TGrimliftCore through its own interface: what the change handlers make of
// a value, stable designs at every accepted rate, the one way every block
// goes (the chain, or the pass-through while Bypass is on, which leaves the
// chain where it was), and the chain without its filters or with broken
// designs. Blocks run in flush-to-zero mode, as every format runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/GrimliftCore.h"
#include "core/ParameterBank.h"
#include "formats/common/DenormalGuard.h"

namespace core_test {
namespace {

using grimlift::kParamTone;
using grimlift::TGrimliftCore;

// A core as a binding makes one: the filters, the defaults applied, the
// chain starting from the filters' sets.
void Start(TGrimliftCore& Core, float Input = 0.0f, bool Stereo = false, float Tone = 0.0f) {
  Core.Create();
  Core.ApplyInput(Input);
  Core.ApplyOutput(0.0f);
  Core.ApplyBypass(0.0f);
  Core.ApplyTone(Tone);
  Core.ApplyStereo(Stereo ? 1.0f : 0.0f);
  Core.TakeCurrentCoefficients();
}

template <typename T>
struct TBlock {
  std::vector<T> In[2], Out[2];
  explicit TBlock(int Frames, float Level = 1.0f, int Seed = 0) {
    for (int c = 0; c < 2; ++c) {
      In[c].resize(static_cast<std::size_t>(Frames));
      Out[c].assign(static_cast<std::size_t>(Frames), T{9});
    }
    for (int i = 0; i < Frames; ++i) {
      In[0][static_cast<std::size_t>(i)] = static_cast<T>(Level * std::sin(0.05 * (i + Seed)));
      In[1][static_cast<std::size_t>(i)] = static_cast<T>(Level * std::cos(0.03 * (i + Seed)));
    }
  }
  // Out[c] holds the block's output (in place: In[c] does).
  void Run(TGrimliftCore& Core, bool InPlace = false) {
    const T* ins[2] = {In[0].data(), In[1].data()};
    T* outs[2] = {InPlace ? In[0].data() : Out[0].data(), InPlace ? In[1].data() : Out[1].data()};
    const fpu::TDenormalGuard guard;
    Core.Process(ins, outs, static_cast<std::int32_t>(In[0].size()));
    if (InPlace) {
      Out[0] = In[0];
      Out[1] = In[1];
    }
  }
  std::vector<T> Both() const {
    std::vector<T> both = Out[0];
    both.insert(both.end(), Out[1].begin(), Out[1].end());
    return both;
  }
};

TEST(CoreHandlers, GainsAndToneFilterFromParameterValues) {
  TGrimliftCore core;
  Start(core);
  core.ApplyInput(200.0f);
  EXPECT_EQ(core.InputGain(), 9.999999999999998);
  core.ApplyOutput(100.0f);
  EXPECT_EQ(core.OutputGain(), 3.162277660168379);
  core.ApplyOutput(-100.0f);
  EXPECT_EQ(core.OutputGain(), 0.316227766016838);
  core.ApplyInput(-10000.0f);  // not clamped: a tenth of -1000 dB or less is silence
  EXPECT_EQ(core.InputGain(), 0.0);

  struct {
    float Tone;
    double Gain, BandWidth;
  } const rows[] = {{7.0f, 5.3293333333333335, 3.646666666666667}, {-7.0f, -6.23, 3.5533333333333332},
                    {15.0f, 11.42, 3.7}, {-15.0f, -13.35, 3.5}, {0.0f, 0.0, 3.6}};
  for (const auto& row : rows) {
    core.ApplyTone(row.Tone);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(core.Tone(c)->Gain(), row.Gain) << row.Tone;
      EXPECT_EQ(core.Tone(c)->BandWidth(), row.BandWidth) << row.Tone;
      EXPECT_EQ(core.Tone(c)->Frequency(), 1700.0);
    }
  }
}

TEST(CoreDesigns, EveryAcceptedRateGivesStableDesignsAtEveryToneSetting) {
  // Poles strictly inside the unit circle for the high-pass and for the tone
  // filter at every Tone step a host can reach in 300 steps, from the
  // lowest accepted rate to the highest.
  EXPECT_EQ(TGrimliftCore::kMinSampleRate, 4000.0);
  EXPECT_EQ(TGrimliftCore::kMaxSampleRate, 1.0e7);
  TGrimliftCore core;
  Start(core);
  std::vector<float> rates;
  for (int r = 4000; r <= 4100; ++r) rates.push_back(static_cast<float>(r));
  for (double r = 4100.0; r < 1.0e7; r *= 1.05) rates.push_back(static_cast<float>(r));
  rates.push_back(1.0e7f);
  for (float rate : rates) {
    core.SetSampleRate(rate);
    for (int step = 0; step <= 300; ++step) {
      core.ApplyTone(grimlift::TParameterBank::FromNormalized(kParamTone, static_cast<float>(step) / 300.0f));
      for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(dsp::IsStable(core.Tone(c)->Coefficients())) << "rate " << rate << ", Tone step " << step;
        ASSERT_TRUE(dsp::IsStable(core.HighPass(c)->Coefficients())) << "rate " << rate;
      }
    }
  }
}

template <typename T>
void BypassPassesThroughAndLeavesTheChainWhereItWas(bool InPlace) {
  // One core plays, is bypassed for a block and plays on; another plays the
  // same blocks without the bypassed one. The bypassed block comes out as
  // it went in, and the next block is the same from both.
  TGrimliftCore bypassed, straight;
  Start(bypassed, 120.0f, true, 7.0f);
  Start(straight, 120.0f, true, 7.0f);
  TBlock<T> first(48, 0.5f, 0), again(48, 0.5f, 0), through(37, 0.7f, 100), next(48, 0.5f, 200), nextAgain(48, 0.5f, 200);
  first.Run(bypassed);
  again.Run(straight);
  ASSERT_EQ(first.Both(), again.Both());

  bypassed.ApplyBypass(1.0f);
  EXPECT_TRUE(bypassed.Bypass());
  const std::vector<T> in0 = through.In[0], in1 = through.In[1];
  through.Run(bypassed, InPlace);
  EXPECT_EQ(std::memcmp(through.Out[0].data(), in0.data(), in0.size() * sizeof(T)), 0);
  EXPECT_EQ(std::memcmp(through.Out[1].data(), in1.data(), in1.size() * sizeof(T)), 0);

  bypassed.ApplyBypass(0.0f);
  next.Run(bypassed, InPlace);
  nextAgain.Run(straight, InPlace);
  EXPECT_EQ(next.Both(), nextAgain.Both());
  EXPECT_NE(next.Both(), std::vector<T>(next.Both().size(), T{0})) << "the chain played";
}

TEST(CoreProcess, BypassPassesThroughAndLeavesTheChainWhereItWas) {
  BypassPassesThroughAndLeavesTheChainWhereItWas<float>(false);
  BypassPassesThroughAndLeavesTheChainWhereItWas<float>(true);
  BypassPassesThroughAndLeavesTheChainWhereItWas<double>(false);
  BypassPassesThroughAndLeavesTheChainWhereItWas<double>(true);
}

TEST(CoreProcess, TheChainPlaysOnWhenADesignBreaks) {
  // At 100, 1 and 1700 Hz the designs come out non-finite or unstable. Each
  // filter then keeps the last set it could play, every output stays
  // finite, and back at 44100 Hz, after silence, the core plays like one
  // that never left.
  TGrimliftCore core, fresh;
  Start(core, 200.0f, true);
  for (float rate : {100.0f, 1.0f, 1700.0f}) {
    core.SetSampleRate(rate);
    EXPECT_FALSE(dsp::IsStable(core.Tone(0)->Coefficients()) && dsp::IsStable(core.HighPass(0)->Coefficients()))
        << rate;
    for (int block = 0; block < 50; ++block) {
      TBlock<float> loud(256, 1.0f);
      loud.Run(core);
      for (float v : loud.Both()) ASSERT_TRUE(std::isfinite(v)) << rate << " Hz, block " << block;
    }
  }
  core.SetSampleRate(44100.0f);
  Start(fresh, 200.0f, true);
  for (int block = 0; block < 400; ++block) {
    TBlock<float> silence(256, 0.0f), silenceAgain(256, 0.0f);
    silence.Run(core);
    silenceAgain.Run(fresh);
  }
  TBlock<float> played(256, 0.5f), playedFresh(256, 0.5f);
  played.Run(core);
  playedFresh.Run(fresh);
  EXPECT_EQ(played.Both(), playedFresh.Both());
}

TEST(CoreProcess, WithoutItsFiltersTheChainPlaysSilence) {
  TGrimliftCore core;
  Start(core);
  core.Close();  // as after a creation that failed part-way
  EXPECT_FALSE(core.Created());
  TBlock<float> block(4, 0.5f);
  block.Run(core);
  EXPECT_EQ(block.Both(), std::vector<float>(8, 0.0f));
}

}  // namespace
}  // namespace core_test
