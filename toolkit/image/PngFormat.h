// Pieces of the PNG file format shared by the decoder and the encoder.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace image::png {

inline constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Bytes of a chunk around its data: length, type, CRC.
inline constexpr size_t kChunkOverhead = 12;
inline constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

enum EColourType : uint8_t { ctGrey = 0, ctRgb = 2, ctPalette = 3, ctGreyAlpha = 4, ctRgba = 6 };
enum EFilter : uint8_t { flNone = 0, flSub = 1, flUp = 2, flAverage = 3, flPaeth = 4 };

inline uint32_t ReadBigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void WriteBigEndian32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// Of left (a), above (b) and upper left (c), the one nearest to
// a + b - c; ties prefer a, then b.
inline uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int{a} + int{b} - int{c};
  const int pa = std::abs(p - int{a}), pb = std::abs(p - int{b}), pc = std::abs(p - int{c});
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

inline int Channels(uint8_t colourType) {
  switch (colourType) {
    case ctGrey: return 1;
    case ctGreyAlpha: return 2;
    case ctRgb: return 3;
    case ctRgba: return 4;
    default: return 0;
  }
}

}  // namespace image::png
