/*
 * Copies text between the plug-in's ASCII strings and fixed-size buffers, cutting it to fit and
 * always ending it with a 0; characters outside ASCII are replaced, not decoded.
 */
#include "formats/vst3/Utf16Text.h"

#include <cstring>

namespace grimlift::vst3 {

void CopyUtf16(char16* Dest, std::size_t Size, std::string_view Text) noexcept {
  if (Dest == nullptr || Size == 0) return;
  std::size_t n = 0;
  // The test n + 1 < Size keeps one unit for the 0: with a Size of 4 and "abcdef", n stops at 3
  // and Dest holds "abc".
  for (; n < Text.size() && n + 1 < Size; ++n) {
    const auto byte = static_cast<unsigned char>(Text[n]);
    Dest[n] = byte < 0x80 ? static_cast<char16>(byte) : char16{0xFFFD};
  }
  Dest[n] = 0;
}

void CopyText(char8* Dest, std::size_t Size, std::string_view Text) noexcept {
  if (Dest == nullptr || Size == 0) return;
  // Size is at least 1 here, so Size - 1 cannot wrap.
  const std::size_t n = Text.size() < Size - 1 ? Text.size() : Size - 1;
  std::memcpy(Dest, Text.data(), n);
  Dest[n] = '\0';
}

std::string ReadUtf16(const char16* Text, std::size_t MaxLength) {
  std::string out;
  if (Text == nullptr) return out;
  for (std::size_t i = 0; i < MaxLength && Text[i] != 0; ++i) {
    out += Text[i] < 0x80 ? static_cast<char>(Text[i]) : '?';
  }
  return out;
}

}  // namespace grimlift::vst3
