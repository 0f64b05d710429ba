#pragma once
// The five parameters as CLAP carries them: ids, flags, and plain values in
// the parameter table's own units (the numbers the VST 2 parameters show).
#include <cmath>
#include <cstdint>

#include "core/ParameterTable.h"
#include "dsp/RoundHalfEven.h"
#include "formats/clap/ClapAbi.h"

namespace grimlift::clap {

// A parameter's id is its index in the parameter table. Hosts keep ids in
// saved projects and automation lanes, so they are stable forever: the
// table's order never changes, and a new parameter goes at its end.
static_assert(kParamInput == 0 && kParamOutput == 1 && kParamBypass == 2 && kParamTone == 3 && kParamStereo == 4);
inline constexpr TId ParamId(int Index) { return static_cast<TId>(Index); }
// The table index of an id; -1 for an id that names no parameter.
inline constexpr int ParamIndex(TId Id) { return Id < static_cast<TId>(kParameterCount) ? static_cast<int>(Id) : -1; }

// Every parameter is automatable; the switches are stepped, and the
// footswitch is the plug-in's bypass (1 = bypassed), so a host's own bypass
// button moves it.
constexpr std::uint32_t ParamFlags(int Index) {
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  std::uint32_t flags = kParamIsAutomatable;
  if (info.Switch) flags |= kParamIsStepped;
  if (Index == kParamBypass) flags |= kParamIsBypass;
  return flags;
}

// A plain value from the host as the parameter holds it, the way the VST 2
// build takes a host value: NaN is refused (false: the parameter keeps its
// value), anything else is clamped to the range, and a switch is made whole
// half to even (0.5 gives 0).
inline bool PlainToParameter(int Index, double Plain, float& Value) noexcept {
  if (std::isnan(Plain)) return false;
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  const double clamped = Plain < info.Min ? info.Min : (Plain > info.Max ? info.Max : Plain);
  float v = static_cast<float>(clamped);
  if (info.Switch) v = static_cast<float>(dsp::RoundHalfEvenF(v));
  Value = v;
  return true;
}

}  // namespace grimlift::clap
