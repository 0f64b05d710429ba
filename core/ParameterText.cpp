#include "core/ParameterText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/DecimalSeparator.h"
#include "core/ParameterBank.h"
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

char DisplaySeparator() noexcept {
  try {
    return DecimalSeparator().front();
  } catch (...) {
    return '.';
  }
}

std::string ParameterDisplay(int Index, float Value) { return ParameterDisplay(Index, Value, DisplaySeparator()); }

std::string ParameterDisplay(int Index, float Value, char Separator) {
  if (!TParameterBank::Valid(Index)) return {};
  return FormatParameterValue(Value, 4, Separator);
}

bool ParseParameterDisplay(int Index, std::string_view Text, float& Value) {
  if (!TParameterBank::Valid(Index)) return false;
  const auto space = [](char Ch) { return Ch == ' ' || Ch == '\t'; };
  while (!Text.empty() && space(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && space(Text.back())) Text.remove_suffix(1);
  // One sign at most, then a digit or a separator: no "inf" or "nan".
  const char user = DisplaySeparator();
  const auto separator = [user](char Ch) { return Ch == '.' || Ch == ',' || Ch == user; };
  const std::size_t sign = !Text.empty() && (Text.front() == '+' || Text.front() == '-') ? 1 : 0;
  if (Text.size() <= sign || !(separator(Text[sign]) || (Text[sign] >= '0' && Text[sign] <= '9'))) return false;
  if (Text.front() == '+') Text.remove_prefix(1);  // from_chars takes no plus
  // The separators become '.', the one from_chars reads in any locale.
  char number[64];
  if (Text.size() >= sizeof number) return false;
  for (std::size_t i = 0; i < Text.size(); ++i) number[i] = separator(Text[i]) ? '.' : Text[i];
  double parsed = 0.0;
  const char* end = number + Text.size();
  const auto read = std::from_chars(number, end, parsed, std::chars_format::general);
  if (read.ec != std::errc{} || read.ptr != end) return false;
  // Into the range while still a double, so that the narrowing cannot overflow.
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  parsed = parsed < info.Min ? info.Min : (parsed > info.Max ? info.Max : parsed);
  return TParameterBank::Constrain(Index, static_cast<float>(parsed), Value);
}

}  // namespace grimlift
