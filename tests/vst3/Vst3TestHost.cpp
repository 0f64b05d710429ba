/*
 * Loads the plug-in binary once per process and builds instances from its factory, with host
 * objects that record what the plug-in asks of the host. TModule opens the library, runs its
 * platform entry function and keeps the factory. TPlugin creates the processor and controller,
 * initialises both against Host, optionally connects them, and hands the processor's initial state
 * to the controller. Start must come before Process or Render; Render splits audio into blocks
 * with per-block parameter changes, while Flush sends changes with no audio. SaveState and
 * LoadState move state through TMemoryStream, which can cap the bytes moved per call.
 */
#include "tests/vst3/Vst3TestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vst3_test {

// ---------------------------------------------------------------------------
// The module

TModule& TModule::Instance() {
  // Built on first use, so every TPlugin without a factory of its own shares this one loaded
  // module.
  static TModule module(GRIMLIFT_VST3_BINARY);
  return module;
}

TModule::TModule(const std::string& Path) : FLibrary(Path) {
  // On any failure the constructor returns early with FError set and no factory fetched; TPlugin
  // reports FError when the factory is null.
  if (!FLibrary.Loaded()) {
    FError = FLibrary.Error();
    return;
  }
#ifdef _WIN32
  // On Windows a missing InitDll is accepted; only an explicit false stops loading.
  if (auto init = FLibrary.Function<InitDllProc>(kInitDllName); init != nullptr && !init()) {
    FError = "InitDll answered false";
    return;
  }
#else
  const auto entry = FLibrary.Function<ModuleEntryProc>(kModuleEntryName);
  // Elsewhere ModuleEntry is required, and it receives the library handle.
  if (entry == nullptr || !entry(FLibrary.Handle())) {
    FError = "no ModuleEntry, or it answered false";
    return;
  }
#endif
  const auto getFactory = FLibrary.Function<GetPluginFactoryProc>(kGetPluginFactoryName);
  FFactory = getFactory != nullptr ? getFactory() : nullptr;
  if (FFactory == nullptr) FError = "no factory";
}

TModule::~TModule() {
  // The factory is released before the module's exit function runs. The exit function runs even
  // when entry or factory lookup failed after the library loaded.
  if (FFactory != nullptr) FFactory->release();
  if (!FLibrary.Loaded()) return;
#ifdef _WIN32
  if (auto exitDll = FLibrary.Function<ExitDllProc>(kExitDllName)) exitDll();
#else
  if (auto exitModule = FLibrary.Function<ModuleExitProc>(kModuleExitName)) exitModule();
#endif
}

void* TModule::Symbol(const char* Name) const { return FLibrary.Symbol(Name); }

// ---------------------------------------------------------------------------
// Host objects

tresult TMemoryStream::read(void* Buffer, int32 Size, int32* Read) noexcept {
  // Every call is counted, including refused and empty ones, so a test can see how many reads a
  // one-byte-per-call stream took.
  ++FCalls;
  // The count is zeroed first, so a failing call never leaves the caller a stale value.
  if (Read != nullptr) *Read = 0;
  if (Buffer == nullptr || Size < 0) return kInvalidArgument;
  // Bytes left are size minus position, which is negative after a seek past the end; n <= 0 then
  // gives kResultFalse. With 10 bytes, position 8, Size 4 and FMaxPerCall 1: min(4, 2) = 2, then
  // 1.
  int64 n = std::min<int64>(Size, static_cast<int64>(FBytes.size()) - FPosition);
  if (FMaxPerCall > 0) n = std::min<int64>(n, FMaxPerCall);
  if (n <= 0) return kResultFalse;
  std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  if (Read != nullptr) *Read = static_cast<int32>(n);
  return kResultOk;
}

