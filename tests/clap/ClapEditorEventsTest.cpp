// The editor's way to the host, with the binding linked in (the editor
// itself: ClapEditorTest): what it writes through IParameterAccess holds at
// once, reaches the sound at the next block, and reaches the host as
// gesture begin, value and gesture end events from process or flush, with
// a flush asked for while the host does not process; the host's changes
// reach it as news.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ParameterTable.h"
#include "formats/clap/ClapPlugin.h"
#include "tests/clap/ClapTestHost.h"

namespace clap_test {
namespace {

using namespace grimlift;
using grimlift::clap::TClapPlugin;

struct TLinked {
  explicit TLinked(bool OfferExtensions = true) : Host(OfferExtensions) {}
  TTestHost Host;
  TClapInstance Instance{TClapPlugin::Create(Host.Record())->Table()};
  IParameterAccess& Editor() { return *TClapPlugin::From(Instance.Plugin()); }

  // One block of 32 frames of a steady input; what the host was sent.
  std::vector<TSentEvent> Block(const TInputEvents* Events = nullptr, std::size_t Capacity = 1024) {
    TOutputEventList out(Capacity);
    float in[2][32], buffer[2][32];
    for (int i = 0; i < 32; ++i) in[0][i] = in[1][i] = 0.25f * std::sin(0.3f * static_cast<float>(Clock++));
    const float* ins[2] = {in[0], in[1]};
    float* outs[2] = {buffer[0], buffer[1]};
    Instance.Process<float>(ins, outs, 32, Events, out.List());
    Output.insert(Output.end(), &buffer[0][0], &buffer[0][0] + 32);
    return out.Events;
  }
  std::vector<TSentEvent> Flush(std::size_t Capacity = 1024) {
    TOutputEventList out(Capacity);
    Instance.Extension<TPluginParams>(kExtParams)->flush(Instance.Plugin(), nullptr, out.List());
    return out.Events;
  }
  int Clock = 0;
  std::vector<float> Output;
};

TSentEvent Begin(TId Id) { return {kEventParamGestureBegin, 0, kEventIsLive, Id, 0.0}; }
TSentEvent Value(TId Id, double V) { return {kEventParamValue, 0, kEventIsLive, Id, V}; }
TSentEvent End(TId Id) { return {kEventParamGestureEnd, 0, kEventIsLive, Id, 0.0}; }

TEST(ClapEditorEvents, AGestureWhileProcessingGoesOutWithTheNextBlockAndIsHeardThere) {
  TLinked edited, automated;
  ASSERT_TRUE(edited.Instance.Start(44100.0));
  ASSERT_TRUE(automated.Instance.Start(44100.0));
  edited.Block();
  automated.Block();
  edited.Editor().BeginEdit(kParamTone);
  edited.Editor().WriteParameter(kParamTone, 7.0f);
  edited.Editor().WriteParameter(kParamTone, 8.0f);
  edited.Editor().EndEdit(kParamTone);
  // Held at once; the host, processing, is asked for nothing.
  EXPECT_EQ(edited.Instance.Value(kParamTone), 8.0);
  EXPECT_EQ(edited.Editor().ParameterValue(kParamTone), 8.0f);
  EXPECT_EQ(edited.Host.FlushRequests, 0);
  EXPECT_EQ(edited.Block(), (std::vector<TSentEvent>{Begin(kParamTone), Value(kParamTone, 7.0), Value(kParamTone, 8.0),
                                                     End(kParamTone)}));
  EXPECT_TRUE(edited.Block().empty());
  // Heard from that block on, as an automated change at its first frame.
  TInputEventList events;
  events.AddValue(0, kParamTone, 8.0);
  automated.Block(events.List());
  automated.Block();
  EXPECT_EQ(edited.Output, automated.Output);
}

TEST(ClapEditorEvents, WithoutProcessingTheHostIsAskedToFlushAndFlushSendsThem) {
  for (bool active : {false, true}) {
    TLinked f;
    if (active) {
      ASSERT_TRUE(f.Instance.Plugin()->activate(f.Instance.Plugin(), 48000.0, 1, 64));
    }
    f.Editor().BeginEdit(kParamInput);
    f.Editor().WriteParameter(kParamInput, 250.0f);  // held as the host's would be
    f.Editor().EndEdit(kParamInput);
    f.Editor().WriteParameter(kParamStereo, 1.0f);  // a click: a gesture of its own
    EXPECT_EQ(f.Host.FlushRequests, 4) << active;
    EXPECT_EQ(f.Flush(), (std::vector<TSentEvent>{Begin(kParamInput), Value(kParamInput, 200.0), End(kParamInput),
                                                  Begin(kParamStereo), Value(kParamStereo, 1.0), End(kParamStereo)}));
    EXPECT_TRUE(f.Flush().empty());
    EXPECT_EQ(f.Instance.Value(kParamInput), 200.0);
    if (active) f.Instance.Plugin()->deactivate(f.Instance.Plugin());
  }
}

TEST(ClapEditorEvents, AFullListTakesTheRestLaterInOrder) {
  TLinked f;
  for (float v : {1.0f, 2.0f, 3.0f}) f.Editor().WriteParameter(kParamTone, v);
  std::vector<TSentEvent> sent;
  for (int call = 0; call < 5; ++call) {
    const auto events = f.Flush(2);
    EXPECT_LE(events.size(), 2u);
    sent.insert(sent.end(), events.begin(), events.end());
  }
  std::vector<TSentEvent> expected;
  for (double v : {1.0, 2.0, 3.0}) expected.insert(expected.end(), {Begin(kParamTone), Value(kParamTone, v), End(kParamTone)});
  EXPECT_EQ(sent, expected);
}

// The queue holds 256 entries: 85 gestures of three. Later news is dropped
// a gesture at a time, never leaving the host with half a gesture.
TEST(ClapEditorEvents, AHostThatNeverFlushesLosesTheNewsOfLaterGesturesWhole) {
  TLinked f;
  for (int i = 0; i < 100; ++i) f.Editor().WriteParameter(kParamOutput, static_cast<float>(i - 100));
  f.Editor().BeginEdit(kParamTone);  // no room for this gesture
  f.Editor().WriteParameter(kParamTone, 2.0f);
  f.Editor().EndEdit(kParamTone);
  EXPECT_EQ(f.Instance.Value(kParamOutput), -1.0);
  EXPECT_EQ(f.Instance.Value(kParamTone), 2.0);
  const auto sent = f.Flush();
  ASSERT_EQ(sent.size(), 255u);
  for (std::size_t k = 0; k < 85; ++k) {
    EXPECT_EQ(sent[3 * k], Begin(kParamOutput));
    EXPECT_EQ(sent[3 * k + 1], Value(kParamOutput, static_cast<double>(k) - 100.0));
    EXPECT_EQ(sent[3 * k + 2], End(kParamOutput));
  }
  // Once flushed, gestures go out again.
  f.Editor().BeginEdit(kParamTone);
  f.Editor().WriteParameter(kParamTone, 5.0f);
  f.Editor().EndEdit(kParamTone);
  EXPECT_EQ(f.Flush(), (std::vector<TSentEvent>{Begin(kParamTone), Value(kParamTone, 5.0), End(kParamTone)}));
}

// A gesture begun keeps room for its last value and its end however many
// values come.
TEST(ClapEditorEvents, AGestureThatFillsTheQueueStillEndsOnItsLastValue) {
  TLinked f;
  f.Editor().BeginEdit(kParamInput);
  for (int i = 0; i < 400; ++i) f.Editor().WriteParameter(kParamInput, static_cast<float>(i % 400 - 200));
  f.Editor().EndEdit(kParamInput);
  const auto sent = f.Flush();
  ASSERT_EQ(sent.size(), 256u);
  EXPECT_EQ(sent.front(), Begin(kParamInput));
  EXPECT_EQ(sent[1], Value(kParamInput, -200.0));
  EXPECT_EQ(sent[253], Value(kParamInput, 52.0));  // the 253rd write: no room after it
  EXPECT_EQ(sent[254], Value(kParamInput, 199.0));  // the last
  EXPECT_EQ(sent.back(), End(kParamInput));
  EXPECT_EQ(f.Instance.Value(kParamInput), 199.0);
}

TEST(ClapEditorEvents, WritesTheParameterCannotHoldAreDropped) {
  TLinked f;
  f.Editor().WriteParameter(kParamTone, std::nanf(""));
  f.Editor().WriteParameter(-1, 1.0f);
  f.Editor().WriteParameter(kParameterCount, 1.0f);
  f.Editor().BeginEdit(kParameterCount);
  f.Editor().EndEdit(kParamTone);  // no gesture open
  EXPECT_TRUE(f.Flush().empty());
  EXPECT_EQ(f.Instance.Value(kParamTone), 0.0);
  EXPECT_EQ(f.Editor().ParameterValue(-1), 0.0f);
}

TEST(ClapEditorEvents, TheFootswitchShowsWhatTheSoundDoes) {
  TLinked f;
  ASSERT_TRUE(f.Instance.Start(44100.0));
  EXPECT_FALSE(f.Editor().Bypassed());
  TInputEventList events;
  events.AddValue(5, kParamBypass, 1.0);
  f.Block(events.List());
  EXPECT_TRUE(f.Editor().Bypassed());
  // The host's own bypass button and the footswitch are one parameter.
  // The footswitch shows the value at once (the sound follows at the next
  // block), so that a second click toggles back however seldom the host
  // processes.
  f.Editor().WriteParameter(kParamBypass, 0.0f);
  EXPECT_FALSE(f.Editor().Bypassed());
  EXPECT_EQ(f.Block(), (std::vector<TSentEvent>{Begin(kParamBypass), Value(kParamBypass, 0.0), End(kParamBypass)}));
  EXPECT_FALSE(f.Editor().Bypassed());
}

// The host's changes reach the editor as news, gathered on the main
// thread: from events in process and flush, and from a state load (all
// five). The editor's own writes are no news to it.
TEST(ClapEditorEvents, TheEditorHearsOfTheHostsChangesAsNews) {
  TLinked f;
  TClapPlugin& plugin = *TClapPlugin::From(f.Instance.Plugin());
  EXPECT_EQ(plugin.TakeEditorNews(), 0u);
  ASSERT_TRUE(f.Instance.SetByFlush(kParamTone, 4.0));
  EXPECT_EQ(plugin.TakeEditorNews(), 1u << kParamTone);
  EXPECT_EQ(plugin.TakeEditorNews(), 0u);
  f.Editor().WriteParameter(kParamInput, 10.0f);
  EXPECT_EQ(plugin.TakeEditorNews(), 0u);
  ASSERT_TRUE(f.Instance.LoadState(f.Instance.SaveState()));
  EXPECT_EQ(plugin.TakeEditorNews(), (1u << kParameterCount) - 1);
  ASSERT_TRUE(f.Instance.Start(44100.0));
  TInputEventList events;
  events.AddValue(3, kParamOutput, 20.0);
  events.AddValue(9, kParamStereo, 1.0);
  f.Block(events.List());
  EXPECT_EQ(plugin.TakeEditorNews(), (1u << kParamOutput) | (1u << kParamStereo));
  // An editor without a timer has the host called back for the first news
  // since it last gathered them, and only then.
  plugin.WakeMainThreadForNews(true);
  f.Block(events.List());
  f.Block(events.List());
  EXPECT_EQ(f.Host.CallbackRequests, 1);
  plugin.TakeEditorNews();
  f.Block(events.List());
  EXPECT_EQ(f.Host.CallbackRequests, 2);
  plugin.WakeMainThreadForNews(false);
  plugin.TakeEditorNews();
  f.Block(events.List());
  EXPECT_EQ(f.Host.CallbackRequests, 2);
}

// While the editor delivers events, its requests for a flush wait: the
// host is asked once, as the hold ends.
TEST(ClapEditorEvents, FlushRequestsWaitWhileHeld) {
  TLinked f;
  TClapPlugin& plugin = *TClapPlugin::From(f.Instance.Plugin());
  plugin.HoldFlushRequests();
  f.Editor().BeginEdit(kParamTone);
  f.Editor().WriteParameter(kParamTone, 2.0f);
  f.Editor().EndEdit(kParamTone);
  EXPECT_EQ(f.Host.FlushRequests, 0);
  plugin.ReleaseFlushRequests();
  EXPECT_EQ(f.Host.FlushRequests, 1);
  plugin.HoldFlushRequests();
  plugin.ReleaseFlushRequests();  // nothing waited
  EXPECT_EQ(f.Host.FlushRequests, 1);
  EXPECT_EQ(f.Flush(), (std::vector<TSentEvent>{Begin(kParamTone), Value(kParamTone, 2.0), End(kParamTone)}));
}

TEST(ClapEditorEvents, AHostOfferingNoExtensionIsNotAskedForAnything) {
  TLinked f(false);
  f.Editor().WriteParameter(kParamTone, 3.0f);
  EXPECT_EQ(f.Host.FlushRequests, 0);
  EXPECT_EQ(f.Instance.Value(kParamTone), 3.0);
  EXPECT_EQ(f.Flush().size(), 3u);
}

}  // namespace
}  // namespace clap_test
