#include "formats/vst2/VstParameterProperty.h"

#include "dsp/RoundHalfEven.h"

namespace vsthost {

float TCustomVstParameterProperty::VSTParameter2Parameter(float Value) const noexcept {
  double x = Value;
  if (x < 0.0) {
    x = 0.0;
  } else if (x > 1.0) {
    x = 1.0;
  }
  // Linear curve, no smoothing: the map is x * (Max - Min) + Min.
  float v = static_cast<float>(x * (static_cast<double>(Max) - static_cast<double>(Min)) +
                               static_cast<double>(Min));
  // Ties to even, whatever rounding mode the host's thread is in.
  if (Flags & ppfParameterIsSwitch) v = static_cast<float>(dsp::RoundHalfEvenF(v));
  return v;
}

float TCustomVstParameterProperty::Parameter2VSTParameter(float Value) const noexcept {
  float n = static_cast<float>((static_cast<double>(Value) - static_cast<double>(Min)) /
                               (static_cast<double>(Max) - static_cast<double>(Min)));
  if (n < 0.0f) {
    n = 0.0f;
  } else if (n > 1.0f) {
    n = 1.0f;
  }
  return n;
}

}  // namespace vsthost
