// A strict decoder for 8-bit, non-interlaced PNG images.
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/image/PngFormat.h"
#include "toolkit/image/PngImage.h"

namespace image {

namespace {

using namespace png;

// Every error below ends here as an EPngError whose message starts with "PNG: ".
[[noreturn]] void Fail(const std::string& reason) { throw EPngError("PNG: " + reason); }

struct THeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colourType = 0;
  int channels = 0;
  size_t stride = 0;  // bytes of one unfiltered row, without its filter byte
};

// Reads the 13-byte IHDR body and accepts only 8-bit, non-interlaced images of a known colour type
// within the size limits.
THeader ParseHeader(const unsigned char* d, uint32_t length) {
  if (length != 13) Fail("IHDR has the wrong length");
  THeader h;
  h.width = ReadBigEndian32(d);
  h.height = ReadBigEndian32(d + 4);
  const uint8_t depth = d[8];
  h.colourType = d[9];
  if (h.width == 0 || h.height == 0) Fail("empty image");
  // The product is formed in 64 bits, so two large sides cannot wrap around.
  if (h.width > kMaxPngSide || h.height > kMaxPngSide ||
      uint64_t{h.width} * h.height > kMaxPngPixels) {
    Fail("image too large");
  }
  h.channels = Channels(h.colourType);
  if (h.channels == 0) Fail("unsupported colour type " + std::to_string(h.colourType));
  if (depth != 8) Fail("unsupported bit depth " + std::to_string(depth));
  if (d[10] != 0) Fail("unknown compression method");
  if (d[11] != 0) Fail("unknown filter method");
  if (d[12] == 1) Fail("interlaced images are not supported");
  if (d[12] != 0) Fail("unknown interlace method");
  // E.g. an RGBA image 100 pixels wide has 400 bytes per row.
  h.stride = size_t{h.width} * static_cast<size_t>(h.channels);
  return h;
}

// Inflates the IDAT stream into a buffer of exactly the expected size,
// growing the buffer as data arrives so that a short file claiming a huge
// image costs no huge allocation.
class TInflater {
 public:
  explicit TInflater(size_t expected) : expected_(expected) {
    if (inflateInit(&zs_) != Z_OK) Fail("zlib initialisation failed");
  }
  ~TInflater() { inflateEnd(&zs_); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Called once per IDAT chunk because the stream may span several. Empty chunks after its end are
  // tolerated, but data there is not.
  void Feed(const unsigned char* data, uint32_t size) {
    if (ended_) {
      if (size != 0) Fail("data after the end of the compressed stream");
      return;
    }
    zs_.next_in = const_cast<Bytef*>(data);  // zlib does not write through it
    zs_.avail_in = size;
    while (zs_.avail_in > 0 && !ended_) {
      unsigned char scratch[64];
      // Once the expected bytes exist, further output goes to a scratch buffer only so that
      // surplus data can be detected.
      const bool full = produced_ == expected_;
      if (full) {
        zs_.next_out = scratch;
        zs_.avail_out = sizeof scratch;
      } else {
        if (out_.size() == produced_) {
          // Growth doubles from 64 KiB and never passes the expected size, so memory follows what
          // was actually decompressed.
          out_.resize(std::min(expected_, std::max<size_t>(out_.size() * 2, 64 * 1024)));
        }
        zs_.next_out = out_.data() + produced_;
        // avail_out is a uInt, so one call is offered at most 1 GiB.
        zs_.avail_out = static_cast<uInt>(std::min<size_t>(out_.size() - produced_, 1u << 30));
      }
      const uInt inBefore = zs_.avail_in, outBefore = zs_.avail_out;
      const int rc = inflate(&zs_, Z_NO_FLUSH);
      const size_t got = outBefore - zs_.avail_out;
      if (full && got > 0) Fail("too much image data");
      if (!full) produced_ += got;
      if (rc == Z_STREAM_END) {
        ended_ = true;
        if (zs_.avail_in > 0) Fail("data after the end of the compressed stream");
      } else if (rc != Z_OK || (got == 0 && zs_.avail_in == inBefore)) {
        Fail("corrupt compressed data");
      }
    }
  }

  std::vector<unsigned char> Finish() {
    if (!ended_) Fail("compressed data ends early");
    if (produced_ != expected_) Fail("too little image data");
    return std::move(out_);
  }

 private:
  z_stream zs_{};
  size_t expected_;
  size_t produced_ = 0;
  bool ended_ = false;
  std::vector<unsigned char> out_;
};

// Reverses the row filters in place; raw holds height rows of 1 + stride
// bytes, each led by its filter type.
void Unfilter(std::vector<unsigned char>& raw, const THeader& h) {
  const size_t bpp = static_cast<size_t>(h.channels);
  const size_t pitch = h.stride + 1;
  // Rows go top to bottom because each filter reads the previous row after it has been restored.
  for (uint32_t y = 0; y < h.height; ++y) {
    unsigned char* row = raw.data() + y * pitch;
    // prev points past the previous row's filter byte. It is null on the first row, where every
    // filter treats the row above as zeros.
    const unsigned char* prev = y > 0 ? row - pitch + 1 : nullptr;
    const uint8_t filter = row[0];
    unsigned char* cur = row + 1;
    switch (filter) {
      case flNone:
        break;
      case flSub:
        // The first bpp bytes have no left neighbour, which counts as 0, so they stay unchanged.
        for (size_t i = bpp; i < h.stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
        break;
      case flUp:
        if (prev) {
          for (size_t i = 0; i < h.stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
        }
        break;
      case flAverage:
        for (size_t i = 0; i < h.stride; ++i) {
          // The sum is taken unsigned so it cannot wrap: a 200 and b 100 give 150.
          const unsigned a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0;
          cur[i] = static_cast<uint8_t>(cur[i] + (a + b) / 2);
        }
        break;
      case flPaeth:
        for (size_t i = 0; i < h.stride; ++i) {
          const uint8_t a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0;
          const uint8_t c = (prev && i >= bpp) ? prev[i - bpp] : 0;
          cur[i] = static_cast<uint8_t>(cur[i] + Paeth(a, b, c));
        }
        break;
      default:
        Fail("unknown filter type " + std::to_string(filter) + " in row " + std::to_string(y));
    }
  }
}

gui::TBitmap ToBitmap(const std::vector<unsigned char>& raw, const THeader& h) {
  gui::TBitmap bitmap(static_cast<int>(h.width), static_cast<int>(h.height));
  for (uint32_t y = 0; y < h.height; ++y) {
    // Skips each row's filter byte.
    const unsigned char* s = raw.data() + y * (h.stride + 1) + 1;
    gui::TColor* out = bitmap.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < h.width; ++x, s += h.channels) {
      switch (h.colourType) {
        case ctGrey: out[x] = gui::TColor{s[0], s[0], s[0], 255}; break;
        case ctGreyAlpha: out[x] = gui::TColor{s[0], s[0], s[0], s[1]}; break;
        case ctRgb: out[x] = gui::TColor{s[0], s[1], s[2], 255}; break;
        default: out[x] = gui::TColor{s[0], s[1], s[2], s[3]}; break;
      }
    }
  }
  return bitmap;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

gui::TBitmap DecodePng(std::span<const unsigned char> data) {
  if (data.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), data.begin())) {
    Fail("not a PNG signature");
  }
  size_t pos = kSignature.size();
  THeader header;
  bool haveHeader = false, havePalette = false, idatSeen = false, idatDone = false;
  std::optional<TInflater> inflater;

  for (;;) {
    const size_t left = data.size() - pos;
    if (left == 0) Fail("IEND missing");
    if (left < kChunkOverhead) Fail("truncated chunk");
    const unsigned char* chunk = data.data() + pos;
    const uint32_t length = ReadBigEndian32(chunk);
    if (length > kMaxChunkLength) Fail("chunk length out of range");
    // Compared by subtraction, so a large length cannot overflow pos + length.
    if (left - kChunkOverhead < length) Fail("truncated chunk");
    const unsigned char* type = chunk + 4;
    const unsigned char* body = chunk + 8;
    if (!std::all_of(type, type + 4, IsLetter)) Fail("invalid chunk type");
    const uint32_t stored = ReadBigEndian32(body + length);
    // The CRC covers the type and the body, the length + 4 bytes that start at the type.
    if (crc32(crc32(0L, Z_NULL, 0), type, length + 4) != stored) Fail("chunk CRC mismatch");
    pos += kChunkOverhead + length;

    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (!haveHeader && name != "IHDR") Fail("IHDR must come first");
    // Any other chunk after an IDAT closes the IDAT run, so a later IDAT fails as non-contiguous.
    if (name != "IDAT" && idatSeen) idatDone = true;

    if (name == "IHDR") {
      if (haveHeader) Fail("second IHDR");
      header = ParseHeader(body, length);
      haveHeader = true;
      // The inflater expects a filter byte plus stride for each row: 100 x 10 RGBA gives 4010
      // bytes.
      inflater.emplace((header.stride + 1) * header.height);
    } else if (name == "PLTE") {
      if (havePalette || idatSeen) Fail("misplaced PLTE");
      // The header is known here because IHDR must come first.
      if (header.colourType == ctGrey || header.colourType == ctGreyAlpha) Fail("PLTE in a grey image");
      // At most 256 entries of 3 bytes each.
      if (length == 0 || length % 3 != 0 || length > 768) Fail("bad PLTE length");
      havePalette = true;  // only a suggestion for true-colour images; unused
    } else if (name == "IDAT") {
      if (idatDone) Fail("IDAT chunks are not contiguous");
      idatSeen = true;
      inflater->Feed(body, length);
    } else if (name == "IEND") {
      if (length != 0) Fail("IEND has data");
      if (pos != data.size()) Fail("data after IEND");
      break;
    } else if (!(type[0] & 0x20)) {
      Fail("unknown critical chunk " + std::string(name));
    }
    // Other ancillary chunks carry nothing the artwork needs.
  }
  if (!idatSeen) Fail("no image data");
  // Finish rejects a stream that did not end or did not produce exactly the expected bytes, so
  // Unfilter always gets the full height.
  std::vector<unsigned char> raw = inflater->Finish();
  Unfilter(raw, header);
  return ToBitmap(raw, header);
}

}  // namespace image
