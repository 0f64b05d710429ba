// The module linked directly, where the host's view is not enough: the
// handlers' results on gains and filters, the editor hosting with a
// stand-in editor form, and the order in which close frees things.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"
#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;
using grimlift::TProcessModule;

struct TEditorLog {
  std::vector<std::string> Updates;
  bool Destroyed = false;
  bool FiltersWereGoneAtDestruction = false;
  void* Parent = nullptr;
};
TEditorLog* gLog = nullptr;

class TStandInEditor : public vsthost::TCustomEditorForm, public grimlift::IParameterListener {
 public:
  explicit TStandInEditor(TProcessModule& Owner) : FOwner(Owner) {}
  ~TStandInEditor() override {
    gLog->Destroyed = true;
    gLog->FiltersWereGoneAtDestruction = FOwner.HighPass(0) == nullptr && FOwner.HighPass(1) == nullptr &&
                                         FOwner.Tone(0) == nullptr && FOwner.Tone(1) == nullptr;
  }
  int ClientWidth() const override { return 222; }
  int ClientHeight() const override { return 294; }
  void OpenInParent(void* Parent) override { gLog->Parent = Parent; }
  // Logged by the name of the real editor's Update method for the parameter.
  void ParameterChanged(int Index) override {
    static const char* const kUpdates[] = {"Input", "Output", "LED", "Tone", "StereoMono"};
    gLog->Updates.push_back(Index >= 0 && Index < grimlift::kParameterCount ? kUpdates[Index] : "?");
  }

 private:
  TProcessModule& FOwner;
};

vsthost::TCustomEditorForm* MakeStandInEditor(vsthost::TVSTModule& Owner) {
  return new TStandInEditor(static_cast<TProcessModule&>(Owner));
}

vsthost::TVSTModule* NewModule() { return new TProcessModule; }

class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    TRecordingHost::Instance().Reset();
    gLog = &log;
    TProcessModule::EditorFormClass = &MakeStandInEditor;
    effect = vsthost::CreateVstEffect(&TRecordingHost::Callback, &NewModule);
    ASSERT_NE(effect, nullptr);
    module = static_cast<TProcessModule*>(effect->user);
    TRecordingHost::Instance().ClearCalls();
  }
  void TearDown() override {
    if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    TProcessModule::EditorFormClass = nullptr;
    gLog = nullptr;
  }
  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                         void* Ptr = nullptr, float Opt = 0.0f) {
    return effect->dispatcher(effect, Opcode, Index, Value, Ptr, Opt);
  }
  TEditorLog log;
  AEffect* effect = nullptr;
  TProcessModule* module = nullptr;
};

TEST_F(Module, StateAfterCreation) {
  EXPECT_EQ(module->InputGain(), 1.0);
  EXPECT_EQ(module->OutputGain(), 1.0);
  EXPECT_FALSE(module->Bypass());
  EXPECT_FALSE(module->Stereo());
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module->HighPass(c)->Frequency(), 450.0);
    EXPECT_EQ(module->HighPass(c)->BandWidth(), 2.0);
    EXPECT_EQ(module->HighPass(c)->Gain(), 0.0);
    EXPECT_EQ(module->Tone(c)->Frequency(), 1700.0);
    EXPECT_EQ(module->Tone(c)->Gain(), 0.0);
    EXPECT_EQ(module->Tone(c)->BandWidth(), 3.6);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(module->GetParameter(i), 0.0f);
  EXPECT_EQ(effect->flags & effFlagsHasEditor, effFlagsHasEditor);
}

TEST_F(Module, HandlerResults) {
  effect->setParameter(effect, 0, 1.0f);
  EXPECT_EQ(module->GetParameter(0), 200.0f);
  EXPECT_EQ(module->InputGain(), 9.999999999999998);
  module->SetParameter(1, 100.0f);
  EXPECT_EQ(module->OutputGain(), 3.162277660168379);
  module->SetParameter(1, -100.0f);
  EXPECT_EQ(module->OutputGain(), 0.316227766016838);
  module->SetParameter(0, -10000.0f);  // not clamped: a tenth of -1000 dB or less is silence
  EXPECT_EQ(module->InputGain(), 0.0);

  struct {
    float Tone;
    double Gain, BandWidth;
  } const rows[] = {{7.0f, 5.3293333333333335, 3.646666666666667}, {-7.0f, -6.23, 3.5533333333333332},
                    {15.0f, 11.42, 3.7}, {-15.0f, -13.35, 3.5}, {0.0f, 0.0, 3.6}};
  for (const auto& row : rows) {
    module->SetParameter(3, row.Tone);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(module->Tone(c)->Gain(), row.Gain) << row.Tone;
      EXPECT_EQ(module->Tone(c)->BandWidth(), row.BandWidth) << row.Tone;
      EXPECT_EQ(module->Tone(c)->Frequency(), 1700.0);
    }
  }
}

