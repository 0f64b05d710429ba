#include "editor/InputLevelCaption.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "dsp/RoundHalfEven.h"
#include "core/DecimalSeparator.h"

namespace grimlift {

namespace {

constexpr int kSignificantDigits = 15;

// x in plain positional notation with at most 15 significant digits,
// trailing zeros and a bare separator dropped.
std::string GeneralFixed(double x, std::string_view separator) {
  if (x == 0.0) return "0";  // also for -0
  if (!std::isfinite(x)) return std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
  // d.dddddddddddddde+XX: the 15 significant digits and the decimal exponent.
  // to_chars ignores the locale, so the only separator is the one added below.
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific,
                                     kSignificantDigits - 1);
  std::string_view all(text, static_cast<std::size_t>(written.ptr - text));
  const bool negative = all.front() == '-';
  if (negative) all.remove_prefix(1);
  const std::size_t e = all.find('e');
  std::string digits;
  for (char ch : all.substr(0, e))
    if (ch != '.') digits.push_back(ch);
  const int exponent = std::atoi(std::string(all.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string whole, fraction;
  const int pointAt = exponent + 1;  // digits before the separator
  if (pointAt <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    whole = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(pointAt));
    fraction = digits.substr(static_cast<std::size_t>(pointAt));
  }
  std::string result = negative ? "-" : "";
  result += whole;
  if (!fraction.empty()) {
    result += separator;
    result += fraction;
  }
  return result;
}

}  // namespace

std::string FormatInputLevel(float SliderValue, std::string_view DecimalSeparator) {
  const double level = static_cast<double>(SliderValue) / 10.0;
  const double rounded = dsp::RoundHalfEvenF(level * 10000.0) * 0.0001;
  return GeneralFixed(rounded, DecimalSeparator);
}

std::string InputLevelCaption(float SliderValue, std::string_view DecimalSeparator) {
  return "INPUT LEVEL " + FormatInputLevel(SliderValue, DecimalSeparator) + "dB";
}

std::string InputLevelCaption(float SliderValue) {
  return InputLevelCaption(SliderValue, UserDecimalSeparator());
}

std::string UserDecimalSeparator() { return DecimalSeparator(); }

}  // namespace grimlift
