#include "formats/vst3/Parameters.h"

#include <string_view>

#include "core/ParameterBank.h"
#include "core/ParameterText.h"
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

// The host's normalised values pass through the parameter bank's maps, the
// ones the VST 2 build applies to its 0..1 values, in double: a value a
// VST 2 host could hand over (a float) maps to the same units bit for bit.
float NormalizedToPlain(int Index, double Normalized) noexcept {
  return TParameterBank::FromNormalized(Index, Normalized);
}

double PlainToNormalized(int Index, double Plain) noexcept {
  const double n = TParameterBank::ToNormalizedDouble(Index, Plain);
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
  CopyUtf16(Out.units, 128, info.UnitLabel);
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
  return ParameterDisplay(Index, NormalizedToPlain(Index, Normalized));
}

bool ParseDisplayText(int Index, const std::string& Text, double& Normalized) {
  // A number as the display writes it, then nothing or the unit.
  std::string_view text = Trim(Text);
  const std::string_view unit = Info(Index).UnitLabel;
  if (!unit.empty() && text.size() >= unit.size() && text.substr(text.size() - unit.size()) == unit)
    text.remove_suffix(unit.size());
  float plain = 0.0f;
  if (!ParseParameterDisplay(Index, text, plain)) return false;
  Normalized = PlainToNormalized(Index, plain);
  return true;
}

}  // namespace grimlift::vst3
