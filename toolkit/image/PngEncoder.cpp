// Writes 8-bit RGBA PNG files (used by the tools that render the editor).
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "toolkit/image/PngFormat.h"
#include "toolkit/image/PngImage.h"

namespace image {

namespace {

using namespace png;

// Grows out by n bytes from p. (A range insert of a small array here makes
// GCC 12 at -O3 report a false -Warray-bounds.)
void Append(std::vector<unsigned char>& out, const unsigned char* p, size_t n) {
  const size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, p, n);
}

void AppendChunk(std::vector<unsigned char>& out, std::string_view type, const unsigned char* data,
                 size_t length) {
  unsigned char head[8];
  WriteBigEndian32(head, static_cast<uint32_t>(length));
  std::copy(type.begin(), type.end(), head + 4);
  Append(out, head, 8);
  if (length) Append(out, data, length);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, head + 4, 4);
  if (length) crc = crc32(crc, data, static_cast<uInt>(length));
  unsigned char tail[4];
  WriteBigEndian32(tail, static_cast<uint32_t>(crc));
  Append(out, tail, 4);
}

// Filters one row with the given type; prev is null for the first row.
void FilterRow(uint8_t type, const unsigned char* cur, const unsigned char* prev, size_t n, size_t bpp,
               unsigned char* out) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0;
    const uint8_t c = (prev && i >= bpp) ? prev[i - bpp] : 0;
    uint8_t predictor = 0;
    switch (type) {
      case flSub: predictor = a; break;
      case flUp: predictor = b; break;
      case flAverage: predictor = static_cast<uint8_t>((unsigned{a} + b) / 2); break;
      case flPaeth: predictor = Paeth(a, b, c); break;
      default: break;
    }
    out[i] = static_cast<uint8_t>(cur[i] - predictor);
  }
}

}  // namespace

std::vector<unsigned char> EncodePng(const gui::TBitmap& bitmap) {
  if (bitmap.Empty()) throw EPngError("PNG: cannot encode an empty bitmap");
  const size_t w = static_cast<size_t>(bitmap.Width()), h = static_cast<size_t>(bitmap.Height());
  const size_t stride = w * 4;

  // Rows filtered with the type whose output has the smallest sum of
  // absolute (signed) bytes, the usual heuristic.
  std::vector<unsigned char> raw(h * (stride + 1));
  std::vector<unsigned char> trial(stride), best(stride);
  for (size_t y = 0; y < h; ++y) {
    const auto* cur = reinterpret_cast<const unsigned char*>(bitmap.Row(static_cast<int>(y)));
    const auto* prev = y ? reinterpret_cast<const unsigned char*>(bitmap.Row(static_cast<int>(y) - 1)) : nullptr;
    uint64_t bestScore = UINT64_MAX;
    uint8_t bestType = flNone;
    for (uint8_t type = flNone; type <= flPaeth; ++type) {
      FilterRow(type, cur, prev, stride, 4, trial.data());
      uint64_t score = 0;
      for (const unsigned char v : trial) score += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
      if (score < bestScore) {
        bestScore = score;
        bestType = type;
        best.swap(trial);
      }
    }
    raw[y * (stride + 1)] = bestType;
    std::copy(best.begin(), best.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * (stride + 1) + 1));
  }

  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw EPngError("PNG: compression failed");
  }

  unsigned char ihdr[13];
  WriteBigEndian32(ihdr, static_cast<uint32_t>(w));
  WriteBigEndian32(ihdr + 4, static_cast<uint32_t>(h));
  ihdr[8] = 8;
  ihdr[9] = ctRgba;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;

  std::vector<unsigned char> out(kSignature.begin(), kSignature.end());
  AppendChunk(out, "IHDR", ihdr, sizeof ihdr);
  AppendChunk(out, "IDAT", packed.data(), packedSize);
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace image
