// The VST 3 entries driven as the most hostile host would, within what a
// host can hand over: processor and controller made from the factory, the
// lifecycle calls in any order (initialise twice or never, activate and
// process before setup, terminate while active), setups with any sample
// rate, sample size and block size, process calls with buffers that end at
// an unreadable page (either sample size, in place, missing channels or
// buses, any frame count the buffers hold, no audio at all) and parameter
// changes of any id at any offset with any value, bus arrangements of any
// kind, state saved into and loaded from streams that move any number of
// bytes a call or fail, parameter queries and texts, messages between the
// two halves, interface queries with any id, views asked for by any name,
// and release at any time. It is a finding when the plug-in crashes (or a
// sanitizer reports), or an unbypassed block it says it played without
// parameter changes holds a non-finite sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "formats/vst3/Factory.h"
#include "tests/fuzz/FuzzPick.h"
#include "tests/fuzz/GuardedPage.h"
#include "tests/vst3/Vst3TestHost.h"

namespace {

using namespace grimlift::vst3;
using vst3_test::TComponentHandler;
using vst3_test::THostApplication;
using vst3_test::TMemoryStream;
using vst3_test::TParameterChanges;
using fuzz::PickSample;

// Parameter values: VST 3 hands normalised ones, 0 ... 1, and a little past.
double PickValue(FuzzedDataProvider& d) { return fuzz::PickValue(d, -0.5, 1.5); }

// About one draw in seven takes any 32-bit id; the rest fall on 0 to 4.
ParamID PickId(FuzzedDataProvider& d) {
  return d.ConsumeIntegralInRange(0, 6) == 0 ? d.ConsumeIntegral<ParamID>() : d.ConsumeIntegralInRange<ParamID>(0, 4);
}

// Up to four channels per bus direction, each in a page of its own.
struct TAudio {
  // Channels 0 to 3 are the input side and 4 to 7 the output side, as Fill and Process use them.
  TGuardedPage Pages[8];
  float* F[8] = {};
  double* D[8] = {};
  // This is the frame count of the last Fill, shared by all eight channels.
  int32 Frames = 0;

  template <typename T>
  void Fill(FuzzedDataProvider& d, T** Channels) {
    // The count is bounded by what one page holds of T. With a 4096-byte page that is 1024 floats
    // or 512 doubles.
    Frames = d.ConsumeIntegralInRange<int32>(0, static_cast<int32>(Pages[0].Size() / sizeof(T)));
    for (int c = 0; c < 8; ++c) {
      Channels[c] = reinterpret_cast<T*>(Pages[c].Tail(static_cast<std::size_t>(Frames) * sizeof(T)));
      // Outputs start at 7, a finite value, so Finite only fails on samples the plug-in wrote.
      for (int32 i = 0; i < Frames; ++i) Channels[c][i] = c < 4 ? PickSample<T>(d) : T(7);
    }
    if (d.ConsumeBool())  // in place
      for (int c = 0; c < 4; ++c) Channels[4 + c] = Channels[c];
    // One fill in sixteen drops one of the eight channel pointers, input or output.
    if (d.ConsumeIntegralInRange(0, 15) == 0) Channels[d.ConsumeIntegralInRange(0, 7)] = nullptr;
  }
  template <typename T>
  static bool Finite(T* const* Outputs, int32 Channels, int32 Frames) {
    // Only the first Channels outputs are checked, and a null pointer ends the check of its
    // channel at once.
    for (int c = 0; c < Channels; ++c)
      for (int32 i = 0; Outputs[c] != nullptr && i < Frames; ++i)
        if (!std::isfinite(Outputs[c][i])) return false;
    return true;
  }
};

// The state as the processor writes it: a tag, a version, a count and the
// normalised values; whether the footswitch is down (bypassing) in it.
bool StateSaysBypassed(IComponent& Component) {
  // A failed or short state counts as bypassed, so Process then skips its finiteness check.
  TMemoryStream stream;
  if (Component.getState(&stream) != kResultOk) return true;
  const auto& bytes = stream.Bytes();
  // 12 header bytes and two doubles come first, so the third value starts at byte 28.
  constexpr std::size_t kBypassAt = 12 + 2 * sizeof(double);
  if (bytes.size() < kBypassAt + sizeof(double)) return true;
  double bypass;
  std::memcpy(&bypass, bytes.data() + kBypassAt, sizeof bypass);
  // NaN fails the comparison and so also counts as bypassed.
  return !(bypass < 0.5);
}

struct TFuzzHost {
  IPluginFactory* Factory = grimlift::vst3::Factory();
  THostApplication App;
  TComponentHandler Handler;
  IComponent* Component = nullptr;
  IAudioProcessor* Processor = nullptr;
  IEditController* Controller = nullptr;
  TAudio Audio;
  // This is the sample size of the last setup the processor accepted; Process uses it unless it
  // draws another.
  int32 SampleSize = kSample32;

