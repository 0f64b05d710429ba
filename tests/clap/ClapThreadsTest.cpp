// The main thread writes (the editor, state loads) while the audio thread
// plays and applies the host's automation: no data race (ThreadSanitizer
// runs this), the host hears whole gestures, and afterwards the sound is
// that of the values the parameters hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ParameterTable.h"
#include "formats/clap/ClapPlugin.h"
#include "tests/clap/ClapTestHost.h"

namespace clap_test {
namespace {

using namespace grimlift;
using grimlift::clap::TClapPlugin;

struct TLinked {
  TTestHost Host;
  TClapInstance Instance{TClapPlugin::Create(Host.Record())->Table()};
};

std::vector<float> Play(TClapInstance& Instance, std::uint32_t Frames) {
  std::vector<float> in(Frames), out(2 * Frames);
  for (std::uint32_t i = 0; i < Frames; ++i) in[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data() + Frames};
  Instance.Process<float>(ins, outs, Frames);
  return out;
}

TEST(ClapThreads, MainThreadWritesWhilePlayingConvergeOnTheHeldValues) {
  TLinked f;
  ASSERT_TRUE(f.Instance.Start(44100.0));
  const TPlugin* p = f.Instance.Plugin();
  IParameterAccess& editor = *TClapPlugin::From(p);
  std::atomic<bool> playing{true};
  std::atomic<std::uint32_t> blocks{0};
  std::vector<TSentEvent> heard;
  std::thread audio([&] {
    TOutputEventList sent(1 << 20);
    std::vector<float> in(64, 0.1f), out(128);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data() + 64};
    for (std::uint32_t block = 0; playing.load(); ++block) {
      TInputEventList automation;
      automation.AddValue(block % 64, kParamInput, static_cast<double>(block % 400) - 200.0);
      automation.AddValue(block % 61, kParamBypass, block % 7 == 0 ? 1.0 : 0.0);
      f.Instance.Process<float>(ins, outs, 64, automation.List(), sent.List());
      blocks = block + 1;
    }
    heard = sent.Events;
  });
  const auto waitForBlocks = [&](std::uint32_t Count) {
    while (blocks.load() < Count) std::this_thread::yield();
  };
  waitForBlocks(1);
  std::vector<unsigned char> state;
  for (int i = 0; i < 2000; ++i) {
    editor.BeginEdit(kParamTone);
    editor.WriteParameter(kParamTone, static_cast<float>(i % 31 - 15));
    editor.EndEdit(kParamTone);
    if (i % 50 == 0) state = f.Instance.SaveState();
    if (i % 50 == 25) f.Instance.LoadState(state);
    if (i % 100 == 0) std::this_thread::yield();
  }
  waitForBlocks(blocks.load() + 2);  // the last news goes out
  playing = false;
  audio.join();
  // Whole gestures, in order (a slow audio thread may leave some unheard).
  ASSERT_FALSE(heard.empty());
  for (std::size_t at = 0; at < heard.size(); at += 3) {
    ASSERT_LE(at + 3, heard.size());
    EXPECT_EQ(heard[at].Type, kEventParamGestureBegin);
    EXPECT_EQ(heard[at + 1].Type, kEventParamValue);
    EXPECT_EQ(heard[at + 2].Type, kEventParamGestureEnd);
  }
  EXPECT_EQ(heard.back().Type, kEventParamGestureEnd);

  // What the instance now plays is what a fresh one plays at the values it holds.
  Play(f.Instance, 64);  // takes up the last writes
  p->reset(p);
  TLinked fresh;
  for (TId id = 0; id < 5; ++id) fresh.Instance.SetByFlush(id, f.Instance.Value(id));
  ASSERT_TRUE(fresh.Instance.Start(44100.0));
  EXPECT_EQ(Play(f.Instance, 4096), Play(fresh.Instance, 4096));
}

}  // namespace
}  // namespace clap_test
