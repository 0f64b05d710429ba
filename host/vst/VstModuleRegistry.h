#pragma once
// The modules of this library that a host holds: created and not yet
// closed. The library owns them; those a host never closes are destroyed
// when the library is unloaded.
//
// A record handed back by the host is recognised as ours by looking its
// User pointer up here, so nothing behind a foreign pointer is ever read.
// The look-up takes no lock (the audio entries use it); adding and removing
// happen on the host's other threads and are serialised.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vsthost {

class TVSTModule;

class TModuleRegistry {
 public:
  static TModuleRegistry& Instance();

  TModuleRegistry() = default;
  ~TModuleRegistry();
  TModuleRegistry(const TModuleRegistry&) = delete;
  TModuleRegistry& operator=(const TModuleRegistry&) = delete;

  void Add(TVSTModule* Module);
  void Remove(const TVSTModule* Module) noexcept;
  // True while Candidate is a module that was added and not removed. Never
  // reads what Candidate points to.
  bool Contains(const void* Candidate) const noexcept;

 private:
  // Open addressing over blocks that are chained as they fill and kept until
  // the library goes. A removed entry leaves a tombstone, never an empty
  // slot, so a look-up may stop at the first empty slot it meets.
  static constexpr std::size_t kSlots = 1024;
  struct TBlock {
    std::array<std::atomic<const void*>, kSlots> Slots{};
    std::atomic<TBlock*> Next{nullptr};
  };
  static std::size_t Home(const void* Module) noexcept;

  TBlock FFirst;
  std::mutex FWriters;
};

}  // namespace vsthost
