// What a careless host does, and the defined answers it gets: calls out of
// order, records that are null or not the plug-in's, unknown ids, null
// pointers everywhere, buffers that are missing or short, events of every
// odd kind, and a host that offers no extension at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/clap/ClapRenderSupport.h"
#include "tests/clap/ClapTestSupport.h"

namespace clap_test {
namespace {

using namespace grimlift;

TEST(ClapHostile, TheFactoryRefusesWhatItCannotMake) {
  const TPluginFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  TTestHost host;
  EXPECT_EQ(factory->create_plugin(factory, nullptr, "example.velmo.grimlift"), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), nullptr), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), "example.velmo.grimlift2"), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), ""), nullptr);
  TTestHost prerelease;
  prerelease.MutableRecord()->clap_version = {0, 9, 9};
  EXPECT_EQ(factory->create_plugin(factory, prerelease.Record(), "example.velmo.grimlift"), nullptr);
  // Made in the factory, the plug-in calls nothing of the host yet.
  const TPlugin* plugin = factory->create_plugin(factory, host.Record(), "example.velmo.grimlift");
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(host.ExtensionsAsked.empty());
  plugin->destroy(plugin);  // never initialised
  // Repeated init/deinit pairs of the entry.
  const TPluginEntry* entry = Library().Entry();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(entry->init(nullptr));
  for (int i = 0; i < 3; ++i) entry->deinit();
  EXPECT_EQ(entry->get_factory(kPluginFactoryId), factory);
}

