#pragma once
// TVSTModule: the host binding of one plug-in instance. It holds the effect
// record the host talks to, answers the dispatcher, keeps the program and
// parameter bookkeeping, hosts the editor form and calls the module's event
// handlers. A concrete module derives from it, applies its fixed settings in
// its constructor and binds its handlers there.
//
// Threads. The host may call the dispatcher and the parameter entries from
// its user-interface thread and its audio thread, and the editor may set
// parameters from its own thread, all while audio is processed. Values,
// gains, flags, the routines and the sample rate are atomics. Handler-driven
// state (parameter change handlers, the sample-rate handler) is changed
// through the core's parameter bank (TParameterBank): a writer stores its
// value and marks it, and whichever thread finds the handlers free (a
// non-blocking try) runs every pending handler; one that finds them busy
// leaves its change to the thread at work.
//
// So handlers never run concurrently, the audio thread never waits, and once
// every writer has returned, every handler has run with the last value
// stored. Only threads that are not the audio thread (editor close, module
// close) wait for the handlers to finish, to free what handlers use, and
// never while they run a handler themselves: an editor closed by the host
// is freed by the thread that created it once that thread's outermost call
// ends, and a closed module by the last call into it (see TVstCallFrame).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/ParameterBank.h"
#include "formats/vst2/EditorForm.h"
#include "formats/vst2/Vst2Interface.h"
#include "formats/vst2/VstCanDo.h"
#include "formats/vst2/VstModuleRegistry.h"
#include "formats/vst2/VstParameterProperty.h"
#include "formats/vst2/VstProgram.h"

namespace vst2binding {

enum TVstPluginCategory : std::int32_t {
  vpcUnknown, vpcEffect, vpcSynth, vpcAnalysis, vpcMastering, vpcSpacializer, vpcRoomFx,
  vpcSurroundFx, vpcRestoration, vpcOfflineProcess, vpcShell, vpcGenerator
};
enum TProcessPrecision : std::int32_t { pp32, pp64 };

using TNotifyEvent = void (TVSTModule::*)(TVSTModule& Sender);
using TSampleRateChangeEvent = void (TVSTModule::*)(TVSTModule& Sender, float SampleRate);
using TSoftBypassEvent = void (TVSTModule::*)(TVSTModule& Sender, bool isBypass);
// Audio routines are plain functions so that the switch is one atomic store.
using TProcessAudio32Event = void (*)(TVSTModule& Sender, const float* const* Inputs,
                                      float* const* Outputs, std::int32_t SampleFrames);
using TProcessAudio64Event = void (*)(TVSTModule& Sender, const double* const* Inputs,
                                      double* const* Outputs, std::int32_t SampleFrames);

class TVSTModule : private grimlift::TParameterBank::IHandlers {
 public:
  static constexpr std::int32_t kMaxChannels = 8;
  // Frames per piece of the accumulating entry (its scratch lives on the
  // stack: kMaxChannels * kScratchFrames floats, 8 KiB).
  static constexpr std::int32_t kScratchFrames = 256;

  TVSTModule();
  virtual ~TVSTModule();
  TVSTModule(const TVSTModule&) = delete;
  TVSTModule& operator=(const TVSTModule&) = delete;

  // --- lifecycle -------------------------------------------------------
  // Runs OnCreate. An error raised there is reported to the user and
  // creation goes on (the handler's later steps have not run).
  void Create();
  // Stores the host's callback and asks for its version; a null callback or
  // an answer of 0 raises EVstError "AudioMaster Error". Then asks for the
  // host's product name (nothing depends on it).
  void ConnectHost(vst2::HostCallback AudioMaster);
  // effClose before the module is destroyed: OnClose, then the record's
  // entries do nothing and User is null.
  void Close();
  // effClose as the host sees it at once: the record's entries do nothing,
  // User is null, the module is no longer found from its record and calls
  // the host no more. The close itself follows when the last call into the
  // module, on any thread, ends (TVstCallFrame).
  void RequestClose() noexcept;
  bool CloseRequested() const noexcept { return FCloseRequested.load(std::memory_order_acquire); }
  vst2::AEffect* Effect() noexcept { return &FEffect; }
  // Frees the editor form if one is open (its reference is cleared first),
  // and every form closed earlier: for a module that nobody calls any more.
  void DestroyEditor() noexcept;
  bool IsOpen() const noexcept { return FOpen.load(std::memory_order_acquire); }
  // The module a record belongs to: its User when that is a live module of
  // this library, else null. Reads nothing but the record's User field.
  static TVSTModule* FromEffect(const vst2::AEffect* Effect) noexcept;

