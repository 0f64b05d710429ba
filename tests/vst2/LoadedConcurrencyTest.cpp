// The loaded plug-in under concurrent use, as hosts do it: one thread
// processes while a host thread writes parameters and another thread makes
// the plug-in set parameters itself (soft bypass, string-to-parameter).
// Afterwards the instance behaves exactly like a fresh one with the same
// settings once the old filter history has died away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;

std::vector<double> Render(TInstance& Plugin, int Frames) {
  std::vector<double> in0(Frames), in1(Frames), out0(Frames), out1(Frames);
  for (int i = 0; i < Frames; ++i) {
    in0[i] = 0.4 * std::sin(i * 0.031);
    in1[i] = 0.3 * std::sin(i * 0.017);
  }
  double* ins[2] = {in0.data(), in1.data()};
  double* outs[2] = {out0.data(), out1.data()};
  Plugin.Effect()->processDoubleReplacing(Plugin.Effect(), ins, outs, Frames);
  out0.insert(out0.end(), out1.begin(), out1.end());
  return out0;
}

TEST(LoadedConcurrency, HostAndPluginWritesWhileProcessing) {
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  TRecordingHost::Instance().Reset();
  TInstance plugin;
  plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  plugin.Open();
  std::atomic<bool> stop{false};
  std::atomic<bool> allFinite{true};

  std::thread audio([&] {
    std::vector<float> in(128), out0(128), out1(128);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    while (!stop.load()) {
      for (float& v : in) v = level(random);
      float* ins[2] = {in.data(), in.data()};
      float* outs[2] = {out0.data(), out1.data()};
      plugin.Effect()->processReplacing(plugin.Effect(), ins, outs, 128);
      for (int i = 0; i < 128; ++i) {
        if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) allFinite = false;
      }
    }
  });
  std::thread host([&] {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (!stop.load()) plugin.Set(static_cast<int>(random() % 5), unit(random));
  });
  std::thread self([&] {
    std::mt19937 random(9);
    char text[] = "1";
    while (!stop.load()) {
      if (random() % 2) {
        plugin.Dispatch(effSetBypass, 0, static_cast<std::intptr_t>(random() % 2));
      } else {
        plugin.Dispatch(effString2Parameter, static_cast<std::int32_t>(random() % 5), 0, text);
      }
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  stop = true;
  audio.join();
  host.join();
  self.join();
  EXPECT_TRUE(allFinite.load());

  const float settings[5] = {0.8f, 0.3f, 0.0f, 0.9f, 1.0f};
  TInstance fresh;
  fresh.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  fresh.Open();
  for (int i = 0; i < 5; ++i) {
    plugin.Set(i, settings[i]);
    fresh.Set(i, settings[i]);
  }
  Render(plugin, 48000);  // the old history decays
  Render(fresh, 48000);
  const std::vector<double> a = Render(plugin, 1024);
  const std::vector<double> b = Render(fresh, 1024);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-9) << i;
}

// Instances made and closed on one thread while another is processed and
// written on others: telling records apart takes no lock on the audio
// thread and never mixes instances up.
TEST(LoadedConcurrency, InstancesComeAndGoWhileAnotherIsProcessed) {
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  TRecordingHost::Instance().Reset();
  TInstance plugin;
  plugin.Open();
  plugin.Set(3, 0.75f);
  std::atomic<bool> churning{true};
  std::atomic<int> closed{0};

  std::thread churn([&] {
    for (int i = 0; i < 300; ++i) {
      TInstance other;
      other.Open();
      other.Set(3, 0.25f);
      if (other.Close() == 1) ++closed;
    }
    churning = false;
  });
  std::thread audio([&] {
    std::vector<float> in(64, 0.1f), out0(64), out1(64);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    while (churning.load()) plugin.Effect()->processReplacing(plugin.Effect(), ins, outs, 64);
  });
  do {
    EXPECT_EQ(plugin.Get(3), 0.75f);
    EXPECT_EQ(plugin.Dispatch(effGetVendorVersion), 200);
  } while (churning.load());
  churn.join();
  audio.join();
  EXPECT_EQ(closed.load(), 300);
  EXPECT_EQ(plugin.Get(3), 0.75f);
}

}  // namespace
}  // namespace plugin_test