TEST(ClapHostile, CallsOutOfOrderGetDefinedAnswers) {
  TTestHost host;
  const TPluginFactory* factory = Factory();
  float in[2][16] = {}, out[2][16];
  const float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  std::memset(out, 0x7F, sizeof out);
  const auto untouched = [&] { return std::all_of(&out[0][0], &out[0][0] + 32, [](float v) { return std::isnan(v) || v > 1e38f; }); };

  // Before init: no activation.
  const TPlugin* raw = factory->create_plugin(factory, host.Record(), "example.velmo.grimlift");
  EXPECT_FALSE(raw->activate(raw, 44100.0, 1, 512));
  EXPECT_FALSE(raw->start_processing(raw));
  raw->destroy(raw);

  TFixture f;
  const TPlugin* p = f.Instance.Plugin();
  EXPECT_TRUE(p->init(p));  // a second init changes nothing
  // Not active: process says ERROR and writes nothing; starting is refused.
  EXPECT_EQ(f.Instance.Process<float>(ins, outs, 16), kProcessError);
  EXPECT_TRUE(untouched());
  EXPECT_FALSE(p->start_processing(p));
  p->stop_processing(p);
  p->deactivate(p);
  p->reset(p);
  // Rates the VST 2 build refuses.
  for (double rate : {0.0, -44100.0, 3999.0, 10000001.0, 1e300, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(p->activate(p, rate, 1, 512)) << rate;
  }
  // A second activate is refused and the first stays.
  ASSERT_TRUE(p->activate(p, 48000.0, 1, 512));
  EXPECT_FALSE(p->activate(p, 96000.0, 1, 512));
  // Processing without start_processing is taken as processing.
  EXPECT_NE(f.Instance.Process<float>(ins, outs, 16), kProcessError);
  EXPECT_FALSE(untouched());
  EXPECT_TRUE(p->start_processing(p));
  EXPECT_TRUE(p->start_processing(p));
  p->stop_processing(p);
  p->stop_processing(p);
  p->deactivate(p);
  p->deactivate(p);
  EXPECT_EQ(f.Instance.Process<float>(ins, outs, 16), kProcessError);
  // Destroyed while active and processing (the leak check sees the rest).
  TFixture g;
  ASSERT_TRUE(g.Instance.Plugin()->activate(g.Instance.Plugin(), 44100.0, 1, 64));
  ASSERT_TRUE(g.Instance.Plugin()->start_processing(g.Instance.Plugin()));
  const TPlugin* q = factory->create_plugin(factory, host.Record(), "example.velmo.grimlift");
  ASSERT_TRUE(q->init(q));
  ASSERT_TRUE(q->activate(q, 44100.0, 1, 64));
  ASSERT_TRUE(q->start_processing(q));
  q->destroy(q);
}

// Every entry of the plug-in and its extensions, given a null record or a
// copy of the plug-in's record (not the one it handed out).
TEST(ClapHostile, RecordsThatAreNotThePluginsAreAnsweredWithNothing) {
  TFixture f;
  const TPlugin* own = f.Instance.Plugin();
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  const auto* state = f.Instance.Extension<TPluginState>(kExtState);
  const auto* ports = f.Instance.Extension<TPluginAudioPorts>(kExtAudioPorts);
  ASSERT_TRUE(params && state && ports);
  const TPlugin copy = *own;
  TPlugin orphan = *own;
  orphan.plugin_data = nullptr;
  for (const TPlugin* p : {static_cast<const TPlugin*>(nullptr), &copy, static_cast<const TPlugin*>(&orphan)}) {
    EXPECT_FALSE(own->init(p));
    EXPECT_FALSE(own->activate(p, 44100.0, 1, 512));
    EXPECT_FALSE(own->start_processing(p));
    own->stop_processing(p);
    own->reset(p);
    own->deactivate(p);
    own->on_main_thread(p);
    TProcess data{};
    EXPECT_EQ(own->process(p, &data), kProcessError);
    EXPECT_EQ(own->get_extension(p, kExtParams), nullptr);
    EXPECT_EQ(params->count(p), 0u);
    TParamInfo info;
    EXPECT_FALSE(params->get_info(p, 0, &info));
    double value;
    EXPECT_FALSE(params->get_value(p, 0, &value));
    char text[16];
    EXPECT_FALSE(params->value_to_text(p, 0, 1.0, text, sizeof text));
    EXPECT_FALSE(params->text_to_value(p, 0, "1", &value));
    params->flush(p, nullptr, nullptr);
    EXPECT_FALSE(state->save(p, nullptr));
    EXPECT_FALSE(state->load(p, nullptr));
    EXPECT_EQ(ports->count(p, true), 0u);
    TAudioPortInfo port;
    EXPECT_FALSE(ports->get(p, 0, true, &port));
    own->destroy(p);
  }
  // The instance itself is untouched by all that.
  EXPECT_TRUE(f.Instance.Start(44100.0));
  double value = -1.0;
  EXPECT_FALSE(params->get_value(own, 5, &value));
  EXPECT_FALSE(params->get_value(own, kInvalidId, &value));
  EXPECT_FALSE(params->get_value(own, 0, nullptr));
  EXPECT_EQ(value, -1.0);
}

// One block's buffers, every way a host can get them wrong.
TEST(ClapHostile, MissingOrShortBuffersGetErrorAndTheEventsStillApply) {
  TFixture f;
  ASSERT_TRUE(f.Instance.Start(44100.0));
  const TPlugin* p = f.Instance.Plugin();
  float in32[2][8] = {{0.5f}}, out32[2][8];
  double in64[2][8] = {{0.5}}, out64[2][8];
  float* ins32[2] = {in32[0], in32[1]};
  float* outs32[2] = {out32[0], out32[1]};
  double* ins64[2] = {in64[0], in64[1]};
  double* outs64[2] = {out64[0], out64[1]};
  float* halfOuts32[2] = {out32[0], nullptr};
  struct TCase {
    const char* Name;
    TAudioBuffer In;
    TAudioBuffer Out;
    std::uint32_t InCount = 1, OutCount = 1;
  };
  const TCase cases[] = {
      {"no input ports", {ins32, nullptr, 2, 0, 0}, {outs32, nullptr, 2, 0, 0}, 0, 1},
      {"no output ports", {ins32, nullptr, 2, 0, 0}, {outs32, nullptr, 2, 0, 0}, 1, 0},
      {"mono input", {ins32, nullptr, 1, 0, 0}, {outs32, nullptr, 2, 0, 0}},
      {"no samples", {nullptr, nullptr, 2, 0, 0}, {nullptr, nullptr, 2, 0, 0}},
      {"a null channel", {ins32, nullptr, 2, 0, 0}, {halfOuts32, nullptr, 2, 0, 0}},
      {"32-bit in, 64-bit out", {ins32, nullptr, 2, 0, 0}, {nullptr, outs64, 2, 0, 0}},
      {"64-bit in, 32-bit out", {nullptr, ins64, 2, 0, 0}, {outs32, nullptr, 2, 0, 0}},
  };
  double tone = -15.0;
  for (const TCase& c : cases) {
    std::memset(out32, 0x7F, sizeof out32);
    std::memset(out64, 0x7F, sizeof out64);
    TInputEventList events;
    events.AddValue(3, kParamTone, ++tone);
    TProcess data{kSteadyTimeUnknown, 8, nullptr, &c.In, const_cast<TAudioBuffer*>(&c.Out), c.InCount, c.OutCount, events.List(), nullptr};
    EXPECT_EQ(p->process(p, &data), kProcessError) << c.Name;
    EXPECT_EQ(f.Instance.Value(kParamTone), tone) << c.Name;
    unsigned char filled[sizeof out32];
    std::memset(filled, 0x7F, sizeof filled);
    EXPECT_EQ(std::memcmp(out32, filled, sizeof out32), 0) << c.Name;
  }
  // Null lists and pointers; a block of no frames needs no buffers.
  TProcess empty{};
  EXPECT_NE(p->process(p, &empty), kProcessError);
  empty.frames_count = 1;
  EXPECT_EQ(p->process(p, &empty), kProcessError);
  EXPECT_EQ(p->process(p, nullptr), kProcessError);
  // No frames: nothing to play, but the events apply.
  TAudioBuffer in{ins32, nullptr, 2, 0, 0}, out{outs32, nullptr, 2, 0, 0};
  TInputEventList events;
  events.AddValue(0, kParamInput, 33.0);
  TProcess none{0, 0, nullptr, &in, &out, 1, 1, events.List(), nullptr};
  EXPECT_NE(p->process(p, &none), kProcessError);
  EXPECT_EQ(f.Instance.Value(kParamInput), 33.0);
  // Both sample sizes offered: the 64-bit buffers are the ones played.
  TAudioBuffer both{ins32, ins64, 2, 0, 0}, bothOut{outs32, outs64, 2, 0, 0};
  std::memset(out32, 0x7F, sizeof out32);
  TProcess twice{0, 8, nullptr, &both, &bothOut, 1, 1, nullptr, nullptr};
  EXPECT_NE(p->process(p, &twice), kProcessError);
  EXPECT_NE(out64[0][0], out32[0][0]);
  EXPECT_TRUE(std::isfinite(out64[0][0]));
}

// A list with everything a host should not send, each event at an odd
// address: only the good parameter values count, an event out of time order
// applies at the frame reached, one past the block after its last frame.
TEST(ClapHostile, OddEventsArePassedOverAndLateOnesApplyAtTheFrameReached) {
  struct TRawList {
    std::vector<std::vector<unsigned char>> Events;
    std::uint32_t Claimed = 0;  // what size() says: more than there are
    TInputEvents List{this, [](const TInputEvents* L) { return static_cast<TRawList*>(L->ctx)->Claimed; },
                      [](const TInputEvents* L, std::uint32_t I) -> const TEventHeader* {
                        auto& events = static_cast<TRawList*>(L->ctx)->Events;
                        if (I >= events.size()) return nullptr;
                        return reinterpret_cast<const TEventHeader*>(events[I].data() + 1);
                      }};
    void Add(TEventParamValue E) {
      std::vector<unsigned char> bytes(1 + sizeof E);
      std::memcpy(bytes.data() + 1, &E, sizeof E);
      Events.push_back(std::move(bytes));
      Claimed = static_cast<std::uint32_t>(Events.size()) + 3;
    }
  };
  const auto value = [](std::uint32_t Time, TId Id, double Value) {
    TEventParamValue e{};
    e.header = {sizeof e, Time, kCoreEventSpaceId, kEventParamValue, 0};
    e.param_id = Id;
    e.note_id = e.port_index = e.channel = e.key = -1;
    e.value = Value;
    return e;
  };
  TRawList odd;
  odd.Add(value(200, kParamTone, 5.0));
  odd.Add(value(100, kParamInput, 50.0));   // out of order: at frame 200
  auto shortEvent = value(210, kParamTone, -15.0);
  shortEvent.header.size = 16;
  odd.Add(shortEvent);
  auto otherSpace = value(210, kParamTone, -15.0);
  otherSpace.header.space_id = 7;
  odd.Add(otherSpace);
  auto modulation = value(210, kParamTone, -15.0);
  modulation.header.type = kEventParamMod;
  odd.Add(modulation);
  auto gesture = value(210, kParamTone, -15.0);
  gesture.header.type = kEventParamGestureBegin;
  odd.Add(gesture);
  odd.Add(value(210, kParamTone, std::nan("")));
  odd.Add(value(210, 77, 1.0));
  odd.Add(value(210, kInvalidId, 1.0));
  odd.Add(value(999, kParamOutput, -30.0));  // past the block: after its last frame

  const TStereo<float> input = AsSamples<float>(TestSignal(44100));
  const auto total = static_cast<std::uint32_t>(input[0].size());
  TFixture f, reference;
  ASSERT_TRUE(f.Instance.Start(44100.0));
  ASSERT_TRUE(reference.Instance.Start(44100.0));
  const auto expected = Render<float>(reference.Instance, input, Blocks(total, 256),
                                      {{200, kParamTone, 5.0}, {200, kParamInput, 50.0}, {256, kParamOutput, -30.0}});
  TStereo<float> output(2, std::vector<float>(total));
  for (std::uint32_t start = 0; start < total; start += 256) {
    const std::uint32_t n = std::min<std::uint32_t>(256, total - start);
    const float* in[2] = {input[0].data() + start, input[1].data() + start};
    float* out[2] = {output[0].data() + start, output[1].data() + start};
    TInputEventList none;
    EXPECT_NE(f.Instance.Process<float>(in, out, n, start == 0 ? &odd.List : none.List()), kProcessError);
  }
  EXPECT_EQ(Difference(expected, output), "");
}

TEST(ClapHostile, AHostOfferingNoExtensionRunsItAllTheSame) {
  for (bool noLookup : {false, true}) {
    TTestHost host(false);
    if (noLookup) host.MutableRecord()->get_extension = nullptr;
    TClapInstance instance(Factory(), host);
    ASSERT_TRUE(instance.Initialised());
    TFixture saved;
    saved.Instance.SetByFlush(kParamTone, 4.0);
    EXPECT_TRUE(instance.LoadState(saved.Instance.SaveState()));
    EXPECT_EQ(instance.Value(kParamTone), 4.0);
    ASSERT_TRUE(instance.Start(44100.0));
    const TStereo<float> input = AsSamples<float>(TestSignal(44100));
    const auto blocks = Blocks(static_cast<std::uint32_t>(input[0].size()), 512);
    ASSERT_TRUE(saved.Instance.Start(44100.0));
    EXPECT_EQ(Difference(Render<float>(saved.Instance, input, blocks, {}), Render<float>(instance, input, blocks, {})), "");
  }
}

}  // namespace
}  // namespace clap_test
