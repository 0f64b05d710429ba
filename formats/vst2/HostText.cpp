/*
 * Bounded text exchange with host buffers: writes truncate and always terminate, and reads stop at
 * a zero byte or at MaxLength.
 */
#include "formats/vst2/HostText.h"

#include <cstring>

namespace vst2binding {

std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept {
  if (Dest == nullptr || Size == 0) return 0;
  // Size - 1 keeps room for the zero, so a 20-byte text into an 8-byte buffer copies 7 bytes and
  // writes the zero at index 7.
  const std::size_t n = Text.size() < Size - 1 ? Text.size() : Size - 1;
  std::memcpy(Dest, Text.data(), n);
  Dest[n] = '\0';
  return n;
}

std::string ReadHostText(const char* Text, std::size_t MaxLength) {
  if (Text == nullptr) return {};
  // strnlen never looks past MaxLength, so an unterminated buffer yields at most MaxLength bytes.
  return std::string(Text, strnlen(Text, MaxLength));
}

}  // namespace vst2binding
