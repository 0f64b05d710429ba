// Bad samples and bad sample rates from the host: a non-finite sample enters
// the chain as silence, every output stays finite, and an instance that went
// through any of it plays, after silence, exactly what a fresh one plays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;

// Both channels of one block through the replacing entry of that precision.
template <typename T>
void Process(const TInstance& Plugin, std::vector<T>& In0, std::vector<T>& In1, std::vector<T>& Out0,
             std::vector<T>& Out1) {
  const int n = static_cast<int>(In0.size());
  Out0.assign(In0.size(), T{});
  Out1.assign(In0.size(), T{});
  T* ins[2] = {In0.data(), In1.data()};
  T* outs[2] = {Out0.data(), Out1.data()};
  AEffect* e = Plugin.Effect();
  if constexpr (sizeof(T) == sizeof(double)) {
    e->processDoubleReplacing(e, ins, outs, n);
  } else {
    e->processReplacing(e, ins, outs, n);
  }
}

template <typename T>
std::vector<T> Tone(int Frames, double Step, double Level) {
  std::vector<T> v(static_cast<std::size_t>(Frames));
  for (int i = 0; i < Frames; ++i) v[static_cast<std::size_t>(i)] = static_cast<T>(Level * std::sin(Step * i));
  return v;
}

template <typename T>
void ExpectFinite(const std::vector<T>& Out0, const std::vector<T>& Out1, const std::string& What) {
  for (std::size_t i = 0; i < Out0.size(); ++i) {
    ASSERT_TRUE(std::isfinite(Out0[i]) && std::isfinite(Out1[i])) << What << ", sample " << i;
  }
}

// A second of silence and then a phrase: what any instance must play, bit
// for bit like a fresh one with the same settings at the same rate.
template <typename T>
void ExpectPlaysLikeAFreshInstance(const TInstance& Plugin, const float (&Settings)[5], float Rate,
                                   const std::string& What) {
  TInstance fresh;
  fresh.Dispatch(effSetSampleRate, 0, 0, nullptr, Rate);
  fresh.Open();
  for (int i = 0; i < 5; ++i) {
    fresh.Set(i, Settings[i]);
    Plugin.Set(i, Settings[i]);
  }
  std::vector<T> silence(512, T{0}), out0, out1, fresh0, fresh1;
  for (int block = 0; block < 100; ++block) {
    Process(Plugin, silence, silence, out0, out1);
    Process(fresh, silence, silence, fresh0, fresh1);
  }
  std::vector<T> left = Tone<T>(512, 0.05, 0.8), right = Tone<T>(512, 0.13, 0.3);
  Process(Plugin, left, right, out0, out1);
  Process(fresh, left, right, fresh0, fresh1);
  EXPECT_EQ(std::memcmp(out0.data(), fresh0.data(), out0.size() * sizeof(T)), 0) << What << ": left differs";
  EXPECT_EQ(std::memcmp(out1.data(), fresh1.data(), out1.size() * sizeof(T)), 0) << What << ": right differs";
}

struct TBadInput {
  const char* Name;
  double Value;
  bool Is64;
  // The chain hears silence in its place: beyond the input bound once gained,
  // not a number, infinite, or a subnormal (processing flushes those to zero).
  bool AsSilence;
};

