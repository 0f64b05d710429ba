#pragma once
// TProcessor: the audio half of the plug-in, the component and audio
// processor a host creates from the processor class. It holds the core,
// the five normalised parameter values (the state) and the bus
// arrangements.
//
// Threads: process() runs on the audio thread and never locks, allocates
// or waits; setProcessing() may come from either thread; everything else
// comes from the host's user-interface thread. The audio thread alone
// applies values to the core while the processor is active; the other
// threads store values (setState, a message from the controller) and count
// the writes, and the next process() call applies what changed at its
// first sample.
#include <array>
#include <atomic>

#include "core/GrimliftCore.h"
#include "formats/vst3/Parameters.h"
#include "formats/vst3/RefCount.h"
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

class TProcessor final : public IComponent,
                         public IAudioProcessor,
                         public IProcessContextRequirements,
                         public IConnectionPoint {
 public:
  // A new processor answering Iid, holding one reference for the caller.
  static tresult Create(const uint8* Iid, void** Object) noexcept;
  template <class T>
  friend tresult CreateInstance(const uint8* Iid, void** Object) noexcept;

  // FUnknown
  tresult queryInterface(const uint8* Iid, void** Object) noexcept override;
  uint32 addRef() noexcept override { return FRefs.AddRef(); }
  uint32 release() noexcept override;

  // IPluginBase
  tresult initialize(FUnknown* Context) noexcept override;
  tresult terminate() noexcept override;

  // IComponent
  tresult getControllerClassId(uint8* ClassId) noexcept override;
  tresult setIoMode(IoMode Mode) noexcept override;
  int32 getBusCount(MediaType Type, BusDirection Dir) noexcept override;
  tresult getBusInfo(MediaType Type, BusDirection Dir, int32 Index, BusInfo* Bus) noexcept override;
  tresult getRoutingInfo(RoutingInfo* In, RoutingInfo* Out) noexcept override;
  tresult activateBus(MediaType Type, BusDirection Dir, int32 Index, TBool State) noexcept override;
  tresult setActive(TBool State) noexcept override;
  tresult setState(IBStream* State) noexcept override;
  tresult getState(IBStream* State) noexcept override;

  // IAudioProcessor
  tresult setBusArrangements(SpeakerArrangement* Inputs, int32 InputCount, SpeakerArrangement* Outputs,
                             int32 OutputCount) noexcept override;
  tresult getBusArrangement(BusDirection Dir, int32 Index, SpeakerArrangement* Arrangement) noexcept override;
  tresult canProcessSampleSize(int32 SymbolicSampleSize) noexcept override;
  uint32 getLatencySamples() noexcept override { return 0; }
  tresult setupProcessing(ProcessSetup* Setup) noexcept override;
  tresult setProcessing(TBool State) noexcept override;
  tresult process(ProcessData* Data) noexcept override;
  // No tail reported, as the other formats report none (the filters' ring
  // after the input stops is not counted).
  uint32 getTailSamples() noexcept override { return kNoTail; }

  // IProcessContextRequirements: no transport data is needed.
  uint32 getProcessContextRequirements() noexcept override { return 0; }

  // IConnectionPoint: takes the controller's value messages (ValueMessage.h).
  tresult connect(IConnectionPoint* Other) noexcept override;
  tresult disconnect(IConnectionPoint* Other) noexcept override;
  tresult notify(IMessage* Message) noexcept override;

 private:
  template <typename TSample>
  struct TChannels;
  struct TQueueCursor;

  TProcessor() noexcept;
  ~TProcessor() = default;

  // The core set up for the current rate and values (setActive).
  bool StartCore() noexcept;
  template <typename TSample>
  tresult ProcessAs(ProcessData& Data, bool WithAudio) noexcept;
  // The block split at each parameter change's sample (ProcessorProcess.cpp).
  template <typename TSample>
  void RunSampleAccurate(IParameterChanges* Changes, int32 Frames, const TChannels<TSample>* Audio) noexcept;
  // A value from the host's changes: kept, and applied to the core.
  void ApplyValue(int Index, double Normalized) noexcept;
  // The values the other threads stored since the last look, applied.
  void ApplyStoredValues() noexcept;
  // While inactive: the last value of each change kept, the core untouched.
  void KeepChanges(IParameterChanges* Changes) noexcept;
  void StoreValues(const TNormalizedValues& Values) noexcept;

  TRefCount FRefs;
  bool FInitialized = false;
  std::atomic<bool> FActive{false};
  std::atomic<bool> FProcessing{false};

  // The setup (user-interface thread, while inactive).
  double FSampleRate = 44100.0;
  SpeakerArrangement FInputArrangement = kArrStereo;
  SpeakerArrangement FOutputArrangement = kArrStereo;

  // The parameters' normalised values: what getState saves.
  std::array<std::atomic<double>, kParameterCount> FValues;
  // Counts the stores of the other threads, so that a block looks at the
  // values only after one.
  std::atomic<uint32> FStores{0};

  // The audio thread's, while active: the stores seen, the values in units
  // that the core runs with.
  uint32 FStoresSeen = 0;
  std::array<float, kParameterCount> FApplied{};

  TGrimliftCore FCore;
};

}  // namespace grimlift::vst3