  // The class of that category, as a host finds it.
  template <class I>
  I* Create(const char* Category) {
    // The first class whose category matches is taken. A missing class or a failed createInstance
    // aborts.
    PClassInfo info{};
    int32 index = 0;
    for (; index < Factory->countClasses(); ++index)
      if (Factory->getClassInfo(index, &info) == kResultOk && std::strcmp(info.category, Category) == 0) break;
    if (index == Factory->countClasses()) std::abort();
    void* object = nullptr;
    if (Factory->createInstance(reinterpret_cast<FIDString>(info.cid), reinterpret_cast<FIDString>(I::iid.data()),
                                &object) != kResultOk ||
        object == nullptr)
      std::abort();
    return static_cast<I*>(object);
  }

  void Make(FuzzedDataProvider& d) {
    Component = Create<IComponent>(kVstAudioEffectClass);
    // The processor is the component's own object, reached through queryInterface, and it holds a
    // reference that Release gives back.
    if (Component->queryInterface(IAudioProcessor::iid.data(), reinterpret_cast<void**>(&Processor)) != kResultOk)
      std::abort();
    Controller = Create<IEditController>(kVstComponentControllerClass);
    // Seven times in eight each half is initialised, and the controller may get a null host
    // context.
    if (d.ConsumeIntegralInRange(0, 7) != 0) Component->initialize(&App);
    if (d.ConsumeIntegralInRange(0, 7) != 0) Controller->initialize(d.ConsumeBool() ? &App : nullptr);
    if (d.ConsumeBool()) Connect(true);
  }

  void Connect(bool On) {
    // Each half is joined to the other both ways. The references queryInterface added are dropped
    // after either step.
    IConnectionPoint *a = nullptr, *b = nullptr;
    Component->queryInterface(IConnectionPoint::iid.data(), reinterpret_cast<void**>(&a));
    Controller->queryInterface(IConnectionPoint::iid.data(), reinterpret_cast<void**>(&b));
    if (a != nullptr && b != nullptr) {
      if (On) {
        a->connect(b);
        b->connect(a);
      } else {
        a->disconnect(b);
        b->disconnect(a);
      }
    }
    if (a != nullptr) a->release();
    if (b != nullptr) b->release();
  }

  void Release() {
    // The halves are disconnected before the three references are released. The nulled Component
    // makes the driver loop call Make next.
    Connect(false);
    Processor->release();
    Component->release();
    Controller->release();
    Component = nullptr;
    Processor = nullptr;
    Controller = nullptr;
  }

