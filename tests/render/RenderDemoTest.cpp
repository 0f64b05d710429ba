// The built-in demo: run with no arguments it writes the dry phrase and its
// processed version into the current folder; -o moves both.
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

constexpr int64_t kDemoFrames = 6 * 44100;

void expectDryPhrase(const Audio& dry) {
  EXPECT_EQ(dry.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(dry.sampleRate, 44100);
  EXPECT_EQ(dry.channels, 1);
  ASSERT_EQ(dry.frames, kDemoFrames);
  double peak = 0.0, energy = 0.0;
  for (double s : dry.samples) {
    peak = std::max(peak, std::fabs(s));
    energy += s * s;
  }
  EXPECT_NEAR(peak, 0.7, 1e-6);  // the phrase is scaled to -3 dBFS
  EXPECT_GT(std::sqrt(energy / static_cast<double>(dry.frames)), 0.03);  // a phrase, not a click
  // Notes all the way through: no second of it is silent.
  for (int64_t second = 0; second < 6; ++second) {
    double secondPeak = 0.0;
    for (int64_t n = second * 44100; n < (second + 1) * 44100; ++n) secondPeak = std::max(secondPeak, std::fabs(dry.at(n, 0)));
    EXPECT_GT(secondPeak, 0.05) << "second " << second;
  }
}

void expectScaledCopy(const Audio& dry, const Audio& boosted, double gain) {
  ASSERT_EQ(boosted.channels, 2);
  ASSERT_EQ(boosted.frames, dry.frames);
  int64_t mismatches = 0;
  for (int64_t n = 0; n < dry.frames; ++n) {
    const double expected = static_cast<double>(static_cast<float>(dry.at(n, 0)) * static_cast<float>(gain));
    mismatches += boosted.at(n, 0) != expected || boosted.at(n, 1) != expected;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RenderDemo, NoArgumentsWritesDryAndBoostedHereAndSaysWhere) {
  TempFolder folder;
#ifdef RENDER_DEFAULT_IS_GRIMLIFT
  const std::string program = RENDER_BINARY;
  const std::vector<std::string> env;
#else
  // Without a Grimlift built alongside, the renderer looks for Grimlift.so
  // beside itself: put it there, in the shape of the fixture.
  const fs::path bin = folder.work().parent_path() / "bin";
  fs::create_directory(bin);
  fs::copy_file(RENDER_BINARY, bin / "grimlift-render");
  fs::copy_file(FIXTURE_GAIN, bin / "Grimlift.so");
  const std::string program = (bin / "grimlift-render").string();
  const std::vector<std::string> env;
#endif
  const RunResult r = folder.run({}, program, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(folder.names(), (std::set<std::string>{"grimlift-demo-dry.wav", "grimlift-demo-boosted.wav"}));
  const fs::path here = fs::canonical(folder.work());
  EXPECT_NE(r.out.find((here / "grimlift-demo-dry.wav").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find((here / "grimlift-demo-boosted.wav").string()), std::string::npos) << r.out;

  const Audio dry = readAudio(folder.work() / "grimlift-demo-dry.wav");
  const Audio boosted = readAudio(folder.work() / "grimlift-demo-boosted.wav");
  expectDryPhrase(dry);
  EXPECT_EQ(boosted.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(boosted.channels, 2);
  EXPECT_EQ(boosted.frames, kDemoFrames);
#ifndef RENDER_DEFAULT_IS_GRIMLIFT
  expectScaledCopy(dry, boosted, 1.0);  // the fixture's default gain
#endif
}

TEST(RenderDemo, OutputNamePutsDryBesideItAndTheSamePhraseEveryTime) {
  TempFolder folder;
  fs::create_directory(folder.work() / "takes");
  const RunResult first = folder.run({"-p", FIXTURE_GAIN, "-o", "takes/loud.wav", "--set", "Gain=2"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(folder.names(), std::set<std::string>{"takes"});
  const Audio dry = readAudio(folder.work() / "takes/grimlift-demo-dry.wav");
  expectDryPhrase(dry);
  expectScaledCopy(dry, readAudio(folder.work() / "takes/loud.wav"), 2.0);

  const RunResult second = folder.run({"-p", FIXTURE_GAIN, "-o", "again.wav", "--precision", "64", "--block", "33"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(readAudio(folder.work() / "grimlift-demo-dry.wav").samples, dry.samples);
  expectScaledCopy(dry, readAudio(folder.work() / "again.wav"), 1.0);
}

}  // namespace
}  // namespace rendertest
