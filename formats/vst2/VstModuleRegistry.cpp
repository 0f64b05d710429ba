#include "formats/vst2/VstModuleRegistry.h"

#include "formats/vst2/ProcessFence.h"
#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstModule.h"

namespace vst2binding {
namespace {

// Marks a slot whose module was destroyed; no module lives at address 2.
constexpr std::uintptr_t kTombstone = 2;
constexpr std::uintptr_t kClosingBit = 1;

}  // namespace

// At unload. A module the host never closed is left as it is: a host thread
// may still be inside it, and on Windows this runs under the loader lock,
// where no window may be destroyed. Its editors' windows are only made
// inert, as their code goes with the library. The chained blocks go only
// when no module is left in any slot.
TModuleRegistry::~TModuleRegistry() {
  // Closed modules whose last call was an audio call go now (those with an
  // editor stay, for the look below).
  TVSTModule::FinishSetAside(true);
  bool modulesLeft = false;
  for (const TBlock* block = &FFirst; block != nullptr; block = block->Next.load()) {
    for (const TModuleSlot& slot : block->Slots) {
      const std::uintptr_t entry = slot.Module.load();
      if (entry == 0 || entry == kTombstone) continue;
      modulesLeft = true;
      reinterpret_cast<TVSTModule*>(entry & ~kClosingBit)->OrphanAtUnload();
    }
  }
  if (modulesLeft) return;
  for (TBlock* block = FFirst.Next.load(); block != nullptr;) {
    TBlock* next = block->Next.load();
    delete block;
    block = next;
  }
}

TModuleSlot& TModuleRegistry::Add(TVSTModule* Module) {
  const std::lock_guard<std::mutex> lock(FWriters);
  const std::size_t home = Home(Module);
  for (TBlock* block = &FFirst;;) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      TModuleSlot& slot = block->Slots[(home + i) % kSlots];
      const std::uintptr_t entry = slot.Module.load(std::memory_order_relaxed);
      if (entry != 0 && entry != kTombstone) continue;
      // A reused slot still counts the claims of callers that met the
      // destroyed module and are about to give them back: only a slot with
      // none outstanding is taken.
      std::uint64_t dead = entry == 0 ? 0 : claim::kDead;
      if (!slot.Claims.compare_exchange_strong(dead, 0, std::memory_order_acq_rel)) continue;
      slot.Module.store(reinterpret_cast<std::uintptr_t>(Module), std::memory_order_release);
      return slot;
    }
    TBlock* next = block->Next.load(std::memory_order_relaxed);
    if (next == nullptr) {
      next = new TBlock;
      block->Next.store(next, std::memory_order_release);
    }
    block = next;
  }
}

void TModuleRegistry::Hide(TModuleSlot& Slot) noexcept {
  Slot.Module.fetch_or(kClosingBit, std::memory_order_acq_rel);
}

void TModuleRegistry::Free(TModuleSlot& Slot) noexcept {
  Slot.Module.store(kTombstone, std::memory_order_release);
}

bool TModuleRegistry::Contains(const void* Candidate) const noexcept { return Find(Candidate) != nullptr; }

TVSTModule* TModuleRegistry::Claim(const void* Candidate) noexcept {
  TModuleSlot* slot = Find(Candidate);
  return slot == nullptr ? nullptr : ClaimIn(*slot, Candidate);
}

inline TVSTModule* TModuleRegistry::ClaimIn(TModuleSlot& Slot, const void* Candidate) noexcept {
  const std::uint64_t before = Slot.Claims.fetch_add(claim::kCall, std::memory_order_acq_rel);
  const std::uintptr_t entry = Slot.Module.load(std::memory_order_acquire);
  if ((before & (claim::kDead | claim::kClosing)) == 0 && entry == reinterpret_cast<std::uintptr_t>(Candidate))
    return static_cast<TVSTModule*>(const_cast<void*>(Candidate));
  // Met the module as it went: give the claim back. A dead slot, or one
  // not yet holding the module that reuses it (which no host can have
  // closed yet), only needs the count back; otherwise the claim belongs to
  // the slot's module and may be the last one of a closed module.
  if ((before & claim::kDead) != 0 || entry == 0 || entry == kTombstone) {
    Slot.Claims.fetch_sub(claim::kCall, std::memory_order_acq_rel);
  } else {
    reinterpret_cast<TVSTModule*>(entry & ~kClosingBit)->EndCall();
  }
  return nullptr;
}

