// Reading and writing audio files through libsndfile. Integer PCM is scaled
// by the same power of two both ways (a 16-bit sample s becomes s / 32768),
// so a file passed through at unity gain comes back bit for bit; values
// beyond full scale are clipped when an integer file is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/render/TempFile.h"

namespace render {

// What a file holds: libsndfile's format word, rate, channels and length.
struct AudioFormat {
  int format = 0;  // SF_FORMAT_* major type | subtype | endianness
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;

  // Integer PCM bit depth (8, 16, 24 or 32), or 0 for every other encoding.
  int pcmBits() const;
  // "WAV, 16-bit PCM" and the like, for messages.
  std::string describe() const;
};

// The format a --float output uses: 32-bit float WAV.
AudioFormat floatWav(int sampleRate, int channels);

class AudioReader {
 public:
  // Opens a WAV, FLAC or AIFF file; throws RenderError when the file is
  // missing, unreadable, of another type or not mono or stereo.
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  const AudioFormat& format() const { return format_; }
  // Reads up to frames interleaved frames; returns how many were read.
  int64_t read(float* interleaved, int64_t frames);
  int64_t read(double* interleaved, int64_t frames);

 private:
  template <typename Sample>
  int64_t readScaled(Sample* interleaved, int64_t frames);

  std::string path_;
  SNDFILE* file_ = nullptr;
  AudioFormat format_;
  std::vector<int> intScratch_;
};

class AudioWriter {
 public:
  // Starts a new file that will appear as path on commit(); throws
  // RenderError when the format cannot be written or the folder is not
  // writable. Nothing is left behind unless commit() succeeds.
  AudioWriter(const std::string& path, const AudioFormat& format);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  void write(const float* interleaved, int64_t frames);
  void write(const double* interleaved, int64_t frames);
  // Finishes the file under its temporary name, which tempPath() gives, so
  // that it can be read back before it is committed.
  void close();
  // Finishes the file (if close() has not) and gives it its final name.
  void commit();
  const std::string& tempPath() const { return temp_.tempPath(); }

  // Samples beyond full scale that an integer format had to clip.
  int64_t clippedSamples() const { return clipped_; }
  const AudioFormat& format() const { return format_; }

 private:
  template <typename Sample>
  void writeScaled(const Sample* interleaved, int64_t frames);
  void checkWritten(sf_count_t written, int64_t frames);

  std::string path_;
  AudioFormat format_;
  TempFile temp_;
  SNDFILE* file_ = nullptr;
  std::vector<int> intScratch_;
  int64_t clipped_ = 0;
};

}  // namespace render
