// The LV2 bundle through lilv's own tools: lv2apply renders must equal the
// VST build's 32-bit renders (grimlift-render) bit for bit, for a table of
// settings at two sample rates; the signal holds a loud phrase, a tail that
// decays into subnormal numbers, and silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <sndfile.h>

#include "core/ParameterTable.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using rendertest::Audio;
using rendertest::TempFolder;

const std::string kUri = "https://velmo.example/lv2/grimlift";
const std::string kLv2Path = "LV2_PATH=" GRIMLIFT_LV2_PATH;

// One parameter set as a VST host sets it, at a position on its 0..1
// scale; the LV2 port gets the very value in parameter units that the VST
// module then holds (for a switch, before it is made whole: the LV2 side
// must make it whole itself).
struct TSetting {
  int Parameter;
  double Position;
};

struct TCase {
  const char* Name;
  std::vector<TSetting> Settings;
};

std::ostream& operator<<(std::ostream& out, const TCase& c) { return out << c.Name; }

float ParameterValue(const TSetting& Setting) {
  const grimlift::TParameterInfo& info = grimlift::kParameters[static_cast<std::size_t>(Setting.Parameter)];
  const double x = std::clamp(static_cast<double>(static_cast<float>(Setting.Position)), 0.0, 1.0);
  return static_cast<float>(x * (static_cast<double>(info.Max) - info.Min) + info.Min);
}

std::string Text(double Value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", Value);
  return text;
}

using namespace grimlift;

const std::vector<TCase> kCases = {
    {"Defaults", {}},
    {"HotInputQuietOutput", {{kParamInput, 0.8}, {kParamOutput, 0.2}}},
    {"StereoBright", {{kParamTone, 0.7}, {kParamStereo, 1.0}}},
    {"AllAtTheEnds", {{kParamInput, 1.0}, {kParamOutput, 1.0}, {kParamTone, 1.0}, {kParamStereo, 1.0}}},
    {"DarkAndLow", {{kParamInput, 0.0}, {kParamTone, 0.0}}},
    {"Fractions", {{kParamInput, 0.53125}, {kParamTone, 0.4}, {kParamOutput, 0.4987}}},
    {"Bypassed", {{kParamBypass, 1.0}, {kParamTone, 0.8}, {kParamStereo, 1.0}}},
    // Switch values between the ends, made whole half to even.
    {"HalfwaySwitches", {{kParamBypass, 0.5}, {kParamStereo, 0.5}, {kParamInput, 0.65}}},
    {"MostlyBypassed", {{kParamBypass, 0.75}, {kParamStereo, 0.75}}},
    {"MostlyOn", {{kParamBypass, 0.25}, {kParamStereo, 0.25}, {kParamInput, 0.9}}},
};

// A phrase with a few non-finite and huge samples in it, then a tail
// decaying through the subnormal range, then silence; the two channels differ.
std::vector<double> Signal(int SampleRate) {
  const int phrase = SampleRate / 4;
  const int tail = SampleRate / 2;
  const int silence = SampleRate / 10;
  std::vector<double> s = rendertest::testSignal(phrase, 2, 0);
  for (double& v : s) v *= 2.0;
  const double inf = std::numeric_limits<double>::infinity();
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 3e38, -3e38};
  for (std::size_t i = 0; i < std::size(odd); ++i) s[static_cast<std::size_t>(1000 + 777 * i)] = odd[i];
  for (int n = 0; n < tail; ++n) {
    // 0.5 * 2^(-160 n / tail): down to 2^-161, past the smallest subnormal float.
    const double envelope = 0.5 * std::exp2(-160.0 * n / tail);
    for (int ch = 0; ch < 2; ++ch) {
      const double v = envelope * std::sin(2 * M_PI * (330.0 + 220.0 * ch) * n / SampleRate);
      s.push_back(static_cast<double>(static_cast<float>(v)));
    }
  }
  s.insert(s.end(), static_cast<std::size_t>(2 * silence), 0.0);
  return s;
}

class Lv2Render : public ::testing::TestWithParam<std::tuple<TCase, int>> {};

TEST_P(Lv2Render, EqualsTheVstBuildBitForBit) {
  const auto& [c, rate] = GetParam();
  TempFolder folder;
  const auto in = folder.work() / "in.wav";
  const std::vector<double> signal = Signal(rate);
  rendertest::writeAudio(in, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 2, signal);

  std::vector<std::string> vst{in.string(), "-o", (folder.work() / "vst.wav").string(), "--float",
                               "--plugin", GRIMLIFT_VST_PLUGIN};
  std::vector<std::string> lv2{"-i", in.string(), "-o", (folder.work() / "lv2.wav").string()};
  for (const TSetting& s : c.Settings) {
    const TParameterInfo& info = kParameters[static_cast<std::size_t>(s.Parameter)];
    vst.insert(vst.end(), {"--set-normalized", std::string(info.Name) + "=" + Text(s.Position)});
    const float value = ParameterValue(s);
    lv2.insert(lv2.end(), {"-c", info.Symbol, Text(info.InvertedPort ? 1.0f - value : value)});
  }
  lv2.push_back(kUri);
  const auto vstRun = folder.run(vst, RENDER_BINARY);
  ASSERT_EQ(vstRun.exitCode, 0) << vstRun.err;
  const auto lv2Run = folder.run(lv2, LV2APPLY_BINARY, {kLv2Path});
  ASSERT_EQ(lv2Run.exitCode, 0) << lv2Run.err;

  const Audio a = rendertest::readAudio(folder.work() / "vst.wav");
  const Audio b = rendertest::readAudio(folder.work() / "lv2.wav");
  ASSERT_EQ(b.channels, 2);
  ASSERT_EQ(b.sampleRate, rate);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const float x = static_cast<float>(a.samples[i]), y = static_cast<float>(b.samples[i]);
    if (std::memcmp(&x, &y, sizeof x) != 0 && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "first at sample " << first << ": " << a.samples[first] << " vs " << b.samples[first];
  // The tail has run out into silence.
  EXPECT_EQ(b.samples.back(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, Lv2Render,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(44100, 96000)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).Name) + "_" +
                                  std::to_string(std::get<1>(param.param));
                         });

}  // namespace
