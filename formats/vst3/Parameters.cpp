#include "formats/vst3/Parameters.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "dsp/RoundHalfEven.h"
#include "formats/common/ParameterText.h"
#include "formats/vst3/Utf16Text.h"

namespace grimlift::vst3 {

namespace {

const TParameterInfo& Info(int Index) noexcept { return kParameters[static_cast<std::size_t>(Index)]; }

std::string_view Trim(std::string_view Text) noexcept {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

float NormalizedToPlain(int Index, double Normalized) noexcept {
  const TParameterInfo& info = Info(Index);
  const double x = Normalized < 0.0 ? 0.0 : (Normalized > 1.0 ? 1.0 : Normalized);
  float v = static_cast<float>(x * (static_cast<double>(info.Max) - static_cast<double>(info.Min)) +
                               static_cast<double>(info.Min));
  if (info.Switch) v = static_cast<float>(dsp::RoundHalfEvenF(v));
  return v;
}

double PlainToNormalized(int Index, double Plain) noexcept {
  const TParameterInfo& info = Info(Index);
  const double n = (Plain - static_cast<double>(info.Min)) / (static_cast<double>(info.Max) - static_cast<double>(info.Min));
  return n > 0.0 ? (n < 1.0 ? n : 1.0) : 0.0;  // NaN gives 0
}

double DefaultNormalized(int Index) noexcept { return PlainToNormalized(Index, Info(Index).Default); }

TNormalizedValues DefaultValues() noexcept {
  TNormalizedValues values{};
  for (int p = 0; p < kParameterCount; ++p) values[static_cast<std::size_t>(p)] = DefaultNormalized(p);
  return values;
}

void FillParameterInfo(int Index, ParameterInfo& Out) noexcept {
  const TParameterInfo& info = Info(Index);
  Out.id = ParameterId(Index);
  CopyUtf16(Out.title, 128, info.Name);
  CopyUtf16(Out.shortTitle, 128, info.Name);
  CopyUtf16(Out.units, 128, info.VstUnits);
  // Input, Output and Tone are continuous as in the VST 2 build; a switch
  // has two values, one step.
  Out.stepCount = info.Switch ? 1 : 0;
  Out.defaultNormalizedValue = DefaultNormalized(Index);
  Out.unitId = kRootUnitId;
  Out.flags = kCanAutomate;
  if (info.Switch) Out.flags |= kIsList;
  // The footswitch is the plug-in's bypass: a host's own bypass moves it.
  if (Index == kParamBypass) Out.flags |= kIsBypass;
}

std::string DisplayText(int Index, double Normalized) {
  return FormatParameterValue(NormalizedToPlain(Index, Normalized), 4, DisplayDecimalSeparator());
}

bool ParseDisplayText(int Index, const std::string& Text, double& Normalized) {
  const std::string_view text = Trim(Text);
  const char separator = DisplayDecimalSeparator();
  std::string number(text);
  for (char& c : number) {
    if (c == ',' || c == separator) c = '.';
  }
  const char* first = number.data();
  const char* last = first + number.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
  double plain = 0.0;
  const auto [end, error] = std::from_chars(first, last, plain);
  if (error != std::errc{} || !std::isfinite(plain)) return false;
  // After the number: nothing, or the unit.
  const std::string_view rest = Trim(text.substr(static_cast<std::size_t>(end - number.data())));
  if (!rest.empty() && rest != Info(Index).VstUnits) return false;
  Normalized = PlainToNormalized(Index, plain);
  return true;
}

}  // namespace grimlift::vst3
