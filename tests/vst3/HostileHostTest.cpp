// A careless host gets defined answers: calls out of order, interfaces the
// plug-in does not have, null pointers, references released early, bus
// arrangements it cannot play, and parameter changes out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

using namespace grimlift;

// Tone fills both channels with the same sine, sin(0.03·i), whose period is about 209 frames;
// sample 0 is 0 and the rest of a 64-frame buffer is nonzero, so a processed block that differs
// from a fresh Tone shows the plug-in wrote to it.
TStereo<float> Tone(int32 Frames) {
  TStereo<float> s{std::vector<float>(static_cast<std::size_t>(Frames)), std::vector<float>(static_cast<std::size_t>(Frames))};
  for (int32 i = 0; i < Frames; ++i) s.Left[static_cast<std::size_t>(i)] = s.Right[static_cast<std::size_t>(i)] = std::sin(0.03f * static_cast<float>(i));
  return s;
}

// ProcessOnce runs one block in place: the input and output pointers are the same two buffers, so
// the result is read back from Audio; by default no parameter changes are sent.
tresult ProcessOnce(TPlugin& Plugin, TStereo<float>& Audio, IParameterChanges* Changes = nullptr) {
  float* ins[2] = {Audio.Left.data(), Audio.Right.data()};
  float* outs[2] = {Audio.Left.data(), Audio.Right.data()};
  return Plugin.Process<float>(ins, outs, static_cast<int32>(Audio.Frames()), Changes);
}