  void Setup(FuzzedDataProvider& d) {
    ProcessSetup setup{};
    // The process mode is mostly 0 to 2, and one draw in six is any 32-bit value.
    setup.processMode = d.ConsumeIntegralInRange(0, 5) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 2);
    setup.symbolicSampleSize =
        d.ConsumeIntegralInRange(0, 7) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 1);
    setup.maxSamplesPerBlock = d.ConsumeBool() ? 4096 : d.ConsumeIntegral<int32>();
    setup.sampleRate = d.ConsumeBool() ? 48000.0 : PickValue(d) * 200000.0;
    // A refused setup leaves the earlier SampleSize in place.
    if (Processor->setupProcessing(&setup) == kResultOk) SampleSize = setup.symbolicSampleSize;
  }

  void Process(FuzzedDataProvider& d) {
    // One block in ten uses any 32-bit size. Only kSample64 selects the double buffers; every
    // other value gets floats.
    const int32 size = d.ConsumeIntegralInRange(0, 9) == 0 ? d.ConsumeIntegral<int32>() : SampleSize;
    const bool doubles = size == kSample64;
    if (doubles)
      Audio.Fill(d, Audio.D);
    else
      Audio.Fill(d, Audio.F);
    AudioBusBuffers in{}, out{};
    // Channel counts are mostly 2, and one draw in nine is 0 to 4, at most the four channels each
    // direction has.
    in.numChannels = d.ConsumeIntegralInRange(0, 8) == 0 ? d.ConsumeIntegralInRange(0, 4) : 2;
    out.numChannels = d.ConsumeIntegralInRange(0, 8) == 0 ? d.ConsumeIntegralInRange(0, 4) : 2;
    in.silenceFlags = d.ConsumeIntegral<uint64>();
    if (doubles) {
      in.channelBuffers64 = &Audio.D[0];
      out.channelBuffers64 = &Audio.D[4];
    } else {
      in.channelBuffers32 = &Audio.F[0];
      out.channelBuffers32 = &Audio.F[4];
    }
    if (d.ConsumeIntegralInRange(0, 15) == 0) in.channelBuffers32 = nullptr;  // either sample size: one pointer
    TParameterChanges changes;
    const int count = d.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count; ++i) {
      // Offsets mostly lie within the block's frames; one in eleven is any 32-bit value.
      const int32 offset = d.ConsumeIntegralInRange(0, 10) == 0 ? d.ConsumeIntegral<int32>()
                                                                 : d.ConsumeIntegralInRange<int32>(0, Audio.Frames);
      changes.Add(PickId(d), offset, PickValue(d));
    }
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = size;
    // One block in ten claims 0 to -5 samples instead of the filled frame count.
    data.numSamples = d.ConsumeIntegralInRange(0, 9) == 0 ? -d.ConsumeIntegralInRange<int32>(0, 5) : Audio.Frames;
    data.numInputs = d.ConsumeIntegralInRange(0, 8) == 0 ? 0 : 1;
    data.numOutputs = d.ConsumeIntegralInRange(0, 8) == 0 ? 0 : 1;
    // A bus pointer can still be handed over with a count of 0; it is null only when the count is
    // 0 and the coin says so.
    data.inputs = data.numInputs > 0 || d.ConsumeBool() ? &in : nullptr;
    data.outputs = data.numOutputs > 0 || d.ConsumeBool() ? &out : nullptr;
    const bool withChanges = d.ConsumeBool();
    data.inputParameterChanges = withChanges ? &changes : nullptr;
    // The bypass state is read before process, since process may change it.
    const bool bypassed = StateSaysBypassed(*Component);
    if (Processor->process(&data) != kResultOk) return;
    // Blocks with parameter changes, a bypass, no output bus or no positive frame count are not
    // judged.
    if (withChanges || bypassed || data.numOutputs == 0 || data.outputs == nullptr || data.numSamples <= 0) return;
    const int32 channels = std::min(out.numChannels, 2);  // what it plays; a third is never touched
    const bool finite = doubles ? TAudio::Finite(out.channelBuffers64, channels, data.numSamples)
                                : TAudio::Finite(out.channelBuffers32, channels, data.numSamples);
    if (!finite) std::abort();
  }

  void Buses(FuzzedDataProvider& d) {
    // Media type, direction and index are mostly 0 or 1, and one draw in five is any 32-bit value.
    const MediaType type = d.ConsumeIntegralInRange(0, 4) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 1);
    const BusDirection dir = d.ConsumeIntegralInRange(0, 4) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 1);
    const int32 index = d.ConsumeIntegralInRange(0, 4) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 1);
    switch (d.ConsumeIntegralInRange(0, 5)) {
      case 0: {
        BusInfo info{};
        Component->getBusInfo(type, dir, index, d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &info);
        break;
      }
      case 1: Component->activateBus(type, dir, index, d.ConsumeBool()); break;
      case 2: Component->getBusCount(type, dir); break;
      case 3: {
        SpeakerArrangement ins[3], outs[3];
        // Each arrangement is the value 3 half the time; otherwise it is any 64-bit mask.
        for (auto& a : ins) a = d.ConsumeBool() ? 3 : d.ConsumeIntegral<uint64>();
        for (auto& a : outs) a = d.ConsumeBool() ? 3 : d.ConsumeIntegral<uint64>();
        const int32 numIns = d.ConsumeIntegralInRange(0, 3), numOuts = d.ConsumeIntegralInRange(0, 3);
        // An array pointer is null one time in ten while its count stays 0 to 3.
        Processor->setBusArrangements(d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : ins, numIns,
                                      d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : outs, numOuts);
        break;
      }
      case 4: {
        SpeakerArrangement arrangement = 0;
        Processor->getBusArrangement(dir, index, d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &arrangement);
        break;
      }
      default:
        // These queries run for the crash check only; their answers are ignored.
        Processor->canProcessSampleSize(d.ConsumeIntegral<int32>());
        Processor->getLatencySamples();
        Processor->getTailSamples();
        break;
    }
  }

  void State(FuzzedDataProvider& d) {
    // The stride goes to the test stream with its bytes, and so does 0.
    const int32 stride = d.ConsumeIntegralInRange<int32>(0, 40);
    if (d.ConsumeBool()) {
      TMemoryStream out({}, stride);
      if (d.ConsumeBool())
        Component->getState(d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &out);
      else
        Controller->getState(&out);
      return;
    }
    // The input stream holds up to 80 bytes taken straight from the fuzz input.
    TMemoryStream in(d.ConsumeBytes<uint8>(d.ConsumeIntegralInRange(0, 80)), stride);
    switch (d.ConsumeIntegralInRange(0, 2)) {
      case 0: Component->setState(d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &in); break;
      case 1: Controller->setComponentState(&in); break;
      default: Controller->setState(&in); break;
    }
  }

  void Parameters(FuzzedDataProvider& d) {
    const ParamID id = PickId(d);
    switch (d.ConsumeIntegralInRange(0, 6)) {
      case 0: {
        ParameterInfo info{};
        const int32 index = d.ConsumeIntegralInRange(0, 6) == 0 ? d.ConsumeIntegral<int32>() : d.ConsumeIntegralInRange(0, 4);
        Controller->getParameterInfo(index, d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &info);
        break;
      }
      case 1: {
        String128 text;
        // Filling with 'x' first makes a missing terminator visible: a success with no NUL in all
        // 128 units aborts.
        std::fill(std::begin(text), std::end(text), u'x');
        if (Controller->getParamStringByValue(id, PickValue(d), text) == kResultOk &&
            std::find(std::begin(text), std::end(text), u'\0') == std::end(text))
          std::abort();
        break;
      }
      case 2: {
        const std::string typed = d.ConsumeRandomLengthString(127);
        // Each byte is widened to one UTF-16 unit. data() of a std::u16string is NUL-terminated.
        std::u16string wide(typed.begin(), typed.end());
        double value = 0.0;
        Controller->getParamValueByString(id, wide.data(), d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &value);
        break;
      }
      case 3: Controller->normalizedParamToPlain(id, PickValue(d)); break;
      // Scaling by 400 reaches values in plain units, past the normalised range.
      case 4: Controller->plainParamToNormalized(id, PickValue(d) * 400.0); break;
      case 5: Controller->getParamNormalized(id); break;
      default: Controller->setParamNormalized(id, PickValue(d)); break;
    }
  }

  void Query(FuzzedDataProvider& d) {
    // These known ids let queries hit interfaces that exist; the other half of the draws use raw
    // bytes.
    static const Uid known[] = {FUnknown::iid,        IPluginBase::iid,     IComponent::iid,
                                IAudioProcessor::iid, IEditController::iid, IEditController2::iid,
                                IConnectionPoint::iid, IProcessContextRequirements::iid, IPlugView::iid};
    uint8 id[16];
    if (d.ConsumeBool()) {
      std::memcpy(id, known[d.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)].data(), sizeof id);
    } else {
      const auto bytes = d.ConsumeBytes<uint8>(16);
      // With fewer than 16 bytes left, the rest of the id stays zero.
      std::memset(id, 0, sizeof id);
      if (!bytes.empty()) std::memcpy(id, bytes.data(), bytes.size());
    }
    FUnknown* target = d.ConsumeBool() ? static_cast<FUnknown*>(Component) : static_cast<FUnknown*>(Controller);
    void* object = nullptr;
    // The out pointer is null one query in ten. A successful query's reference is released at
    // once.
    if (target->queryInterface(id, d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : &object) == kResultOk &&
        object != nullptr)
      static_cast<FUnknown*>(object)->release();
  }

  void View(FuzzedDataProvider& d) {
    // Half the draws ask for the editor by its own name, and the rest by up to 12 random
    // characters. The name pointer itself is null one draw in ten.
    const std::string name = d.ConsumeBool() ? std::string(kEditorViewName) : d.ConsumeRandomLengthString(12);
    IPlugView* view = Controller->createView(d.ConsumeIntegralInRange(0, 9) == 0 ? nullptr : name.c_str());
    if (view == nullptr) return;
    ViewRect rect{};
    view->getSize(d.ConsumeBool() ? &rect : nullptr);
    view->isPlatformTypeSupported(d.ConsumeBool() ? kPlatformTypeX11EmbedWindowID : "HWND");
    view->canResize();
    // Width and height are any 32-bit values, and onSize gets the rect as checkSizeConstraint left
    // it.
    ViewRect wanted{0, 0, d.ConsumeIntegral<int32>(), d.ConsumeIntegral<int32>()};
    view->checkSizeConstraint(&wanted);
    view->onSize(&wanted);
    view->release();
  }
};

}  // namespace

