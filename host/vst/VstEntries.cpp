/*
 * The host calls the module through these entries in its record. Each live entry finds the module
 * only by the registry look-up and answers 0 or nothing for a record it does not know. The
 * dispatcher, the parameter entries and creation run under round-to-nearest. The dispatcher, the
 * parameter write and creation also open a call frame; the audio entries do neither.
 */
#include "host/vst/VstEntries.h"

#include "host/vst/DenormalGuard.h"
#include "host/vst/RoundingGuard.h"
#include "host/vst/VstCallFrame.h"
#include "host/vst/VstModule.h"
#include "host/vst/VstModuleRegistry.h"

namespace vsthost {
namespace {

std::intptr_t Dispatcher(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                         std::intptr_t Value, void* Ptr, float Opt) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return 0;
  // Made before the frame, so it is undone after it: the close and delete that the frame's end may
  // run still see round-to-nearest.
  const TRoundingGuard rounding;
  TVstCallFrame frame(*module);
  if (Opcode == vst2::effClose) {
    module->RequestClose();
    // RequestClose hides the record at once. Leave closes and deletes the module only in the
    // outermost call; otherwise an outer frame does it later and the host still gets 1.
    return frame.Leave() ? 1 : 0;
  }
  try {
    return module->Dispatch(Opcode, Index, Value, Ptr, Opt);
  } catch (...) {
    return 0;
  }
}

void SetParameter(vst2::AEffect* Effect, std::int32_t Index, float Value) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return;
  const TRoundingGuard rounding;
  // The editor's refresh may make a callback, inside which the host may call again.
  const TVstCallFrame frame(*module);
  try {
    module->HostSetParameter(Index, Value);
  } catch (...) {
  }
}

// Opens no call frame, unlike the write; an unknown record or an exception reads as 0.
float GetParameter(vst2::AEffect* Effect, std::int32_t Index) {
  try {
    if (TVSTModule* module = TVSTModule::FromEffect(Effect)) {
      const TRoundingGuard rounding;
      return module->HostGetParameter(Index);
    }
  } catch (...) {
  }
  return 0.0f;
}

void ProcessReplacing(vst2::AEffect* Effect, float** Inputs, float** Outputs, std::int32_t Frames) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return;
  // The audio entries open no frame and set no rounding mode.
  const TDenormalGuard guard;
  module->ProcessReplacing32(Inputs, Outputs, Frames);
}

void ProcessDoubleReplacing(vst2::AEffect* Effect, double** Inputs, double** Outputs,
                            std::int32_t Frames) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return;
  const TDenormalGuard guard;
  module->ProcessReplacing64(Inputs, Outputs, Frames);
}

void ProcessAccumulating(vst2::AEffect* Effect, float** Inputs, float** Outputs,
                         std::int32_t Frames) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return;
  const TDenormalGuard guard;
  module->ProcessAccumulating(Inputs, Outputs, Frames);
}

// Installed once the host has closed the record: later calls get 0 or nothing. The
// single-precision no-op serves both process and processReplacing.
std::intptr_t ClosedDispatcher(vst2::AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*,
                               float) {
  return 0;
}
void ClosedSetParameter(vst2::AEffect*, std::int32_t, float) {}
float ClosedGetParameter(vst2::AEffect*, std::int32_t) { return 0.0f; }
void ClosedProcess(vst2::AEffect*, float**, float**, std::int32_t) {}
void ClosedProcessDouble(vst2::AEffect*, double**, double**, std::int32_t) {}

}  // namespace

void InstallHostEntries(vst2::AEffect& Effect) noexcept {
  Effect.dispatcher = &Dispatcher;
  Effect.setParameter = &SetParameter;
  Effect.getParameter = &GetParameter;
  Effect.process = &ProcessAccumulating;
  Effect.processReplacing = &ProcessReplacing;
  Effect.processDoubleReplacing = &ProcessDoubleReplacing;
}

void InstallClosedEntries(vst2::AEffect& Effect) noexcept {
  Effect.dispatcher = &ClosedDispatcher;
  Effect.setParameter = &ClosedSetParameter;
  Effect.getParameter = &ClosedGetParameter;
  Effect.process = &ClosedProcess;
  Effect.processReplacing = &ClosedProcess;
  Effect.processDoubleReplacing = &ClosedProcessDouble;
}

vst2::AEffect* CreateVstEffect(vst2::HostCallback AudioMaster, TModuleFactory Factory) noexcept {
  const TRoundingGuard rounding;  // the filters are designed during creation
  TVSTModule* module = nullptr;
  try {
    if (Factory == nullptr) return nullptr;
    module = Factory();
    if (module == nullptr) return nullptr;
    module->Create();
    // Found from its record before the host first hears of it: the host may
    // call the record from inside the version query already.
    TModuleRegistry::Instance().Add(module);
  } catch (...) {
    // Reached when Create or Add throws; the module is not in the registry then, so deleting it
    // leaves no entry behind.
    delete module;
    return nullptr;
  }
  // ConnectHost makes the version and product queries, during which the host may call in again or
  // even close the record.
  TVstCallFrame frame(*module);
  bool connected = true;
  try {
    module->ConnectHost(AudioMaster);
  } catch (...) {
    connected = false;
  }
  if (module->CloseRequested()) {
    // The host closed the record from inside a callback: it does not get
    // it, and the module is closed and destroyed as the frame ends.
    frame.Leave();
    return nullptr;
  }
  // Removed before the delete so the freed address is never found. Leave comes first because the
  // frame's destructor would otherwise reach the deleted module.
  if (!connected) {
    TModuleRegistry::Instance().Remove(module);
    frame.Leave();
    delete module;
    return nullptr;
  }
  frame.Leave();
  return module->Effect();
}

}  // namespace vsthost