TEST(Vst3Hostile, CallsOutOfOrderAreAnswered) {
  TPlugin plugin;
  // Audio before the start: silence, and the answer says so.
  TStereo<float> audio = Tone(64);
  // A block before Start is refused, and the in-place output is still cleared, so the host hears
  // silence rather than the raw tone.
  EXPECT_NE(ProcessOnce(plugin, audio), kResultOk);
  EXPECT_EQ(audio.Left, std::vector<float>(64, 0.0f));
  // Processing can't start while inactive, but stopping it is accepted, as is deactivating what is
  // already inactive.
  EXPECT_NE(plugin.Processor->setProcessing(1), kResultOk);
  EXPECT_EQ(plugin.Processor->setProcessing(0), kResultOk);  // a scanner's habit
  EXPECT_EQ(plugin.Component->setActive(0), kResultOk);
  // Initialize is refused on both parts at this point, so the plug-in TPlugin builds is already
  // initialized.
  EXPECT_NE(plugin.Component->initialize(&plugin.Host), kResultOk);
  EXPECT_NE(plugin.Controller->initialize(&plugin.Host), kResultOk);

  plugin.Start(44100);
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  // Start has activated the plug-in, so setup and even a stereo-to-stereo arrangement, which a
  // fresh plug-in accepts, are refused until it is deactivated; setActive(1) while active is still
  // answered with kResultOk.
  EXPECT_NE(plugin.Processor->setupProcessing(&setup), kResultOk);  // only while inactive
  SpeakerArrangement stereo = kArrStereo;
  EXPECT_NE(plugin.Processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  EXPECT_EQ(plugin.Component->setActive(1), kResultOk);
  audio = Tone(64);
  EXPECT_EQ(ProcessOnce(plugin, audio), kResultOk);
  EXPECT_NE(audio.Left, Tone(64).Left);

  // Torn down while running: further calls do no harm.
  EXPECT_EQ(plugin.Component->terminate(), kResultOk);
  audio = Tone(64);
  // After terminate, processing and activation are refused, while a second terminate is accepted.
  EXPECT_NE(ProcessOnce(plugin, audio), kResultOk);
  EXPECT_NE(plugin.Component->setActive(1), kResultOk);
  EXPECT_EQ(plugin.Component->terminate(), kResultOk);
  // And it can be brought up again.
  EXPECT_EQ(plugin.Component->initialize(&plugin.Host), kResultOk);
  plugin.Start(44100);
  EXPECT_EQ(ProcessOnce(plugin, audio), kResultOk);
}

TEST(Vst3Hostile, RatesAndSampleSizesOutsideTheRangeAreRefused) {
  TPlugin plugin;
  // Each rate is refused: zero, 3999 (one below the 4000 Start is given later), far too high, NaN
  // and negative.
  for (const double rate : {0.0, 3999.0, 1e8, std::numeric_limits<double>::quiet_NaN(), -44100.0}) {
    ProcessSetup setup{kRealtime, kSample32, 512, rate};
    EXPECT_NE(plugin.Processor->setupProcessing(&setup), kResultOk) << rate;
  }
  // A symbolic sample size of 2 is neither kSample32 nor kSample64, so it is refused both in setup
  // and by canProcessSampleSize.
  ProcessSetup setup{kRealtime, 2, 512, 44100.0};
  EXPECT_NE(plugin.Processor->setupProcessing(&setup), kResultOk);
  EXPECT_EQ(plugin.Processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plugin.Processor->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_NE(plugin.Processor->canProcessSampleSize(2), kResultTrue);
  plugin.Start(4000);
  plugin.Stop();
  // Buffers of an unknown sample size: the changes only.
  plugin.Start(44100);
  TParameterChanges changes;
  changes.Add(kParamTone, 0, 1.0);
  ProcessData data{};
  data.symbolicSampleSize = 7;
  data.inputParameterChanges = &changes;
  // The block is refused for its unknown sample size, yet the tone change in it is still applied:
  // the controller keeps showing 0.5, but the component's saved state carries 1.0.
  EXPECT_NE(plugin.Processor->process(&data), kResultOk);
  EXPECT_EQ(plugin.Controller->getParamNormalized(kParamTone), 0.5);
  TMemoryStream saved;
  ASSERT_EQ(plugin.Component->getState(&saved), kResultOk);
  // The stream is rewound after getState wrote it; otherwise setComponentState would read from its
  // end.
  saved.seek(0, kIBSeekSet, nullptr);
  ASSERT_EQ(plugin.Controller->setComponentState(&saved), kResultOk);
  EXPECT_EQ(plugin.Controller->getParamNormalized(kParamTone), 1.0);
}

TEST(Vst3Hostile, UnknownInterfacesAreRefusedAndIdentityHolds) {
  TPlugin plugin;
  const Uid unknown = MakeUid(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
  FUnknown* objects[] = {plugin.Component, plugin.Processor, plugin.Controller};
  void* identity[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Pointing object at itself makes a non-null start value, so the next check proves
    // queryInterface cleared it on kNoInterface.
    void* object = &object;
    EXPECT_EQ(objects[i]->queryInterface(unknown.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(objects[i]->queryInterface(unknown.data(), nullptr), kResultOk);
    EXPECT_NE(objects[i]->queryInterface(nullptr, &object), kResultOk);
    ASSERT_EQ(objects[i]->queryInterface(FUnknown::iid.data(), &identity[i]), kResultOk);
    // The reference that queryInterface added is given back at once; the pointer is only compared
    // afterwards.
    static_cast<FUnknown*>(identity[i])->release();
  }
  EXPECT_EQ(identity[0], identity[1]);  // component and processor: one object
  EXPECT_NE(identity[0], identity[2]);  // the controller is another
  void* object = nullptr;
  EXPECT_EQ(plugin.Component->queryInterface(IEditController::iid.data(), &object), kNoInterface);
  EXPECT_EQ(plugin.Controller->queryInterface(IComponent::iid.data(), &object), kNoInterface);
}

TEST(Vst3Hostile, NullPointersAreRefused) {
  TPlugin plugin;
  IComponent& c = *plugin.Component;
  IAudioProcessor& p = *plugin.Processor;
  IEditController& e = *plugin.Controller;
  String128 text{};
  double value = 0.0;
  EXPECT_NE(c.getControllerClassId(nullptr), kResultOk);
  EXPECT_NE(c.getBusInfo(kAudio, kInput, 0, nullptr), kResultOk);
  EXPECT_NE(c.setState(nullptr), kResultOk);
  EXPECT_NE(c.getState(nullptr), kResultOk);
  EXPECT_NE(p.setBusArrangements(nullptr, 1, nullptr, 1), kResultTrue);
  EXPECT_NE(p.getBusArrangement(kInput, 0, nullptr), kResultOk);
  EXPECT_NE(p.setupProcessing(nullptr), kResultOk);
  EXPECT_NE(p.process(nullptr), kResultOk);
  EXPECT_NE(e.setComponentState(nullptr), kResultOk);
  EXPECT_NE(e.setState(nullptr), kResultOk);
  EXPECT_NE(e.getState(nullptr), kResultOk);
  EXPECT_NE(e.getParameterInfo(0, nullptr), kResultOk);
  EXPECT_NE(e.getParamStringByValue(0, 0.5, nullptr), kResultOk);
  EXPECT_NE(e.getParamValueByString(0, nullptr, &value), kResultOk);
  EXPECT_NE(e.getParamValueByString(0, text, nullptr), kResultOk);
  EXPECT_EQ(e.createView(nullptr), nullptr);
  // A null handler is accepted, unlike the other null arguments, since it clears the handler
  // rather than being used.
  EXPECT_EQ(e.setComponentHandler(nullptr), kResultOk);
  void* object = nullptr;
  ASSERT_EQ(plugin.Component->queryInterface(IConnectionPoint::iid.data(), &object), kResultOk);
  auto* point = static_cast<IConnectionPoint*>(object);
  EXPECT_NE(point->connect(nullptr), kResultOk);
  EXPECT_NE(point->notify(nullptr), kResultOk);
  // This release balances the reference taken by the queryInterface above.
  point->release();
  // Some audio buffers missing: no audio, no harm, and silence in the
  // output channels there are (in place they held the input).
  plugin.Start(44100);
  float left[16] = {}, right[16] = {};
  // The right channel is null on both sides; the block still returns kResultOk and the left
  // output, first filled with NaN, must come back as all zeros.
  float* partial[2] = {left, nullptr};
  float* outs[2] = {left, right};
  std::fill(std::begin(left), std::end(left), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(plugin.Process<float>(partial, partial, 16), kResultOk);
  for (float s : left) EXPECT_EQ(s, 0.0f);
  std::fill(std::begin(left), std::end(left), std::numeric_limits<float>::quiet_NaN());
  float* mono[1] = {left};
  AudioBusBuffers oneIn{}, oneOut{};
  // One channel on each side, although the output bus is stereo: accepted and answered with
  // silence in the one channel there is.
  oneIn.numChannels = oneOut.numChannels = 1;
  oneIn.channelBuffers32 = oneOut.channelBuffers32 = mono;
  ProcessData one{};
  one.symbolicSampleSize = kSample32;
  one.numSamples = 16;
  one.numInputs = one.numOutputs = 1;
  one.inputs = &oneIn;
  one.outputs = &oneOut;
  EXPECT_EQ(plugin.Processor->process(&one), kResultOk);
  for (float s : left) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(plugin.Process<float>(nullptr, outs, 16), kResultOk);
  EXPECT_EQ(plugin.Process<float>(outs, nullptr, 16), kResultOk);
  ProcessData data{};
  data.numSamples = 16;
  data.numInputs = data.numOutputs = 1;
  // The counts claim one bus each way, but the bus pointers are null and the sample size is left
  // at its zero default; the call must still return kResultOk.
  EXPECT_EQ(plugin.Processor->process(&data), kResultOk);
}

// Unknown ids, values and buses are refused without touching anything.
TEST(Vst3Hostile, OutOfRangeArgumentsAreRefused) {
  TPlugin plugin;
  IEditController& e = *plugin.Controller;
  String128 text{};
  ParameterInfo info{};
  BusInfo bus{};
  // Ids not in the table, including kNoParamId: no text, no setting, and a normalised value of
  // 0.0.
  for (const ParamID id : {ParamID{5}, ParamID{0x7FFFFFFF}, kNoParamId}) {
    EXPECT_NE(e.getParamStringByValue(id, 0.5, text), kResultOk);
    EXPECT_NE(e.setParamNormalized(id, 0.5), kResultOk);
    EXPECT_EQ(e.getParamNormalized(id), 0.0);
  }
  EXPECT_NE(e.getParameterInfo(-1, &info), kResultOk);
  // NaN is refused, while 7.0 is accepted and clamped to 1.0.
  EXPECT_NE(e.setParamNormalized(kParamTone, std::numeric_limits<double>::quiet_NaN()), kResultOk);
  EXPECT_EQ(e.setParamNormalized(kParamTone, 7.0), kResultOk);
  EXPECT_EQ(e.getParamNormalized(kParamTone), 1.0);
  EXPECT_EQ(plugin.Component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(plugin.Component->getBusCount(kAudio, kOutput), 1);
  EXPECT_NE(plugin.Component->getBusInfo(kAudio, kInput, 1, &bus), kResultOk);
  EXPECT_NE(plugin.Component->getBusInfo(kEvent, kInput, 0, &bus), kResultOk);
  // Direction 2 is neither input nor output.
  EXPECT_NE(plugin.Component->getBusInfo(kAudio, 2, 0, &bus), kResultOk);
  EXPECT_NE(plugin.Component->activateBus(kAudio, kInput, 1, 1), kResultOk);
}

// Only stereo out, from stereo or mono in; anything else is refused and the
// buses stay as they were.
TEST(Vst3Hostile, BusArrangementsGrimliftCannotPlayAreRefused) {
  struct TCase {
    std::vector<SpeakerArrangement> In, Out;
    bool Accepted;
  };
  // An arrangement that is neither mono nor stereo.
  const SpeakerArrangement surround = 0x3F;
  const TCase cases[] = {
      {{kArrStereo}, {kArrStereo}, true},  {{kArrMono}, {kArrStereo}, true},
      {{kArrMono}, {kArrMono}, false},     {{kArrStereo}, {kArrMono}, false},
      {{surround}, {surround}, false},     {{kArrStereo, kArrStereo}, {kArrStereo}, false},
      {{}, {kArrStereo}, false},           {{kArrStereo}, {}, false},
  };
  for (const TCase& c : cases) {
    // Each case gets a fresh plug-in, so a refusal can be checked against the default stereo
    // buses.
    TPlugin plugin;
    std::vector<SpeakerArrangement> in = c.In, out = c.Out;
    const tresult answer = plugin.Processor->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(),
                                                                static_cast<int32>(out.size()));
    EXPECT_EQ(answer == kResultTrue, c.Accepted);
    SpeakerArrangement kept = 0;
    ASSERT_EQ(plugin.Processor->getBusArrangement(kInput, 0, &kept), kResultOk);
    // Only accepted cases read c.In[0], and both of those have one input.
    EXPECT_EQ(kept, c.Accepted ? c.In[0] : kArrStereo);
    ASSERT_EQ(plugin.Processor->getBusArrangement(kOutput, 0, &kept), kResultOk);
    EXPECT_EQ(kept, kArrStereo);
  }
}

// The plug-in holds a counted reference to every host object it keeps and
// gives each back when it is done (a host may let go of its own at any
// time); an interface the host still counts keeps the object whole.
TEST(Vst3Hostile, ReferencesAreCountedBothWays) {
  THostApplication host;
  TComponentHandler handler;
  {
    TPlugin plugin;
    // The controller was already initialized with plugin.Host, so this second host is refused and
    // must hold no lasting reference to it.
    EXPECT_EQ(plugin.Controller->initialize(&host), kResultFalse);
    plugin.Controller->setComponentHandler(&handler);
    plugin.Controller->setComponentHandler(&handler);
    // The handler starts at 1; setting the same handler twice leaves the plug-in holding one
    // reference, and plugin.Handler dropping to 1 shows the handler it replaced was released.
    EXPECT_EQ(handler.Count(), 2u);
    EXPECT_EQ(plugin.Handler.Count(), 1u);
    EXPECT_GT(plugin.Host.Count(), 1u);
    plugin.Controller->setParamNormalized(kParamTone, 0.25);  // a message made and given back
    EXPECT_EQ(plugin.Controller->terminate(), kResultOk);
    EXPECT_EQ(handler.Count(), 1u);
  }
  EXPECT_EQ(handler.Count(), 1u);
  EXPECT_EQ(host.Count(), 1u);
  // Every message the controller created, including the one from setParamNormalized, has been
  // freed.
  EXPECT_EQ(TMessage::Alive.load(), 0);

  // The host drops the component first and plays on through the processor.
  IPluginFactory* factory = TModule::Instance().Factory();
  PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  void* object = nullptr;
  ASSERT_EQ(factory->createInstance(reinterpret_cast<FIDString>(info.cid),
                                    reinterpret_cast<FIDString>(IComponent::iid.data()), &object), kResultOk);
  auto* component = static_cast<IComponent*>(object);
  // The processor's reference, added by queryInterface, keeps the object alive once the component
  // is released.
  ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.data(), &object), kResultOk);
  auto* processor = static_cast<IAudioProcessor*>(object);
  ASSERT_EQ(component->initialize(&host), kResultOk);
  component->release();
  ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
  EXPECT_EQ(processor->setupProcessing(&setup), kResultOk);
  ASSERT_EQ(processor->queryInterface(IComponent::iid.data(), &object), kResultOk);
  component = static_cast<IComponent*>(object);
  EXPECT_EQ(component->setActive(1), kResultOk);
  component->release();
  TStereo<float> audio = Tone(32);
  float* buffers[2] = {audio.Left.data(), audio.Right.data()};
  // Two channels, no silence flags, and the same bus is passed as input and output, so the block
  // runs in place.
  AudioBusBuffers bus{2, 0, {buffers}};
  ProcessData data{kRealtime, kSample32, 32, 1, 1, &bus, &bus, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(processor->process(&data), kResultOk);
  EXPECT_NE(audio.Left, Tone(32).Left);
  // Zero from this release means it held the last reference.
  EXPECT_EQ(processor->release(), 0u);
}

// A queue that claims a billion points, offsets before and beyond the
// block, points out of order, NaN, ids that are not Grimlift's and the same
// id twice: the block runs, in bounded time, and the values stay in range.
class THostileQueue final : public THostObject<IParamValueQueue> {
 public:
  ParamID getParameterId() noexcept override { return kParamTone; }
  // The count claims 2^30 points, but only indices 0 to 40 are backed, so a plug-in that trusts
  // the count would loop for a billion calls.
  int32 getPointCount() noexcept override { return 1 << 30; }
  tresult getPoint(int32 Index, int32* Offset, double* Value) noexcept override {
    if (Index > 40) return kInvalidArgument;
    *Offset = (Index * 7919) % 300 - 100;
    *Value = Index % 5 == 0 ? std::numeric_limits<double>::quiet_NaN() : (Index % 9) * 0.25 - 0.5;
    return kResultOk;
  }
  // The plug-in must not depend on adding points to a host queue.
  tresult addPoint(int32, double, int32*) noexcept override { return kResultFalse; }
};

class THostileChanges final : public THostObject<IParameterChanges> {
 public:
  TParameterChanges Plain;
  THostileQueue Queue;
  // One queue more than Plain holds is reported; the last index is the hostile queue, which
  // repeats kParamTone's id.
  int32 getParameterCount() noexcept override { return Plain.getParameterCount() + 1; }
  IParamValueQueue* getParameterData(int32 Index) noexcept override {
    return Index == Plain.getParameterCount() ? &Queue : Plain.getParameterData(Index);
  }
  // Returning null shows the plug-in must not need to create queues in a host's changes.
  IParamValueQueue* addParameterData(const ParamID*, int32*) noexcept override { return nullptr; }
};

TEST(Vst3Hostile, ParameterChangesOutOfBoundsAreContained) {
  TPlugin plugin;
  plugin.Start(44100);
  THostileChanges changes;
  // Stereo gets one point past the 128-frame block and one before it; input gets -4, and output
  // gets infinity.
  changes.Plain.Add(0x40000000, 3, 0.5);  // not Grimlift's
  changes.Plain.Add(kParamStereo, 500, 1.0);
  changes.Plain.Add(kParamStereo, -3, 0.0);
  changes.Plain.Add(kParamInput, 10, -4.0);
  changes.Plain.Add(kParamOutput, 20, std::numeric_limits<double>::infinity());
  const auto start = std::chrono::steady_clock::now();
  TStereo<float> audio = Tone(128);
  EXPECT_EQ(ProcessOnce(plugin, audio, &changes), kResultOk);
  // Flush sends the same hostile changes again in a call without audio; the two-second bound
  // covers both calls.
  EXPECT_EQ(plugin.Flush(changes), kResultOk);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  for (const float sample : audio.Left) EXPECT_TRUE(std::isfinite(sample));
  TStereo<float> later = Tone(128);
  EXPECT_EQ(ProcessOnce(plugin, later), kResultOk);
  const std::vector<uint8> state = plugin.SaveState();
  TPlugin other;
  // The saved state must load into a fresh plug-in, which holds only if each value was clamped
  // into range.
  EXPECT_EQ(other.LoadState(state), kResultOk);  // every value in range
}

}  // namespace
}  // namespace vst3_test
