#pragma once
// TClapPlugin: one instance of Grimlift as a CLAP host holds it. It owns the
// core and the record the host calls through (TPlugin), keeps the five
// parameter values, and is the IParameterAccess the editor's glue
// (TClapEditor, ClapGui.h) writes through; it holds the editor while the
// host has one made, and keeps the news of the host's changes for it.
//
// Threads, as the interface rules them: init, destroy, activate,
// deactivate, the parameter texts and values, state and ports run on the
// main thread; process, start/stop_processing and reset on the audio
// thread; flush on the audio thread while active, else on the main thread,
// never beside process. Whoever runs process or flush (the "applier") is
// the only one to apply values to the core while the instance is active;
// while inactive that is the main thread. A value the main thread sets
// while active (a state load, the editor) is stored and marked, and the
// applier takes it up at the start of its next call. The audio thread
// never locks, allocates or waits.
//
// Every entry answers calls out of order, null pointers and unknown ids
// with a defined answer (ClapPlugin.cpp names them), and lets no exception
// out.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/GrimliftCore.h"
#include "core/ParameterAccess.h"
#include "core/ParameterTable.h"
#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapEditQueue.h"

namespace grimlift::clap {

using TParameterValues = std::array<float, kParameterCount>;

class TClapPlugin;
class TClapEditor;  // the editor's glue, where the binary carries it

// What the binary's editor glue (ClapGui*.cpp, linked into Grimlift.clap
// and into no build without the editor) gives the binding: the extension
// tables it offers and what it does in the instance's main-thread calls. Set
// once, before the first instance is made; without it the plug-in offers
// no editor.
struct TEditorHooks {
  // The editor's table for an extension id (gui and its pumps), else null.
  const void* (*Extension)(const char* Id) noexcept;
  // Main thread, Plugin's editor open: the host's on_main_thread.
  void (*OnMainThread)(TClapPlugin& Plugin) noexcept;
  // Main thread, Plugin's editor open: the instance goes, and its editor
  // with it (at once, or as the delivery of events under way ends).
  void (*InstanceGoes)(TClapPlugin& Plugin) noexcept;
};
void SetEditorHooks(const TEditorHooks* Hooks) noexcept;

class TClapPlugin final : public IParameterAccess {
 public:
  // The factory's creation, at the table's defaults: null without a usable
  // host record (null, or a CLAP version before 1.0) or when memory runs
  // out. Calls nothing of the host.
  static TClapPlugin* Create(const THost* Host) noexcept;
  // The instance behind a record the host hands back; null for a null
  // record or one that is not an instance's own.
  static TClapPlugin* From(const TPlugin* Plugin) noexcept {
    if (Plugin == nullptr) return nullptr;
    auto* self = static_cast<TClapPlugin*>(Plugin->plugin_data);
    return self != nullptr && &self->FTable == Plugin ? self : nullptr;
  }
  const TPlugin* Table() const noexcept { return &FTable; }

  // --- lifecycle (ClapPlugin.cpp) ----------------------------------------
  bool Init() noexcept;
  void Destroy() noexcept;  // deletes the instance, active or not
  bool Activate(double SampleRate) noexcept;
  void Deactivate() noexcept;
  bool StartProcessing() noexcept;
  void StopProcessing() noexcept;
  void Reset() noexcept;
  const void* Extension(const char* Id) const noexcept;
  void OnMainThread() noexcept;
  bool Initialized() const noexcept { return FInitialized; }
  const THost* Host() const noexcept { return FHost; }
  bool Active() const noexcept { return FActive.load(std::memory_order_acquire); }
  bool Processing() const noexcept { return FProcessing.load(std::memory_order_acquire); }

  // --- audio (ClapProcess.cpp) -------------------------------------------
  // The table's process entry: the instance's Process under the denormal
  // guard, all in one frame (a short block pays for every call on its way).
  static TProcessStatus ProcessEntry(const TPlugin* Plugin, const TProcess* Data);
  // Inline: ProcessEntry (in the same file) is its one caller.
  inline TProcessStatus Process(const TProcess* Data) noexcept;
  void Flush(const TInputEvents* In, const TOutputEvents* Out) noexcept;

  // --- values (ClapParams.cpp) -------------------------------------------
  // The value a parameter holds: the latest set by the host's events, a
  // state load or the editor. Any thread.
  float Value(int Index) const noexcept;
  TParameterValues Values() const noexcept;
  // Main thread: new values for all five (a state load; the host hears of
  // them through its parameter rescan).
  void LoadValues(const TParameterValues& Values) noexcept;