tresult TMemoryStream::write(void* Buffer, int32 Size, int32* Written) noexcept {
  ++FCalls;
  if (Written != nullptr) *Written = 0;
  if (Buffer == nullptr || Size < 0) return kInvalidArgument;
  // When FMaxPerCall caps a write it is short, and the caller must loop on *Written. Writing after
  // a seek past the end zero-fills the gap through resize.
  const int32 n = FMaxPerCall > 0 ? std::min(Size, FMaxPerCall) : Size;
  const auto end = static_cast<std::size_t>(FPosition + n);
  if (FBytes.size() < end) FBytes.resize(end);
  std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<std::size_t>(n));
  FPosition += n;
  if (Written != nullptr) *Written = n;
  return kResultOk;
}

tresult TMemoryStream::seek(int64 Position, int32 Mode, int64* Result) noexcept {
  // Any mode other than set or current counts from the end. A position past the end is allowed;
  // only a negative result is refused.
  const int64 base = Mode == kIBSeekSet ? 0 : Mode == kIBSeekCur ? FPosition : static_cast<int64>(FBytes.size());
  if (base + Position < 0) return kInvalidArgument;
  FPosition = base + Position;
  if (Result != nullptr) *Result = FPosition;
  return kResultOk;
}

tresult TMemoryStream::tell(int64* Position) noexcept {
  if (Position == nullptr) return kInvalidArgument;
  *Position = FPosition;
  return kResultOk;
}

tresult TParamValueQueue::getPoint(int32 Index, int32* Offset, double* Value) noexcept {
  if (Index < 0 || Index >= getPointCount() || Offset == nullptr || Value == nullptr) return kInvalidArgument;
  *Offset = FPoints[static_cast<std::size_t>(Index)].first;
  *Value = FPoints[static_cast<std::size_t>(Index)].second;
  return kResultOk;
}

tresult TParamValueQueue::addPoint(int32 Offset, double Value, int32* Index) noexcept {
  // Points are appended in call order and are neither sorted nor checked.
  FPoints.emplace_back(Offset, Value);
  if (Index != nullptr) *Index = getPointCount() - 1;
  return kResultOk;
}

TParameterChanges::~TParameterChanges() {
  // The queues are owned here, so pointers from getParameterData must not outlive this object.
  for (TParamValueQueue* queue : FQueues) delete queue;
}

void TParameterChanges::Add(ParamID Id, int32 Offset, double Value) {
  int32 index = 0;
  // A parameter already present gets its existing queue back, so repeated Add calls gather their
  // points in one queue: Add(3, 0, 0.5) then Add(3, 64, 1.0) gives one queue with two points.
  addParameterData(&Id, &index);
  FQueues[static_cast<std::size_t>(index)]->addPoint(Offset, Value, nullptr);
}

IParamValueQueue* TParameterChanges::getParameterData(int32 Index) noexcept {
  return Index >= 0 && Index < getParameterCount() ? FQueues[static_cast<std::size_t>(Index)] : nullptr;
}

IParamValueQueue* TParameterChanges::addParameterData(const ParamID* Id, int32* Index) noexcept {
  for (std::size_t i = 0; i < FQueues.size(); ++i) {
    if (FQueues[i]->getParameterId() == *Id) {
      if (Index != nullptr) *Index = static_cast<int32>(i);
      return FQueues[i];
    }
  }
  FQueues.push_back(new TParamValueQueue(*Id));
  // A new queue goes last, so its index is count - 1.
  if (Index != nullptr) *Index = getParameterCount() - 1;
  return FQueues.back();
}

void TComponentHandler::Record(std::string Call) {
  Calls.push_back(Call);
  // The call is recorded before OnCall runs, so the callback already sees it in Calls.
  if (OnCall) OnCall(Call);
}

tresult TComponentHandler::beginEdit(ParamID Id) noexcept {
  Record("begin " + std::to_string(Id));
  return kResultOk;
}

tresult TComponentHandler::performEdit(ParamID Id, ParamValue Value) noexcept {
  char text[64];
  // %.17g prints enough digits for a double to read back exactly, so tests can compare values as
  // text, for example "perform 3 0.25".
  std::snprintf(text, sizeof text, "perform %u %.17g", Id, Value);
  Record(text);
  return kResultOk;
}

