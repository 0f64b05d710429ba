/*
 * Turns a cairo ARGB32 image surface into PNG bytes in memory and then writes them to a file.
 * WritePng reads each row through the surface's stride and converts every premultiplied pixel to
 * straight RGBA, with a zero filter byte at the start of each row. It deflates the whole buffer at
 * level 9 with zlib and wraps it in the signature and the IHDR, one IDAT and IEND chunks, all
 * built by PutChunk with PutU32's big-endian integers. The file is opened only once encoding has
 * succeeded.
 */
#include "tools/artgen/PngWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace artgen {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Chunk layout is length, type, body, CRC; the CRC covers the type and body but not the length, so
// typeAt marks where the type starts inside an output that may already hold earlier chunks.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(body.size() + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

// cairo stores premultiplied 0xAARRGGBB words; PNG wants straight RGBA.
uint8_t Unpremultiply(uint32_t c, uint32_t a) {
  // Adding a/2 rounds to nearest: c=64, a=128 gives (16320+64)/128 = 128. Callers pass a > 0 only.
  const uint32_t v = (c * 255 + a / 2) / a;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);

  std::vector<uint8_t> raw;
  // Each row is one filter byte plus four bytes per pixel, so width 297 gives 1189 bytes a row.
  raw.reserve(static_cast<size_t>(h) * (1 + 4 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter type None
    // Rows are addressed by stride, which may be wider than 4*w.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Fully transparent pixels become all-zero bytes, which also keeps Unpremultiply from
      // dividing by zero.
      if (a == 0) {
        raw.insert(raw.end(), {0, 0, 0, 0});
        continue;
      }
      // In the native 32-bit word, red sits in bits 16–23, green in 8–15 and blue in 0–7, whatever
      // the byte order in memory.
      raw.push_back(Unpremultiply((p >> 16) & 0xff, a));
      raw.push_back(Unpremultiply((p >> 8) & 0xff, a));
      raw.push_back(Unpremultiply(p & 0xff, a));
      raw.push_back(static_cast<uint8_t>(a));
    }
  }

  // compressBound gives the worst-case size; compress2 overwrites packedSize with the real length,
  // which the resize then keeps.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(w));
  PutU32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, filter 0, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose is checked too, so a failure to flush buffered data also counts as a failed write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace artgen
