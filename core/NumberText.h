#pragma once
// The number format of the parameter display texts, the same for every
// plug-in format.
#include <string>

namespace grimlift {

// Value rounded to Digits decimal places (ties to even), then written in the
// general number format with at most Digits significant digits, trailing
// zeros dropped, with Separator as the decimal separator. "error" for NaN.
std::string FormatParameterValue(double Value, int Digits, char Separator);

}  // namespace grimlift