  // --- parameters in parameter units (editor, module) --------------------
  // Stores and applies a value and tells the host (when connected).
  void SetParameter(std::int32_t Index, float Value);
  float GetParameter(std::int32_t Index) const noexcept;
  std::int32_t ParameterCount() const noexcept { return FEffect.numParams; }
  const TCustomVstParameterProperty& ParameterProperty(std::int32_t Index) const {
    return FParameterProperties.at(static_cast<std::size_t>(Index));
  }
  TCustomVstProgram& Program(std::int32_t Index) { return *FVstPrograms.at(static_cast<std::size_t>(Index)); }
  TCustomVstProgram& CurrentProgram() { return Program(FCurProgram); }
  const TCustomVstProgram& CurrentProgram() const { return *FVstPrograms.at(static_cast<std::size_t>(FCurProgram)); }

  // --- host entries (called by the record's entry functions) -------------
  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value, void* Ptr,
                         float Opt);
  void HostSetParameter(std::int32_t Index, float Value);
  float HostGetParameter(std::int32_t Index) const noexcept;
  // The replacing calls are inline: a live player's every block pays for
  // each instruction between the host and the chain.
  void ProcessReplacing32(float** Inputs, float** Outputs, std::int32_t SampleFrames) noexcept {
    ProcessReplacing(FOnProcess32Replacing, Inputs, Outputs, SampleFrames);
  }
  void ProcessReplacing64(double** Inputs, double** Outputs, std::int32_t SampleFrames) noexcept {
    ProcessReplacing(FOnProcess64Replacing, Inputs, Outputs, SampleFrames);
  }
  void ProcessAccumulating(float** Inputs, float** Outputs, std::int32_t SampleFrames) noexcept;

  // The host's rate; the bank keeps it as the double of this float.
  float SampleRate() const noexcept { return static_cast<float>(FParameters.SampleRate()); }
  std::int32_t BlockSize() const noexcept { return FBlockSize.load(std::memory_order_relaxed); }
  TCustomEditorForm* EditorForm() const noexcept {
    const TEditorRecord* editor = FEditor.load(std::memory_order_acquire);
    return editor == nullptr ? nullptr : editor->Form;
  }
  // Takes the module's slot in the registry of live modules, where its calls
  // are counted from now on (CreateVstEffect).
  void Register();
  // The library is being unloaded and the host never closed the module: its
  // editors' windows become inert; nothing is freed (a host thread may
  // still be inside the module).
  void OrphanAtUnload() noexcept;
  // Closes and destroys the modules whose last call ended on a thread that
  // must not do it (an audio call, or a call a host may make on its audio
  // thread). Called by every entry that never runs on an audio thread, at
  // its end, and at the library's unload (AtUnload: a module with an editor
  // is left as it is, as no window is destroyed then). One atomic load when
  // there is none.
  static void FinishSetAside(bool AtUnload = false) noexcept;
  // The calling thread created the open editor.
  bool CallerOwnsEditor() const noexcept;

 protected:
  // --- fixed settings, applied by the concrete module's constructor ------
  void SetVersion(std::int32_t Major, std::int32_t Minor, std::int32_t Release) noexcept;
  void SetUniqueID(std::string_view Id) noexcept;
  void SetFlags(std::int32_t Flags) noexcept { FEffect.flags = Flags & 0xFFFF; }
  void AddFlags(std::int32_t Flags) noexcept { FEffect.flags |= Flags & 0xFFFF; }
  void SetNumInputs(std::int32_t Count) noexcept;
  void SetNumOutputs(std::int32_t Count) noexcept;
  // The first program becomes the current one.
  TCustomVstProgram& AddProgram(const std::string& Name);
  // Raises numParams by one and gives every program a value slot; the
  // parameters follow the parameter table's order (the property's Index
  // becomes its row).
  void AddParameter(const TCustomVstParameterProperty& Property);
  void SetOnProcess32Replacing(TProcessAudio32Event Routine) noexcept {
    FOnProcess32Replacing.store(Routine, std::memory_order_release);
  }
  void SetOnProcess64Replacing(TProcessAudio64Event Routine) noexcept {
    FOnProcess64Replacing.store(Routine, std::memory_order_release);
  }

