// Renders through the VST 3 binary against the VST 2 binary's, bit for bit,
// at the same normalised values: a table of settings and of changes while
// playing, at two sample rates, in 32 and 64 bits, through a phrase with
// non-finite samples and a tail that decays past the smallest subnormal.
// The VST 3 side gets every change as a point inside its 512-frame blocks;
// the VST 2 side gets it between blocks that end there. Then: other block
// sizes and in place render the same, a call without audio delivers
// changes, and a mono input feeds both channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/parity/TestSignal.h"
#include "tests/vst2/PluginHost.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

using namespace grimlift;

// A phrase loud enough to clip, a few non-finite and huge samples, a tail
// decaying through the subnormal range (2^-161 at its end) and silence.
template <typename TSample>
TStereo<TSample> Signal(int32 Rate) {
  const parity::TStereoSignal phrase = parity::MakeTestSignal(Rate, Rate / 4);
  TStereo<double> s{phrase.Left, phrase.Right};
  const double inf = std::numeric_limits<double>::infinity();
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 3e38, -3e38};
  for (std::size_t i = 0; i < std::size(odd); ++i) (i % 2 ? s.Right : s.Left)[s.Left.size() * (i + 1) / 7] = odd[i];
  const int tail = Rate / 2;
  for (int n = 0; n < tail; ++n) {
    const double envelope = 0.5 * std::exp2(-160.0 * n / tail);
    s.Left.push_back(static_cast<float>(envelope * std::sin(2 * std::numbers::pi * 330.0 * n / Rate)));
    s.Right.push_back(static_cast<float>(envelope * std::sin(2 * std::numbers::pi * 550.0 * n / Rate)));
  }
  s.Left.resize(s.Left.size() + static_cast<std::size_t>(Rate / 10), 0.0);
  s.Right.resize(s.Right.size() + static_cast<std::size_t>(Rate / 10), 0.0);
  return {std::vector<TSample>(s.Left.begin(), s.Left.end()), std::vector<TSample>(s.Right.begin(), s.Right.end())};
}

// The VST 2 build: blocks end at each change's frame, where the host sets
// the parameter (as a float, the VST 2 host value).
template <typename TSample>
TStereo<TSample> RenderVst2(int32 Rate, const TStereo<TSample>& Input, std::vector<TChange> Changes) {
  plugin_test::TInstance vst2;
  vst2.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
  vst2.Dispatch(vst2::effSetBlockSize, 0, 512);
  vst2.Open();
  vst2.Dispatch(vst2::effMainsChanged, 0, 1);
  std::stable_sort(Changes.begin(), Changes.end(), [](const TChange& a, const TChange& b) { return a.Frame < b.Frame; });
  TStereo<TSample> input = Input, output = Input;
  const auto frames = static_cast<int32>(Input.Frames());
  std::size_t next = 0;
  for (int32 position = 0; position < frames;) {
    for (; next < Changes.size() && Changes[next].Frame <= position; ++next) {
      vst2.Set(Changes[next].Parameter, static_cast<float>(Changes[next].Value));
    }
    int32 end = std::min(frames, position + 512);
    if (next < Changes.size()) end = std::min(end, Changes[next].Frame);
    TSample* in[2] = {input.Left.data() + position, input.Right.data() + position};
    TSample* out[2] = {output.Left.data() + position, output.Right.data() + position};
    vst2::AEffect* e = vst2.Effect();
    if constexpr (sizeof(TSample) == sizeof(double)) {
      e->processDoubleReplacing(e, in, out, end - position);
    } else {
      e->processReplacing(e, in, out, end - position);
    }
    position = end;
  }
  return output;
}

template <typename TSample>
TStereo<TSample> RenderVst3(int32 Rate, const TStereo<TSample>& Input, const std::vector<TChange>& Changes,
                            int32 Block = 512, bool InPlace = false) {
  TPlugin plugin;
  plugin.Start(Rate, sizeof(TSample) == sizeof(double) ? kSample64 : kSample32);
  return Render(plugin, Input, Block, Changes, InPlace);
}

