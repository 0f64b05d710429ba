#pragma once
// The modules of this library that a host holds, and the calls under way in
// each of them.
//
// A record handed back by the host is recognised as ours by looking its
// User pointer up here, so nothing behind a foreign pointer is ever read.
// Each module has a slot whose claim word counts the calls under way in it
// (on every thread) and the editors it still owns, and carries its closing
// state. A call claims the module before it touches it and gives the claim
// back when it ends; the module is destroyed exactly once, by the last claim
// given back after the host closed it. Slots live as long as the library,
// so a claim on a module that went meanwhile touches only its slot.
//
// Looking up and claiming take no lock and allocate nothing (the audio
// entries use them); adding happens on the host's other threads and is
// serialised. The library never destroys a module on its own: one the host
// never closed stays when the library is unloaded, since a host thread may
// still be in it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vsthost {

class TVSTModule;

// Claim word of a slot.
namespace claim {
inline constexpr std::uint64_t kCall = 1;                           // one call under way
inline constexpr std::uint64_t kCalls = (std::uint64_t{1} << 24) - 1;
inline constexpr std::uint64_t kEditor = std::uint64_t{1} << 24;    // one editor not yet torn down
inline constexpr std::uint64_t kEditors = kCalls << 24;
inline constexpr std::uint64_t kClosing = std::uint64_t{1} << 60;   // the host closed the module
inline constexpr std::uint64_t kCloseTaken = std::uint64_t{1} << 61;  // a thread runs or ran the close
inline constexpr std::uint64_t kDead = std::uint64_t{1} << 62;      // destroyed; the slot may be reused
}  // namespace claim

struct TModuleSlot {
  std::atomic<std::uintptr_t> Module{0};  // the module, | 1 once closing
  std::atomic<std::uint64_t> Claims{0};
};

class TModuleRegistry {
 public:
  static TModuleRegistry& Instance();

  TModuleRegistry() = default;
  ~TModuleRegistry();
  TModuleRegistry(const TModuleRegistry&) = delete;
  TModuleRegistry& operator=(const TModuleRegistry&) = delete;

  // Gives Module a slot; the module's claims live there from now on.
  TModuleSlot& Add(TVSTModule* Module);
  // The module is no longer found (the host closed it); its slot stays taken.
  static void Hide(TModuleSlot& Slot) noexcept;
  // The module is gone: the slot may be reused.
  static void Free(TModuleSlot& Slot) noexcept;
  // True while Candidate is a module that was added and not closed. Never
  // reads what Candidate points to.
  bool Contains(const void* Candidate) const noexcept;
  // Claims one call into Candidate and returns it, or null (the claim given
  // back already) when it is no module of ours the host has not closed.
  TVSTModule* Claim(const void* Candidate) noexcept;

 private:
  // Open addressing over blocks that are chained as they fill and kept until
  // the library goes. A slot once taken never becomes empty again, so a
  // look-up may stop at the first empty slot it meets.
  static constexpr std::size_t kSlots = 1024;
  struct TBlock {
    std::array<TModuleSlot, kSlots> Slots{};
    std::atomic<TBlock*> Next{nullptr};
  };
  static std::size_t Home(const void* Module) noexcept;
  TModuleSlot* Find(const void* Candidate) const noexcept;

  TBlock FFirst;
  std::mutex FWriters;
};

}  // namespace vsthost
