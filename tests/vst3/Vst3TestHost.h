#pragma once
// A small VST 3 host for the tests, written from the project's own
// declarations (formats/vst3/Vst3Abi.h): it loads the bundle's binary as a
// host does (dlopen and ModuleEntry on Linux, LoadLibrary and InitDll on
// Windows), provides the host objects a plug-in talks to (host application
// with messages, component handler, streams, parameter changes), each with
// a reference count the tests can read, and holds one plug-in instance the
// way a host holds it: processor and controller, initialised and connected.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/vst3/Vst3Abi.h"
#include "tools/loader/LoadedLibrary.h"

namespace vst3_test {

using namespace grimlift::vst3;

// ---------------------------------------------------------------------------
// The module

class TModule {
 public:
  // The bundle binary the build made, loaded once per test process.
  static TModule& Instance();

  explicit TModule(const std::string& Path);
  ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  // Null when loading failed (Error() says why).
  IPluginFactory* Factory() const { return FFactory; }
  const std::string& Error() const { return FError; }
  void* Symbol(const char* Name) const;

 private:
  loader::TLoadedLibrary FLibrary;
  IPluginFactory* FFactory = nullptr;
  std::string FError;
};

// ---------------------------------------------------------------------------
// Host objects. Each counts its references (starting at 1, the test's own)
// and answers queryInterface for FUnknown and its interface.

template <class I>
class THostObject : public I {
 public:
  THostObject() = default;
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  tresult queryInterface(const uint8* Iid, void** Object) noexcept override {
    if (Object == nullptr) return kInvalidArgument;
    if (FUnknown::iid.matches(Iid) || I::iid.matches(Iid)) {
      addRef();
      *Object = static_cast<I*>(this);
      return kResultOk;
    }
    *Object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() noexcept override { return ++FCount; }
  // The test owns the object: a count that reaches 0 is a plug-in that
  // released more than it counted, which the tests look for.
  uint32 release() noexcept override { return --FCount; }
  uint32 Count() const { return FCount.load(); }

 protected:
  ~THostObject() = default;

 private:
  std::atomic<uint32> FCount{1};
};

// A stream over bytes in memory; MaxPerCall > 0 makes every call move at
// most that many bytes.
class TMemoryStream final : public THostObject<IBStream> {
 public:
  explicit TMemoryStream(std::vector<uint8> Bytes = {}, int32 MaxPerCall = 0)
      : FBytes(std::move(Bytes)), FMaxPerCall(MaxPerCall) {}
  tresult read(void* Buffer, int32 Size, int32* Read) noexcept override;
  tresult write(void* Buffer, int32 Size, int32* Written) noexcept override;
  tresult seek(int64 Position, int32 Mode, int64* Result) noexcept override;
  tresult tell(int64* Position) noexcept override;
  const std::vector<uint8>& Bytes() const { return FBytes; }
  int64 Position() const { return FPosition; }
  int Calls() const { return FCalls; }

 private:
  std::vector<uint8> FBytes;
  int32 FMaxPerCall;
  int64 FPosition = 0;
  int FCalls = 0;
};

class TParamValueQueue final : public THostObject<IParamValueQueue> {
 public:
  explicit TParamValueQueue(ParamID Id) : FId(Id) {}
  ParamID getParameterId() noexcept override { return FId; }
  int32 getPointCount() noexcept override { return static_cast<int32>(FPoints.size()); }
  tresult getPoint(int32 Index, int32* Offset, double* Value) noexcept override;
  tresult addPoint(int32 Offset, double Value, int32* Index) noexcept override;

 private:
  ParamID FId;
  std::vector<std::pair<int32, double>> FPoints;
};

class TParameterChanges final : public THostObject<IParameterChanges> {
 public:
  TParameterChanges() = default;
  ~TParameterChanges();
  // A point of parameter Id at Offset (a queue per id, in order of first use).
  void Add(ParamID Id, int32 Offset, double Value);
  int32 getParameterCount() noexcept override { return static_cast<int32>(FQueues.size()); }
  IParamValueQueue* getParameterData(int32 Index) noexcept override;
  IParamValueQueue* addParameterData(const ParamID* Id, int32* Index) noexcept override;

