#include "formats/vst2/HostText.h"

#include "core/DecimalSeparator.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "dsp/RoundHalfEven.h"

namespace vsthost {

std::size_t CopyHostText(char* Dest, std::size_t Size, std::string_view Text) noexcept {
  if (Dest == nullptr || Size == 0) return 0;
  const std::size_t n = Text.size() < Size - 1 ? Text.size() : Size - 1;
  std::memcpy(Dest, Text.data(), n);
  Dest[n] = '\0';
  return n;
}

std::string ReadHostText(const char* Text, std::size_t MaxLength) {
  if (Text == nullptr) return {};
  return std::string(Text, strnlen(Text, MaxLength));
}

std::string FormatParameterValue(double Value, int Digits, char Separator) {
  if (std::isnan(Value)) return "error";
  double rounded = Value;
  // Values this large are whole numbers already; scaling them would overflow.
  if (std::fabs(Value) < 1e15) {
    const double scale = std::pow(10.0, Digits);
    rounded = dsp::RoundHalfEvenF(Value * scale) / scale;  // whatever the rounding mode
  }
  rounded += 0.0;  // a negative zero is shown as 0
  // General format with at most Digits significant digits; to_chars ignores
  // the locale, so the only separator is the one asked for.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, rounded, std::chars_format::general, Digits);
  std::string result(text, static_cast<std::size_t>(written.ptr - text));
  for (char& ch : result) {
    if (ch == '.') ch = Separator;
    if (ch == 'e') ch = 'E';
  }
  return result;
}

char UserDecimalSeparator() noexcept {
  try {
    return grimlift::DecimalSeparator().front();
  } catch (...) {
    return '.';
  }
}

}  // namespace vsthost