TEST_F(Module, EditorSetParameterTellsTheHostAndDefaultsResetEverything) {
  module->SetParameter(2, 1.0f);
  module->SetParameter(4, 1.0f);
  module->SetParameter(0, 0.0f);
  EXPECT_TRUE(module->Bypass());
  TRecordingHost::Instance().ClearCalls();
  module->SetParamsToDefault();
  EXPECT_FALSE(module->Bypass());
  EXPECT_FALSE(module->Stereo());
  const auto calls = TRecordingHost::Instance().CallsWith(audioMasterAutomate);
  ASSERT_EQ(calls.size(), 5u);
  const float hostValues[] = {0.5f, 0.5f, 0.0f, 0.5f, 0.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].Index, i);
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].Opt, hostValues[i]);
  }
}

TEST_F(Module, SampleRateReachesAllFourFiltersOnlyWhenItChanges) {
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module->HighPass(c)->SampleRate(), 48000.0);
    EXPECT_EQ(module->Tone(c)->SampleRate(), 48000.0);
  }
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, std::nanf("")), 0);
  EXPECT_EQ(module->SampleRate(), 48000.0f);
  EXPECT_EQ(module->Tone(1)->SampleRate(), 48000.0);
  Dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 44100.0f);
  EXPECT_EQ(module->HighPass(1)->SampleRate(), 44100.0);
  EXPECT_EQ(module->BlockSize(), 64);
}

TEST_F(Module, EveryAcceptedRateGivesStableDesignsAtEveryToneSetting) {
  // Poles strictly inside the unit circle for the high-pass and for the tone
  // filter at every Tone step, from the lowest accepted rate to the highest;
  // the rates just outside are refused.
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 3999.0f), 0);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 10000001.0f), 0);
  std::vector<float> rates;
  for (int r = 4000; r <= 4100; ++r) rates.push_back(static_cast<float>(r));
  for (double r = 4100.0; r < 1.0e7; r *= 1.05) rates.push_back(static_cast<float>(r));
  rates.push_back(1.0e7f);
  for (float rate : rates) {
    ASSERT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, rate), 1) << rate;
    for (int step = 0; step <= 300; ++step) {
      effect->setParameter(effect, 3, static_cast<float>(step) / 300.0f);  // Tone -15 .. 15 in 0.1 steps
      for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(dsp::IsStable(module->Tone(c)->Coefficients())) << "rate " << rate << ", Tone step " << step;
        ASSERT_TRUE(dsp::IsStable(module->HighPass(c)->Coefficients())) << "rate " << rate;
      }
    }
  }
}

