// Renders through Grimlift.clap against the VST 2 build's renders of the
// same settings, bit for bit, in 32 and 64 bits at two sample rates: set
// before playing, and changed while playing at frames inside the CLAP
// blocks (so a change mid-block must equal the same change at a block
// boundary, where the VST 2 render makes it). And a host that lets the
// plug-in sleep when it says it may hears every sample a host that never
// does hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

#include "core/ParameterTable.h"
#include "tests/clap/ClapRenderSupport.h"
#include "tests/clap/ClapTestSupport.h"

namespace clap_test {
namespace {

using namespace grimlift;

struct TCase {
  const char* Name;
  std::vector<TSetting> Settings;  // in frame order
};

std::ostream& operator<<(std::ostream& Out, const TCase& C) { return Out << C.Name; }

const std::vector<TCase> kCases = {
    {"Defaults", {}},
    {"HotInputQuietOutput", {{0, kParamInput, 0.8}, {0, kParamOutput, 0.2}}},
    {"StereoBright", {{0, kParamTone, 0.7}, {0, kParamStereo, 1.0}}},
    {"AllAtTheEnds", {{0, kParamInput, 1.0}, {0, kParamOutput, 1.0}, {0, kParamTone, 1.0}, {0, kParamStereo, 1.0}}},
    {"DarkAndLow", {{0, kParamInput, 0.0}, {0, kParamTone, 0.0}}},
    {"Fractions", {{0, kParamInput, 0.53125}, {0, kParamTone, 0.4}, {0, kParamOutput, 0.4987}}},
    {"Bypassed", {{0, kParamBypass, 1.0}, {0, kParamTone, 0.8}, {0, kParamStereo, 1.0}}},
    // Switch values between the ends, made whole half to even.
    {"HalfwaySwitches", {{0, kParamBypass, 0.5}, {0, kParamStereo, 0.5}, {0, kParamInput, 0.65}}},
    {"MostlyBypassed", {{0, kParamBypass, 0.75}, {0, kParamStereo, 0.75}}},
    // Changes while playing: in the phrase, across a bypass and back, several
    // at one frame, in the tail.
    {"ChangedWhilePlaying",
     {{3001, kParamTone, 0.9},
      {5003, kParamBypass, 1.0},
      {5500, kParamBypass, 0.0},
      {7777, kParamInput, 0.3},
      {7777, kParamStereo, 1.0},
      {7777, kParamOutput, 0.75},
      {11111, kParamTone, 0.1},
      {20000, kParamInput, 0.95}}},
};

class ClapRender : public ::testing::TestWithParam<std::tuple<TCase, int>> {
 protected:
  template <typename T>
  void ExpectVstRender() {
    const auto& [c, rate] = GetParam();
    const TStereo<T> input = AsSamples<T>(TestSignal(rate));
    const auto total = static_cast<std::uint32_t>(input[0].size());
    const TStereo<T> vst = VstRender<T>(input, rate, c.Settings, 512);
    // Blocks that cut through the changes, and blocks that end at them.
    const std::vector<std::uint32_t> blockings[] = {Blocks(total, 512), Blocks(total, 61),
                                                    Blocks(total, 512, Frames(c.Settings))};
    for (const auto& blocks : blockings) {
      TFixture f;
      ASSERT_TRUE(f.Instance.Start(rate));
      std::vector<TProcessStatus> statuses;
      const TStereo<T> clap = Render<T>(f.Instance, input, blocks, ClapChanges(c.Settings), &statuses);
      EXPECT_EQ(Difference(vst, clap), "") << sizeof(T) * 8 << "-bit, blocks of " << blocks.front();
      EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kProcessError), 0);
    }
    // The tail has run through the subnormal floats out into silence.
    if constexpr (sizeof(T) == sizeof(float)) {
      EXPECT_EQ(vst[0].back(), 0.0f);
      EXPECT_EQ(vst[1].back(), 0.0f);
    }
  }
};

TEST_P(ClapRender, EqualsTheVstBuildBitForBitIn32Bits) { ExpectVstRender<float>(); }
TEST_P(ClapRender, EqualsTheVstBuildBitForBitIn64Bits) { ExpectVstRender<double>(); }

