#pragma once
// A minimal host for the tests: loads the built plug-in (Grimlift.so, on
// Windows Grimlift.dll) through the tools' loader, calls its exported entry
// point with a callback that records every call the plug-in makes, and
// wraps one instance's record.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "formats/vst2/Vst2Interface.h"
#include "tools/loader/LoadedLibrary.h"

namespace plugin_test {

struct THostCall {
  const vst2::AEffect* Effect;
  std::int32_t Opcode;
  std::int32_t Index;
  std::intptr_t Value;
  float Opt;
};

// What the host answers and what it has been asked. Shared by all instances
// of a test; guarded because the plug-in may call back from any thread.
class TRecordingHost {
 public:
  static TRecordingHost& Instance() {
    static TRecordingHost host;
    return host;
  }
  static std::intptr_t Callback(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                                std::intptr_t Value, void* Ptr, float Opt) {
    TRecordingHost& host = Instance();
    const std::lock_guard<std::mutex> lock(host.FMutex);
    host.FCalls.push_back({Effect, Opcode, Index, Value, Opt});
    if (Opcode == vst2::audioMasterVersion) return host.FVersionAnswer;
    if (Opcode == vst2::audioMasterGetProductString && Ptr != nullptr) {
      host.FProductBufferWasZeroed = static_cast<const char*>(Ptr)[0] == 0 &&
                                     static_cast<const char*>(Ptr)[255] == 0;
    }
    return 0;
  }
  void Reset(std::intptr_t VersionAnswer = 2400) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FCalls.clear();
    FVersionAnswer = VersionAnswer;
  }
  std::vector<THostCall> Calls() {
    const std::lock_guard<std::mutex> lock(FMutex);
    return FCalls;
  }
  std::vector<THostCall> CallsWith(std::int32_t Opcode) {
    std::vector<THostCall> result;
    for (const THostCall& call : Calls()) {
      if (call.Opcode == Opcode) result.push_back(call);
    }
    return result;
  }
  void ClearCalls() {
    const std::lock_guard<std::mutex> lock(FMutex);
    FCalls.clear();
  }
  bool ProductBufferWasZeroed() const { return FProductBufferWasZeroed; }

 private:
  std::mutex FMutex;
  std::vector<THostCall> FCalls;
  std::intptr_t FVersionAnswer = 2400;
  bool FProductBufferWasZeroed = false;
};

// The plug-in library, loaded once per test process.
class TPluginLibrary {
 public:
  static TPluginLibrary& Instance() {
    static TPluginLibrary library;
    return library;
  }
  vst2::EntryProc Entry() const { return FEntry; }
  vst2::EntryProc MainEntry() const { return FMain; }
  const std::string& Error() const { return FLibrary.Error(); }

 private:
  // Unloaded at exit, as a host unloads it; the leak check then also
  // covers what the library gives back when it goes.
  TPluginLibrary() : FLibrary(GRIMLIFT_PLUGIN_PATH) {
    FEntry = FLibrary.Function<vst2::EntryProc>("VSTPluginMain");
    FMain = FLibrary.Function<vst2::EntryProc>("main");
  }
  loader::TLoadedLibrary FLibrary;
  vst2::EntryProc FEntry = nullptr;
  vst2::EntryProc FMain = nullptr;
};

// One instance as a host holds it; closed when the wrapper goes.
class TInstance {
 public:
  explicit TInstance(vst2::HostCallback Callback = &TRecordingHost::Callback) {
    FEffect = TPluginLibrary::Instance().Entry()(Callback);
  }
  ~TInstance() { Close(); }
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  vst2::AEffect* Effect() const { return FEffect; }
  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                         void* Ptr = nullptr, float Opt = 0.0f) const {
    return FEffect->dispatcher(FEffect, Opcode, Index, Value, Ptr, Opt);
  }
  void Set(std::int32_t Index, float Value) const { FEffect->setParameter(FEffect, Index, Value); }
  float Get(std::int32_t Index) const { return FEffect->getParameter(FEffect, Index); }
  std::string Text(std::int32_t Opcode, std::int32_t Index) const {
    char buffer[64] = {};
    Dispatch(Opcode, Index, 0, buffer);
    return buffer;
  }
  void Open() const { Dispatch(vst2::effOpen); }
  std::intptr_t Close() {
    if (FEffect == nullptr) return -1;
    const std::intptr_t answer = Dispatch(vst2::effClose);
    FEffect = nullptr;
    return answer;
  }

 private:
  vst2::AEffect* FEffect = nullptr;
};

}  // namespace plugin_test
