#include "host/vst/VstEntries.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "host/vst/DenormalGuard.h"
#include "host/vst/VstModule.h"

namespace vsthost {
namespace {

// The modules the library owns: those created and not yet closed.
class TModuleRegistry {
 public:
  ~TModuleRegistry() {
    for (TVSTModule* module : FModules) delete module;
  }
  void Add(TVSTModule* Module) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FModules.push_back(Module);
  }
  void Remove(TVSTModule* Module) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FModules.erase(std::remove(FModules.begin(), FModules.end(), Module), FModules.end());
  }

 private:
  std::mutex FMutex;
  std::vector<TVSTModule*> FModules;
};

TModuleRegistry& Registry() {
  static TModuleRegistry registry;
  return registry;
}

std::intptr_t CloseModule(TVSTModule* Module) noexcept {
  try {
    Module->Close();
    Registry().Remove(Module);
    delete Module;
    return 1;
  } catch (...) {
    return 0;
  }
}

std::intptr_t Dispatcher(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                         std::intptr_t Value, void* Ptr, float Opt) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return 0;
  if (Opcode == vst2::effClose) return CloseModule(module);
  try {
    return module->Dispatch(Opcode, Index, Value, Ptr, Opt);
  } catch (...) {
    return 0;
  }
}

void SetParameter(vst2::AEffect* Effect, std::int32_t Index, float Value) {
  try {
    if (TVSTModule* module = TVSTModule::FromEffect(Effect)) module->HostSetParameter(Index, Value);
  } catch (...) {
  }
}

float GetParameter(vst2::AEffect* Effect, std::int32_t Index) {
  try {
    if (TVSTModule* module = TVSTModule::FromEffect(Effect)) return module->HostGetParameter(Index);
  } catch (...) {
  }
  return 0.0f;
}

void ProcessReplacing(vst2::AEffect* Effect, float** Inputs, float** Outputs, std::int32_t Frames) {
  TVSTModule* module = TVSTModule::FromEffect(Effect);
  if (module == nullptr) return;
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
  try {
    if (Factory == nullptr) return nullptr;
    std::unique_ptr<TVSTModule> module(Factory());
    if (!module) return nullptr;
    module->Create();
    module->ConnectHost(AudioMaster);
    Registry().Add(module.get());
    return module.release()->Effect();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vsthost
