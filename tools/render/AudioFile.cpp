/*
 * Moves audio between files and interleaved float or double buffers through libsndfile.
 * AudioReader accepts only WAV, WAVEX, RF64, FLAC and AIFF files with one or two channels. It
 * reads integer PCM as left-justified ints divided by 2^31 and reads other encodings through
 * libsndfile's float or double reads. AudioWriter writes into the descriptor of a TempFile made
 * for the final path and rounds and clips integer PCM itself, counting the clipped samples. The
 * file keeps its temporary name until commit. Both classes reuse an int scratch buffer that only
 * grows.
 */
#include "tools/render/AudioFile.h"

#include <cmath>

#include "tools/render/RenderError.h"

namespace render {
namespace {

// A 16-bit sample of -32768 is read as -2^31 and so becomes exactly -1.0.
constexpr double kIntFullScale = 2147483648.0;  // 2^31: libsndfile's int samples are left-justified

int majorOf(int format) { return format & SF_FORMAT_TYPEMASK; }
int subtypeOf(int format) { return format & SF_FORMAT_SUBMASK; }

bool isReadableType(int format) {
  switch (majorOf(format)) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_AIFF:
      return true;
    default:
      return false;
  }
}

std::string typeName(int format) {
  switch (majorOf(format)) {
    case SF_FORMAT_WAV: return "WAV";
    case SF_FORMAT_WAVEX: return "WAV (extensible)";
    case SF_FORMAT_RF64: return "RF64 WAV";
    case SF_FORMAT_FLAC: return "FLAC";
    case SF_FORMAT_AIFF: return "AIFF";
    default: return "audio";
  }
}

}  // namespace

int AudioFormat::pcmBits() const {
  switch (subtypeOf(format)) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32: return 32;
    default: return 0;
  }
}

// Produces, for example, "WAV, 16-bit PCM, 44100 Hz, 2 channels".
std::string AudioFormat::describe() const {
  std::string encoding;
  if (pcmBits() != 0) {
    encoding = std::to_string(pcmBits()) + "-bit PCM";
  } else if (subtypeOf(format) == SF_FORMAT_FLOAT) {
    encoding = "32-bit float";
  } else if (subtypeOf(format) == SF_FORMAT_DOUBLE) {
    encoding = "64-bit float";
  } else {
    encoding = "compressed";
  }
  return typeName(format) + ", " + encoding + ", " + std::to_string(sampleRate) + " Hz, " +
         (channels == 1 ? std::string("mono") : std::to_string(channels) + " channels");
}

AudioFormat floatWav(int sampleRate, int channels) {
  AudioFormat f;
  f.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  f.sampleRate = sampleRate;
  f.channels = channels;
  return f;
}

AudioReader::AudioReader(const std::string& path) : path_(path) {
  SF_INFO info{};
  file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) {
    throw RenderError("cannot read " + path + ": " + sf_strerror(nullptr));
  }
  format_ = {info.format, info.samplerate, info.channels, info.frames};
  if (!isReadableType(info.format)) {
    // The destructor does not run after a throw from the constructor, so each reject closes the
    // file itself.
    sf_close(file_);
    throw RenderError("cannot read " + path + ": not a WAV, FLAC or AIFF file");
  }
  if (info.channels < 1 || info.channels > 2) {
    sf_close(file_);
    throw RenderError("cannot read " + path + ": it has " + std::to_string(info.channels) +
                      " channels; mono and stereo files are supported");
  }
}

AudioReader::~AudioReader() { sf_close(file_); }

template <typename Sample>
int64_t AudioReader::readScaled(Sample* interleaved, int64_t frames) {
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(format_.channels);
  if (intScratch_.size() < count) intScratch_.resize(count);
  const sf_count_t got = sf_readf_int(file_, intScratch_.data(), frames);
  const size_t samples = static_cast<size_t>(got) * static_cast<size_t>(format_.channels);
  for (size_t i = 0; i < samples; ++i) {
    // A 24-bit sample of 2^22 arrives as 2^30 and becomes 0.5; only the frames actually read are
    // converted.
    interleaved[i] = static_cast<Sample>(static_cast<double>(intScratch_[i]) / kIntFullScale);
  }
  return got;
}

