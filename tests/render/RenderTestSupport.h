// Running grimlift-render as a user would (in a folder of its own, output
// captured) and reading and writing the audio files it works on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace rendertest {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A scratch folder, removed with everything in it at the end of the test;
// work() is the folder the renderer runs in.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& work() const { return work_; }
  // The names of the entries in work(), hidden ones included.
  std::set<std::string> names() const;
  // Runs a program in work() with these arguments and the test's
  // environment, plus extraEnv ("NAME=value", replacing any NAME); stdin is
  // empty.
  RunResult run(const std::vector<std::string>& args, const std::string& program = RENDER_BINARY,
                const std::vector<std::string>& extraEnv = {}) const;

 private:
  fs::path root_;
  fs::path work_;
};

struct Audio {
  int format = 0;  // libsndfile's SF_FORMAT_* word
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;
  std::vector<double> samples;  // interleaved; integer PCM scaled by 2^-(bits-1)

  double at(int64_t frame, int channel) const {
    return samples[static_cast<size_t>(frame * channels + channel)];
  }
};

// Reads any file libsndfile reads; fails the test (and throws) when it cannot.
Audio readAudio(const fs::path& path);
// Writes samples exactly: integer PCM samples must already sit on the
// format's grid (testSignal makes such).
void writeAudio(const fs::path& path, int format, int sampleRate, int channels,
                const std::vector<double>& interleaved);
// A deterministic signal with a different tone on each channel, on the grid
// of the given bit depth (0 for float), peak below 0.45 so a gain of 2 never
// clips.
std::vector<double> testSignal(int64_t frames, int channels, int bits);
// Integer PCM depth of a format word (0 for float encodings).
int pcmBits(int format);

std::vector<std::string> lines(const std::string& text);

}  // namespace rendertest
