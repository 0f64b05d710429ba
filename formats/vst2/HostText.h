#pragma once
// Texts handed to the host: one bounded copy used for every host buffer, and
// the number format of the parameter display texts.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/NumberText.h"

namespace vsthost {

// Copies at most Size - 1 bytes of Text into Dest and always terminates it.
// Nothing happens for a null Dest or a Size of 0. Returns the bytes copied.
std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept;

// Reads a zero-terminated host text of at most MaxLength bytes.
std::string ReadHostText(const char* Text, std::size_t MaxLength);

// The number format of the parameter display texts (core/NumberText.h).
using grimlift::FormatParameterValue;

// The first byte of the user's decimal separator (DecimalSeparator.h).
char UserDecimalSeparator() noexcept;

}  // namespace vsthost
