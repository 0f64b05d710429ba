/*
 * Decodes a PNG held in memory into an 8-bit straight-alpha RGBA pixel array for the artwork
 * tests. ReadPng walks the chunks, keeps the IHDR fields, gathers every IDAT body and stops at
 * IEND, then inflates the data with zlib's uncompress. It then undoes each row's filter against
 * the previous row and widens RGB pixels to RGBA. ReadFileBytes loads a whole file for it.
 */
#include "tests/art/PngRead.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace arttest {
namespace {

// Reads a big-endian 32-bit value, the byte order of the chunk lengths and of the IHDR width and
// height.
uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Picks whichever of left, above and upper-left lies nearest to a + b - c, with ties going to a,
// then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

}  // namespace

bool ReadPng(const unsigned char* data, size_t size, TImage& out) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(data, kSig, 8) != 0) return false;
  std::vector<unsigned char> idat;
  // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence the 12 + len; the
  // CRC is stepped over.
  for (size_t at = 8; at + 12 <= size;) {
    const uint32_t len = U32(data + at);
    if (at + 12 + len > size) return false;
    const unsigned char* type = data + at + 4;
    const unsigned char* body = data + at + 8;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      out.width = static_cast<int>(U32(body));
      out.height = static_cast<int>(U32(body + 4));
      out.bitDepth = body[8];
      out.colourType = body[9];
      out.interlace = body[12];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      idat.insert(idat.end(), body, body + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + len;
  }
  // The header fields start at zero, so data without an IHDR chunk is refused here too.
  if (out.bitDepth != 8 || out.interlace != 0 || (out.colourType != 6 && out.colourType != 2)) return false;
  const int channels = out.colourType == 6 ? 4 : 3;
  const size_t rowBytes = static_cast<size_t>(out.width) * channels;
  // Each row is preceded by one filter byte. A 64-wide RGBA image thus inflates to 257 bytes per
  // row, and the size must match exactly.
  std::vector<unsigned char> raw(out.height * (rowBytes + 1));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size()) return false;

  // An all-zero row stands above the first row, as the filters expect.
  std::vector<unsigned char> prev(rowBytes, 0), cur(rowBytes);
  // Filled with 255 so that RGB images come out opaque; only the first channels bytes of each
  // pixel are overwritten.
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* line = &raw[y * (rowBytes + 1)];
    const int filter = line[0];
    for (size_t i = 0; i < rowBytes; ++i) {
      // a is the same channel one pixel to the left in the row being rebuilt, c the one above it;
      // both are zero for the first pixel.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = Paeth(a, b, c); break;
        default: return false;
      }
      // The cast wraps the sum modulo 256.
      cur[i] = static_cast<unsigned char>(line[1 + i] + predictor);
    }
    for (int x = 0; x < out.width; ++x)
      for (int ch = 0; ch < channels; ++ch)
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + ch] = cur[static_cast<size_t>(x) * channels + ch];
    // The rebuilt row becomes the row above; cur is overwritten in full next time.
    prev.swap(cur);
  }
  return true;
}

// Yields an empty vector if the file cannot be opened.
std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace arttest
