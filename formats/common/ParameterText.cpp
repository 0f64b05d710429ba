#include "formats/common/ParameterText.h"

#include <charconv>
#include <cmath>

#include "core/DecimalSeparator.h"
#include "dsp/RoundHalfEven.h"

namespace grimlift {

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

char DisplayDecimalSeparator() noexcept {
  try {
    return DecimalSeparator().front();
  } catch (...) {
    return '.';
  }
}

}  // namespace grimlift
