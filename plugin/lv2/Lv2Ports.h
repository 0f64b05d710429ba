#pragma once
// The LV2 plug-in's identity and ports, shared by the DSP binary, the UI
// binary and the generator of the bundle's Turtle files.
#include <cstdint>

#include "plugin/core/ParameterTable.h"

namespace grimlift::lv2 {

inline constexpr const char* kProjectUri = "https://velmo.example/grimlift";
inline constexpr const char* kPluginUri = "https://velmo.example/lv2/grimlift";
inline constexpr const char* kUiUri = "https://velmo.example/lv2/grimlift#ui";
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

}  // namespace grimlift::lv2
