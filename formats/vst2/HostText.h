#pragma once
// Texts handed to and read from the host: one bounded copy used for every
// host buffer. (The parameters' display texts are the core's, ParameterText.h.)
#include <cstddef>
#include <string>
#include <string_view>


namespace vst2binding {

// Copies at most Size - 1 bytes of Text into Dest and always terminates it.
// Nothing happens for a null Dest or a Size of 0. Returns the bytes copied.
std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept;

// Reads a zero-terminated host text of at most MaxLength bytes.
std::string ReadHostText(const char* Text, std::size_t MaxLength);

}  // namespace vst2binding
