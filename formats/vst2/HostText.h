#pragma once
// Texts handed to the host: one bounded copy used for every host buffer, and
// the number format of the parameter display texts.
#include <cstddef>
#include <string>
#include <string_view>

namespace vsthost {

// Copies at most Size - 1 bytes of Text into Dest and always terminates it.
// Nothing happens for a null Dest or a Size of 0. Returns the bytes copied.
std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept;

// Reads a zero-terminated host text of at most MaxLength bytes.
std::string ReadHostText(const char* Text, std::size_t MaxLength);

// Value rounded to Digits decimal places (ties to even), then written in the
// general number format with at most Digits significant digits, trailing
// zeros dropped, with Separator as the decimal separator. "error" for NaN.
std::string FormatParameterValue(double Value, int Digits, char Separator);

// The first byte of the user's decimal separator (DecimalSeparator.h).
char UserDecimalSeparator() noexcept;

}  // namespace vsthost