  std::string FEffectName;
  std::string FProductName;
  std::string FVendorName;
  std::string FVersionText;
  TVstPluginCategory FPlugCategory = vpcUnknown;
  TVstCanDos FCanDos = 0;
  std::int32_t FTailSize = 0;
  TProcessPrecision FProcessPrecision = pp32;
  // Sample rates the module accepts from the host, both ends included; any
  // other rate (and any rate that is not a positive finite number) is
  // answered with 0 and the current one stays.
  float FMinSampleRate = 1.17549435e-38f;  // the smallest normal float
  float FMaxSampleRate = 3.40282347e+38f;
  std::vector<std::string> FParameterCategories;

  TNotifyEvent FOnCreate = nullptr;
  TNotifyEvent FOnClose = nullptr;
  TSampleRateChangeEvent FOnSampleRateChange = nullptr;
  TSoftBypassEvent FOnSoftBypass = nullptr;

  TEditorFormClass FEditorFormClass = nullptr;
  vst2::AEffect FEffect{};
  vst2::HostCallback FAudioMaster = nullptr;

 private:
  friend class TVstCallFrame;
  friend class TVstAudioCall;
  friend class TModuleRegistry;

  // An editor form with the thread that created it and its window, the
  // only thread that may tear it down. Other threads read a record they
  // found open while its thread may tear the editor down (effEditGetRect,
  // effEditIdle): so a record stays as long as the module, and one whose
  // editor is gone is used again only by its own thread for an editor of
  // the same size. Thread and Rect never change.
  struct TEditorRecord {
    TCustomEditorForm* Form;
    std::uintptr_t Thread;
    vst2::ERect Rect;  // what effEditGetRect points the host to
    TEditorRecord* Next = nullptr;  // in the list of closed editors, or of spent records
  };

  // Calls under way (TVstCallFrame). A delivery of the editor's own window
  // claims the module through its form; EndCall gives any claim back and,
  // as the last one of a module the host closed, closes and destroys it.
  // A call that may run on an audio thread passes MayFinish false (the
  // registry's give-backs, which leave it out): then, where the close or the
  // destruction would be its to do, it only sets the module aside with its
  // claim, and the next call on a thread that may finish it does
  // (FinishSetAside), or the library's unload.
  void BeginOwnedCall() noexcept;
  bool EndCall(bool MayFinish = false) noexcept;
  // The steps after the last claim of a closed module came back, under that
  // claim (Word: the claim word as it was).
  bool FinishEnd(std::uint64_t Word, bool MayFinish) noexcept;
  void SetAside(bool CloseDue) noexcept;
  // Tears down the closed editors the calling thread created (at the end of
  // its outermost call).
  void TearDownOwnEditors() noexcept;
  // Detaches the open editor and sets it aside for its thread; hidden at
  // once when another thread closes it.
  void ReleaseEditor() noexcept;
  void Retire(TEditorRecord* Editor) noexcept;
  // Puts the chain First..Last on the list of closed editors.
  void Push(TEditorRecord* First, TEditorRecord* Last) noexcept;
  // Takes the closed editors for which Keep is false, puts the others back.
  template <class F>
  TEditorRecord* TakeRetired(F&& Keep) noexcept;
  // Frees the editor's form; its record joins the spent ones.
  void FreeEditor(TEditorRecord* Editor) noexcept;
  // A spent record of this thread for an editor of that size, or null.
  TEditorRecord* ReuseEditorRecord(std::uintptr_t Thread, const vst2::ERect& Rect) noexcept;
  // OnClose and the editors at the module's close, by the last call out.
  bool CloseNow() noexcept;

  static std::uint64_t ThreadBit(std::uintptr_t Thread) noexcept;

  std::intptr_t CallHost(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value, void* Ptr,
                         float Opt) const noexcept;
  void ApplyParameterValue(std::int32_t Index, float Value);
  // The bank's handlers: the sample-rate handler and each property's
  // OnParameterChange.
  void ApplySampleRate(double Rate) override;
  void ApplyParameter(int Index, float& Value) override;

