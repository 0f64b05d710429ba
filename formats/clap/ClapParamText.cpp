#include "formats/clap/ClapParamText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/DecimalSeparator.h"
#include "core/NumberText.h"
#include "core/ParameterTable.h"

namespace grimlift::clap {
namespace {

char UserSeparator() {
  const std::string separator = DecimalSeparator();
  return separator.empty() ? '.' : separator.front();
}

bool IsSpace(char C) { return std::isspace(static_cast<unsigned char>(C)) != 0; }

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsSpace(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsSpace(Text.back())) Text.remove_suffix(1);
  return Text;
}

bool EqualIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  }
  return true;
}

}  // namespace

std::string ParamValueText(int Index, float Value) {
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  std::string text = FormatParameterValue(Value, 4, UserSeparator());
  if (info.VstUnits != nullptr && info.VstUnits[0] != '\0') text.append(" ").append(info.VstUnits);
  return text;
}

bool ParseParamValueText(int Index, const char* Text, double& Plain) {
  constexpr std::size_t kLongest = 1024;  // no text of ours comes near it
  if (Text == nullptr) return false;
  const std::size_t length = strnlen(Text, kLongest);
  if (length == kLongest) return false;
  std::string_view rest = Trimmed(std::string_view(Text, length));
  // The number: the longest run of characters a number may hold.
  const char separator = UserSeparator();
  std::string number;
  while (!rest.empty()) {
    const char c = rest.front();
    const bool decimalPoint = c == '.' || c == ',' || c == separator;
    if (!decimalPoint && !std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != 'e' && c != 'E')
      break;
    number.push_back(decimalPoint ? '.' : c);
    rest.remove_prefix(1);
  }
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  rest = Trimmed(rest);
  if (!rest.empty() && (info.VstUnits == nullptr || !EqualIgnoringCase(rest, info.VstUnits))) return false;
  std::string_view digits = number;
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return false;
  Plain = value;
  return true;
}

}  // namespace grimlift::clap
