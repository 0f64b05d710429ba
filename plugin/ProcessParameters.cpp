// TProcessModule: the five parameter change handlers, the defaults reset,
// the host's soft bypass and the choice of the installed audio routines.
#include <cmath>

#include "plugin/Process.h"

namespace grimlift {

using dsp::THeldPublication;

using vsthost::TVSTModule;

namespace {

constexpr double kDecibelFactor = 0.11512925464970228;  // ln(10) / 20

// Value in tenths of a decibel to a linear factor; 0 at -1000 dB or below.
double TenthDecibelsToGain(float Value) noexcept {
  const double d = static_cast<double>(Value) / 10.0;
  return d > -1000.0 ? std::exp(d * kDecibelFactor) : 0.0;
}

template <auto Routine, typename TSample>
void Route(TVSTModule& Sender, const TSample* const* Inputs, TSample* const* Outputs,
           std::int32_t SampleFrames) {
  (static_cast<TProcessModule&>(Sender).*Routine)(Inputs, Outputs, SampleFrames);
}

}  // namespace

IProcessEditor* TProcessModule::Editor() const noexcept {
  return dynamic_cast<IProcessEditor*>(EditorForm());
}

void TProcessModule::ParamInputChange(TVSTModule&, std::int32_t, float& Value) {
  FInputGain.store(TenthDecibelsToGain(Value), std::memory_order_relaxed);
  if (IProcessEditor* editor = Editor()) editor->UpdateInput();
}

void TProcessModule::ParamOutputChange(TVSTModule&, std::int32_t, float& Value) {
  FOutputGain.store(TenthDecibelsToGain(Value), std::memory_order_relaxed);
  if (IProcessEditor* editor = Editor()) editor->UpdateOutput();
}

void TProcessModule::ParamBypassChange(TVSTModule&, std::int32_t, float& Value) {
  FBypass.store(Value > 0.5f, std::memory_order_relaxed);
  if (IProcessEditor* editor = Editor()) editor->UpdateLED();
  SelectProcessRoutines();
}

void TProcessModule::ParamToneChange(TVSTModule&, std::int32_t, float& Value) {
  const double v = Value;
  // Boost and cut scale differently; the product is formed first.
  const double gain = v > 0.0 ? (v * 11.42) / 15.0 : (v * 13.35) / 15.0;
  const double bandWidth = (v * 0.1) / 15.0 + 3.6;
  // The audio thread hears gain and bandwidth change together, never the
  // set with the new gain and the old bandwidth in between.
  {
    const THeldPublication hold0(FTone[0].get()), hold1(FTone[1].get());
    if (FTone[0]) FTone[0]->SetGain(gain);
    if (FTone[1]) FTone[1]->SetGain(gain);
    if (FTone[0]) FTone[0]->SetBandWidth(bandWidth);
    if (FTone[1]) FTone[1]->SetBandWidth(bandWidth);
  }
  if (IProcessEditor* editor = Editor()) editor->UpdateTone();
}

void TProcessModule::ParamStereoChange(TVSTModule&, std::int32_t, float& Value) {
  FStereo.store(Value > 0.5f, std::memory_order_relaxed);
  if (IProcessEditor* editor = Editor()) editor->UpdateStereoMono();
}

void TProcessModule::SetParamsToDefault() {
  for (std::int32_t i = 0; i < 5; ++i) SetParameter(i, 0.0f);
}

void TProcessModule::VSTModuleSoftBypass(TVSTModule&, bool isBypass) {
  SetParameter(2, isBypass ? 1.0f : 0.0f);
}

void TProcessModule::SelectProcessRoutines() noexcept {
  // Each switch is one atomic pointer store; a running call finishes with
  // the routine it started with.
  if (FBypass.load(std::memory_order_relaxed)) {
    SetOnProcess32Replacing(&Route<&TProcessModule::VSTModuleProcessBypass32, float>);
    SetOnProcess64Replacing(&Route<&TProcessModule::VSTModuleProcessBypass64, double>);
  } else {
    SetOnProcess32Replacing(&Route<&TProcessModule::VSTModuleProcess32Replacing, float>);
    SetOnProcess64Replacing(&Route<&TProcessModule::VSTModuleProcess64Replacing, double>);
  }
}

}  // namespace grimlift