  // Host setting calls.
  bool SetSampleRateFromHost(float Rate);
  void SetBlockSizeFromHost(std::intptr_t Size) noexcept;
  void SoftBypass(bool isBypass);
  std::intptr_t EditGetRect(void* Ptr);
  std::intptr_t EditOpen(void* ParentWindow);
  std::intptr_t EditClose();
  std::intptr_t PinProperties(std::int32_t Index, void* Ptr, bool Input) const noexcept;
  std::intptr_t ParameterText(std::int32_t Opcode, std::int32_t Index, void* Ptr) const;
  std::intptr_t String2Parameter(std::int32_t Index, const void* Text);
  std::intptr_t VendorSpecific(std::int32_t Index, std::intptr_t Value, void* Ptr, float Opt) const;
  std::intptr_t GetChunk(std::int32_t Index, void* Ptr);
  std::intptr_t SetChunk(std::intptr_t Size, const void* Data);

  // True when the list and its first Count channel pointers are all present
  // (a stereo pair, what every block of most modules brings, without a loop).
  template <typename T>
  static bool BuffersPresent(T* const* Buffers, std::int32_t Count) noexcept {
    if (Buffers == nullptr) return false;
    if (Count == 2) return Buffers[0] != nullptr && Buffers[1] != nullptr;
    for (std::int32_t c = 0; c < Count; ++c) {
      if (Buffers[c] == nullptr) return false;
    }
    return true;
  }
  template <typename TRoutine, typename TSample>
  void ProcessReplacing(const std::atomic<TRoutine>& Routine, TSample** Inputs, TSample** Outputs,
                        std::int32_t SampleFrames) noexcept {
    if (!IsOpen() || SampleFrames <= 0) return;
    if (!BuffersPresent(Inputs, FEffect.numInputs) || !BuffersPresent(Outputs, FEffect.numOutputs)) return;
    const TRoutine routine = Routine.load(std::memory_order_acquire);
    if (routine == nullptr) return;
    try {
      routine(*this, Inputs, Outputs, SampleFrames);
    } catch (...) {
    }
  }

  std::atomic<bool> FOpen{false};
  std::atomic<bool> FCloseRequested{false};
  std::atomic<std::int32_t> FBlockSize{1024};
  std::atomic<TProcessAudio32Event> FOnProcess32Replacing{nullptr};
  std::atomic<TProcessAudio64Event> FOnProcess64Replacing{nullptr};
  // The parameter values, the sample rate and the running of their handlers.
  grimlift::TParameterBank FParameters{*this};

  std::vector<TCustomVstParameterProperty> FParameterProperties;
  std::vector<std::unique_ptr<TCustomVstProgram>> FVstPrograms;
  std::int32_t FCurProgram = -1;
  // Guards what the dispatcher keeps for the host that several threads may
  // ask for or change at once: the programs' names and the chunks. Never
  // taken on the audio entries' way.
  mutable std::mutex FHostData;
  std::vector<unsigned char> FHostChunk;   // opaque chunk handed in by the host
  // What a chunk query points the host to: made once, then never changed,
  // so the pointer a host got stays good as long as the module.
  std::vector<std::uint32_t> FChunkAnswer;
  // What effEditGetRect points the host to while no editor is open.
  vst2::ERect FNoEditorRect{0, 0, 32, 64};

  // Where the module's claims are counted: set by the registry before the
  // module can be found, never changed after.
  TModuleSlot* FSlot = nullptr;
  // Set aside by a call that could not finish the close (FinishSetAside).
  TVSTModule* FNextSetAside = nullptr;
  bool FCloseDue = false;  // its close has still to run
  std::atomic<TEditorRecord*> FEditor{nullptr};   // the open editor
  std::atomic<TEditorRecord*> FRetired{nullptr};  // closed, awaiting their thread
  std::mutex FSpentLock;
  TEditorRecord* FSpent = nullptr;  // records whose editor is gone (FSpentLock)
  // A bit per thread (hashed) that may have closed editors waiting for it:
  // the lock-free look of every call's end reads this word and nothing more.
  std::atomic<std::uint64_t> FRetiredThreads{0};
};

}  // namespace vst2binding
