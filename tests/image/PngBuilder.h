// Builds PNG files byte by byte for the decoder tests and the fuzz seeds:
// chunks with right or wrong CRCs, header fields of any value and image data
// filtered with a chosen filter per row. Written apart from the decoder so
// that the two check each other.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace pngtest {

using TBytes = std::vector<unsigned char>;

inline void Put32(TBytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

struct TChunk {
  std::string type;
  TBytes data;
  bool badCrc = false;
};

inline TBytes Assemble(const std::vector<TChunk>& chunks) {
  TBytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const TChunk& c : chunks) {
    Put32(out, static_cast<uint32_t>(c.data.size()));
    TBytes typed(c.type.begin(), c.type.end());
    typed.insert(typed.end(), c.data.begin(), c.data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    uint32_t crc = static_cast<uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size())));
    Put32(out, c.badCrc ? crc ^ 1u : crc);
  }
  return out;
}

struct THeaderFields {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t depth = 8;
  uint8_t colourType = 6;
  uint8_t compression = 0;
  uint8_t filter = 0;
  uint8_t interlace = 0;
};

inline TChunk Ihdr(const THeaderFields& f) {
  TChunk c{"IHDR", {}};
  Put32(c.data, f.width);
  Put32(c.data, f.height);
  c.data.insert(c.data.end(), {f.depth, f.colourType, f.compression, f.filter, f.interlace});
  return c;
}

inline TBytes Deflate(const TBytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  TBytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) std::abort();
  out.resize(size);
  return out;
}

inline int Channels(uint8_t colourType) {
  return colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
}

// Filters rows of tightly packed samples; filterOf(y) picks each row's type.
inline TBytes FilterRows(const TBytes& samples, uint32_t width, uint32_t height, int channels,
                         const std::function<uint8_t(uint32_t)>& filterOf) {
  const size_t stride = size_t{width} * static_cast<size_t>(channels);
  const size_t bpp = static_cast<size_t>(channels);
  TBytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t type = filterOf(y);
    raw.push_back(type);
    for (size_t i = 0; i < stride; ++i) {
      const int x = samples[y * stride + i];
      const int a = i >= bpp ? samples[y * stride + i - bpp] : 0;
      const int b = y > 0 ? samples[(y - 1) * stride + i] : 0;
      const int c = (y > 0 && i >= bpp) ? samples[(y - 1) * stride + i - bpp] : 0;
      int predicted = 0;
      if (type == 1) predicted = a;
      if (type == 2) predicted = b;
      if (type == 3) predicted = (a + b) / 2;
      if (type == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      raw.push_back(static_cast<unsigned char>(x - predicted));
    }
  }
  return raw;
}

// Deterministic sample values with plenty of Paeth ties and wrap-arounds.
inline TBytes Samples(size_t count, uint32_t seed) {
  TBytes s(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = (i % 5 == 0) ? static_cast<unsigned char>(i * 37) : static_cast<unsigned char>(seed >> 24);
  }
  return s;
}

// A complete, valid file: IHDR, one IDAT, IEND.
inline TBytes MakePng(const THeaderFields& f, const TBytes& samples, uint8_t filter) {
  const TBytes raw = FilterRows(samples, f.width, f.height, Channels(f.colourType), [filter](uint32_t) { return filter; });
  return Assemble({Ihdr(f), {"IDAT", Deflate(raw)}, {"IEND", {}}});
}

}  // namespace pngtest