// The first differing sample, or -1.
template <typename TSample>
long FirstDifference(const TStereo<TSample>& A, const TStereo<TSample>& B) {
  if (A.Frames() != B.Frames()) return 0;
  for (std::size_t i = 0; i < A.Frames(); ++i) {
    if (std::memcmp(&A.Left[i], &B.Left[i], sizeof(TSample)) != 0 ||
        std::memcmp(&A.Right[i], &B.Right[i], sizeof(TSample)) != 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

struct TCase {
  const char* Name;
  std::vector<TChange> Changes;
};

std::ostream& operator<<(std::ostream& Out, const TCase& Case) { return Out << Case.Name; }

// Normalised values a float holds exactly, so that both builds get the same.
constexpr double F(float Value) { return Value; }

const std::vector<TCase> kCases = {
    {"Defaults", {}},
    {"HotInputQuietOutput", {{0, kParamInput, F(0.8f)}, {0, kParamOutput, F(0.2f)}}},
    {"StereoBright", {{0, kParamTone, F(0.7f)}, {0, kParamStereo, 1.0}}},
    {"AllAtTheEnds", {{0, kParamInput, 1.0}, {0, kParamOutput, 1.0}, {0, kParamTone, 1.0}, {0, kParamStereo, 1.0}}},
    {"DarkAndLow", {{0, kParamInput, 0.0}, {0, kParamTone, 0.0}}},
    {"Fractions", {{0, kParamInput, 0.53125}, {0, kParamTone, F(0.4f)}, {0, kParamOutput, F(0.4987f)}}},
    {"Bypassed", {{0, kParamBypass, 1.0}, {0, kParamTone, F(0.8f)}, {0, kParamStereo, 1.0}}},
    {"HalfwaySwitches", {{0, kParamBypass, 0.5}, {0, kParamStereo, 0.5}, {0, kParamInput, F(0.65f)}}},
    {"MostlyBypassed", {{0, kParamBypass, 0.75}, {0, kParamStereo, 0.75}}},
    // Changes while playing, mid-block: bypass in and out for a few frames,
    // a jump sent as two points (the old value a frame before), a run of
    // points in one block applied as steps, changes at a block's first and
    // last frame, and a value sent again unchanged.
    {"ChangesWhilePlaying",
     {{700, kParamTone, F(0.2f)},
      {2999, kParamTone, F(0.2f)},
      {3000, kParamTone, F(0.9f)},
      {5003, kParamBypass, 1.0},
      {5010, kParamBypass, 0.0},
      {6000, kParamStereo, 1.0},
      {6000, kParamInput, F(0.9f)},
      {8192, kParamOutput, F(0.1f)},
      {8703, kParamOutput, F(0.3f)},
      {9001, kParamTone, F(0.3f)},
      {9002, kParamTone, F(0.35f)},
      {9003, kParamTone, F(0.45f)},
      {9050, kParamTone, F(0.05f)},
      {9051, kParamTone, F(0.05f)},
      {10007, kParamStereo, 0.0},
      {12000, kParamInput, 0.0},
      {12001, kParamInput, 1.0}}},
};

class Vst3Render : public ::testing::TestWithParam<std::tuple<TCase, int32>> {
 protected:
  void SetUp() override {
    ASSERT_NE(TModule::Instance().Factory(), nullptr) << TModule::Instance().Error();
    ASSERT_NE(plugin_test::TPluginLibrary::Instance().Entry(), nullptr) << plugin_test::TPluginLibrary::Instance().Error();
  }
};

TEST_P(Vst3Render, EqualsTheVst2BuildBitForBit) {
  const auto& [c, rate] = GetParam();
  const TStereo<float> input32 = Signal<float>(rate);
  const TStereo<float> vst3 = RenderVst3(rate, input32, c.Changes);
  const long at32 = FirstDifference(vst3, RenderVst2(rate, input32, c.Changes));
  EXPECT_EQ(at32, -1) << "32-bit renders differ from frame " << at32;
  // The tail has run out into exact silence.
  EXPECT_EQ(vst3.Left.back(), 0.0f);
  EXPECT_EQ(vst3.Right.back(), 0.0f);

  const TStereo<double> input64 = Signal<double>(rate);
  const long at64 = FirstDifference(RenderVst3(rate, input64, c.Changes), RenderVst2(rate, input64, c.Changes));
  EXPECT_EQ(at64, -1) << "64-bit renders differ from frame " << at64;
}

INSTANTIATE_TEST_SUITE_P(Settings, Vst3Render, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(44100, 96000)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) + "_" + std::to_string(std::get<1>(Info.param));
                         });

// Where the blocks end does not matter, nor whether the outputs are the
// inputs: a change lands on its frame whether that is mid-block or the
// start of one.
TEST(Vst3Blocks, AnyBlockSizeAndInPlaceRenderTheSame) {
  const std::vector<TChange>& changes = kCases.back().Changes;
  const TStereo<float> input = Signal<float>(44100);
  const TStereo<float> reference = RenderVst3(44100, input, changes);
  for (const int32 block : {1, 97, 4096}) {
    EXPECT_EQ(FirstDifference(RenderVst3(44100, input, changes, block), reference), -1) << block << " frames";
  }
  EXPECT_EQ(FirstDifference(RenderVst3(44100, input, changes, 333, true), reference), -1) << "in place";
  const TStereo<double> input64 = Signal<double>(44100);
  EXPECT_EQ(FirstDifference(RenderVst3(44100, input64, changes, 1, true), RenderVst3(44100, input64, changes)), -1)
      << "64-bit, single frames in place";
}

TEST(Vst3Blocks, CallWithoutAudioDeliversChanges) {
  TPlugin plugin;
  plugin.Start(48000);
  const TStereo<float> input = Signal<float>(8000);
  TParameterChanges bypass;
  bypass.Add(kParamBypass, 0, 1.0);
  ASSERT_EQ(plugin.Flush(bypass), kResultOk);
  EXPECT_EQ(FirstDifference(Render(plugin, input, 256, {}), input), -1);
  TParameterChanges on;
  on.Add(kParamBypass, 0, 0.0);
  ASSERT_EQ(plugin.Flush(on), kResultOk);
  EXPECT_NE(FirstDifference(Render(plugin, input, 256, {}), input), -1);
}

TEST(Vst3Blocks, OneStereoMainBusEachWayWithoutLatencyOrTail) {
  TPlugin plugin;
  for (const BusDirection dir : {kInput, kOutput}) {
    EXPECT_EQ(plugin.Component->getBusCount(kAudio, dir), 1);
    EXPECT_EQ(plugin.Component->getBusCount(kEvent, dir), 0);
    BusInfo bus{};
    ASSERT_EQ(plugin.Component->getBusInfo(kAudio, dir, 0, &bus), kResultOk);
    EXPECT_EQ(bus.mediaType, kAudio);
    EXPECT_EQ(bus.direction, dir);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(std::u16string(bus.name), dir == kInput ? u"Input" : u"Output");
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags, kDefaultActive);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(plugin.Processor->getBusArrangement(dir, 0, &arrangement), kResultOk);
    EXPECT_EQ(arrangement, kArrStereo);
  }
  EXPECT_EQ(plugin.Processor->getLatencySamples(), 0u);
  EXPECT_EQ(plugin.Processor->getTailSamples(), kNoTail);
}

TEST(Vst3Blocks, MonoInputFeedsBothChannels) {
  for (const double stereo : {0.0, 1.0}) {
    TPlugin mono;
    SpeakerArrangement in = kArrMono, out = kArrStereo;
    ASSERT_EQ(mono.Processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    BusInfo bus{};
    ASSERT_EQ(mono.Component->getBusInfo(kAudio, kInput, 0, &bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 1);
    mono.Start(44100);
    TStereo<float> input = Signal<float>(8000);
    input.Right = input.Left;
    TStereo<float> output = input;
    TParameterChanges changes;
    changes.Add(kParamStereo, 0, stereo);
    float* ins[1] = {input.Left.data()};
    float* outs[2] = {output.Left.data(), output.Right.data()};
    ASSERT_EQ(mono.Process<float>(ins, outs, static_cast<int32>(input.Frames()), &changes, 1), kResultOk);
    EXPECT_EQ(FirstDifference(output, RenderVst3(44100, input, {{0, kParamStereo, stereo}}, 1 << 20)), -1)
        << "Stereo " << stereo;
  }
}

}  // namespace
}  // namespace vst3_test
