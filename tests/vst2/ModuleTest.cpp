// The module linked directly, where the host's view is not enough: the
// handlers reaching the core (what the core makes of each value is tested
// in tests/core), the editor hosting with a stand-in editor form, and the
// order in which close frees things.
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

// Stands in for the editor form and also listens for parameter changes, so every change the module
// passes to an open editor lands in gLog->Updates.
class TStandInEditor : public vst2binding::TCustomEditorForm, public grimlift::IParameterListener {
 public:
  explicit TStandInEditor(TProcessModule& Owner) : FOwner(Owner) {}
  // Notes whether all four filters, high-pass and tone on both channels, were already freed by the
  // time the editor was destroyed; CloseWithTheEditorOpenFreesTheFiltersFirst checks this.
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
    // Indices 0 to 4 map to these names in order; any index outside 0 to kParameterCount-1 is
    // logged as "?".
    static const char* const kUpdates[] = {"Input", "Output", "LED", "Tone", "StereoMono"};
    gLog->Updates.push_back(Index >= 0 && Index < grimlift::kParameterCount ? kUpdates[Index] : "?");
  }

 private:
  TProcessModule& FOwner;
};

vst2binding::TCustomEditorForm* MakeStandInEditor(vst2binding::TVSTModule& Owner) {
  // The cast holds because NewModule only ever creates a TProcessModule.
  return new TStandInEditor(static_cast<TProcessModule&>(Owner));
}

vst2binding::TVSTModule* NewModule() { return new TProcessModule; }

class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    TRecordingHost::Instance().Reset();
    gLog = &log;
    TProcessModule::EditorFormClass = &MakeStandInEditor;
    // The module made by NewModule is reachable from the record's user field, which the next step
    // relies on.
    effect = vst2binding::CreateVstEffect(&TRecordingHost::Callback, &NewModule);
    ASSERT_NE(effect, nullptr);
    module = static_cast<TProcessModule*>(effect->user);
    // Host calls made while the record was being created are dropped, so each test sees only the
    // calls it causes.
    TRecordingHost::Instance().ClearCalls();
  }
  void TearDown() override {
    // A test that closes the effect itself sets effect to null, so it is not closed twice.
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
  // All five parameters read 0 in the module's own units, before any host mapping.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(module->GetParameter(i), 0.0f);
  EXPECT_EQ(effect->flags & effFlagsHasEditor, effFlagsHasEditor);
}

// Host value 1.0 for Input becomes 200, which is tenths of a dB: 20 dB gives 10^(20/20) = 10,
// stored as 9.999999999999998. Output at 100 is 10 dB, which gives 10^(10/20) = 3.1622776...
TEST_F(Module, HandlersReachTheCore) {
  effect->setParameter(effect, 0, 1.0f);
  EXPECT_EQ(module->GetParameter(0), 200.0f);
  EXPECT_EQ(module->InputGain(), 9.999999999999998);
  module->SetParameter(1, 100.0f);
  EXPECT_EQ(module->OutputGain(), 3.162277660168379);
  module->SetParameter(0, -10000.0f);  // not clamped: a tenth of -1000 dB or less is silence
  EXPECT_EQ(module->GetParameter(0), -10000.0f);
  EXPECT_EQ(module->InputGain(), 0.0);
  module->SetParameter(3, 7.0f);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module->Tone(c)->Gain(), 5.3293333333333335);
    EXPECT_EQ(module->Tone(c)->BandWidth(), 3.646666666666667);
  }
}

// Setting LED (index 2) to 1 turns bypass on. Resetting to defaults tells the host about all five
// parameters in index order, with their default host values.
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
  // Rejected rates, here 0 and NaN, return 0 and leave the previous rate of 48000 in place.
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module->HighPass(c)->SampleRate(), 48000.0);
    EXPECT_EQ(module->Tone(c)->SampleRate(), 48000.0);
  }
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, std::nanf("")), 0);
  EXPECT_EQ(module->SampleRate(), 48000.0f);
  EXPECT_EQ(module->Tone(1)->SampleRate(), 48000.0);
  // This opcode carries the block size in Value and the rate in Opt, and both reach the module.
  Dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 44100.0f);
  EXPECT_EQ(module->HighPass(1)->SampleRate(), 44100.0);
  EXPECT_EQ(module->BlockSize(), 64);
}

// The range starts out at the default of 44100 Hz and is inclusive at both ends: 4000 Hz and 1e7
// Hz are accepted, 3999 Hz and 10000001 Hz are refused.
TEST_F(Module, RatesAreAcceptedWithinTheCoresRangeOnly) {
  // The designs at every accepted rate are the core's test; the ends here.
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 3999.0f), 0);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 10000001.0f), 0);
  EXPECT_EQ(module->SampleRate(), 44100.0f);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 4000.0f), 1);
  EXPECT_EQ(module->HighPass(0)->SampleRate(), 4000.0);
  EXPECT_EQ(Dispatch(effSetSampleRate, 0, 0, nullptr, 1.0e7f), 1);
  EXPECT_EQ(module->Tone(1)->SampleRate(), 1.0e7);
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
  // With no editor, the request returns 0 but still points the host at a 64×32 rectangle.
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->bottom, 32);
  EXPECT_EQ(rect->right, 64);
  // Opening with a null parent returns 0 and creates no form.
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

  // Each write is passed to the open editor, so the log names the five Update methods in index
  // order.
  for (int i = 0; i < 5; ++i) effect->setParameter(effect, i, 0.3f);
  EXPECT_EQ(log.Updates, (std::vector<std::string>{"Input", "Output", "LED", "Tone", "StereoMono"}));

  EXPECT_EQ(Dispatch(effEditClose), 0);
  EXPECT_TRUE(log.Destroyed);
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
  effect->setParameter(effect, 3, 0.9f);  // no editor any more: nothing to refresh
  EXPECT_EQ(log.Updates.size(), 5u);
}

// Closing with the editor still open destroys the editor only after all four filters are already
// gone.
TEST_F(Module, CloseWithTheEditorOpenFreesTheFiltersFirst) {
  int window = 0;
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
  EXPECT_EQ(Dispatch(effClose), 1);
  effect = nullptr;
  EXPECT_TRUE(log.Destroyed);
  EXPECT_TRUE(log.FiltersWereGoneAtDestruction);
}

// A module whose creation handler fails part-way: the host still gets it.
class TFailingModule : public vst2binding::TVSTModule {
 public:
  // The creation handler is stored as a member-function pointer on the module and run while the
  // record is built.
  TFailingModule() {
    FEffectName = "failing";
    FOnCreate = static_cast<vst2binding::TNotifyEvent>(&TFailingModule::Create1);
  }
  void Create1(vst2binding::TVSTModule&) {
    // Sets a flag before it throws, so the test can see that the steps before the failure took
    // effect.
    SetFlags(0x10);
    throw std::runtime_error("creation failed");
  }
};

TEST(ModuleCreation, AnErrorInTheCreationHandlerStillGivesARecord) {
  TRecordingHost::Instance().Reset();
  // The factory lambda returns the failing module through its base type, as CreateVstEffect
  // expects.
  AEffect* effect = vst2binding::CreateVstEffect(&TRecordingHost::Callback, [] {
    return static_cast<vst2binding::TVSTModule*>(new TFailingModule);
  });
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->flags, 0x10);  // the steps before the failure ran
  // The record returned despite the failed creation still closes normally, returning 1.
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
  // A null factory yields no record at all.
  EXPECT_EQ(vst2binding::CreateVstEffect(&TRecordingHost::Callback, nullptr), nullptr);
}

}  // namespace
}  // namespace plugin_test
