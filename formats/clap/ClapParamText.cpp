/*
 * Formats a parameter value as the text a host shows and parses such text back into a plain value.
 * ParamValueText adds the table's unit label after one space. ParseParamValueText bounds and trims
 * the input, strips a trailing unit regardless of case, and hands the rest to the core's display
 * parser.
 */
#include "formats/clap/ClapParamText.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "core/ParameterTable.h"
#include "core/ParameterText.h"

namespace grimlift::clap {
namespace {

bool IsSpace(char C) { return std::isspace(static_cast<unsigned char>(C)) != 0; }

// Trimming first lets a unit followed by spaces still match at the end.
std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsSpace(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsSpace(Text.back())) Text.remove_suffix(1);
  return Text;
}

bool EndsWithIgnoringCase(std::string_view Text, std::string_view End) {
  if (End.empty() || Text.size() < End.size()) return false;
  const std::string_view tail = Text.substr(Text.size() - End.size());
  for (std::size_t i = 0; i < End.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(End[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string ParamValueText(int Index, float Value) {
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  std::string text = ParameterDisplay(Index, Value);
  if (info.UnitLabel != nullptr && info.UnitLabel[0] != '\0') text.append(" ").append(info.UnitLabel);
  return text;
}

bool ParseParamValueText(int Index, const char* Text, double& Plain) {
  constexpr std::size_t kLongest = 1024;  // no text of ours comes near it
  if (Text == nullptr) return false;
  // A text of kLongest characters or more has no terminator within the bound and is refused.
  const std::size_t length = strnlen(Text, kLongest);
  if (length == kLongest) return false;
  std::string_view number = Trimmed(std::string_view(Text, length));
  // The unit the text may end with, as ParamValueText writes it.
  const char* unit = kParameters[static_cast<std::size_t>(Index)].UnitLabel;
  // Example: " -7,5 dB " trims to "-7,5 dB", and stripping "dB" leaves "-7,5 " for the core's
  // parser.
  if (unit != nullptr && EndsWithIgnoringCase(number, unit)) number.remove_suffix(std::strlen(unit));
  float value = 0.0f;
  if (!ParseParameterDisplay(Index, number, value)) return false;
  Plain = value;
  return true;
}

}  // namespace grimlift::clap