tresult TComponentHandler::endEdit(ParamID Id) noexcept {
  Record("end " + std::to_string(Id));
  return kResultOk;
}

tresult TComponentHandler::restartComponent(int32 Flags) noexcept {
  Record("restart " + std::to_string(Flags));
  return kResultOk;
}

namespace {

template <class T>
tresult SetAttribute(std::vector<std::pair<std::string, T>>& List, AttrID Id, T Value) {
  // A null id is refused. A repeated id overwrites its value in place and keeps its position; a
  // new id is appended.
  if (Id == nullptr) return kInvalidArgument;
  for (auto& [key, value] : List) {
    if (key == Id) {
      value = Value;
      return kResultOk;
    }
  }
  List.emplace_back(Id, Value);
  return kResultOk;
}

template <class T>
tresult GetAttribute(const std::vector<std::pair<std::string, T>>& List, AttrID Id, T* Value) {
  // A missing key gives kResultFalse and leaves *Value untouched.
  if (Id == nullptr || Value == nullptr) return kInvalidArgument;
  for (const auto& [key, value] : List) {
    if (key == Id) {
      *Value = value;
      return kResultOk;
    }
  }
  return kResultFalse;
}

}  // namespace

// Ints and floats are kept in separate lists, so one id can hold one value of each kind.
tresult TAttributeList::setInt(AttrID Id, int64 Value) noexcept { return SetAttribute(FInts, Id, Value); }
tresult TAttributeList::getInt(AttrID Id, int64* Value) noexcept { return GetAttribute(FInts, Id, Value); }
tresult TAttributeList::setFloat(AttrID Id, double Value) noexcept { return SetAttribute(FFloats, Id, Value); }
tresult TAttributeList::getFloat(AttrID Id, double* Value) noexcept { return GetAttribute(FFloats, Id, Value); }

std::atomic<int> TMessage::Alive{0};

tresult TMessage::queryInterface(const uint8* Iid, void** Object) noexcept {
  if (Object == nullptr) return kInvalidArgument;
  // Only FUnknown and IMessage are answered, each with an added reference.
  if (FUnknown::iid.matches(Iid) || IMessage::iid.matches(Iid)) {
    addRef();
    *Object = static_cast<IMessage*>(this);
    return kResultOk;
  }
  *Object = nullptr;
  return kNoInterface;
}

uint32 TMessage::release() noexcept {
  // The count is taken before deletion, so nothing touches the object once it is gone.
  const uint32 count = --FCount;
  if (count == 0) delete this;
  return count;
}

tresult THostApplication::getName(char16* Name) noexcept {
  const char16 name[] = u"Grimlift test host";
  // The size of the u"" array includes its terminating zero, so the name arrives terminated; Name
  // must hold that many char16.
  std::memcpy(Name, name, sizeof name);
  return kResultOk;
}

tresult THostApplication::createInstance(uint8* ClassId, uint8* Iid, void** Object) noexcept {
  if (Object == nullptr) return kInvalidArgument;
  *Object = nullptr;
  // Only a message is made here, and both the class id and the interface id must be IMessage's
  // iid.
  if (!IMessage::iid.matches(ClassId) || !IMessage::iid.matches(Iid)) return kResultFalse;
  *Object = static_cast<IMessage*>(new TMessage);
  return kResultOk;
}

// ---------------------------------------------------------------------------
// One plug-in instance