void PrintTo(const TBadInput& Bad, std::ostream* Out) { *Out << Bad.Name; }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class HostileInput : public ::testing::TestWithParam<TBadInput> {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
  }

  template <typename T>
  void Run(const TBadInput& Bad) {
    for (const float stereo : {0.0f, 1.0f}) {
      // Input at +20 dB and Tone at its top: the hottest the chain gets.
      const float settings[5] = {1.0f, 0.5f, 0.0f, 1.0f, stereo};
      const std::string what = std::string(Bad.Name) + (stereo > 0.5f ? ", stereo" : ", mono");
      TInstance plugin, silenced;
      for (TInstance* p : {&plugin, &silenced}) {
        p->Open();
        for (int i = 0; i < 5; ++i) p->Set(i, settings[i]);
      }
      std::vector<T> in0 = Tone<T>(512, 0.03, 0.5), in1 = Tone<T>(512, 0.07, 0.5);
      std::vector<T> zeroed0 = in0, zeroed1 = in1;
      for (std::size_t i = 5; i < in0.size(); i += 7) {
        in0[i] = static_cast<T>(Bad.Value);
        in1[i + 1 < in1.size() ? i + 1 : i] = static_cast<T>(-Bad.Value);
        zeroed0[i] = T{0};
        zeroed1[i + 1 < in1.size() ? i + 1 : i] = T{0};
      }
      std::vector<T> out0, out1, ref0, ref1;
      for (int block = 0; block < 4; ++block) {
        Process(plugin, in0, in1, out0, out1);
        ExpectFinite(out0, out1, what + ", block " + std::to_string(block));
        if (Bad.AsSilence) {
          // Exactly as if the bad samples were silence.
          Process(silenced, zeroed0, zeroed1, ref0, ref1);
          ASSERT_EQ(std::memcmp(out0.data(), ref0.data(), out0.size() * sizeof(T)), 0) << what;
          ASSERT_EQ(std::memcmp(out1.data(), ref1.data(), out1.size() * sizeof(T)), 0) << what;
        }
      }
      // Neither mains off/on nor anything else is needed to recover.
      ExpectPlaysLikeAFreshInstance<T>(plugin, settings, 44100.0f, what);
    }
  }
};

TEST_P(HostileInput, OutputStaysFiniteAndTheInstanceRecovers) {
  if (GetParam().Is64) {
    Run<double>(GetParam());
  } else {
    Run<float>(GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, HostileInput,
    ::testing::Values(TBadInput{"NaN_32", kNaN, false, true}, TBadInput{"inf_32", kInf, false, true},
                      TBadInput{"largest_32", FLT_MAX, false, false}, TBadInput{"NaN_64", kNaN, true, true},
                      TBadInput{"inf_64", kInf, true, true}, TBadInput{"huge_64", 1e308, true, true},
                      TBadInput{"largest_64", DBL_MAX, true, true}, TBadInput{"below_the_bound_64", 1e298, true, false},
                      TBadInput{"subnormal_64", 4.9e-324, true, true}),
    [](const ::testing::TestParamInfo<TBadInput>& Info) { return std::string(Info.param.Name); });

TEST(SampleRates, EveryAcceptedRateKeepsTheOutputFiniteAndNormalRatesComeBack) {
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  std::vector<float> rates;
  for (int r = 1; r <= 8000; ++r) rates.push_back(static_cast<float>(r));
  for (double r = 8000.0; r <= 1.0e6; r *= 1.02) rates.push_back(static_cast<float>(r));
  for (float r : {1.0e6f, 3400.0002f, 3999.9998f, 1.0e7f, 1.0000001e7f, 1.0e12f, -48000.0f, FLT_MAX}) rates.push_back(r);

  TInstance plugin;
  plugin.Open();
  plugin.Set(0, 1.0f);  // +20 dB into the high-pass
  plugin.Set(4, 1.0f);
  std::vector<float> in0 = Tone<float>(64, 0.3, 1.0), in1 = Tone<float>(64, 1.1, 1.0), out0, out1;
  std::vector<double> in0d = Tone<double>(64, 0.3, 1.0), in1d = Tone<double>(64, 2.9, 1.0), out0d, out1d;
  for (std::size_t k = 0; k < rates.size(); ++k) {
    const float rate = rates[k];
    const bool accepted = rate >= 4000.0f && rate <= 1.0e7f;
    const std::string what = "rate " + std::to_string(rate);
    plugin.Set(3, static_cast<float>(k % 31) / 30.0f);  // every Tone step in turn
    ASSERT_EQ(plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, rate), accepted ? 1 : 0) << what;
    Process(plugin, in0, in1, out0, out1);
    ExpectFinite(out0, out1, what);
    Process(plugin, in0d, in1d, out0d, out1d);
    ExpectFinite(out0d, out1d, what);
  }
  ASSERT_EQ(plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
  const float settings[5] = {1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
  ExpectPlaysLikeAFreshInstance<float>(plugin, settings, 48000.0f, "back at 48000 Hz, 32-bit");
  ExpectPlaysLikeAFreshInstance<double>(plugin, settings, 48000.0f, "back at 48000 Hz, 64-bit");
}

}  // namespace
}  // namespace plugin_test