INSTANTIATE_TEST_SUITE_P(Settings, ClapRender,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(44100, 96000)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) + "_" +
                                  std::to_string(std::get<1>(Info.param));
                         });

// A host that stops calling process while the plug-in allows it (its status
// says quiet output may sleep), the output block was silent and the input
// stays silent, and that wakes it for input or a parameter change.
template <typename T>
TStereo<T> SleepingHostRender(TClapInstance& Instance, const TStereo<T>& Input, std::uint32_t BlockSize,
                              const std::vector<TParamChange>& Changes, std::size_t& SkippedBlocks,
                              std::size_t& RingingBlocks) {
  const auto total = static_cast<std::uint32_t>(Input[0].size());
  TStereo<T> output(2, std::vector<T>(total));
  const auto silent = [](const TStereo<T>& S, std::uint32_t From, std::uint32_t To) {
    for (const auto& channel : S)
      if (std::any_of(channel.begin() + From, channel.begin() + To, [](T v) { return v != T(0); })) return false;
    return true;
  };
  bool asleep = false;
  std::size_t next = 0;
  for (std::uint32_t start = 0; start < total; start += BlockSize) {
    const std::uint32_t end = std::min(total, start + BlockSize);
    TInputEventList events;
    for (; next < Changes.size() && Changes[next].Frame < end; ++next) {
      events.AddValue(Changes[next].Frame - start, Changes[next].ParamId, Changes[next].Value);
    }
    if (asleep && silent(Input, start, end) && events.List()->size(events.List()) == 0) {
      ++SkippedBlocks;  // the host's own silence stands in
      continue;
    }
    const T* in[2] = {Input[0].data() + start, Input[1].data() + start};
    T* out[2] = {output[0].data() + start, output[1].data() + start};
    const TProcessStatus status = Instance.Process<T>(in, out, end - start, events.List());
    if (status == kProcessContinue) ++RingingBlocks;
    asleep = status == kProcessContinueIfNotQuiet && silent(output, start, end);
  }
  return output;
}

template <typename T>
void ExpectSleepChangesNoSample() {
  const int rate = 44100;
  TStereo<T> input = AsSamples<T>(TestSignal(rate, 3.0));
  const auto once = input;
  for (std::size_t c = 0; c < 2; ++c) input[c].insert(input[c].end(), once[c].begin(), once[c].end());
  const auto total = static_cast<std::uint32_t>(input[0].size());
  const auto phrase = static_cast<std::uint32_t>(rate / 4);
  // The second time round the pedal is bypassed while its filters still
  // ring, and switched on again in the silence, where it rings on.
  const std::uint32_t second = total / 2;
  const std::vector<TParamChange> changes = {{second + phrase + 100, kParamBypass, 1.0},
                                             {second + phrase + rate, kParamBypass, 0.0}};
  TFixture always, sleepy;
  ASSERT_TRUE(always.Instance.Start(rate));
  ASSERT_TRUE(sleepy.Instance.Start(rate));
  const TStereo<T> reference = Render<T>(always.Instance, input, Blocks(total, 256), changes);
  std::size_t skipped = 0, ringing = 0;
  const TStereo<T> slept = SleepingHostRender<T>(sleepy.Instance, input, 256, changes, skipped, ringing);
  // The host's stand-in silence is +0 where the pass-through would copy
  // the input's -0: the same sample.
  EXPECT_EQ(Difference(reference, slept, true), "");
  // It did sleep, and not while its filters rang.
  EXPECT_GT(skipped, 2 * static_cast<std::size_t>(rate) / 256);
  EXPECT_GT(ringing, static_cast<std::size_t>(rate) / 256);
}

TEST(ClapSleep, AHostThatLetsItSleepHearsEverySampleIn32Bits) { ExpectSleepChangesNoSample<float>(); }
TEST(ClapSleep, AHostThatLetsItSleepHearsEverySampleIn64Bits) { ExpectSleepChangesNoSample<double>(); }

}  // namespace
}  // namespace clap_test
