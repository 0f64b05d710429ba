// Processing on one thread while a host thread and an editor thread
// automate all five parameters: every output stays finite, and once the
// writers stop, every filter holds the coefficients that its final settings
// give and the audio path uses exactly those.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "formats/common/DenormalGuard.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"
#include "tests/vst2/PluginHost.h"
#include "tests/vst2/ReferenceChain.h"

namespace plugin_test {
namespace {

using namespace vst2;
using grimlift::TProcessModule;

// Factory handed to CreateVstEffect; the test relies on the effect's user pointer being this
// module, since it casts it back to TProcessModule right after.
vst2binding::TVSTModule* NewModule() { return new TProcessModule; }

// Exact equality rather than a tolerance: the plugin's coefficients must match the reference
// formulas bit for bit, so both must compute them in the same order and precision.
void ExpectCoefficients(const dsp::TBiquadCoefficients& Actual, const TRefCoefficients& Expected, const char* What) {
  EXPECT_EQ(Actual.b0, Expected.b0) << What;
  EXPECT_EQ(Actual.b1, Expected.b1) << What;
  EXPECT_EQ(Actual.b2, Expected.b2) << What;
  EXPECT_EQ(Actual.a1, Expected.a1) << What;
  EXPECT_EQ(Actual.a2, Expected.a2) << What;
}

TEST(Concurrency, AutomationFromTwoThreadsWhileProcessing) {
  TRecordingHost::Instance().Reset();
  AEffect* effect = vst2binding::CreateVstEffect(&TRecordingHost::Callback, &NewModule);
  ASSERT_NE(effect, nullptr);
  auto* module = static_cast<TProcessModule*>(effect->user);
  // The rate is set to 48000 before effOpen and mains on, and the reference coefficients and
  // TRefChain below are built for the same 48000.
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

  // Two stop flags: the writers stop first, so the audio thread can still run blocks that see only
  // the final parameter sets.
  std::atomic<bool> stopWriters{false};
  std::atomic<bool> stopAudio{false};
  std::atomic<bool> allFinite{true};
  std::atomic<long> blocks{0};

  // Fixed seeds make the input and automation sequences repeatable. Each block's input is drawn as
  // doubles and narrowed to float, so the two precision paths get the same signal.
  std::thread audio([&] {
    constexpr int kFrames = 64;
    std::vector<float> in0(kFrames), in1(kFrames), out0(kFrames), out1(kFrames);
    std::vector<double> din0(kFrames), din1(kFrames), dout0(kFrames), dout1(kFrames);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    for (long block = 0; !stopAudio.load(); ++block) {
      for (int i = 0; i < kFrames; ++i) {
        din0[i] = level(random);
        din1[i] = level(random);
        in0[i] = static_cast<float>(din0[i]);
        in1[i] = static_cast<float>(din1[i]);
      }
      // Even blocks go through the float path and odd blocks through the double path, so both race
      // with the writers.
      if (block % 2 == 0) {
        float* ins[2] = {in0.data(), in1.data()};
        float* outs[2] = {out0.data(), out1.data()};
        effect->processReplacing(effect, ins, outs, kFrames);
        for (int i = 0; i < kFrames; ++i) {
          if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) allFinite = false;
        }
      } else {
        double* ins[2] = {din0.data(), din1.data()};
        double* outs[2] = {dout0.data(), dout1.data()};
        effect->processDoubleReplacing(effect, ins, outs, kFrames);
        for (int i = 0; i < kFrames; ++i) {
          if (!std::isfinite(dout0[i]) || !std::isfinite(dout1[i])) allFinite = false;
        }
      }
      // The block counter lets the main thread wait for blocks that start after the writers have
      // joined.
      blocks.fetch_add(1);
    }
  });

  // Host thread: normalised values in 0..1 through setParameter, each followed by a getParameter
  // on the same index, so reads race with the writes too.
  std::thread host([&] {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (!stopWriters.load()) {
      const int index = static_cast<int>(random() % 5);
      effect->setParameter(effect, index, unit(random));
      (void)effect->getParameter(effect, index);
    }
  });

