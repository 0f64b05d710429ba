// The six compiled-in pictures: the bytes are the committed files, and each
// file is an 8-bit RGBA PNG of the right size whose frames have clear corners
// (the faceplate instead is opaque everywhere).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "editor/art/Artwork.h"
#include "toolkit/image/PngImage.h"

namespace {

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::span<const unsigned char> Bytes(art::TBlob blob) { return {blob.data, blob.size}; }

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct TArtCase {
  const char* file;
  art::TBlob (*blob)();
  int width, height, frames;
  bool opaque;
};

const TArtCase kArt[] = {
    {"faceplate.png", art::Faceplate, 222, 294, 1, true},
    {"led_on.png", art::LedOn, 256, 256, 1, false},
    {"led_off.png", art::LedOff, 297, 298, 1, false},
    {"button.png", art::ButtonStrip, 94, 188, 2, false},
    {"knob.png", art::KnobStrip, 64, 6400, 100, false},
    {"switch.png", art::SwitchStrip, 40, 80, 2, false},
};

class ArtworkFile : public testing::TestWithParam<TArtCase> {};

TEST_P(ArtworkFile, EmbeddedBytesEqualTheCommittedFile) {
  const TArtCase& c = GetParam();
  const auto file = ReadFileBytes(std::string(GRIMLIFT_ART_DIR) + "/" + c.file);
  const art::TBlob blob = c.blob();
  ASSERT_FALSE(file.empty()) << c.file;
  ASSERT_EQ(blob.size, file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), blob.data));
}

TEST_P(ArtworkFile, IsEightBitRgbaOfTheRightSize) {
  const TArtCase& c = GetParam();
  const std::span<const unsigned char> png = Bytes(c.blob());
  // The header's fields, straight from the bytes of the IHDR chunk, which
  // follows the 8-byte signature.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png[25], 6);  // colour type: RGBA
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[28], 0);  // no interlace
  EXPECT_EQ(BigEndian32(&png[16]), static_cast<uint32_t>(c.width));
  EXPECT_EQ(BigEndian32(&png[20]), static_cast<uint32_t>(c.height));
  const gui::TBitmap img = image::DecodePng(png);
  EXPECT_EQ(img.Width(), c.width);
  EXPECT_EQ(img.Height(), c.height);
  EXPECT_EQ(img.Height() % c.frames, 0);
}

TEST_P(ArtworkFile, OpaqueOrClearAtEveryFrameCorner) {
  const TArtCase& c = GetParam();
  const gui::TBitmap img = image::DecodePng(Bytes(c.blob()));
  if (c.opaque) {
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) ASSERT_EQ(img.Pixel(x, y).a, 255) << "pixel " << x << "," << y;
    return;
  }
  const int fh = img.Height() / c.frames;
  for (int f = 0; f < c.frames; ++f) {
    // A 3 x 3 patch in each corner of each frame is fully clear.
    for (int cy : {0, fh - 3})
      for (int cx : {0, img.Width() - 3})
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 3; ++x)
            ASSERT_EQ(img.Pixel(cx + x, f * fh + cy + y).a, 0) << c.file << " frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, ArtworkFile, testing::ValuesIn(kArt),
                         [](const testing::TestParamInfo<TArtCase>& p) {
                           std::string n = p.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
