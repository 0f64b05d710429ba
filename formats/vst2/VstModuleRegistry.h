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
// serialised.
//
// The audio entries come in on every block, and two atomic read-modify-write
// steps per block (claim and give back) cost a short block a tenth of its
// time. So the first thread that makes an audio call into a module keeps a
// standing claim on it, counted in the claim word like any other, and from
// then on its audio calls only mark themselves inside with plain stores (in
// a record of the thread's own) and look at the claim word. The standing claim is given back when
// the host closes the module: by the closing thread, once a process-wide
// fence (see ProcessFence.h) has shown that the audio thread is not inside,
// or else by the audio thread as its call ends. Where the system has no such
// fence every call claims and gives back; where it refuses the fence after
// it worked, standing claims are revoked and each thread gives back all of
// its own at its next audio call. The library never destroys a module on its own: one the host
// never closed stays when the library is unloaded, since a host thread may
// still be in it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "formats/vst2/ProcessFence.h"

namespace vst2binding {

class TVSTModule;

// Claim word of a slot.
namespace claim {
inline constexpr std::uint64_t kCall = 1;                           // one call under way
inline constexpr std::uint64_t kCalls = (std::uint64_t{1} << 24) - 1;
inline constexpr std::uint64_t kEditor = std::uint64_t{1} << 24;    // one editor not yet torn down
inline constexpr std::uint64_t kEditors = kCalls << 24;
inline constexpr std::uint64_t kRevoked = std::uint64_t{1} << 59;   // standing claims end (fence lost)
inline constexpr std::uint64_t kClosing = std::uint64_t{1} << 60;   // the host closed the module
inline constexpr std::uint64_t kCloseTaken = std::uint64_t{1} << 61;  // a thread runs or ran the close
inline constexpr std::uint64_t kDead = std::uint64_t{1} << 62;      // destroyed; the slot may be reused
}  // namespace claim

struct TModuleSlot;

// A thread that makes audio calls, in a record that only that thread writes
// to and that lasts as long as the library. The thread takes it at its
// first audio call and gives it back when it ends, with its standing claims
// (on Windows, where the end runs under the loader lock, these stay with
// the record and pass to the next thread that takes it).
struct TAudioThread {
  std::atomic<std::uintptr_t> Token{0};              // 0: free
  std::atomic<const TModuleSlot*> Inside{nullptr};  // the slot of the module it is in an audio call of
  // The slot its last audio call found (a hint, checked before each use).
  std::atomic<TModuleSlot*> LastSlot{nullptr};
  // The fence was given up while this record held standing claims: its
  // thread gives them all back at its next audio call.
  std::atomic<bool> Revoked{false};
};

struct TModuleSlot {
  std::atomic<std::uintptr_t> Module{0};  // the module, | 1 once closing
  std::atomic<std::uint64_t> Claims{0};
  // The thread holding the standing claim for its audio calls (null: none).
  std::atomic<TAudioThread*> AudioThread{nullptr};
};

// An audio entry's claim on a module: Module is null when there is none.
struct TAudioClaim {
  TVSTModule* Module = nullptr;
  TModuleSlot* Slot = nullptr;
  TAudioThread* Thread = nullptr;
  bool Standing = false;  // under the thread's standing claim
};

// Whether an audio entry may take the standing claim: the process calls do,
// a parameter read (which hosts also make from their user-interface thread)
// does not.
enum class TAudioEntry { Process, ParameterRead };

class TModuleRegistry {
 public:
  static TModuleRegistry& Instance();

  TModuleRegistry() noexcept;
  ~TModuleRegistry();
  TModuleRegistry(const TModuleRegistry&) = delete;
  TModuleRegistry& operator=(const TModuleRegistry&) = delete;

