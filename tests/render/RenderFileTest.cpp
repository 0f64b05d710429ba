// grimlift-render on real files, through the pass-through-with-gain fixture
// plug-in: formats, channel layouts, precisions, block sizes and parameters.
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

// What the fixture applies for a normalised Gain value x: 4x, as a float.
float fixtureGain(float x) { return x * 4.0f; }

// Output channel ch of frame n must be the input's channel (the mono one for
// a mono file) times gain, computed in float as the fixture does.
void expectScaled(const Audio& in, const Audio& out, float gain, double tolerance = 0.0) {
  // Output is always stereo, whatever the input layout.
  ASSERT_EQ(out.frames, in.frames);
  ASSERT_EQ(out.channels, 2);
  const int bits = pcmBits(out.format);
  // For PCM output the expected value is rounded to the sample grid. At 16 bits the grid is 2^15 =
  // 32768, so an expected 0.3 becomes 9830.4, which rounds to 9830 and gives 9830 / 32768. Float
  // output has bits 0 and is compared without rounding.
  const double grid = bits != 0 ? std::ldexp(1.0, bits - 1) : 0.0;
  int64_t mismatches = 0;
  for (int64_t n = 0; n < in.frames; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      // Both output channels of a mono input are checked against its single channel.
      const auto x = static_cast<float>(in.at(n, in.channels == 1 ? 0 : ch));
      double expected = static_cast<double>(x * gain);
      // nearbyint rounds in the current mode, by default to the nearest value with ties to even.
      if (bits != 0) expected = std::nearbyint(expected * grid) / grid;
      const double got = out.at(n, ch);
      // A zero tolerance demands exact equality; otherwise the absolute difference may reach the
      // tolerance.
      const bool ok = tolerance == 0.0 ? got == expected : std::fabs(got - expected) <= tolerance;
      // Only the first three mismatches are reported in full, but every mismatch is counted.
      if (!ok && mismatches++ < 3) {
        ADD_FAILURE() << "frame " << n << " channel " << ch << ": got " << got << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The file name sets the container through its extension, and the output is named after its stem;
// args are appended after --plugin.
struct FileCase {
  const char* name;
  const char* file;
  int format;
  int sampleRate;
  int channels;
  std::vector<std::string> args;
  float gain;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class RenderFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(RenderFile, KeepsFormatAndRateAndScalesEverySample) {
  const FileCase& c = GetParam();
  TempFolder folder;
  const int bits = pcmBits(c.format);
  // The input is written in the case's own format, rate and layout, so the renderer has to keep
  // all three.
  writeAudio(folder.work() / c.file, c.format, c.sampleRate, c.channels, testSignal(3001, c.channels, bits));
  std::vector<std::string> args{c.file, "--plugin", FIXTURE_GAIN};
  args.insert(args.end(), c.args.begin(), c.args.end());

  const RunResult r = folder.run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string stem = fs::path(c.file).stem().string();
  const std::string ext = fs::path(c.file).extension().string();
  // For example, take.wav is rendered to take-grimlift.wav beside it.
  const fs::path outPath = folder.work() / (stem + "-grimlift" + ext);
  EXPECT_NE(r.out.find(outPath.string()), std::string::npos) << r.out;
  // The folder must hold exactly the input and its output.
  EXPECT_EQ(folder.names(), (std::set<std::string>{c.file, stem + "-grimlift" + ext}));

  const Audio in = readAudio(folder.work() / c.file);
  const Audio out = readAudio(outPath);
  EXPECT_EQ(out.format, c.format);
  EXPECT_EQ(out.sampleRate, c.sampleRate);
  expectScaled(in, out, c.gain);
}

// 0.5 * 4 gives exactly 2. 0.3f is not exact, so 0.3f * 4.0f is a float near 1.2 and the
// comparison uses that same float.
const float kGainTwo = fixtureGain(0.5f);
const float kGainOddOne = fixtureGain(0.3f);

INSTANTIATE_TEST_SUITE_P(
    FormatsAndLayouts, RenderFile,
    ::testing::Values(
        FileCase{"WavPcm16Stereo", "take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                 {"--set-normalized", "Gain=0.5"}, kGainTwo},
        FileCase{"WavPcm16MonoBecomesStereo", "mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                 {"--set-normalized", "Gain=0.5"}, kGainTwo},
        FileCase{"FlacPcm24Mono", "di.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 1,
                 {"--set-normalized", "Gain=0.5"}, kGainTwo},
        FileCase{"FlacPcm16Stereo64Bit", "di.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2,
                 {"--set-normalized", "Gain=0.5", "--precision", "64"}, kGainTwo},
        FileCase{"AiffPcm16Stereo", "riff.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 2,
                 {"--set-normalized", "Gain=0.5", "--block", "7"}, kGainTwo},
        FileCase{"AiffPcm24Mono", "riff.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 1, {}, 1.0f},
        FileCase{"WavFloatStereoOddGain", "mix.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
                 {"--set-normalized", "Gain=0.3"}, kGainOddOne},
        FileCase{"WavFloatStereoOddGain64Bit", "mix.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
                 {"--set-normalized", "Gain=0.3", "--precision", "64", "--block", "1"}, kGainOddOne},
        FileCase{"WavFloatBlockLongerThanFile", "mix.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
                 {"--block", "65536"}, 1.0f}),
    [](const auto& param) { return std::string(param.param.name); });

// --set takes the value in display units, so Gain=4 multiplies by 4. The clipped samples still
// give exit code 0, with a notice on standard error.
TEST(RenderFile, IntegerOutputClipsAtFullScaleAndSaysSo) {
  TempFolder folder;
  writeAudio(folder.work() / "hot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, testSignal(2000, 1, 16));
  const RunResult r = folder.run({"hot.wav", "-p", FIXTURE_GAIN, "--set", "Gain=4", "-o", "out.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("clipped"), std::string::npos) << r.err;
  const Audio out = readAudio(folder.work() / "out.wav");
  double peak = 0.0;
  for (double s : out.samples) peak = std::max(peak, std::fabs(s));
  // A peak of exactly 1.0 shows the samples were held at full scale.
  EXPECT_EQ(peak, 1.0);  // -32768 is the one full-scale 16-bit value
}

TEST(RenderFile, FloatOptionWritesFloatWavThatKeepsPeaksAboveFullScale) {
  TempFolder folder;
  writeAudio(folder.work() / "di.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, testSignal(4000, 1, 16));
  // --float writes a WAV whatever the input container, so di.flac becomes di-grimlift.wav.
  const RunResult r = folder.run({"di.flac", "-p", FIXTURE_GAIN, "--float", "--set", "Gain=4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Audio out = readAudio(folder.work() / "di-grimlift.wav");
  EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(out.sampleRate, 48000);
  // Float output keeps the samples above 1, so the exact check with gain 4 passes and no clip
  // notice appears.
  expectScaled(readAudio(folder.work() / "di.flac"), out, 4.0f);
}

// Every way of naming a parameter and its value reaches the plug-in as the
// gain it stands for.
struct ParameterCase {
  // A nonzero tolerance is used only where the value reaches the plug-in through a search on its
  // display.
  const char* name;
  std::vector<std::string> args;
  float gain;
  double tolerance;
};

void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

class RenderParameters : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(RenderParameters, ReachThePlugin) {
  const ParameterCase& c = GetParam();
  TempFolder folder;
  writeAudio(folder.work() / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, testSignal(1000, 2, 0));
  std::vector<std::string> args{"in.wav", "-p", FIXTURE_GAIN, "-o", "out.wav"};
  // Extra arguments are appended after -o, so for a parameter set twice the later setting wins.
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = folder.run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectScaled(readAudio(folder.work() / "in.wav"), readAudio(folder.work() / "out.wav"), c.gain, c.tolerance);
}

// 0.45 * 0.006 = 0.0027. A 0.05 dB step near 0 dB is a factor of about 1.0058, so the tolerance
// stays under half of one such step.
const double kTrimTolerance = 0.45 * 0.006;  // the Trim display resolves 0.05 dB

// Trim=-6 is 10^(-6/20) = 0.501187 and Trim=-24 is 0.0630957. In Combined, index 2 is Trim, and
// the tolerance is doubled because Gain 2 also scales the Trim error.
INSTANTIATE_TEST_SUITE_P(
    NamesIndicesAndUnits, RenderParameters,
    ::testing::Values(
        ParameterCase{"ByNameAnyCase", {"--set", "gAIN=2"}, 2.0f, 0.0},
        ParameterCase{"ByIndex", {"--set", "0=3"}, 3.0f, 0.0},
        ParameterCase{"DecimalComma", {"--set", "Gain=2,5"}, 2.5f, 0.0},
        ParameterCase{"EqualsForm", {"--set=Gain=0.5"}, 0.5f, 0.0},
        ParameterCase{"NormalizedByName", {"--set-normalized", "Gain=0.3"}, fixtureGain(0.3f), 0.0},
        ParameterCase{"NormalizedByIndex", {"--set-normalized", "0=0.75"}, 3.0f, 0.0},
        ParameterCase{"Switch", {"--set", "Invert=1"}, -1.0f, 0.0},
        ParameterCase{"SwitchOff", {"--set", "Invert=1", "--set", "invert=0"}, 1.0f, 0.0},
        ParameterCase{"NonLinearByBisection", {"--set", "Trim=-6"}, 0.501187f, kTrimTolerance},
        ParameterCase{"NonLinearBottom", {"--set", "Trim=-24"}, 0.0630957f, 0.45 * 0.0008},
        ParameterCase{"LastOneWins", {"--set-normalized", "Gain=0.5", "--set", "Gain=1"}, 1.0f, 0.0},
        ParameterCase{"Combined", {"--set", "Gain=2", "--set", "Invert=1", "--set", "2=-6"},
                      -2.0f * 0.501187f, 2 * kTrimTolerance}),
    [](const auto& param) { return std::string(param.param.name); });

// The ways a plug-in may offer its processing: every one is driven right.
struct EntryCase {
  // Precision is passed verbatim to --precision: "64" drives double replacing, "32" single
  // precision.
  const char* name;
  const char* plugin;
  const char* precision;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class RenderEntries : public ::testing::TestWithParam<EntryCase> {};

// Every fixture must give the same exact result at block size 100, whichever processing entry it
// offers.
TEST_P(RenderEntries, ProcessAfterMainsOn) {
  TempFolder folder;
  writeAudio(folder.work() / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, testSignal(1500, 2, 0));
  const RunResult r = folder.run({"in.wav", "-p", GetParam().plugin, "--precision", GetParam().precision,
                                  "--set", "Gain=2", "-o", "out.wav", "--block", "100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The fixture answers NaN to processing outside mains on.
  expectScaled(readAudio(folder.work() / "in.wav"), readAudio(folder.work() / "out.wav"), 2.0f);
}

// Only the fixture with double replacing is run at 64 bits. The others are run at 32, including
// the one that only accumulates and the one whose entry is named main.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RenderEntries,
    ::testing::Values(EntryCase{"Replacing", FIXTURE_GAIN, "32"},
                      EntryCase{"DoubleReplacing", FIXTURE_GAIN, "64"},
                      EntryCase{"EntryNamedMain", FIXTURE_GAIN_MAIN_ONLY, "32"},
                      EntryCase{"SinglePrecisionOnly", FIXTURE_GAIN_SINGLE, "32"},
                      EntryCase{"AccumulatingOnly", FIXTURE_GAIN_ACCUMULATING, "32"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace rendertest
