#pragma once
// A program: a display name over the module's parameter values. The values
// themselves live in the core's parameter bank (atomic slots in parameter
// units: the host, the editor and the audio thread may read and write them
// at the same time); a program reaches as many of them as the module has
// parameters.
#include <cstdint>
#include <string>

#include "core/ParameterBank.h"

namespace vst2binding {

class TCustomVstProgram {
 public:
  // At most this many parameters: the bank's, one per row of the table.
  static constexpr std::int32_t kMaxParameters = grimlift::kParameterCount;
  static constexpr std::size_t kMaxDisplayNameLength = 50;

  explicit TCustomVstProgram(grimlift::TParameterBank& Values) noexcept : FValues(Values) {}
  TCustomVstProgram(const TCustomVstProgram&) = delete;
  TCustomVstProgram& operator=(const TCustomVstProgram&) = delete;

  const std::string& DisplayName() const noexcept { return FDisplayName; }
  // A longer name is cut to its first 50 characters.
  void SetDisplayName(const std::string& Name) { FDisplayName = Name.substr(0, kMaxDisplayNameLength); }

  std::int32_t ParameterCount() const noexcept { return FCount; }
  void AddParameterSlot() noexcept {
    if (FCount < kMaxParameters) ++FCount;
  }

  // Stores a value without running any handler; an index outside the slots
  // is ignored (reads give 0.0).
  void SetParameter(std::int32_t Index, float Value) noexcept {
    if (Index >= 0 && Index < FCount) FValues.Store(Index, Value);
  }
  float GetParameter(std::int32_t Index) const noexcept {
    if (Index < 0 || Index >= FCount) return 0.0f;
    return FValues.Value(Index);
  }

 private:
  grimlift::TParameterBank& FValues;
  std::string FDisplayName;
  std::int32_t FCount = 0;
};

}  // namespace vst2binding
