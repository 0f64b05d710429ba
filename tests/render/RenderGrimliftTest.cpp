// grimlift-render with the real Grimlift plug-in, when this tree builds it.
#include <cmath>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RenderTestSupport.h"
#include "editor/EditorSnapshot.h"
#include "toolkit/image/PngImage.h"

namespace rendertest {
namespace {

#ifdef GRIMLIFT_PLUGIN
constexpr const char* kPlugin = GRIMLIFT_PLUGIN;
#else
constexpr const char* kPlugin = nullptr;
#endif

class RenderGrimlift : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test in this fixture skips when the plug-in was not built, including the one that
    // loads only the gain fixture.
    if (kPlugin == nullptr) GTEST_SKIP() << "Grimlift.so is not built in this tree";
  }

  // Renders the demo with extra arguments; returns dry and boosted.
  std::pair<Audio, Audio> demo(const std::vector<std::string>& extra) {
    // No input file is given, so the run must leave grimlift-demo-dry.wav beside boosted.wav in
    // the work folder for both to be read back.
    std::vector<std::string> args{"-p", kPlugin, "-o", "boosted.wav"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = folder_.run(args);
    // EXPECT rather than ASSERT is used here because gtest's ASSERT macros cannot return from a
    // function with a value. If a file is missing, readAudio fails the test and throws.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {readAudio(folder_.work() / "grimlift-demo-dry.wav"), readAudio(folder_.work() / "boosted.wav")};
  }

  TempFolder folder_;
};

TEST_F(RenderGrimlift, BypassGivesTheDryPhraseBitForBit) {
  // Bypass must pass the input through exactly at both processing precisions.
  for (const char* precision : {"32", "64"}) {
    const auto [dry, boosted] = demo({"--set", "Bypass=1", "--precision", precision});
    ASSERT_EQ(boosted.frames, dry.frames);
    int64_t mismatches = 0;
    for (int64_t n = 0; n < dry.frames; ++n) {
      // A frame counts once if either boosted channel differs from the dry phrase's first channel.
      mismatches += boosted.at(n, 0) != dry.at(n, 0) || boosted.at(n, 1) != dry.at(n, 0);
    }
    EXPECT_EQ(mismatches, 0) << "precision " << precision;
  }
}

TEST_F(RenderGrimlift, DefaultRenderIsLoudFiniteAndMono) {
  const auto [dry, boosted] = demo({});
  double peak = 0.0, energy = 0.0, dryEnergy = 0.0;
  int64_t notFinite = 0, channelsDiffer = 0;
  for (int64_t n = 0; n < boosted.frames; ++n) {
    const double l = boosted.at(n, 0);
    // A frame counts once if either channel is NaN or infinite.
    notFinite += !std::isfinite(l) || !std::isfinite(boosted.at(n, 1));
    channelsDiffer += l != boosted.at(n, 1);  // mono mode after creation: left feeds both
    peak = std::max(peak, std::fabs(l));
    energy += l * l;
    dryEnergy += dry.at(n, 0) * dry.at(n, 0);
  }
  EXPECT_EQ(notFinite, 0);
  EXPECT_EQ(channelsDiffer, 0);
  EXPECT_GT(peak, 0.7 * 2);  // a booster: well above the phrase that went in (peak 0.7)
  EXPECT_LE(peak, 8.0 / 3.0 * 1.01);  // the clip at 8 scaled by a third, tone flat, unity output
  EXPECT_GT(energy, dryEnergy);
}

TEST_F(RenderGrimlift, InfoShowsTheFiveParameters) {
  const RunResult r = folder_.run({"--info", "-p", kPlugin});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"Input", "Output", "Bypass", "Tone", "Stereo"}) {
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
  }
}

TEST_F(RenderGrimlift, ParametersInTheirOwnUnits) {
  const auto [dry, quiet] = demo({"--set", "Output=-100", "--set", "Tone=7", "--set", "Stereo=1"});
  const auto [dry2, loud] = demo({"--set", "Output=100", "--set", "Tone=7", "--set", "Stereo=1"});
  ASSERT_EQ(quiet.frames, loud.frames);
  // Output is the last stage: +10 dB against -10 dB is a factor of 10.
  double worst = 0.0;
  for (size_t i = 0; i < quiet.samples.size(); ++i) {
    // worst is the largest absolute gap over every interleaved sample of both channels.
    worst = std::max(worst, std::fabs(loud.samples[i] - 10.0 * quiet.samples[i]));
  }
  EXPECT_LT(worst, 1e-4);
}

TEST_F(RenderGrimlift, EditorPictureIsTheEditorDrawnForTheValuesSet) {
  const RunResult r = folder_.run({"-p", kPlugin, "--editor-png", "pedal.png", "--set", "Tone=7", "--set",
                                   "Input=105", "--set", "Bypass=1", "--set", "Stereo=1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream file(folder_.work() / "pedal.png", std::ios::binary);
  // The whole file is read as raw bytes; the two iterator arguments copy from the stream until its
  // end.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  const gui::TBitmap picture = image::DecodePng(bytes);
  const gui::TBitmap expected = grimlift::RenderEditor(grimlift::TEditorParameters{105.0f, 0.0f, 1.0f, 7.0f, 1.0f});
  ASSERT_EQ(picture.Width(), 222);
  ASSERT_EQ(picture.Height(), 294);
  int differing = 0;
  for (int y = 0; y < 294; ++y) {
    for (int x = 0; x < 222; ++x) {
      const gui::TColor a = picture.Pixel(x, y), b = expected.Pixel(x, y);
      // A pixel counts if any of its four components differs, alpha included.
      differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(RenderGrimlift, EditorPictureNeedsGrimlift) {
  // FIXTURE_GAIN is a plug-in other than Grimlift, so asking for its editor must fail with exit
  // code 1 and write no picture.
  const RunResult r = folder_.run({"-p", FIXTURE_GAIN, "--editor-png", "pedal.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is not Grimlift"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder_.work() / "pedal.png"));
}

}  // namespace
}  // namespace rendertest
