// libFuzzer target for the PNG decoder. Any input must either decode or be
// refused with image::EPngError; anything else (another exception, a crash,
// a sanitizer report) is a finding. Decoded pictures must survive a round
// trip through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "toolkit/image/PngImage.h"

namespace {

void Decode(std::span<const unsigned char> data) {
  gui::TBitmap bitmap;
  try {
    bitmap = image::DecodePng(data);
  } catch (const image::EPngError&) {
    return;
  }
  const auto pixels = static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height());
  if (pixels == 0 || pixels > image::kMaxPngPixels) std::abort();
  if (pixels <= 4096 && image::DecodePng(image::EncodePng(bitmap)) != bitmap) std::abort();
}

// Mutations almost always break a chunk's CRC; this copy carries correct
// CRCs wherever the chunk framing holds, so that the fuzzer also reaches
// the header checks, the chunk order rules, inflate and the filters.
bool FixCrcs(std::vector<unsigned char>& d) {
  bool changed = false;
  size_t pos = 8;
  while (pos <= d.size() && d.size() - pos >= 12) {
    const uint32_t length = (uint32_t{d[pos]} << 24) | (uint32_t{d[pos + 1]} << 16) |
                            (uint32_t{d[pos + 2]} << 8) | uint32_t{d[pos + 3]};
    if (length > d.size() - pos - 12) break;
    const auto crc = static_cast<uint32_t>(crc32(0L, d.data() + pos + 4, length + 4));
    unsigned char* stored = d.data() + pos + 8 + length;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(crc >> (24 - 8 * i));
      changed |= stored[i] != byte;
      stored[i] = byte;
    }
    pos += 12 + length;
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(std::span(data, size));
  std::vector<unsigned char> fixed(data, data + size);
  if (FixCrcs(fixed)) Decode(fixed);
  return 0;
}
