#pragma once
// What the editor did, on its way from the main thread to the host: the
// begin and end of each gesture and every value written in between. The
// main thread is the only producer; the consumer is whichever thread runs
// process or flush (never two at once), which turns the entries into output
// events. Fixed capacity, lock-free, nothing allocated after construction.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "formats/clap/ClapAbi.h"

namespace grimlift::clap {

struct TEditEntry {
  std::uint16_t Type;  // kEventParamGestureBegin, kEventParamValue or kEventParamGestureEnd
  TId ParamId;
  double Value;  // kEventParamValue: the plain value written
};

class TEditQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  // Main thread. False when full: the entry is dropped.
  bool Push(const TEditEntry& Entry) noexcept {
    const std::size_t head = FHead.load(std::memory_order_relaxed);
    if (head - FTail.load(std::memory_order_acquire) == kCapacity) return false;
    FEntries[head % kCapacity] = Entry;
    FHead.store(head + 1, std::memory_order_release);
    return true;
  }
  // Main thread: entries that fit for certain (the consumer may free more).
  std::size_t Free() const noexcept {
    return kCapacity - (FHead.load(std::memory_order_relaxed) - FTail.load(std::memory_order_acquire));
  }
  // Consumer: the oldest entry, left in place until Pop.
  const TEditEntry* Front() const noexcept {
    const std::size_t tail = FTail.load(std::memory_order_relaxed);
    if (tail == FHead.load(std::memory_order_acquire)) return nullptr;
    return &FEntries[tail % kCapacity];
  }
  // Consumer: drops the entry Front gave.
  void Pop() noexcept { FTail.store(FTail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  std::array<TEditEntry, kCapacity> FEntries{};
  alignas(64) std::atomic<std::size_t> FHead{0};  // the producer's
  alignas(64) std::atomic<std::size_t> FTail{0};  // the consumer's
};

}  // namespace grimlift::clap
