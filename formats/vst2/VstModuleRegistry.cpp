#include "formats/vst2/VstModuleRegistry.h"

#include "formats/vst2/ProcessFence.h"
#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstModule.h"
#include "formats/vst2/VstTestHooks.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vst2binding {
namespace {
#ifdef _WIN32
// The registry while it lives, for the thread-end callback (which runs for
// every thread of the process, also before any module was made).
std::atomic<TModuleRegistry*> gLiveRegistry{nullptr};
#endif
}  // namespace
}  // namespace vst2binding

namespace vst2binding {
namespace {

// Marks a slot whose module was destroyed; no module lives at address 2.
constexpr std::uintptr_t kTombstone = 2;
constexpr std::uintptr_t kClosingBit = 1;

}  // namespace

TModuleRegistry::TModuleRegistry() noexcept {
#ifndef _WIN32
  FThreadEndsMade = pthread_key_create(&FThreadEnds, &TModuleRegistry::AudioThreadEnds) == 0;
#else
  FHeldRecords = TlsAlloc();
  gLiveRegistry.store(this, std::memory_order_release);
#endif
}

// At unload. A module the host never closed is left as it is: a host thread
// may still be inside it, and on Windows this runs under the loader lock,
// where no window may be destroyed. Its editors' windows are only made
// inert, as their code goes with the library. The chained blocks go only
// when no module is left in any slot.
TModuleRegistry::~TModuleRegistry() {
  // Closed modules whose last call was an audio call go now (those with an
  // editor stay, for the look below).
  TVSTModule::FinishSetAside(true);
#ifndef _WIN32
  // No thread's end comes back into the library after this.
  if (FThreadEndsMade) pthread_key_delete(FThreadEnds);
#else
  gLiveRegistry.store(nullptr, std::memory_order_release);
  const DWORD held = FHeldRecords;
  FHeldRecords = TLS_OUT_OF_INDEXES;
  if (held != TLS_OUT_OF_INDEXES) TlsFree(held);
#endif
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
      // The module knows its slot before any other thread can find it there:
      // a call that met the slot's previous module and counts itself in the
      // slot once this module is in it gives its claim back through this
      // module, which must then count it off in this slot. (The slot is never
      // written again, so every thread that found the module reads it.)
      Module->FSlot = &slot;
      slot.Module.store(reinterpret_cast<std::uintptr_t>(Module), std::memory_order_release);
      testhooks::Reach(testhooks::TPoint::ModuleAdded, Module);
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
  if (slot == nullptr) return nullptr;
  testhooks::Reach(testhooks::TPoint::SlotFound, slot);
  return ClaimIn(*slot, Candidate);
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
  // Reached only by a thread that holds no record (it keeps the one it took
  // in tAudioThread, on Windows in a TLS slot): with none free, it claims
  // per call at the cost of this one load.
  if (FFreeAudioThreads.load(std::memory_order_relaxed) == 0) return nullptr;
  testhooks::Reach(testhooks::TPoint::AudioThreadSearch, nullptr);
  const std::uintptr_t self = CurrentThreadToken();
  const std::size_t home = static_cast<std::size_t>((self * 0x9E3779B97F4A7C15ull) >> 40) % kAudioThreads;
  for (std::size_t i = 0; i < kAudioThreads; ++i) {
    TAudioThread& record = FAudioThreads[(home + i) % kAudioThreads];
    std::uintptr_t token = record.Token.load(std::memory_order_acquire);
    if (token == self) return &record;
    // Taken once per thread (an atomic step only on its first audio call).
    if (token == 0 && record.Token.compare_exchange_strong(token, self, std::memory_order_acq_rel)) {
      FFreeAudioThreads.fetch_sub(1, std::memory_order_relaxed);
#ifndef _WIN32
      // Given back at the thread's end. (glibc keeps a thread's values of
      // the first 32 keys of the process in the thread's own block.)
      if (FThreadEndsMade) pthread_setspecific(FThreadEnds, &record);
#else
      if (FHeldRecords != TLS_OUT_OF_INDEXES) TlsSetValue(FHeldRecords, &record);
#endif
      return &record;
    }
  }
  return nullptr;
}

#ifndef _WIN32
// The thread that held Record ends: it is inside no call, so it gives back
// its standing claims itself, then the record. (A thread-end handler that
// runs after this and makes an audio call takes a record anew.)
void TModuleRegistry::AudioThreadEnds(void* Record) noexcept {
  TModuleRegistry& registry = Instance();
  auto* const record = static_cast<TAudioThread*>(Record);
  if (tAudioThread == record) tAudioThread = nullptr;
  registry.GiveBackAllStanding(*record);
  record->LastSlot.store(nullptr, std::memory_order_relaxed);
  record->Token.store(0, std::memory_order_release);
  registry.FFreeAudioThreads.fetch_add(1, std::memory_order_relaxed);
}
#else
TAudioThread* TModuleRegistry::HeldRecord() const noexcept {
  return FHeldRecords == TLS_OUT_OF_INDEXES ? nullptr : static_cast<TAudioThread*>(TlsGetValue(FHeldRecords));
}

// Under the loader lock: the record goes back with its standing claims,
// which are only counts (given back here, the last claim of a closed module
// would close it under the lock); whoever takes the record next holds them,
// and gives them back at its first audio call where the fence was given up.
void TModuleRegistry::AudioThreadEnds() noexcept {
  TAudioThread* const record = HeldRecord();
  if (record == nullptr) return;
  TlsSetValue(FHeldRecords, nullptr);
  record->LastSlot.store(nullptr, std::memory_order_relaxed);
  record->Token.store(0, std::memory_order_release);
  FFreeAudioThreads.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// The library's thread-end callback (the loader calls every callback in
// the image's TLS directory as a thread ends).
void NTAPI ThreadEndsInLibrary(PVOID, DWORD Reason, PVOID) {
  if (Reason != DLL_THREAD_DETACH) return;
  if (TModuleRegistry* const registry = gLiveRegistry.load(std::memory_order_acquire)) registry->AudioThreadEnds();
}
}  // namespace
extern "C" {
extern const PIMAGE_TLS_CALLBACK gGrimliftThreadEnds;
__attribute__((section(".CRT$XLM"), used)) const PIMAGE_TLS_CALLBACK gGrimliftThreadEnds = &ThreadEndsInLibrary;
}
#endif

TAudioClaim TModuleRegistry::ClaimAudioPerCall(TModuleSlot& Slot, const void* Candidate, TAudioEntry Entry,
                                               TAudioThread* Self) noexcept {
  if (Self != nullptr && Self->Revoked.load(std::memory_order_acquire)) [[unlikely]] GiveBackAllStanding(*Self);
  TVSTModule* module = ClaimIn(Slot, Candidate);
  if (module != nullptr && Entry == TAudioEntry::Process && Self != nullptr && fence::Ready() &&
      Slot.AudioThread.load(std::memory_order_relaxed) == nullptr)
    TakeStanding(Slot, *Self);
  return {module, &Slot, Self, false};
}

TAudioClaim TModuleRegistry::ClaimAudioAfterStanding(TModuleSlot& Slot, const void* Candidate, TAudioEntry Entry,
                                                     TAudioThread& Self) noexcept {
  Self.Inside.store(nullptr, std::memory_order_release);
  if (Self.Revoked.load(std::memory_order_acquire)) {
    GiveBackAllStanding(Self);
  } else if ((Slot.Claims.load(std::memory_order_acquire) & (claim::kClosing | claim::kDead)) != 0) {
    GiveBackStanding(Slot, &Self);
    return {};
  }
  // Revoked (or a slot given up and taken again meanwhile): claimed per call.
  return ClaimAudioPerCall(Slot, Candidate, Entry, &Self);
}

void TModuleRegistry::EndStandingSlow(TModuleSlot& Slot, TAudioThread& Thread) noexcept {
  if (Thread.Revoked.load(std::memory_order_acquire)) {
    Instance().GiveBackAllStanding(Thread);
  } else {
    GiveBackStanding(Slot, &Thread);
  }
}

void TModuleRegistry::GiveBackAllStanding(TAudioThread& Thread) noexcept {
  // Cleared first: a revocation after this finds the claims the walk below
  // has not given back yet, or marks the record again.
  Thread.Revoked.store(false, std::memory_order_seq_cst);
  for (TBlock* block = &FFirst; block != nullptr; block = block->Next.load(std::memory_order_acquire)) {
    for (TModuleSlot& slot : block->Slots) {
      if (slot.AudioThread.load(std::memory_order_acquire) == &Thread) GiveBackStanding(slot, &Thread);
    }
  }
}

void TModuleRegistry::RevokeStanding() noexcept {
  fence::GiveUp();
  // After GiveUp (both sequentially consistent): a standing claim taken
  // meanwhile either is seen here or sees the fence given up (TakeStanding).
  for (TBlock* block = &FFirst; block != nullptr; block = block->Next.load(std::memory_order_acquire)) {
    for (TModuleSlot& slot : block->Slots) {
      TAudioThread* const thread = slot.AudioThread.load(std::memory_order_seq_cst);
      if (thread == nullptr) continue;
      slot.Claims.fetch_or(claim::kRevoked, std::memory_order_seq_cst);
      thread->Revoked.store(true, std::memory_order_seq_cst);
    }
  }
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
  // A close that looked at AudioThread before it was set left it to us; so
  // did a fence given up before it could see this claim.
  if ((Slot.Claims.load(std::memory_order_seq_cst) & claim::kClosing) != 0 || !fence::ReadyNow())
    GiveBackStanding(Slot, &Thread);
}

// Whoever clears AudioThread gives the standing claim back, which keeps the
// slot's module until then.
void TModuleRegistry::GiveBackStanding(TModuleSlot& Slot, TAudioThread* Thread) noexcept {
  if (Thread == nullptr || !Slot.AudioThread.compare_exchange_strong(Thread, nullptr, std::memory_order_acq_rel))
    return;
  reinterpret_cast<TVSTModule*>(Slot.Module.load(std::memory_order_acquire) & ~kClosingBit)->EndCall();
}

#ifdef GRIMLIFT_VST2_TEST_HOOKS
bool TModuleRegistry::HoldsAudioThreadRecordForTesting() const noexcept {
#ifndef _WIN32
  return tAudioThread != nullptr;
#else
  return HeldRecord() != nullptr;
#endif
}
#endif

void TModuleRegistry::GiveBackStandingAtClose(TModuleSlot& Slot) noexcept {
  if (Slot.AudioThread.load(std::memory_order_seq_cst) == nullptr) return;
  // The fence fails where the system runs short of memory (a few more tries
  // then), or where a filter of system calls came in after it had worked.
  // Without it the audio thread may be inside unseen: the claim is not
  // given back here but by that thread, and standing claims end.
  bool fenced = false;
  for (int attempt = 0; attempt < 100 && !fenced && !fence::GivenUp(); ++attempt) fenced = fence::Heavy();
  if (!fenced) {
    RevokeStanding();
    return;
  }
  TAudioThread* const thread = Slot.AudioThread.load(std::memory_order_acquire);
  if (thread != nullptr && thread->Inside.load(std::memory_order_acquire) != &Slot) GiveBackStanding(Slot, thread);
}

}  // namespace vst2binding
