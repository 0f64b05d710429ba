// The caption under the input slider: "INPUT LEVEL " + the level in dB +
// "dB". The slider holds tenths of a decibel; the level is rounded to four
// decimal places (ties to even) and written with up to 15 significant
// digits, no trailing zeros, no exponent and the user's decimal separator.
#pragma once

#include <string>
#include <string_view>

namespace grimlift {

// The number alone, for a slider value in tenths of a decibel.
std::string FormatInputLevel(float SliderValue, std::string_view DecimalSeparator);

std::string InputLevelCaption(float SliderValue, std::string_view DecimalSeparator);
// With the user's decimal separator.
std::string InputLevelCaption(float SliderValue);

// The decimal separator of the user's regional settings (on Windows the
// user's setting, elsewhere the process's current C locale; "." when none).
std::string UserDecimalSeparator();

}  // namespace grimlift
