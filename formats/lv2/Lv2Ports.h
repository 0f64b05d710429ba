#pragma once
// The LV2 plug-in's identity and ports, shared by the DSP binary, the UI
// binary and the generator of the bundle's Turtle files.
#include <cstdint>

#include "core/Identity.h"
#include "core/ParameterBank.h"
#include "core/ParameterTable.h"

namespace grimlift::lv2 {

inline constexpr const char* kProjectUri = identity::kLv2ProjectUri;
inline constexpr const char* kPluginUri = identity::kLv2PluginUri;
inline constexpr const char* kUiUri = identity::kLv2UiUri;
inline constexpr const char* kDspBinary = "Grimlift_dsp.so";
inline constexpr const char* kUiBinary = "Grimlift_ui.so";

// 0, 1 audio in (left, right), 2, 3 audio out, then one control input per
// parameter in the table's order.
enum : std::uint32_t { kPortInLeft = 0, kPortInRight, kPortOutLeft, kPortOutRight, kFirstControlPort };
inline constexpr std::uint32_t kPortCount = kFirstControlPort + kParameterCount;

inline constexpr std::uint32_t ControlPort(int Parameter) {
  return kFirstControlPort + static_cast<std::uint32_t>(Parameter);
}

// A port value carries the parameter, or its inverse for an inverted
// switch (enabled = 1 - Bypass). The same map goes both ways.
inline float PortToParameter(int Parameter, float Value) {
  return kParameters[static_cast<std::size_t>(Parameter)].InvertedPort ? 1.0f - Value : Value;
}
inline float ParameterToPort(int Parameter, float Value) { return PortToParameter(Parameter, Value); }

// A port value as the parameter it carries, by the parameter bank's rules:
// NaN is refused (false; the previous value stays), anything else is
// clamped to the range, and a switch is made whole (half to even), so
// enabled at 0.5 is Bypass at 0.5, which is 0, as in the VST build.
inline bool PortParameter(int Parameter, float Port, float& Value) noexcept {
  return TParameterBank::Constrain(Parameter, PortToParameter(Parameter, Port), Value);
}

}  // namespace grimlift::lv2
