// TClapPlugin: creation, the plug-in record the host calls through, the
// lifecycle and the extensions offered.
//
// Answers to a careless host: a null or foreign record is answered with
// false, null, ERROR or nothing; activate before init, a second activate
// and an unusable sample rate are refused (false; an active instance stays
// as it is); start_processing while inactive says false; process while
// inactive says ERROR; destroy while active deactivates first; a host that
// offers no extension at all runs the plug-in all the same.
#include "formats/clap/ClapPlugin.h"

#include <atomic>
#include <cstring>

#include "formats/common/EntryFpGuard.h"
#include "formats/clap/ClapIdentity.h"

namespace grimlift::clap {
namespace {

constinit std::atomic<const TEditorHooks*> gEditorHooks{nullptr};

const TEditorHooks* EditorHooks() noexcept { return gEditorHooks.load(std::memory_order_acquire); }

bool PluginInit(const TPlugin* Plugin) {
  TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr && self->Init();
}

void PluginDestroy(const TPlugin* Plugin) {
  const fpu::TEntryFpGuard fp;
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->Destroy();
}

bool PluginActivate(const TPlugin* Plugin, double SampleRate, std::uint32_t, std::uint32_t) {
  const fpu::TEntryFpGuard fp;
  TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr && self->Activate(SampleRate);
}

void PluginDeactivate(const TPlugin* Plugin) {
  const fpu::TEntryFpGuard fp;
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->Deactivate();
}

bool PluginStartProcessing(const TPlugin* Plugin) {
  TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr && self->StartProcessing();
}

void PluginStopProcessing(const TPlugin* Plugin) {
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->StopProcessing();
}

void PluginReset(const TPlugin* Plugin) {
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->Reset();
}

const void* PluginGetExtension(const TPlugin* Plugin, const char* Id) {
  const TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr ? self->Extension(Id) : nullptr;
}

void PluginOnMainThread(const TPlugin* Plugin) {
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->OnMainThread();
}

}  // namespace

void SetEditorHooks(const TEditorHooks* Hooks) noexcept { gEditorHooks.store(Hooks, std::memory_order_release); }

TClapPlugin::TClapPlugin(const THost* Host)
    : FTable{&kDescriptor,          this,
             &PluginInit,           &PluginDestroy,
             &PluginActivate,       &PluginDeactivate,
             &PluginStartProcessing, &PluginStopProcessing,
             &PluginReset,          &TClapPlugin::ProcessEntry,
             &PluginGetExtension,   &PluginOnMainThread},
      FHost(Host) {
  FCore.Create();
  for (int p = 0; p < kParameterCount; ++p) {
    const float value = kParameters[static_cast<std::size_t>(p)].Default;
    FValues[static_cast<std::size_t>(p)].store(value, std::memory_order_relaxed);
    FApplied[static_cast<std::size_t>(p)] = value;
    FCore.Apply(p, value);
  }
  FCore.TakeCurrentCoefficients();
}

TClapPlugin* TClapPlugin::Create(const THost* Host) noexcept {
  if (Host == nullptr || !IsVersionCompatible(Host->clap_version)) return nullptr;
  try {
    return new TClapPlugin(Host);
  } catch (...) {
    return nullptr;
  }
}

bool TClapPlugin::Init() noexcept {
  if (FInitialized) return true;
  // Host extensions are asked for from here on, never in the factory.
  if (FHost->get_extension != nullptr) {
    FHostParams = static_cast<const THostParams*>(FHost->get_extension(FHost, kExtParams));
  }
  FInitialized = true;
  return true;
}

void TClapPlugin::Destroy() noexcept {
  // The editor first: a drag under way ends, its pumps are given back.
  if (FEditor != nullptr) {
    if (const TEditorHooks* hooks = EditorHooks()) hooks->InstanceGoes(*this);
    FEditor = nullptr;
  }
  Deactivate();
  delete this;
}

void TClapPlugin::OnMainThread() noexcept {
  if (FEditor == nullptr) return;
  if (const TEditorHooks* hooks = EditorHooks()) hooks->OnMainThread(*this);
}

bool TClapPlugin::Activate(double SampleRate) noexcept {
  if (!FInitialized || Active()) return false;
  // The VST 2 build hears its rate as a float; so does this one.
  const auto rate = static_cast<double>(static_cast<float>(SampleRate));
  if (!(rate >= TGrimliftCore::kMinSampleRate && rate <= TGrimliftCore::kMaxSampleRate)) return false;
  try {
    FCore.SetSampleRate(rate);
  } catch (...) {
    return false;
  }
  // Still the only thread: the chain starts afresh from the current sets.
  FCore.TakeCurrentCoefficients();
  FCore.ResetStates();
  FActive.store(true, std::memory_order_release);
  return true;
}

void TClapPlugin::Deactivate() noexcept {
  if (!Active()) return;
  FProcessing.store(false, std::memory_order_release);
  FActive.store(false, std::memory_order_release);
  // The main thread applies again: what it set meanwhile goes in now.
  TakeMainThreadChanges();
}

bool TClapPlugin::StartProcessing() noexcept {
  if (!Active()) return false;
  FProcessing.store(true, std::memory_order_release);
  return true;
}

void TClapPlugin::StopProcessing() noexcept { FProcessing.store(false, std::memory_order_release); }

void TClapPlugin::Reset() noexcept { FCore.ResetStates(); }

const void* TClapPlugin::Extension(const char* Id) const noexcept {
  if (Id == nullptr) return nullptr;
  if (std::strcmp(Id, kExtAudioPorts) == 0) return &kAudioPortsExtension;
  if (std::strcmp(Id, kExtParams) == 0) return &kParamsExtension;
  if (std::strcmp(Id, kExtState) == 0) return &kStateExtension;
  if (std::strcmp(Id, kExtLatency) == 0) return &kLatencyExtension;
  // The editor (kExtGui, with kExtTimerSupport and kExtPosixFdSupport to
  // pump it on Linux), where the binary carries it.
  const TEditorHooks* hooks = EditorHooks();
  return hooks != nullptr ? hooks->Extension(Id) : nullptr;
}

}  // namespace grimlift::clap
