/*
 * An open-addressed set of module addresses, spread over blocks of kSlots slots that are chained
 * as they fill. Writers share one mutex, while Contains takes none and reads with acquire loads.
 * Removal leaves a tombstone, so a taken slot never turns empty and look-ups may stop at an empty
 * one.
 */
#include "host/vst/VstModuleRegistry.h"

#include <vector>

#include "host/vst/VstModule.h"

namespace vsthost {
namespace {

// Marks a slot whose module was removed; no module lives at address 1.
const void* const kTombstone = reinterpret_cast<const void*>(std::uintptr_t{1});

}  // namespace

// Made once, on first use; the language guarantees this even when threads call it together.
TModuleRegistry& TModuleRegistry::Instance() {
  static TModuleRegistry registry;
  return registry;
}

TModuleRegistry::~TModuleRegistry() {
  std::vector<TVSTModule*> live;
  for (TBlock* block = &FFirst; block != nullptr; block = block->Next.load()) {
    for (auto& slot : block->Slots) {
      const void* entry = slot.load();
      if (entry != nullptr && entry != kTombstone) live.push_back(static_cast<TVSTModule*>(const_cast<void*>(entry)));
    }
  }
  for (TVSTModule* module : live) delete module;
  // Only the chained blocks are freed; FFirst is a member.
  for (TBlock* block = FFirst.Next.load(); block != nullptr;) {
    TBlock* next = block->Next.load();
    delete block;
    block = next;
  }
}

std::size_t TModuleRegistry::Home(const void* Module) noexcept {
  // Drops the low four address bits before mixing. The product's bits from 32 up, taken modulo
  // kSlots, give the home slot.
  const auto bits = reinterpret_cast<std::uintptr_t>(Module) >> 4;
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) % kSlots;
}

void TModuleRegistry::Add(TVSTModule* Module) {
  const std::lock_guard<std::mutex> lock(FWriters);
  const std::size_t home = Home(Module);
  for (TBlock* block = &FFirst;;) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      // Probing wraps: from home 1022 it tries 1022, 1023, 0, 1 and so on, and a tombstone is
      // reused like an empty slot.
      auto& slot = block->Slots[(home + i) % kSlots];
      const void* entry = slot.load(std::memory_order_relaxed);
      if (entry == nullptr || entry == kTombstone) {
        slot.store(Module, std::memory_order_release);
        return;
      }
    }
    TBlock* next = block->Next.load(std::memory_order_relaxed);
    // Only when every slot of this block is taken. The release store lets Contains, loading Next
    // with acquire, see the new block whole.
    if (next == nullptr) {
      next = new TBlock;
      block->Next.store(next, std::memory_order_release);
    }
    block = next;
  }
}

void TModuleRegistry::Remove(const TVSTModule* Module) noexcept {
  const std::lock_guard<std::mutex> lock(FWriters);
  const std::size_t home = Home(Module);
  for (TBlock* block = &FFirst; block != nullptr; block = block->Next.load(std::memory_order_relaxed)) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      auto& slot = block->Slots[(home + i) % kSlots];
      const void* entry = slot.load(std::memory_order_relaxed);
      // An empty slot means the module was never placed here or further on.
      if (entry == nullptr) return;
      if (entry == Module) {
        // A tombstone rather than null, so a module placed past this slot is still found.
        slot.store(kTombstone, std::memory_order_release);
        return;
      }
    }
  }
}

bool TModuleRegistry::Contains(const void* Candidate) const noexcept {
  if (Candidate == nullptr || Candidate == kTombstone) return false;
  const std::size_t home = Home(Candidate);
  for (const TBlock* block = &FFirst; block != nullptr; block = block->Next.load(std::memory_order_acquire)) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      const void* entry = block->Slots[(home + i) % kSlots].load(std::memory_order_acquire);
      if (entry == Candidate) return true;
      // A module is placed at the first free slot from its home on, and a
      // slot once taken never becomes empty again.
      if (entry == nullptr) return false;
    }
  }
  return false;
}

}  // namespace vsthost
