/*
 * Converts between UTF-8 and UTF-16 in two passes: the first call, with no buffer, returns the
 * length needed in code units, and the second fills a string of exactly that length.
 */
#include "toolkit/win32/Utf16.h"

#include "toolkit/win32/Win32Api.h"

namespace win32 {

std::wstring Utf16(std::string_view Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, nullptr, 0);
  // Zero means the conversion failed, so the caller gets an empty string, just as for empty input.
  if (length <= 0) return {};
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, result.data(), length);
  return result;
}

std::string Utf8(std::wstring_view Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

}  // namespace win32
