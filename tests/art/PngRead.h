// A small, trusting PNG reader for checking the committed artwork: 8-bit
// RGBA or RGB, no interlace. Returns false on anything else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arttest {

struct TImage {
  int width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, straight alpha

  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool ReadPng(const unsigned char* data, size_t size, TImage& out);
std::vector<unsigned char> ReadFileBytes(const std::string& path);

}  // namespace arttest
