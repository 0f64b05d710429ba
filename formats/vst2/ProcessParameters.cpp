// TProcessModule: the five parameter change handlers, the defaults reset
// and the host's soft bypass.
#include "formats/vst2/Process.h"

namespace grimlift {

using vst2binding::TVSTModule;

// Null when no editor is open or the form is not a parameter listener; looked up on each change,
// so an editor opened or closed in between is picked up.
IParameterListener* TProcessModule::Editor() const noexcept {
  return dynamic_cast<IParameterListener*>(EditorForm());
}

// The core applies the value first, so the editor, when told, reads the new value through
// IParameterAccess; Value is taken by reference but left unchanged.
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
}

void TProcessModule::ParamToneChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyTone(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamTone);
}

void TProcessModule::ParamStereoChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyStereo(Value);
  if (IParameterListener* editor = Editor()) editor->ParameterChanged(kParamStereo);
}

// Goes through SetParameter, so every handler runs and the host and any open editor hear of each
// change, one parameter after another in table order.
void TProcessModule::SetParamsToDefault() {
  for (std::int32_t i = 0; i < kParameterCount; ++i) SetParameter(i, kParameters[static_cast<std::size_t>(i)].Default);
}

// Soft bypass becomes the Bypass parameter itself: true writes 1.0 and false 0.0, so host and
// editor see it like any other bypass change.
void TProcessModule::VSTModuleSoftBypass(TVSTModule&, bool isBypass) {
  SetParameter(kParamBypass, isBypass ? 1.0f : 0.0f);
}

}  // namespace grimlift
