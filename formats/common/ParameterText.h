#pragma once
// The number format of the parameter display texts every format shows: a
// value in the parameter's own units, rounded to a few decimal places.
#include <string>

namespace grimlift {

// Value rounded to Digits decimal places (ties to even), then written in the
// general number format with at most Digits significant digits, trailing
// zeros dropped, with Separator as the decimal separator. "error" for NaN.
std::string FormatParameterValue(double Value, int Digits, char Separator);

// The first byte of the user's decimal separator (core/DecimalSeparator.h),
// "." when it cannot be read.
char DisplayDecimalSeparator() noexcept;

}  // namespace grimlift
