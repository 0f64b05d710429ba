#pragma once
// The five parameters as a VST 3 host sees them: ids, descriptions, the map
// between the normalised 0..1 value and the parameter's own units, and the
// display texts. Every fact of a parameter comes from core/ParameterTable.h.
//
// The map is the VST 2 build's: a normalised value v (clamped to 0..1) is
// v * (Max - Min) + Min worked in double precision and rounded to float,
// and a switch is then made whole half to even; so the same normalised
// value gives the same value in units, and the same sound, in both builds.
#include <array>
#include <string>

#include "core/ParameterTable.h"
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

// A parameter's id is its index in the table: ids never change.
inline constexpr ParamID ParameterId(int Index) noexcept { return static_cast<ParamID>(Index); }
// The table index of an id; -1 for an id that is not Grimlift's.
inline constexpr int ParameterIndex(ParamID Id) noexcept {
  return Id < static_cast<ParamID>(kParameterCount) ? static_cast<int>(Id) : -1;
}

// Normalised values of all five parameters, in table order.
using TNormalizedValues = std::array<double, kParameterCount>;

float NormalizedToPlain(int Index, double Normalized) noexcept;
// Clamped to 0..1.
double PlainToNormalized(int Index, double Plain) noexcept;
double DefaultNormalized(int Index) noexcept;
TNormalizedValues DefaultValues() noexcept;

void FillParameterInfo(int Index, ParameterInfo& Info) noexcept;

// The display text of a normalised value: the value in units, as the VST 2
// build shows it (four decimal places at most, the user's decimal separator).
std::string DisplayText(int Index, double Normalized);
// The normalised value of a text a user typed: a number in the parameter's
// units with '.', ',' or the user's separator as the decimal point, and
// optionally the unit after it; false for anything else. Values beyond the
// range are clamped.
bool ParseDisplayText(int Index, const std::string& Text, double& Normalized);

}  // namespace grimlift::vst3
