/*
 * Loads a VST 3 module, creates the first audio-effect class its factory can instantiate, and
 * starts that class as a running audio processor. The constructor goes in a fixed order: enter the
 * module, get the factory, create the component, query its processor interface, initialize,
 * activate buses, set up processing, activate, then start processing. The destructor stops,
 * terminates and releases in roughly the reverse order. SetParameter delivers a single parameter
 * value through a process call that carries zero samples and no buses, using a copy of the
 * prepared FData template.
 */
#include <cstring>
#include <stdexcept>

#include "tools/bench/FormatBenchHosts.h"

namespace bench {

using namespace grimlift::vst3;

namespace {

// One point of one parameter, for a call without audio.
class TOnePoint final : public IParamValueQueue, public IParameterChanges {
 public:
  // Serves as both the change list and its only queue, so getParameterData(0) returns this object;
  // reference counts are fixed at 1 because SetParameter keeps it on the stack.
  TOnePoint(ParamID Id, double Value) : FId(Id), FValue(Value) {}
  tresult queryInterface(const uint8*, void** Object) noexcept override {
    if (Object != nullptr) *Object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() noexcept override { return 1; }
  uint32 release() noexcept override { return 1; }
  ParamID getParameterId() noexcept override { return FId; }
  int32 getPointCount() noexcept override { return 1; }
  // The single point sits at sample offset 0; any index other than 0, or a null out-pointer, gives
  // kInvalidArgument.
  tresult getPoint(int32 Index, int32* Offset, double* Value) noexcept override {
    if (Index != 0 || Offset == nullptr || Value == nullptr) return kInvalidArgument;
    *Offset = 0;
    *Value = FValue;
    return kResultOk;
  }
  // Points and queues cannot be added: addPoint reports kResultFalse and addParameterData returns
  // null.
  tresult addPoint(int32, double, int32*) noexcept override { return kResultFalse; }
  int32 getParameterCount() noexcept override { return 1; }
  IParamValueQueue* getParameterData(int32 Index) noexcept override { return Index == 0 ? this : nullptr; }
  IParamValueQueue* addParameterData(const ParamID*, int32*) noexcept override { return nullptr; }

 private:
  ParamID FId;
  double FValue;
};

}  // namespace

TVst3BenchHost::TVst3BenchHost(const std::string& Path, double SampleRate, bool DoublePrecision) : FLibrary(Path) {
  if (!FLibrary.Loaded()) throw std::runtime_error(FLibrary.Error());
  // Linux: ModuleEntry (required); Windows: InitDll (optional).
#ifdef _WIN32
  const auto init = FLibrary.Function<InitDllProc>(kInitDllName);
  // On Windows a missing InitDll still counts as entered; on other platforms ModuleEntry must
  // exist and return true.
  const bool entered = init == nullptr || init();
#else
  const auto entry = FLibrary.Function<ModuleEntryProc>(kModuleEntryName);
  const bool entered = entry != nullptr && entry(FLibrary.Handle());
#endif
  const auto getFactory = FLibrary.Function<GetPluginFactoryProc>(kGetPluginFactoryName);
  if (!entered || getFactory == nullptr) {
    throw std::runtime_error("no module entry or GetPluginFactory in " + Path);
  }
  FFactory = getFactory();
  if (FFactory == nullptr) throw std::runtime_error("no VST 3 factory in " + Path);
  // The processor: the factory's audio module class.
  for (int32 i = 0; i < FFactory->countClasses() && FComponent == nullptr; ++i) {
    PClassInfo info{};
    if (FFactory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0) {
      continue;
    }
    void* object = nullptr;
    const auto iid = reinterpret_cast<FIDString>(IComponent::iid.data());
    if (FFactory->createInstance(reinterpret_cast<FIDString>(info.cid), iid, &object) == kResultOk) {
      FComponent = static_cast<IComponent*>(object);
    }
  }
  if (FComponent == nullptr) throw std::runtime_error("no VST 3 processor in " + Path);
  void* processor = nullptr;
  if (FComponent->queryInterface(IAudioProcessor::iid.data(), &processor) != kResultOk || processor == nullptr) {
    throw std::runtime_error("the VST 3 component is no audio processor");
  }
  FProcessor = static_cast<IAudioProcessor*>(processor);
  // The destructor calls terminate only when this flag is set.
  FInitialised = FComponent->initialize(nullptr) == kResultOk;
  if (!FInitialised) throw std::runtime_error("the VST 3 processor was not initialised");
  const int32 sampleSize = DoublePrecision ? kSample64 : kSample32;
  // Realtime mode, the chosen sample size, at most 4096 samples per block, and the caller's sample
  // rate.
  ProcessSetup setup{kRealtime, sampleSize, 4096, SampleRate};
  // Only the first audio input and output buses are switched on, and these results are not
  // checked.
  FComponent->activateBus(kAudio, kInput, 0, 1);
  FComponent->activateBus(kAudio, kOutput, 0, 1);
  if (FProcessor->setupProcessing(&setup) != kResultOk || FComponent->setActive(1) != kResultOk ||
      FProcessor->setProcessing(1) != kResultOk) {
    throw std::runtime_error("the VST 3 processor did not start");
  }
  // Template for process calls: one input and one output bus of two channels each; buffers and
  // sample count are not set here.
  FIn.numChannels = FOut.numChannels = 2;
  FData.processMode = kRealtime;
  FData.symbolicSampleSize = sampleSize;
  FData.numInputs = FData.numOutputs = 1;
  FData.inputs = &FIn;
  FData.outputs = &FOut;
}

TVst3BenchHost::~TVst3BenchHost() {
  // Processing is stopped and the component deactivated before terminate and release.
  if (FProcessor != nullptr) {
    FProcessor->setProcessing(0);
    FComponent->setActive(0);
  }
  if (FInitialised) FComponent->terminate();
  if (FProcessor != nullptr) FProcessor->release();
  if (FComponent != nullptr) FComponent->release();
  if (FFactory != nullptr) FFactory->release();
#ifdef _WIN32
  // The module exit function runs only if it exists, after every interface has been released.
  if (const auto exitDll = FLibrary.Function<ExitDllProc>(kExitDllName)) exitDll();
#else
  if (const auto exitModule = FLibrary.Function<ModuleExitProc>(kModuleExitName)) exitModule();
#endif
}

void TVst3BenchHost::SetParameter(std::uint32_t Id, double Normalized) {
  TOnePoint change(Id, Normalized);
  // The template is copied and its audio buses removed, so the call carries only the change, with
  // zero samples; the result of process is ignored.
  ProcessData data = FData;
  data.numSamples = 0;
  data.numInputs = data.numOutputs = 0;
  data.inputs = data.outputs = nullptr;
  data.inputParameterChanges = &change;
  FProcessor->process(&data);
}

}  // namespace bench