  // Gives Module a slot (stored in the module before the module can be
  // found there); the module's claims live there from now on.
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
  // The same for an audio entry, by the thread's standing claim where it
  // holds one; a process call takes one where it can. EndAudio ends the call.
  // Both are inline down to the standing claim, which is what every block
  // takes: each block of a live player pays for every instruction of its
  // entry. (The claim is filled in place: an aggregate returned through the
  // stack would be read back with loads that straddle its separate stores.)
  void ClaimAudio(const void* Candidate, TAudioClaim& Call, TAudioEntry Entry = TAudioEntry::Process) noexcept;
  static void EndAudio(const TAudioClaim& Call) noexcept;
  // At the host's close of the slot's module (after the closing mark): gives
  // the standing claim back unless its thread is inside an audio call,
  // whose end then does it. Where the fence fails, it is given up for good
  // and every standing claim ends: each thread holding some gives them back
  // at its next audio call (it cannot be inside one meanwhile without seeing
  // that), and no new one is taken.
  void GiveBackStandingAtClose(TModuleSlot& Slot) noexcept;
#ifdef GRIMLIFT_VST2_TEST_HOOKS
  // Whether the calling thread holds a record of audio threads.
  bool HoldsAudioThreadRecordForTesting() const noexcept;
#endif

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
  TVSTModule* ClaimIn(TModuleSlot& Slot, const void* Candidate) noexcept;
  // The calling thread's record, taken on its first audio call; null when
  // all are taken (its calls then claim and give back each time, and look
  // for a record only once one has been given back).
  TAudioThread* AudioThreadRecord() noexcept;
  TAudioThread* FindAudioThreadRecord() noexcept;
#ifndef _WIN32
  static void AudioThreadEnds(void* Record) noexcept;
#else
 public:
  // The calling thread ends (the library's thread-end callback).
  void AudioThreadEnds() noexcept;

 private:
  // The record the calling thread holds (a native TLS slot), or null.
  TAudioThread* HeldRecord() const noexcept;
#endif
  // ClaimAudio where the thread holds no standing claim on the slot.
  // (Returned, not filled in: the inline caller's claim then never has its
  // address taken and stays in registers.)
  TAudioClaim ClaimAudioPerCall(TModuleSlot& Slot, const void* Candidate, TAudioEntry Entry,
                                TAudioThread* Self) noexcept;
  static void EndAudioPerCall(TVSTModule* Module) noexcept;
  static void TakeStanding(TModuleSlot& Slot, TAudioThread& Thread) noexcept;
  static void GiveBackStanding(TModuleSlot& Slot, TAudioThread* Thread) noexcept;
  // The standing path met a closing, dead or revoked slot: the claim (all
  // of the thread's, once revoked) is given back and the call claims as
  // any other.
  TAudioClaim ClaimAudioAfterStanding(TModuleSlot& Slot, const void* Candidate, TAudioEntry Entry,
                                      TAudioThread& Self) noexcept;
  // The end of a standing call that found its slot closing or revoked.
  static void EndStandingSlow(TModuleSlot& Slot, TAudioThread& Thread) noexcept;
  // Gives back every standing claim Thread holds; its thread is inside none.
  void GiveBackAllStanding(TAudioThread& Thread) noexcept;
  // The fence failed: marks every standing claim revoked.
  void RevokeStanding() noexcept;

  TBlock FFirst;
  static constexpr std::size_t kAudioThreads = 256;
  std::array<TAudioThread, kAudioThreads> FAudioThreads{};
  std::atomic<std::size_t> FFreeAudioThreads{kAudioThreads};  // a hint
#ifndef _WIN32
  // Runs AudioThreadEnds as a thread that took a record ends.
  pthread_key_t FThreadEnds{};
  bool FThreadEndsMade = false;
#else
  unsigned long FHeldRecords;  // the TLS slot of HeldRecord (TLS_OUT_OF_INDEXES: none)
#endif
  std::mutex FWriters;
};

// --- the audio entries' path, inline ------------------------------------------

#ifndef _WIN32
// The calling thread's record, once found (initial-exec: never allocated
// lazily, one load to read).
extern __thread TAudioThread* tAudioThread __attribute__((tls_model("initial-exec")));
#endif

inline TModuleRegistry& TModuleRegistry::Instance() {
  static TModuleRegistry registry;
  return registry;
}

inline std::size_t TModuleRegistry::Home(const void* Module) noexcept {
  const auto bits = reinterpret_cast<std::uintptr_t>(Module) >> 4;
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) % kSlots;
}

