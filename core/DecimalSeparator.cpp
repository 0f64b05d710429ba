/*
 * Gives the decimal separator as UTF-8 text, on Windows from the user's locale setting converted
 * from wide characters, elsewhere from the current C locale; both paths give "." when no separator
 * can be read.
 */
#include "core/DecimalSeparator.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <clocale>
#endif

namespace grimlift {

#ifdef _WIN32

std::string DecimalSeparator() {
  // At most four characters and the terminator.
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (length <= 1) return ".";
  char text[32] = {};
  // length counts the terminator, so only the separator's own characters are converted.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, separator, length - 1, text, sizeof text - 1, nullptr, nullptr);
  if (bytes <= 0) return ".";
  return std::string(text, static_cast<std::size_t>(bytes));
}

#else

std::string DecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') return ".";
  return conv->decimal_point;
}

#endif

}  // namespace grimlift
