#pragma once
// Texts between the plug-in's ASCII strings and the interface's UTF-16
// buffers (String128 and the like), never past a buffer's promised size.
// Every text Grimlift hands out is ASCII, and every text it reads (a
// number typed into a host's field) means something only in ASCII.
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

// Copies Text into Dest: at most Size - 1 units, then a 0. A byte beyond
// ASCII becomes U+FFFD. Nothing happens for a null Dest or a Size of 0.
void CopyUtf16(char16* Dest, std::size_t Size, std::string_view Text) noexcept;

// Copies Text into a char buffer of Size bytes, always terminated.
void CopyText(char8* Dest, std::size_t Size, std::string_view Text) noexcept;

// A host's UTF-16 text, read up to its 0 and no further than MaxLength
// units; a unit beyond ASCII becomes '?'.
std::string ReadUtf16(const char16* Text, std::size_t MaxLength);

}  // namespace grimlift::vst3