// --- standing claims of audio threads ----------------------------------------
//
// The audio thread marks itself inside the slot in its own record (a plain
// store), then looks at the claim word (a plain load); the closing thread
// sets the closing mark, then passes the process-wide fence, then looks at
// the owner's record. So either the audio thread sees the close and goes
// without touching the module, or the closing thread sees it inside and
// leaves the standing claim to it. Either side may give the standing claim
// back; clearing AudioThread decides which one does. The mark is in the
// thread's record, not in the slot, so that a thread that lost its claim
// while it was about to mark itself marks nothing another thread relies on.

#ifndef _WIN32
__thread TAudioThread* tAudioThread __attribute__((tls_model("initial-exec"))) = nullptr;
#endif

TAudioThread* TModuleRegistry::FindAudioThreadRecord() noexcept {
  const std::uintptr_t self = CurrentThreadToken();
  const std::size_t home = static_cast<std::size_t>((self * 0x9E3779B97F4A7C15ull) >> 40) % kAudioThreads;
  for (std::size_t i = 0; i < kAudioThreads; ++i) {
    TAudioThread& record = FAudioThreads[(home + i) % kAudioThreads];
    std::uintptr_t token = record.Token.load(std::memory_order_relaxed);
    if (token == self) return &record;
    // Taken once per thread (an atomic step only on its first audio call).
    if (token == 0 && record.Token.compare_exchange_strong(token, self, std::memory_order_relaxed)) return &record;
  }
  return nullptr;
}

TAudioClaim TModuleRegistry::ClaimAudioPerCall(TModuleSlot& Slot, const void* Candidate, TAudioEntry Entry,
                                               TAudioThread* Self) noexcept {
  TVSTModule* module = ClaimIn(Slot, Candidate);
  if (module != nullptr && Entry == TAudioEntry::Process && Self != nullptr && fence::Ready() &&
      Slot.AudioThread.load(std::memory_order_relaxed) == nullptr)
    TakeStanding(Slot, *Self);
  return {module, &Slot, Self, false};
}

void TModuleRegistry::EndAudioPerCall(TVSTModule* Module) noexcept { Module->EndCall(); }

// Under a claim of the caller's own, so the module stays while this runs.
void TModuleRegistry::TakeStanding(TModuleSlot& Slot, TAudioThread& Thread) noexcept {
  Slot.Claims.fetch_add(claim::kCall, std::memory_order_seq_cst);
  TAudioThread* none = nullptr;
  if (!Slot.AudioThread.compare_exchange_strong(none, &Thread, std::memory_order_seq_cst)) {
    Slot.Claims.fetch_sub(claim::kCall, std::memory_order_acq_rel);  // never the last: the caller's stays
    return;
  }
  // A close that looked at AudioThread before it was set left it to us.
  if ((Slot.Claims.load(std::memory_order_seq_cst) & claim::kClosing) != 0) GiveBackStanding(Slot, &Thread);
}

// Whoever clears AudioThread gives the standing claim back, which keeps the
// slot's module until then.
void TModuleRegistry::GiveBackStanding(TModuleSlot& Slot, TAudioThread* Thread) noexcept {
  if (Thread == nullptr || !Slot.AudioThread.compare_exchange_strong(Thread, nullptr, std::memory_order_acq_rel))
    return;
  reinterpret_cast<TVSTModule*>(Slot.Module.load(std::memory_order_acquire) & ~kClosingBit)->EndCall();
}

void TModuleRegistry::GiveBackStandingAtClose(TModuleSlot& Slot) noexcept {
  if (Slot.AudioThread.load(std::memory_order_seq_cst) == nullptr) return;
  // The fence only fails where the system runs short of memory; a few more
  // tries. Without it the audio thread may be inside unseen, and the claim
  // stays (the module with it) rather than be given back under a call.
  bool fenced = false;
  for (int attempt = 0; attempt < 100 && !fenced; ++attempt) fenced = fence::Heavy();
  if (!fenced) return;
  TAudioThread* const thread = Slot.AudioThread.load(std::memory_order_acquire);
  if (thread != nullptr && thread->Inside.load(std::memory_order_acquire) != &Slot) GiveBackStanding(Slot, thread);
}

}  // namespace vst2binding