TEST_F(Module, TheChainPlaysOnWhenADesignBreaks) {
  // Straight to the handler, past the host's refusal: at 100, 1 and 1700 Hz
  // the designs come out non-finite or unstable. Each filter then keeps the
  // last set it could play, every output stays finite, and back at 44100 Hz,
  // after silence, the module plays like one that never left.
  Dispatch(effOpen);
  effect->setParameter(effect, 4, 1.0f);
  effect->setParameter(effect, 0, 1.0f);  // +20 dB
  auto play = [](AEffect* e, float level) {
    std::vector<float> in0(256), in1(256), out0(256), out1(256);
    for (int i = 0; i < 256; ++i) {
      in0[static_cast<std::size_t>(i)] = level * std::sin(0.05f * static_cast<float>(i));
      in1[static_cast<std::size_t>(i)] = level * std::cos(0.03f * static_cast<float>(i));
    }
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    e->processReplacing(e, ins, outs, 256);
    out0.insert(out0.end(), out1.begin(), out1.end());
    return out0;
  };
  for (float rate : {100.0f, 1.0f, 1700.0f}) {
    module->VSTModuleSampleRateChange(*module, rate);
    EXPECT_FALSE(dsp::IsStable(module->Tone(0)->Coefficients()) && dsp::IsStable(module->HighPass(0)->Coefficients()))
        << rate;
    for (int block = 0; block < 50; ++block) {
      for (float v : play(effect, 1.0f)) ASSERT_TRUE(std::isfinite(v)) << rate << " Hz, block " << block;
    }
  }
  module->VSTModuleSampleRateChange(*module, 44100.0f);
  AEffect* fresh = vsthost::CreateVstEffect(&TRecordingHost::Callback, &NewModule);
  ASSERT_NE(fresh, nullptr);
  fresh->dispatcher(fresh, effOpen, 0, 0, nullptr, 0.0f);
  fresh->setParameter(fresh, 4, 1.0f);
  fresh->setParameter(fresh, 0, 1.0f);
  for (int block = 0; block < 400; ++block) {
    play(effect, 0.0f);
    play(fresh, 0.0f);
  }
  EXPECT_EQ(play(effect, 0.5f), play(fresh, 0.5f));
  fresh->dispatcher(fresh, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(Module, SampleRateHandlerRunsOnlyForADifferentRate) {
  // Each filter reports one change per recalculation it makes.
  int changes[4] = {};
  dsp::TCustomBiquadIIRFilter* filters[4] = {module->HighPass(0), module->Tone(0), module->HighPass(1), module->Tone(1)};
  for (int f = 0; f < 4; ++f) filters[f]->SetOnChange([&changes, f](dsp::TNotifiablePersistent&) { ++changes[f]; });
  const struct {
    float Rate;
    int Changes;
  } steps[] = {{44100.0f, 0}, {48000.0f, 1}, {48000.0f, 1}, {44100.0f, 2}, {0.0f, 2}};
  for (const auto& step : steps) {
    Dispatch(effSetSampleRate, 0, 0, nullptr, step.Rate);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(changes[f], step.Changes) << "rate " << step.Rate << ", filter " << f;
  }
}

TEST_F(Module, EditorOpenRectUpdatesAndClose) {
  ERect* rect = nullptr;
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->bottom, 32);
  EXPECT_EQ(rect->right, 64);
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(module->EditorForm(), nullptr);

  int window = 0;
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
  EXPECT_EQ(log.Parent, &window);
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 294);
  EXPECT_EQ(rect->right, 222);

  for (int i = 0; i < 5; ++i) effect->setParameter(effect, i, 0.3f);
  EXPECT_EQ(log.Updates, (std::vector<std::string>{"Input", "Output", "LED", "Tone", "StereoMono"}));

  EXPECT_EQ(Dispatch(effEditClose), 0);
  EXPECT_TRUE(log.Destroyed);
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
  effect->setParameter(effect, 3, 0.9f);  // no editor any more: nothing to refresh
  EXPECT_EQ(log.Updates.size(), 5u);
}

TEST_F(Module, CloseWithTheEditorOpenFreesTheFiltersFirst) {
  int window = 0;
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
  EXPECT_EQ(Dispatch(effClose), 1);
  effect = nullptr;
  EXPECT_TRUE(log.Destroyed);
  EXPECT_TRUE(log.FiltersWereGoneAtDestruction);
}

TEST_F(Module, WithoutItsFiltersTheChainPlaysSilence) {
  module->VSTModuleClose(*module);  // as after a creation that failed part-way
  float left[4] = {0.5f, 0.5f, 0.5f, 0.5f}, right[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float stale0[4] = {9, 9, 9, 9}, stale1[4] = {9, 9, 9, 9};
  const float* inputs[2] = {left, right};
  float* outputs[2] = {stale0, stale1};
  module->Process32Replacing(inputs, outputs, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stale0[i], 0.0f);
    EXPECT_EQ(stale1[i], 0.0f);
  }
}

// A module whose creation handler fails part-way: the host still gets it.
class TFailingModule : public vsthost::TVSTModule {
 public:
  TFailingModule() {
    FEffectName = "failing";
    FOnCreate = static_cast<vsthost::TNotifyEvent>(&TFailingModule::Create1);
  }
  void Create1(vsthost::TVSTModule&) {
    SetFlags(0x10);
    throw std::runtime_error("creation failed");
  }
};

TEST(ModuleCreation, AnErrorInTheCreationHandlerStillGivesARecord) {
  TRecordingHost::Instance().Reset();
  AEffect* effect = vsthost::CreateVstEffect(&TRecordingHost::Callback, [] {
    return static_cast<vsthost::TVSTModule*>(new TFailingModule);
  });
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->flags, 0x10);  // the steps before the failure ran
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(vsthost::CreateVstEffect(&TRecordingHost::Callback, nullptr), nullptr);
}

}  // namespace
}  // namespace plugin_test