int FuzzVst3Entries(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider d(Data, Size);
  // The host is static and keeps its instances across loop steps. The release after the loop
  // starts each input from fresh ones.
  static TFuzzHost host;
  while (d.remaining_bytes() > 0) {
    if (host.Component == nullptr) {
      host.Make(d);
      continue;
    }
    // Process gets three of sixteen outcomes and Parameters two. Release is drawn only on 15.
    switch (d.ConsumeIntegralInRange(0, 15)) {
      case 0: host.Component->initialize(d.ConsumeBool() ? &host.App : nullptr); break;
      case 1: host.Component->terminate(); break;
      case 2: host.Component->setActive(d.ConsumeBool()); break;
      case 3: host.Setup(d); break;
      case 4: host.Processor->setProcessing(d.ConsumeBool()); break;
      case 5:
      case 6:
      case 7: host.Process(d); break;
      case 8: host.Buses(d); break;
      case 9: host.State(d); break;
      case 10:
      case 11: host.Parameters(d); break;
      case 12: host.Query(d); break;
      case 13:
        // Half the draws set a handler, null or real. The rest terminate the controller or
        // initialise it again, so either can repeat.
        if (d.ConsumeBool())
          host.Controller->setComponentHandler(d.ConsumeBool() ? &host.Handler : nullptr);
        else if (d.ConsumeBool())
          host.Controller->terminate();
        else
          host.Controller->initialize(&host.App);
        break;
      case 14: host.View(d); break;
      default: host.Release(); break;
    }
  }
  // Any instances still alive are released here, so the next input begins with Make.
  if (host.Component != nullptr) host.Release();
  return 0;
}