int64_t AudioReader::read(float* interleaved, int64_t frames) {
  // Integer PCM goes through readScaled, so reading uses the same power-of-two scale as the
  // writer; float and double files are read directly.
  if (format_.pcmBits() != 0) return readScaled(interleaved, frames);
  return sf_readf_float(file_, interleaved, frames);
}

int64_t AudioReader::read(double* interleaved, int64_t frames) {
  if (format_.pcmBits() != 0) return readScaled(interleaved, frames);
  return sf_readf_double(file_, interleaved, frames);
}

AudioWriter::AudioWriter(const std::string& path, const AudioFormat& format)
    : path_(path), format_(format), temp_(path) {
  SF_INFO info{};
  info.format = format.format;
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  if (!sf_format_check(&info)) {
    throw RenderError("cannot write " + path + ": libsndfile cannot write " + format.describe());
  }
  // SF_TRUE lets libsndfile close the released descriptor when the file is closed.
  file_ = sf_open_fd(temp_.releaseFd(), SFM_WRITE, &info, SF_TRUE);
  if (file_ == nullptr) {
    throw RenderError("cannot write " + path + ": " + sf_strerror(nullptr));
  }
  // Encodings other than integer PCM go through libsndfile's own conversion.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

// A short write throws with the file's own error text.
void AudioWriter::checkWritten(sf_count_t written, int64_t frames) {
  if (written != frames) {
    throw RenderError("cannot write " + path_ + ": " + sf_strerror(file_));
  }
}

template <typename Sample>
void AudioWriter::writeScaled(const Sample* interleaved, int64_t frames) {
  // Round at the file's own bit depth, then left-justify for libsndfile,
  // which truncates the low bits away.
  const int bits = format_.pcmBits();
  // For 16 bits the scale is 32768, top is 32767 and the shift is 16. So 0.5 becomes 16384 << 16;
  // 1.0 rounds to 32768 and is clipped to 32767 and counted; -1.0 fits.
  const double scale = std::ldexp(1.0, bits - 1);
  const double top = scale - 1.0;
  const int shift = 32 - bits;
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(format_.channels);
  if (intScratch_.size() < count) intScratch_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    double v = std::nearbyint(static_cast<double>(interleaved[i]) * scale);
    if (v > top) {
      v = top;
      ++clipped_;
    } else if (v < -scale) {
      v = -scale;
      ++clipped_;
    } else if (std::isnan(v)) {
      v = 0.0;
    }
    // Shifting the unsigned word keeps the shift of a negative sample well defined.
    const auto word = static_cast<uint32_t>(static_cast<int32_t>(v)) << shift;
    intScratch_[i] = static_cast<int32_t>(word);
  }
  checkWritten(sf_writef_int(file_, intScratch_.data(), frames), frames);
}

void AudioWriter::write(const float* interleaved, int64_t frames) {
  if (format_.pcmBits() != 0) return writeScaled(interleaved, frames);
  checkWritten(sf_writef_float(file_, interleaved, frames), frames);
}

void AudioWriter::write(const double* interleaved, int64_t frames) {
  if (format_.pcmBits() != 0) return writeScaled(interleaved, frames);
  checkWritten(sf_writef_double(file_, interleaved, frames), frames);
}

void AudioWriter::close() {
  if (file_ == nullptr) return;
  const int status = sf_close(file_);
  // The pointer is cleared before a failing status throws, so the destructor and a later close do
  // not close the file again.
  file_ = nullptr;
  if (status != 0) throw RenderError("cannot write " + path_ + ": " + sf_strerror(nullptr));
}

void AudioWriter::commit() {
  // Closing first finishes the file before TempFile gives it its final name; a throw from close
  // leaves it uncommitted.
  close();
  temp_.commit();
}

}  // namespace render
