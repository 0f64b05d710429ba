// TProcessModule: fixed settings, creation, close and the sample rate.
#include "plugin/Process.h"

namespace grimlift {

using vsthost::TVSTModule;

namespace {

vsthost::TCustomVstParameterProperty LevelParameter(const char* Name, float Range,
                                                     vsthost::TParameterChangeEvent Handler) {
  vsthost::TCustomVstParameterProperty p;
  p.DisplayName = p.ShortLabel = Name;
  p.Units = "dB *0,1";
  p.Min = -Range;
  p.Max = Range;
  p.Flags = vsthost::ppfParameterUsesIntegerMinMax | vsthost::ppfParameterUsesFloatStep |
            vsthost::ppfParameterUsesIntStep;
  p.MinInteger = static_cast<std::int32_t>(-Range);
  p.MaxInteger = static_cast<std::int32_t>(Range);
  p.LargeStepInteger = 2;
  p.OnParameterChange = Handler;
  return p;
}

vsthost::TCustomVstParameterProperty SwitchParameter(const char* Name,
                                                      vsthost::TParameterChangeEvent Handler) {
  vsthost::TCustomVstParameterProperty p;
  p.DisplayName = p.ShortLabel = Name;
  p.Units = "On/Off";
  p.Flags = vsthost::ppfParameterIsSwitch;
  p.MaxInteger = 1;
  p.LargeStepInteger = 1;
  p.SmallStepFloat = 1.0f;
  p.LargeStepFloat = 1.0f;
  p.OnParameterChange = Handler;
  return p;
}

template <typename THandler>
vsthost::TParameterChangeEvent Bind(THandler Handler) {
  return static_cast<vsthost::TParameterChangeEvent>(Handler);
}

}  // namespace

TProcessModule::TProcessModule() {
  FEffectName = "Velmo Grimlift v0.2";
  FProductName = "Velmo Grimlift v0.2";
  FVendorName = "Velmo";
  FVersionText = "0.2";
  SetVersion(0, 2, 0);
  SetUniqueID(std::string_view("GL\0\0", 4));
  FPlugCategory = vsthost::vpcEffect;
  SetFlags(vst2::effFlagsCanMono | vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing);
  FCanDos = vsthost::kAllCanDos;
  FTailSize = 0;
  FProcessPrecision = vsthost::pp64;
  // Accepted rates. At 3400 Hz and below the tone filter's centre (1700 Hz)
  // reaches half the rate and its design puts poles on or outside the unit
  // circle; just above 3400 Hz they sit a hair inside (radius 0.99999998).
  // From 4000 Hz on every design, the high-pass and the tone filter at
  // every Tone setting, keeps its poles strictly inside (radius 0.957 at
  // 4000 Hz, 0.9998 at 10 MHz); designs fail again only from about 1e11 Hz,
  // where the cosine of the high-pass angle rounds to 1.
  FMinSampleRate = 4000.0f;
  FMaxSampleRate = 10000000.0f;
  SetNumInputs(2);
  SetNumOutputs(2);

  AddProgram("");
  vsthost::TCustomVstParameterProperty tone = LevelParameter("Tone", 15.0f, Bind(&TProcessModule::ParamToneChange));
  tone.Units = "dB";
  AddParameter(LevelParameter("Input", 200.0f, Bind(&TProcessModule::ParamInputChange)));
  AddParameter(LevelParameter("Output", 100.0f, Bind(&TProcessModule::ParamOutputChange)));
  AddParameter(SwitchParameter("Bypass", Bind(&TProcessModule::ParamBypassChange)));
  AddParameter(tone);
  AddParameter(SwitchParameter("Stereo", Bind(&TProcessModule::ParamStereoChange)));
  FParameterCategories = {"Highpass Filter"};

  FOnCreate = static_cast<vsthost::TNotifyEvent>(&TProcessModule::VSTModuleCreate);
  FOnClose = static_cast<vsthost::TNotifyEvent>(&TProcessModule::VSTModuleClose);
  FOnSampleRateChange = static_cast<vsthost::TSampleRateChangeEvent>(&TProcessModule::VSTModuleSampleRateChange);
  FOnSoftBypass = static_cast<vsthost::TSoftBypassEvent>(&TProcessModule::VSTModuleSoftBypass);
  SelectProcessRoutines();  // the active pair, FBypass being false
}

void TProcessModule::VSTModuleCreate(TVSTModule&) {
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c] = std::make_unique<dsp::TBasicHighpassFilter>();
    FHighPass[c]->SetBandWidth(2.0);
    FHighPass[c]->SetFrequency(450.0);
    FTone[c] = std::make_unique<dsp::TBasicPeakFilter>();
    FTone[c]->SetFrequency(1700.0);
    FTone[c]->SetGain(0.0);
    FTone[c]->SetBandWidth(3.6);
  }
  AddFlags(vst2::effFlagsHasEditor);
  FEditorFormClass = EditorFormClass;
  for (std::int32_t i = 0; i < 5; ++i) SetParameter(i, 0.0f);
  for (std::int32_t i = 0; i < 5; ++i) Program(0).SetParameter(i, 0.0f);
  // Still on one thread: the audio side starts from the current sets.
  for (std::size_t c = 0; c < 2; ++c) {
    FChainFilters.HighPass[c] = FHighPass[c]->Coefficients();
    FChainFilters.Tone[c] = FTone[c]->Coefficients();
  }
}

void TProcessModule::VSTModuleClose(TVSTModule&) {
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c].reset();
    FTone[c].reset();
  }
}

void TProcessModule::VSTModuleSampleRateChange(TVSTModule&, float SampleRate) {
  for (std::size_t c = 0; c < 2; ++c) {
    if (FHighPass[c]) FHighPass[c]->SetSampleRate(static_cast<double>(SampleRate));
    if (FTone[c]) FTone[c]->SetSampleRate(static_cast<double>(SampleRate));
  }
}

}  // namespace grimlift