  // Editor thread: calls SetParameter on the module directly with plain values in each parameter's
  // own range (index 0 between -200 and 200, for example). Indices 2 and 4 are rounded to 0 or 1
  // because they are later read as switches with > 0.5.
  std::thread editor([&] {
    std::mt19937 random(13);
    const float mins[5] = {-200.0f, -100.0f, 0.0f, -15.0f, 0.0f};
    const float maxs[5] = {200.0f, 100.0f, 1.0f, 15.0f, 1.0f};
    while (!stopWriters.load()) {
      const int index = static_cast<int>(random() % 5);
      std::uniform_real_distribution<float> range(mins[index], maxs[index]);
      float value = range(random);
      if (index == 2 || index == 4) value = std::round(value);
      module->SetParameter(index, value);
    }
  });

  std::this_thread::sleep_for(std::chrono::seconds(2));
  stopWriters = true;
  host.join();
  editor.join();
  // One more block after the writers are done; it takes the final sets.
  const long seen = blocks.load();
  while (blocks.load() < seen + 2) std::this_thread::yield();
  // The wait for seen + 2 matters: the block counted at seen may have started before the last set,
  // so only the block after it is sure to start once both writers have joined.
  stopAudio = true;
  audio.join();

  EXPECT_TRUE(allFinite.load());
  // More than 10 blocks shows that audio really ran alongside the writers during the two seconds.
  EXPECT_GT(blocks.load(), 10);

  float values[5];
  for (int i = 0; i < 5; ++i) values[i] = module->GetParameter(i);
  // The high-pass uses fixed settings (450 Hz, 2.0) whatever the parameters are. The tone peak at
  // 1700 Hz takes both its gain and its bandwidth from parameter 3.
  const TRefCoefficients highPass = RefHighPass(48000.0, 450.0, 2.0);
  const TRefCoefficients tone = RefPeak(48000.0, 1700.0, RefToneGain(values[3]), RefToneBandWidth(values[3]));
  for (int c = 0; c < 2; ++c) {
    ExpectCoefficients(module->HighPass(c)->Coefficients(), highPass, "high-pass");
    ExpectCoefficients(module->Tone(c)->Coefficients(), tone, "tone");
    dsp::TBiquadCoefficients published{};
    // Besides the filter's own coefficients, the published copy must be readable once the writers
    // are quiet and must equal them.
    ASSERT_TRUE(module->Tone(c)->TryReadCoefficients(published));
    ExpectCoefficients(published, tone, "published tone");
  }
  EXPECT_EQ(module->InputGain(), RefLevelGain(values[0]));
  EXPECT_EQ(module->OutputGain(), RefLevelGain(values[1]));
  EXPECT_EQ(module->Bypass(), values[2] > 0.5f);
  EXPECT_EQ(module->Stereo(), values[4] > 0.5f);

  // The audio path works with exactly those sets: from the filters' present
  // states, a block equals the formulas.
  if (!module->Bypass()) {
    TRefChain reference;
    reference.SetSampleRate(48000.0f);
    for (int i = 0; i < 5; ++i) reference.Values[i] = values[i];
    reference.SetSampleRate(48000.0f);  // recalculates from the values
    for (int c = 0; c < 2; ++c) {
      // The reference starts from the module's present filter memory (s1, s2). Without this, the
      // earlier random blocks would make the outputs differ.
      reference.HighPassState[c] = {module->HighPassState(c).s1, module->HighPassState(c).s2};
      reference.ToneState[c] = {module->ToneState(c).s1, module->ToneState(c).s2};
    }
    std::vector<double> in0(256), in1(256), out0(256), out1(256), ref0(256), ref1(256);
    for (int i = 0; i < 256; ++i) {
      in0[i] = std::sin(i * 0.05);
      in1[i] = std::cos(i * 0.07);
    }
    {
      const fpu::TDenormalGuard guard;
      reference.Process(in0.data(), in1.data(), ref0.data(), ref1.data(), 256);
    }
    double* ins[2] = {in0.data(), in1.data()};
    double* outs[2] = {out0.data(), out1.data()};
    effect->processDoubleReplacing(effect, ins, outs, 256);
    // Vector equality is exact per sample over all 256 frames.
    EXPECT_EQ(out0, ref0);
    EXPECT_EQ(out1, ref1);
  }
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace
}  // namespace plugin_test
