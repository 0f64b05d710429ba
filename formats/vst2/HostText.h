#pragma once
// Texts handed to the host: one bounded copy used for every host buffer, and
// the number format of the parameter display texts.
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/common/ParameterText.h"

namespace vsthost {

// Copies at most Size - 1 bytes of Text into Dest and always terminates it.
// Nothing happens for a null Dest or a Size of 0. Returns the bytes copied.
std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept;

// Reads a zero-terminated host text of at most MaxLength bytes.
std::string ReadHostText(const char* Text, std::size_t MaxLength);

// The display texts' number format, shared with the other formats.
using grimlift::FormatParameterValue;
inline char UserDecimalSeparator() noexcept { return grimlift::DisplayDecimalSeparator(); }

}  // namespace vsthost
