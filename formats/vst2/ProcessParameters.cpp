// TProcessModule: the five parameter change handlers, the defaults reset
// and the host's soft bypass.
#include "formats/vst2/Process.h"

namespace grimlift {

using vsthost::TVSTModule;

IProcessEditor* TProcessModule::Editor() const noexcept {
  return dynamic_cast<IProcessEditor*>(EditorForm());
}

void TProcessModule::ParamInputChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyInput(Value);
  if (IProcessEditor* editor = Editor()) editor->UpdateInput();
}

void TProcessModule::ParamOutputChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyOutput(Value);
  if (IProcessEditor* editor = Editor()) editor->UpdateOutput();
}

void TProcessModule::ParamBypassChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyBypass(Value);
  if (IProcessEditor* editor = Editor()) editor->UpdateLED();
}

void TProcessModule::ParamToneChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyTone(Value);
  if (IProcessEditor* editor = Editor()) editor->UpdateTone();
}

void TProcessModule::ParamStereoChange(TVSTModule&, std::int32_t, float& Value) {
  FCore.ApplyStereo(Value);
  if (IProcessEditor* editor = Editor()) editor->UpdateStereoMono();
}

void TProcessModule::SetParamsToDefault() {
  for (std::int32_t i = 0; i < kParameterCount; ++i) SetParameter(i, kParameters[static_cast<std::size_t>(i)].Default);
}

void TProcessModule::VSTModuleSoftBypass(TVSTModule&, bool isBypass) {
  SetParameter(2, isBypass ? 1.0f : 0.0f);
}

}  // namespace grimlift
