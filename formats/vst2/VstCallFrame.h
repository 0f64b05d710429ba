#pragma once
// One host call into a module, as the thread making it sees it.
//
// A call claims its module for as long as it runs (TModuleRegistry), so a
// module the host closes meanwhile, on this thread or any other, is
// destroyed only when the last call into it ends. Each thread also keeps
// the frames it is inside as a stack of its own (no limit on threads or
// depth, nothing allocated), which tells a nested call from an outermost
// one.
//
// A host may call the plug-in again from inside any callback the plug-in
// makes, while the editor form that made it is still on that thread's
// stack. So an editor is never freed under a thread that is inside it: a
// closed editor is torn down by the thread that created it, when that
// thread's outermost call into the module ends (its next call, a delivery
// of its window's own events, or the module's close).
//
// Every host entry that may lead to a callback opens a frame (the
// dispatcher, the parameter write, the connection at creation). A platform
// window that delivers events to the editor outside those entries opens one
// around its delivery too. The audio entries only claim the module: they
// never call the host and never tear anything down.
#include <cstdint>

#include "formats/common/EntryFpGuard.h"
#include "formats/vst2/Vst2Interface.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModuleRegistry.h"

namespace vst2binding {

class TVSTModule;

class TVstCallFrame {
 public:
  // Enters the module the record names, when it is one of ours the host has
  // not closed; Module() is null otherwise. HostFp is the entry's guard of
  // the floating-point mode, which holds the host's own mode.
  explicit TVstCallFrame(const vst2::AEffect* Effect, const fpu::TEntryFpGuard* HostFp = nullptr) noexcept;
  // Enters a module known to be alive (its editor form holds it).
  explicit TVstCallFrame(TVSTModule& Module, const fpu::TEntryFpGuard* HostFp = nullptr) noexcept;
  ~TVstCallFrame() { Leave(); }
  TVstCallFrame(const TVstCallFrame&) = delete;
  TVstCallFrame& operator=(const TVstCallFrame&) = delete;

  TVSTModule* Module() const noexcept { return FModule; }
  // The call may be one a host makes on its audio thread: its end, if it is
  // the last call into a closed module, leaves the close and the
  // destruction to a thread that may do them (TVSTModule::FinishSetAside).
  void MayRunOnAudioThread() noexcept { FMayFinish = false; }
  // This thread was already inside the module when the frame began.
  bool Nested() const noexcept { return FNested; }

  // Ends the frame (only the first call counts). When it was this thread's
  // outermost call into the module, the editors this thread created that
  // were closed meanwhile are torn down; when it was the last call into a
  // module the host closed, the module is closed and destroyed. False only
  // when that close failed.
  bool Leave() noexcept;

  // False when the library could not get the thread-local slot its frames
  // need (Windows): it then makes no module, rather than track calls wrongly.
  static bool Available() noexcept;
  // How many frames of the calling thread are inside Module.
  static int Depth(const TVSTModule& Module) noexcept;
  // The guard of the calling thread's innermost entry that set the
  // floating-point mode (null: none), whose host mode a call out to the
  // host runs in.
  static const fpu::TEntryFpGuard* HostFp() noexcept;

 private:
  void Push() noexcept;

  TVSTModule* FModule = nullptr;
  TVstCallFrame* FOuter = nullptr;  // the thread's previous frame
  const fpu::TEntryFpGuard* FHostFp = nullptr;
  bool FMayFinish = true;
  bool FNested = false;
};

// An audio entry's claim on its module: no frame, no callback, no teardown.
// The thread that makes a module's audio calls keeps a standing claim on it
// (TModuleRegistry), so a block costs no atomic read-modify-write step.
class TVstAudioCall {
 public:
  explicit TVstAudioCall(const vst2::AEffect* Effect, TAudioEntry Entry = TAudioEntry::Process) noexcept {
    if (Effect != nullptr) TModuleRegistry::Instance().ClaimAudio(RecordUser(*Effect), FClaim, Entry);
  }
  ~TVstAudioCall() { TModuleRegistry::EndAudio(FClaim); }
  TVstAudioCall(const TVstAudioCall&) = delete;
  TVstAudioCall& operator=(const TVstAudioCall&) = delete;
  TVSTModule* Module() const noexcept { return FClaim.Module; }

 private:
  TAudioClaim FClaim;
};

// A token for the calling thread that costs no allocation on any thread
// (the native thread id).
std::uintptr_t CurrentThreadToken() noexcept;

}  // namespace vst2binding
