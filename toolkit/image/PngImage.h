// PNG decoding for the compiled-in artwork, with zlib's inflate.
//
// Supported: bit depth 8, colour types 0 (grey), 2 (RGB), 4 (grey + alpha)
// and 6 (RGBA), no interlacing. Everything else, and every malformed input
// (bad signature, chunk length or CRC, chunk order, header fields, filter
// byte, too little or too much image data, data after IEND), is refused
// with EPngError. The decoder never reads or writes outside its buffers.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "toolkit/gui/Bitmap.h"

namespace image {

class EPngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits on the image size accepted before anything is allocated.
inline constexpr uint32_t kMaxPngSide = 16384;
inline constexpr uint64_t kMaxPngPixels = 16u * 1024u * 1024u;

// Decodes to straight-alpha RGBA (opaque for the types without alpha).
gui::TBitmap DecodePng(std::span<const unsigned char> data);

// Encodes 8-bit RGBA (colour type 6), each row with the filter that suits
// it. Throws EPngError for an empty bitmap.
std::vector<unsigned char> EncodePng(const gui::TBitmap& bitmap);

// The decoded picture of a compiled-in PNG blob, decoded once per process
// on first use and kept until the process ends, so all plug-in instances
// share it. Safe to call from several threads. Throws EPngError when the
// blob is malformed (and tries again on the next call). The blob must stay
// in memory (compiled-in data does); blobs are told apart by address and size.
const gui::TBitmap& SharedPng(std::span<const unsigned char> blob);

}  // namespace image
