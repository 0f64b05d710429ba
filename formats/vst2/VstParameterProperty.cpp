/*
 * Maps a VST 2 host's 0..1 values to parameter units and back, using the parameter's table row,
 * with both directions handled by the core parameter bank.
 */
#include "formats/vst2/VstParameterProperty.h"

#include "core/ParameterBank.h"

namespace vst2binding {

float TCustomVstParameterProperty::VSTParameter2Parameter(float Value) const noexcept {
  return grimlift::TParameterBank::FromNormalized(Index, Value);
}

float TCustomVstParameterProperty::Parameter2VSTParameter(float Value) const noexcept {
  return grimlift::TParameterBank::ToNormalized(Index, Value);
}

}  // namespace vst2binding
