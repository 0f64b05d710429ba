// same_audio A B: exit 0 when both files hold the same frames, channel for
// channel and bit for bit as 32-bit floats; otherwise names the first
// frame that differs and exits 1 (2 for a file that cannot be read).
#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool ReadAll(const char* Path, SF_INFO& Info, std::vector<float>& Samples) {
  Info = {};
  SNDFILE* file = sf_open(Path, SFM_READ, &Info);
  if (file == nullptr) {
    std::fprintf(stderr, "same_audio: %s: %s\n", Path, sf_strerror(nullptr));
    return false;
  }
  Samples.resize(static_cast<std::size_t>(Info.frames) * static_cast<std::size_t>(Info.channels));
  const sf_count_t read = sf_readf_float(file, Samples.data(), Info.frames);
  sf_close(file);
  return read == Info.frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same_audio A B\n");
    return 2;
  }
  SF_INFO a{}, b{};
  std::vector<float> x, y;
  if (!ReadAll(argv[1], a, x) || !ReadAll(argv[2], b, y)) return 2;
  if (a.channels != b.channels || a.frames != b.frames || a.samplerate != b.samplerate) {
    std::printf("shapes differ: %d ch %lld frames %d Hz against %d ch %lld frames %d Hz\n", a.channels,
                static_cast<long long>(a.frames), a.samplerate, b.channels, static_cast<long long>(b.frames),
                b.samplerate);
    return 1;
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::memcmp(&x[i], &y[i], sizeof(float)) != 0) {
      std::printf("frame %zu channel %zu differs: %.9g against %.9g\n", i / static_cast<std::size_t>(a.channels),
                  i % static_cast<std::size_t>(a.channels), static_cast<double>(x[i]), static_cast<double>(y[i]));
      return 1;
    }
  }
  std::printf("same: %lld frames of %d channels\n", static_cast<long long>(a.frames), a.channels);
  return 0;
}
