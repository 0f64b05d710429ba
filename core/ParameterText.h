#pragma once
// The parameters' display texts, the same in every format, and the reading
// of such a text back into a value.
#include <string>
#include <string_view>

namespace grimlift {

// Value rounded to Digits decimal places (ties to even), then written in the
// general number format with at most Digits significant digits, trailing
// zeros dropped, with Separator as the decimal separator. "error" for NaN.
std::string FormatParameterValue(double Value, int Digits, char Separator);

// The first byte of the user's decimal separator (DecimalSeparator.h), '.'
// when it cannot be had.
char DisplaySeparator() noexcept;

// A parameter's value as its display shows it: FormatParameterValue with
// four digits and the user's separator, or the one given. Empty for an
// index outside the parameter table.
std::string ParameterDisplay(int Index, float Value);
std::string ParameterDisplay(int Index, float Value, char Separator);

// Reads a number as the display writes it: an optional sign, digits with
// '.', ',' or the user's separator, an optional exponent ("1E+04"), spaces
// around it. The value is clamped and a switch made whole by the parameter
// bank's rules (TParameterBank::Constrain). False, with Value untouched,
// for anything else: an empty text, "error", "inf", a unit after the number,
// a number beyond double's range, an index outside the table.
bool ParseParameterDisplay(int Index, std::string_view Text, float& Value);

}  // namespace grimlift