inline TModuleSlot* TModuleRegistry::Find(const void* Candidate) const noexcept {
  const auto wanted = reinterpret_cast<std::uintptr_t>(Candidate);
  if (wanted == 0 || (wanted & 3) != 0) return nullptr;
  const std::size_t home = Home(Candidate);
  for (const TBlock* block = &FFirst; block != nullptr; block = block->Next.load(std::memory_order_acquire)) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      const TModuleSlot& slot = block->Slots[(home + i) % kSlots];
      const std::uintptr_t entry = slot.Module.load(std::memory_order_acquire);
      if (entry == wanted) return const_cast<TModuleSlot*>(&slot);
      // A module is placed at the first free slot from its home on, and a
      // slot once taken never becomes empty again.
      if (entry == 0) return nullptr;
    }
  }
  return nullptr;
}

inline TAudioThread* TModuleRegistry::AudioThreadRecord() noexcept {
#ifndef _WIN32
  TAudioThread* const cached = tAudioThread;
  if (cached >= FAudioThreads.data() && cached < FAudioThreads.data() + kAudioThreads) return cached;
  TAudioThread* const found = FindAudioThreadRecord();
  tAudioThread = found;
  return found;
#else
  if (TAudioThread* const held = HeldRecord()) return held;
  return FindAudioThreadRecord();
#endif
}

// The audio thread marks itself inside the slot in its own record (a plain
// store), then looks at the claim word (a plain load); the closing thread
// sets the closing mark, then passes the process-wide fence, then looks at
// the owner's record (see the registry's source).
inline void TModuleRegistry::ClaimAudio(const void* Candidate, TAudioClaim& Call, TAudioEntry Entry) noexcept {
  TAudioThread* const self = AudioThreadRecord();
  // The slot this thread's last audio call found, where it still holds the
  // module (a module is in one slot only, so it is the slot Find gives);
  // a thread playing one instance never searches.
  TModuleSlot* slot = self != nullptr ? self->LastSlot.load(std::memory_order_relaxed) : nullptr;
  if (slot == nullptr ||
      slot->Module.load(std::memory_order_acquire) != reinterpret_cast<std::uintptr_t>(Candidate)) [[unlikely]] {
    slot = Find(Candidate);
    if (slot == nullptr) return;
    if (self != nullptr) self->LastSlot.store(slot, std::memory_order_relaxed);
  }
  if (self != nullptr && slot->AudioThread.load(std::memory_order_relaxed) == self) {
    self->Inside.store(slot, std::memory_order_relaxed);
    fence::Light();
    const std::uint64_t claims = slot->Claims.load(std::memory_order_acquire);
    // The second look at AudioThread: a slot given up and taken again meanwhile
    // (by a module at the same address) is not this thread's any more.
    if ((claims & (claim::kClosing | claim::kDead | claim::kRevoked)) == 0 &&
        slot->Module.load(std::memory_order_acquire) == reinterpret_cast<std::uintptr_t>(Candidate) &&
        slot->AudioThread.load(std::memory_order_acquire) == self) [[likely]] {
      Call.Module = static_cast<TVSTModule*>(const_cast<void*>(Candidate));
      Call.Slot = slot;
      Call.Thread = self;
      Call.Standing = true;
      return;
    }
    // A closed module, or standing claims ended.
    Call = ClaimAudioAfterStanding(*slot, Candidate, Entry, *self);
    return;
  }
  Call = ClaimAudioPerCall(*slot, Candidate, Entry, self);
}

inline void TModuleRegistry::EndAudio(const TAudioClaim& Call) noexcept {
  if (Call.Module == nullptr) return;
  if (!Call.Standing) {
    EndAudioPerCall(Call.Module);
    return;
  }
  TModuleSlot& slot = *Call.Slot;
  Call.Thread->Inside.store(nullptr, std::memory_order_release);
  fence::Light();
  if ((slot.Claims.load(std::memory_order_acquire) & (claim::kClosing | claim::kRevoked)) != 0) [[unlikely]] {
    EndStandingSlow(slot, *Call.Thread);
  }
}

}  // namespace vst2binding