std::string ParameterText(IEditController& Controller, ParamID Id, double Normalized) {
  String128 text{};
  if (Controller.getParamStringByValue(Id, Normalized, text) != kResultOk) return "(none)";
  std::string out;
  // Each char16 is narrowed by truncation, which leaves ASCII text as it was.
  for (const char16* c = text; *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

namespace {

template <class I>
I* Query(FUnknown* Object) {
  void* out = nullptr;
  // A found interface carries its own reference, which the caller releases, as the destructor does
  // for Processor.
  if (Object == nullptr || Object->queryInterface(I::iid.data(), &out) != kResultOk) return nullptr;
  return static_cast<I*>(out);
}

void Check(bool Condition, const char* What) {
  // Failures throw, so a test that cannot build its instance stops with this text.
  if (!Condition) throw std::runtime_error(What);
}

}  // namespace

TPlugin::TPlugin(bool Connect, IPluginFactory* Factory) {
  IPluginFactory* factory = Factory != nullptr ? Factory : TModule::Instance().Factory();
  Check(factory != nullptr, TModule::Instance().Error().c_str());
  void* object = nullptr;
  const Uid processorId = MakeUid(0x74C55BB5, 0xD9ACB8E3, 0xA9FDA0D6, 0x18E663DA);
  const Uid controllerId = MakeUid(0x29F054EF, 0x60FEE907, 0x48800DF8, 0x2CD7258E);
  Check(factory->createInstance(reinterpret_cast<FIDString>(processorId.data()),
                                reinterpret_cast<FIDString>(IComponent::iid.data()), &object) == kResultOk,
        "no processor");
  Component = static_cast<IComponent*>(object);
  Processor = Query<IAudioProcessor>(Component);
  Check(Processor != nullptr, "no audio processor");
  Check(Component->initialize(&Host) == kResultOk, "processor not initialised");
  Uid controllerClass{};
  // The processor must name the expected controller class, or no controller is created.
  Check(Component->getControllerClassId(controllerClass.bytes) == kResultOk && controllerClass == controllerId,
        "another controller class");
  Check(factory->createInstance(reinterpret_cast<FIDString>(controllerClass.data()),
                                reinterpret_cast<FIDString>(IEditController::iid.data()), &object) == kResultOk,
        "no controller");
  Controller = static_cast<IEditController*>(object);
  Check(Controller->initialize(&Host) == kResultOk, "controller not initialised");
  if (Connect) {
    FProcessorPoint = Query<IConnectionPoint>(Component);
    FControllerPoint = Query<IConnectionPoint>(Controller);
    Check(FProcessorPoint != nullptr && FControllerPoint != nullptr, "no connection points");
    // Each side connects to the other separately, and the destructor disconnects both before
    // releasing them.
    FProcessorPoint->connect(FControllerPoint);
    FControllerPoint->connect(FProcessorPoint);
  }
  // The handler is set before the controller receives the state, so any host call made while
  // taking the state is recorded.
  Controller->setComponentHandler(&Handler);
  TMemoryStream state;
  Check(Component->getState(&state) == kResultOk, "no state");
  // getState leaves the stream at its end; without this rewind setComponentState would have
  // nothing to read.
  state.seek(0, kIBSeekSet, nullptr);
  Check(Controller->setComponentState(&state) == kResultOk, "state not taken");
}

TPlugin::~TPlugin() {
  // Processing is stopped before disconnection and terminate, even for an instance that never
  // started.
  Stop();
  Controller->setComponentHandler(nullptr);
  if (FProcessorPoint != nullptr) {
    FProcessorPoint->disconnect(FControllerPoint);
    FControllerPoint->disconnect(FProcessorPoint);
    FProcessorPoint->release();
    FControllerPoint->release();
  }
  Component->terminate();
  Controller->terminate();
  Processor->release();
  Component->release();
  Controller->release();
}

void TPlugin::Start(double SampleRate, int32 Size, int32 MaxBlock) {
  // Flush reuses this size, so its changes carry the same symbolic sample size that
  // setupProcessing was given.
  SampleSize = Size;
  Component->activateBus(kAudio, kInput, 0, 1);
  Component->activateBus(kAudio, kOutput, 0, 1);
  // Setup has to precede setActive, which has to precede setProcessing; any refusal throws.
  ProcessSetup setup{kRealtime, Size, MaxBlock, SampleRate};
  Check(Processor->setupProcessing(&setup) == kResultOk, "setup refused");
  Check(Component->setActive(1) == kResultOk, "not activated");
  Check(Processor->setProcessing(1) == kResultOk, "not processing");
}

void TPlugin::Stop() {
  Processor->setProcessing(0);
  Component->setActive(0);
}

template <typename TSample>
tresult TPlugin::Process(TSample** Inputs, TSample** Outputs, int32 Frames, IParameterChanges* Changes,
                         int32 InputChannels) {
  AudioBusBuffers in{};
  AudioBusBuffers out{};
  in.numChannels = InputChannels;
  out.numChannels = 2;
  if constexpr (sizeof(TSample) == sizeof(double)) {
    in.channelBuffers64 = Inputs;
    out.channelBuffers64 = Outputs;
  } else {
    in.channelBuffers32 = Inputs;
    out.channelBuffers32 = Outputs;
  }
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = sizeof(TSample) == sizeof(double) ? kSample64 : kSample32;
  data.numSamples = Frames;
  // Null buffers give a call with no bus in that direction. Outputs are always described as two
  // channels, inputs as InputChannels.
  data.numInputs = Inputs != nullptr ? 1 : 0;
  data.numOutputs = Outputs != nullptr ? 1 : 0;
  data.inputs = Inputs != nullptr ? &in : nullptr;
  data.outputs = Outputs != nullptr ? &out : nullptr;
  data.inputParameterChanges = Changes;
  return Processor->process(&data);
}

template tresult TPlugin::Process<float>(float**, float**, int32, IParameterChanges*, int32);
template tresult TPlugin::Process<double>(double**, double**, int32, IParameterChanges*, int32);

tresult TPlugin::Flush(IParameterChanges& Changes) {
  ProcessData data{};
  // Zero samples and no buses: only parameter changes reach process(), as when a host is not
  // playing.
  data.symbolicSampleSize = SampleSize;
  data.inputParameterChanges = &Changes;
  return Processor->process(&data);
}

std::vector<uint8> TPlugin::SaveState() {
  TMemoryStream stream;
  Check(Component->getState(&stream) == kResultOk, "no state");
  return stream.Bytes();
}

tresult TPlugin::LoadState(const std::vector<uint8>& Bytes, int32 MaxPerCall) {
  TMemoryStream stream(Bytes, MaxPerCall);
  return Component->setState(&stream);
}

// ---------------------------------------------------------------------------
// Rendering

template <typename TSample>
TStereo<TSample> Render(TPlugin& Plugin, const TStereo<TSample>& Input, int32 Block,
                        const std::vector<TChange>& Changes, bool InPlace) {
  TStereo<TSample> output = Input;  // in place: the input's copy is overwritten
  if (!InPlace) {
    // Out of place, the output starts filled with -7, so any frame the plug-in leaves unwritten
    // stands out.
    std::fill(output.Left.begin(), output.Left.end(), TSample{-7});
    std::fill(output.Right.begin(), output.Right.end(), TSample{-7});
  }
  TStereo<TSample> input = Input;
  // In place, input and output point at the same memory, so the plug-in reads what it overwrites.
  TStereo<TSample>& source = InPlace ? output : input;
  const auto frames = static_cast<int32>(Input.Frames());
  for (int32 start = 0; start < frames; start += Block) {
    // The last block may be shorter: 300 frames in blocks of 128 give 128, 128 and 44.
    const int32 n = std::min(Block, frames - start);
    TParameterChanges changes;
    for (const TChange& c : Changes) {
      // A change is sent with the block that holds its frame, at an offset within that block:
      // frame 200 with blocks of 128 goes to the second block at offset 72.
      if (c.Frame >= start && c.Frame < start + n) changes.Add(static_cast<ParamID>(c.Parameter), c.Frame - start, c.Value);
    }
    TSample* in[2] = {source.Left.data() + start, source.Right.data() + start};
    TSample* out[2] = {output.Left.data() + start, output.Right.data() + start};
    Check(Plugin.Process<TSample>(in, out, n, &changes) == kResultOk, "process failed");
  }
  return output;
}

template TStereo<float> Render(TPlugin&, const TStereo<float>&, int32, const std::vector<TChange>&, bool);
template TStereo<double> Render(TPlugin&, const TStereo<double>&, int32, const std::vector<TChange>&, bool);

}  // namespace vst3_test