  // --- IParameterAccess: the editor, on the main thread --------------------
  // A write holds at once (ParameterValue reads it back) and reaches the
  // sound at the applier's next call; the host hears each gesture as
  // gesture begin, value events and gesture end from process or flush,
  // and is asked for a flush while the instance is not processing. A write
  // outside a gesture goes out wrapped in a gesture of its own. While a
  // host neither processes nor flushes, the queue fills: the news of later
  // gestures is dropped whole, and a gesture under way sends its last value
  // and its end (its values all hold all the same).
  float ParameterValue(int Index) const override;
  // The footswitch as it holds (the sound follows from the next block on),
  // so that two clicks toggle twice however seldom the host processes.
  bool Bypassed() const override { return Value(kParamBypass) != 0.0f; }
  void BeginEdit(int Index) override;
  void WriteParameter(int Index, float Value) override;
  void EndEdit(int Index) override;

  // --- the editor's glue (main thread, except where told) --------------------
  TClapEditor* Editor() const noexcept { return FEditor; }
  void SetEditor(TClapEditor* Editor) noexcept { FEditor = Editor; }
  // The parameters whose values the host's events, a flush or a state load
  // changed since the last call (bit i: parameter i); the applier marks
  // them on its own thread.
  std::uint32_t TakeEditorNews() noexcept { return FEditorNews.exchange(0, std::memory_order_acquire); }
  // Whether the applier asks the host for a main-thread callback when it
  // marks news where there was none (an editor without a timer).
  void WakeMainThreadForNews(bool Wake) noexcept { FWakeForNews.store(Wake, std::memory_order_relaxed); }
  // While held, the editor's requests for a flush wait, so that the host
  // is not called from inside the editor's delivery of events; released,
  // the request that waited is made, as the caller's last act.
  void HoldFlushRequests() noexcept { FFlushHeld = true; }
  void ReleaseFlushRequests() noexcept;

 private:
  explicit TClapPlugin(const THost* Host);
  ~TClapPlugin() = default;

  // Main thread: stores a value (made whole already) and has the applier
  // take it up; applies it at once while inactive.
  void SetFromMain(int Index, float Value) noexcept;
  // Applier: the main thread's values marked since its last call.
  void TakeMainThreadChanges() noexcept;
  // Applier: one value to the core (skipped when the core has it already).
  void ApplyToCore(int Index, float Value) noexcept;
  // Applier: the parameter values among the host's events, in order.
  void ApplyEvents(const TInputEvents* Events) noexcept;
  // Applier: a value from the host's events (made whole already).
  void TakeValue(int Index, float Value) noexcept;
  // Applier: the editor's gestures as output events, in order, until the
  // host's list takes no more.
  void SendEdits(const TOutputEvents* Out) noexcept;
  // Applier: both of the above, for a block that found either pending.
  void TakeNews(const TOutputEvents* Out) noexcept;
  // Main thread: an entry of a gesture's news, queued when Room entries
  // fit (itself and what the gesture keeps room for).
  bool QueueEdit(std::uint16_t Type, int Index, double Value, std::size_t Room) noexcept;
  void RequestFlush() noexcept;
  // Applier: news for the editor.
  void MarkEditorNews(int Index) noexcept;
  template <typename TSample>
  inline void Render(const TProcess& Data, const TSample* const* Inputs, TSample* const* Outputs) noexcept;
  // Render's way for a block with events, or of no frames, or too long for one call of the core.
  template <typename TSample>
  void RenderInTurns(const TProcess& Data, std::uint32_t EventCount, const TSample* const* Inputs,
                     TSample* const* Outputs) noexcept;
  inline TProcessStatus IdleStatus() const noexcept;

  TPlugin FTable;
  const THost* FHost;
  const THostParams* FHostParams = nullptr;  // from Init on, if the host offers it
  bool FInitialized = false;
  std::atomic<bool> FActive{false};
  std::atomic<bool> FProcessing{false};

  TGrimliftCore FCore;
  std::array<std::atomic<float>, kParameterCount> FValues;
  std::atomic<std::uint32_t> FChangedByMain{0};  // a bit per parameter
  TParameterValues FApplied{};                   // the applier's: what the core runs with

  TEditQueue FEdits;
  // The main thread's: a gesture is open, its begin was queued (a full
  // queue drops a gesture's news whole), and so was its latest value.
  std::array<bool, kParameterCount> FInGesture{};
  std::array<bool, kParameterCount> FGestureQueued{};
  std::array<bool, kParameterCount> FLastValueQueued{};
  bool FFlushHeld = false;
  bool FFlushWaiting = false;

  TClapEditor* FEditor = nullptr;  // the main thread's
  std::atomic<std::uint32_t> FEditorNews{0};
  std::atomic<bool> FWakeForNews{false};
};

// The extension records the instance hands out (one file each).
extern const TPluginAudioPorts kAudioPortsExtension;
extern const TPluginLatency kLatencyExtension;
extern const TPluginParams kParamsExtension;
extern const TPluginState kStateExtension;

}  // namespace grimlift::clap
