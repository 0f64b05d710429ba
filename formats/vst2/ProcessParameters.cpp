// TProcessModule: the five parameter change handlers, the defaults reset,
// the host's soft bypass and the choice of the installed audio routines.
#include "formats/vst2/Process.h"

namespace grimlift {

using vsthost::TVSTModule;

namespace {

template <auto Routine, typename TSample>
void Route(TVSTModule& Sender, const TSample* const* Inputs, TSample* const* Outputs,
           std::int32_t SampleFrames) {
  (static_cast<TProcessModule&>(Sender).*Routine)(Inputs, Outputs, SampleFrames);
}

}  // namespace

IParameterListener* TProcessModule::Editor() const noexcept {
  return dynamic_cast<IParameterListener*>(EditorForm());
}

void TProcessModule::ParamInputChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyInput(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamInput);
}

void TProcessModule::ParamOutputChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyOutput(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamOutput);
}

void TProcessModule::ParamBypassChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyBypass(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamBypass);
  SelectProcessRoutines();
}

void TProcessModule::ParamToneChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyTone(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamTone);
}

void TProcessModule::ParamStereoChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyStereo(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamStereo);
}

void TProcessModule::SetParamsToDefault() {
  for (std::int32_t i = 0; i < kParameterCount; ++i) SetParameter(i, kParameters[static_cast<std::size_t>(i)].Default);
}

void TProcessModule::VSTModuleSoftBypass(TVSTModule&, bool isBypass) {
  SetParameter(2, isBypass ? 1.0f : 0.0f);
}

void TProcessModule::SelectProcessRoutines() noexcept {
  // Each switch is one atomic pointer store; a running call finishes with
  // the routine it started with.
  if (FCore.Bypass()) {
    SetOnProcess32Replacing(&Route<&TProcessModule::VSTModuleProcessBypass32, float>);
    SetOnProcess64Replacing(&Route<&TProcessModule::VSTModuleProcessBypass64, double>);
  } else {
    SetOnProcess32Replacing(&Route<&TProcessModule::VSTModuleProcess32Replacing, float>);
    SetOnProcess64Replacing(&Route<&TProcessModule::VSTModuleProcess64Replacing, double>);
  }
}

}  // namespace grimlift