 private:
  std::vector<TParamValueQueue*> FQueues;
};

// Records what the controller tells the host, as "begin 2", "perform 2 0.5",
// "end 2", "restart 4"; OnCall (when set) hears each call as it is recorded.
class TComponentHandler final : public THostObject<IComponentHandler> {
 public:
  tresult beginEdit(ParamID Id) noexcept override;
  tresult performEdit(ParamID Id, ParamValue Value) noexcept override;
  tresult endEdit(ParamID Id) noexcept override;
  tresult restartComponent(int32 Flags) noexcept override;
  std::vector<std::string> Calls;
  std::function<void(const std::string& Call)> OnCall;

 private:
  void Record(std::string Call);
};

class TAttributeList final : public THostObject<IAttributeList> {
 public:
  tresult setInt(AttrID Id, int64 Value) noexcept override;
  tresult getInt(AttrID Id, int64* Value) noexcept override;
  tresult setFloat(AttrID Id, double Value) noexcept override;
  tresult getFloat(AttrID Id, double* Value) noexcept override;
  tresult setString(AttrID, const TChar*) noexcept override { return kNotImplemented; }
  tresult getString(AttrID, TChar*, uint32) noexcept override { return kNotImplemented; }
  tresult setBinary(AttrID, const void*, uint32) noexcept override { return kNotImplemented; }
  tresult getBinary(AttrID, const void**, uint32*) noexcept override { return kNotImplemented; }

 private:
  std::vector<std::pair<std::string, int64>> FInts;
  std::vector<std::pair<std::string, double>> FFloats;
};

// A message the host application makes for a plug-in; freed at its last release.
class TMessage final : public IMessage {
 public:
  static std::atomic<int> Alive;
  TMessage() { ++Alive; }
  tresult queryInterface(const uint8* Iid, void** Object) noexcept override;
  uint32 addRef() noexcept override { return ++FCount; }
  uint32 release() noexcept override;
  FIDString getMessageID() noexcept override { return FId.c_str(); }
  void setMessageID(FIDString Id) noexcept override { FId = Id != nullptr ? Id : ""; }
  IAttributeList* getAttributes() noexcept override { return &FAttributes; }

 private:
  ~TMessage() { --Alive; }
  std::atomic<uint32> FCount{1};
  std::string FId;
  TAttributeList FAttributes;
};

class THostApplication final : public THostObject<IHostApplication> {
 public:
  tresult getName(char16* Name) noexcept override;
  tresult createInstance(uint8* ClassId, uint8* Iid, void** Object) noexcept override;
};

// ---------------------------------------------------------------------------
// One plug-in instance

// The controller's text of a normalised parameter value ("(none)" when it has none).
std::string ParameterText(IEditController& Controller, ParamID Id, double Normalized);

class TPlugin {
 public:
  // Creates processor and controller from Factory (by default the loaded
  // module's), initialises both, connects them (unless told not to), gives
  // the controller the handler and the processor's state.
  explicit TPlugin(bool Connect = true, IPluginFactory* Factory = nullptr);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  // setupProcessing, buses on, setActive(1), setProcessing(1).
  void Start(double SampleRate, int32 SampleSize = kSample32, int32 MaxBlock = 4096);
  void Stop();  // setProcessing(0), setActive(0)

  // One process call with these buffers (null: none) and changes.
  template <typename TSample>
  tresult Process(TSample** Inputs, TSample** Outputs, int32 Frames, IParameterChanges* Changes = nullptr,
                  int32 InputChannels = 2);
  // A call without audio that only delivers changes.
  tresult Flush(IParameterChanges& Changes);

  std::vector<uint8> SaveState();
  tresult LoadState(const std::vector<uint8>& Bytes, int32 MaxPerCall = 0);

  IComponent* Component = nullptr;
  IAudioProcessor* Processor = nullptr;
  IEditController* Controller = nullptr;
  THostApplication Host;
  TComponentHandler Handler;
  int32 SampleSize = kSample32;

 private:
  IConnectionPoint* FProcessorPoint = nullptr;
  IConnectionPoint* FControllerPoint = nullptr;
};

// ---------------------------------------------------------------------------
// Rendering

template <typename TSample>
struct TStereo {
  std::vector<TSample> Left, Right;
  std::size_t Frames() const { return Left.size(); }
};

// A parameter change at a frame of the whole render, normalised.
struct TChange {
  int32 Frame;
  int Parameter;
  double Value;
};

// Runs Input through the plug-in in blocks of Block frames; each change is
// sent as one point in the block that holds its frame, at its offset there.
// InPlace: the outputs are the input buffers.
template <typename TSample>
TStereo<TSample> Render(TPlugin& Plugin, const TStereo<TSample>& Input, int32 Block,
                        const std::vector<TChange>& Changes, bool InPlace = false);

}  // namespace vst3_test
