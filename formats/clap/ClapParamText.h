#pragma once
// The parameter texts a CLAP host shows and reads back: the VST 2 build's
// display (its number format, four digits, the user's decimal separator)
// followed by the unit, as a VST 2 host shows display and label side by
// side: "120 dB *0,1", "-7,5 dB", "1 On/Off". The binding formats and
// parses texts here alone.
#include <string>

namespace grimlift::clap {

// The text of a value the parameter holds (made whole already).
std::string ParamValueText(int Index, float Value);

// A text back to a plain value: a number as the display writes it (the
// core's ParseParameterDisplay: point, comma or the user's separator, an
// exponent allowed, clamped and a switch made whole), optionally followed
// by the parameter's unit, spaces around either. False for anything else.
bool ParseParamValueText(int Index, const char* Text, double& Plain);

}  // namespace grimlift::clap
