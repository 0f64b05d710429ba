#include "formats/vst2/VstEntries.h"

#include "formats/common/DenormalGuard.h"
#include "formats/common/EntryFpGuard.h"
#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstModule.h"
#include "formats/vst2/VstModuleRegistry.h"
#include "formats/vst2/VstTestHooks.h"

namespace vst2binding {
namespace {

// As it goes, finishes the modules whose last call ended where it could not
// (TVSTModule::FinishSetAside), when its entry never runs on an audio thread.
struct TFinishSetAside {
  bool Active = true;
  ~TFinishSetAside() {
    if (Active) TVSTModule::FinishSetAside();
  }
};

// The dispatcher calls a host makes only from its other threads (opening,
// setting up, the editor's, texts, chunks), which may therefore close and
// destroy a module and free an editor. Every other opcode may come from an
// audio thread, and so may effEditIdle off the editor's own thread.
bool NeverOnAudioThread(std::int32_t Opcode) noexcept {
  using namespace vst2;
  switch (Opcode) {
    case effOpen: case effClose: case effSetProgramName: case effGetProgramName:
    case effSetSampleRate: case effSetBlockSize: case effMainsChanged: case effEditGetRect:
    case effEditOpen: case effEditClose: case effGetChunk: case effSetChunk:
    case effGetProgramNameIndexed: case effSetBlockSizeAndSampleRate: case effGetEffectName:
    case effGetVendorString: case effGetProductString: case effCanDo:
      return true;
    default:
      return false;
  }
}

std::intptr_t Dispatcher(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                         std::intptr_t Value, void* Ptr, float Opt) {
  const fpu::TEntryFpGuard fp;
  TFinishSetAside finish;  // after the frame has ended
  TVstCallFrame frame(Effect, &fp);
  TVSTModule* module = frame.Module();
  finish.Active = NeverOnAudioThread(Opcode) ||
                  (Opcode == vst2::effEditIdle && module != nullptr && module->CallerOwnsEditor());
  if (!finish.Active) frame.MayRunOnAudioThread();
  if (module == nullptr) return 0;
  if (Opcode == vst2::effClose) {
    module->RequestClose();
    return frame.Leave() ? 1 : 0;
  }
  try {
    const std::intptr_t answer = module->Dispatch(Opcode, Index, Value, Ptr, Opt);
    testhooks::Reach(testhooks::TPoint::DispatchReturned);
    return answer;
  } catch (...) {
    return 0;
  }
}

void SetParameter(vst2::AEffect* Effect, std::int32_t Index, float Value) {
  const fpu::TEntryFpGuard fp;
  // The editor's refresh may make a callback, inside which the host may call
  // again. Hosts automate from their audio threads too.
  TVstCallFrame frame(Effect, &fp);
  frame.MayRunOnAudioThread();
  if (TVSTModule* module = frame.Module()) {
    try {
      module->HostSetParameter(Index, Value);
    } catch (...) {
    }
  }
}

float GetParameter(vst2::AEffect* Effect, std::int32_t Index) {
  const fpu::TEntryFpGuard fp;
  const TVstAudioCall call(Effect, TAudioEntry::ParameterRead);
  if (TVSTModule* module = call.Module()) {
    try {
      return module->HostGetParameter(Index);
    } catch (...) {
    }
  }
  return 0.0f;
}

// The audio entries set the floating-point mode before they claim the
// module: the claim does no floating-point work, and the mode write then
// runs alongside the claim's atomic step instead of after it.
void ProcessReplacing(vst2::AEffect* Effect, float** Inputs, float** Outputs, std::int32_t Frames) {
  const fpu::TDenormalGuard guard;
  const TVstAudioCall call(Effect);
  if (TVSTModule* module = call.Module()) module->ProcessReplacing32(Inputs, Outputs, Frames);
}

void ProcessDoubleReplacing(vst2::AEffect* Effect, double** Inputs, double** Outputs,
                            std::int32_t Frames) {
  const fpu::TDenormalGuard guard;
  const TVstAudioCall call(Effect);
  if (TVSTModule* module = call.Module()) module->ProcessReplacing64(Inputs, Outputs, Frames);
}

void ProcessAccumulating(vst2::AEffect* Effect, float** Inputs, float** Outputs,
                         std::int32_t Frames) {
  const fpu::TDenormalGuard guard;
  const TVstAudioCall call(Effect);
  if (TVSTModule* module = call.Module()) module->ProcessAccumulating(Inputs, Outputs, Frames);
}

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
  __atomic_store_n(&Effect.dispatcher, &ClosedDispatcher, __ATOMIC_RELEASE);
  __atomic_store_n(&Effect.setParameter, &ClosedSetParameter, __ATOMIC_RELEASE);
  __atomic_store_n(&Effect.getParameter, &ClosedGetParameter, __ATOMIC_RELEASE);
  __atomic_store_n(&Effect.process, &ClosedProcess, __ATOMIC_RELEASE);
  __atomic_store_n(&Effect.processReplacing, &ClosedProcess, __ATOMIC_RELEASE);
  __atomic_store_n(&Effect.processDoubleReplacing, &ClosedProcessDouble, __ATOMIC_RELEASE);
}

vst2::AEffect* CreateVstEffect(vst2::HostCallback AudioMaster, TModuleFactory Factory) noexcept {
  const fpu::TEntryFpGuard fp;  // the filters are designed during creation
  const TFinishSetAside finish;
  TVSTModule* module = nullptr;
  try {
    if (Factory == nullptr || !TVstCallFrame::Available()) return nullptr;
    module = Factory();
    if (module == nullptr) return nullptr;
    module->Create();
    // Found from its record before the host first hears of it: the host may
    // call the record from inside the version query already.
    module->Register();
  } catch (...) {
    delete module;
    return nullptr;
  }
  TVstCallFrame frame(*module, &fp);
  bool connected = true;
  try {
    module->ConnectHost(AudioMaster);
  } catch (...) {
    connected = false;
  }
  // The host closed the record from inside a callback, or the connection
  // failed: the host does not get it, and the module is closed and
  // destroyed as the last call into it ends.
  if (module->CloseRequested() || !connected) {
    module->RequestClose();
    frame.Leave();
    return nullptr;
  }
  vst2::AEffect* effect = module->Effect();
  frame.Leave();
  return effect;
}

}  // namespace vst2binding
