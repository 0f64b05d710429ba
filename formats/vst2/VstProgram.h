#pragma once
// A program: a display name and one value slot per parameter, in parameter
// units. The slots are atomics: the host, the editor and the audio thread may
// read and write them at the same time.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace vsthost {

class TCustomVstProgram {
 public:
  // At most this many parameters (the change bookkeeping keeps one bit each).
  static constexpr std::int32_t kMaxParameters = 31;
  static constexpr std::size_t kMaxDisplayNameLength = 50;

  const std::string& DisplayName() const noexcept { return FDisplayName; }
  // A longer name is cut to its first 50 characters.
  void SetDisplayName(const std::string& Name) { FDisplayName = Name.substr(0, kMaxDisplayNameLength); }

  std::int32_t ParameterCount() const noexcept { return FCount; }
  void AddParameterSlot() noexcept {
    if (FCount < kMaxParameters) FSlots[static_cast<std::size_t>(FCount++)].store(0.0f);
  }

  // Stores a value without running any handler; an index outside the slots
  // is ignored (reads give 0.0).
  void SetParameter(std::int32_t Index, float Value) noexcept {
    if (Index >= 0 && Index < FCount) FSlots[static_cast<std::size_t>(Index)].store(Value, std::memory_order_release);
  }
  float GetParameter(std::int32_t Index) const noexcept {
    if (Index < 0 || Index >= FCount) return 0.0f;
    return FSlots[static_cast<std::size_t>(Index)].load(std::memory_order_acquire);
  }

 private:
  std::string FDisplayName;
  std::int32_t FCount = 0;
  std::array<std::atomic<float>, kMaxParameters> FSlots{};
};

}  // namespace vsthost
