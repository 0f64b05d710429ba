#pragma once
// The description of one automatable parameter as the host binding reports
// it, and the map between the host's normalised 0..1 scale and the
// parameter's own units (the parameter bank's, from the parameter table).
#include <cstdint>
#include <string>

namespace vst2binding {

class TVSTModule;

// Handler of a parameter change: the module that changed, the index and the
// value in parameter units (a handler may change it).
using TParameterChangeEvent = void (TVSTModule::*)(TVSTModule& Sender, std::int32_t Index,
                                                   float& Value);

enum TVstParameterPropertiesFlag : std::uint32_t {
  ppfParameterIsSwitch = 1u << 0,
  ppfParameterUsesIntegerMinMax = 1u << 1,
  ppfParameterUsesFloatStep = 1u << 2,
  ppfParameterUsesIntStep = 1u << 3,
  ppfParameterSupportsDisplayIndex = 1u << 4,
  ppfParameterSupportsDisplayCategory = 1u << 5,
  ppfParameterCanRamp = 1u << 6,
};

enum class TCurveType { ctLinear, ctLogarithmic, ctExponential, ctFrequencyScale };

struct TCustomVstParameterProperty {
  std::string DisplayName;
  std::string ShortLabel;
  std::string Units;
  // The parameter's row in the parameter table, which holds its range
  // (TVSTModule::AddParameter sets it: the host's index is the row).
  std::int32_t Index = -1;
  std::uint32_t Flags = 0;
  std::int32_t MinInteger = 0;
  std::int32_t MaxInteger = 100;
  std::int32_t StepInteger = 1;
  std::int32_t LargeStepInteger = 10;
  float StepFloat = 1.0f;
  float SmallStepFloat = 0.5f;
  float LargeStepFloat = 2.0f;
  TCurveType Curve = TCurveType::ctLinear;
  float CurveFactor = 1.0f;
  float SmoothingFactor = 0.0f;
  bool CanBeAutomated = true;
  bool ReportVST2Properties = false;
  std::int32_t CC = -1;
  std::string Category;
  bool UseDefaultString2ParameterHandler = false;
  TParameterChangeEvent OnParameterChange = nullptr;

  // Host value (0..1, clamped) to parameter units; switches are made whole
  // (TParameterBank::FromNormalized).
  float VSTParameter2Parameter(float Value) const noexcept;
  // Parameter units to host value, clamped to 0..1 (TParameterBank::ToNormalized).
  float Parameter2VSTParameter(float Value) const noexcept;
};

}  // namespace vst2binding
