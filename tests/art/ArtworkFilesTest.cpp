// The six compiled-in pictures: the bytes are the committed files, and each
// file is an 8-bit RGBA PNG of the right size whose frames have clear corners
// (the faceplate instead is opaque everywhere).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/art/Artwork.h"
#include "tests/art/PngRead.h"

namespace {

using arttest::TImage;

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
  const auto file = arttest::ReadFileBytes(std::string(GRIMLIFT_ART_DIR) + "/" + c.file);
  const art::TBlob blob = c.blob();
  ASSERT_FALSE(file.empty()) << c.file;
  ASSERT_EQ(blob.size, file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), blob.data));
}

TEST_P(ArtworkFile, IsEightBitRgbaOfTheRightSize) {
  const TArtCase& c = GetParam();
  TImage img;
  ASSERT_TRUE(arttest::ReadPng(c.blob().data, c.blob().size, img));
  EXPECT_EQ(img.colourType, 6);
  EXPECT_EQ(img.bitDepth, 8);
  EXPECT_EQ(img.interlace, 0);
  EXPECT_EQ(img.width, c.width);
  EXPECT_EQ(img.height, c.height);
  EXPECT_EQ(img.height % c.frames, 0);
}

TEST_P(ArtworkFile, OpaqueOrClearAtEveryFrameCorner) {
  const TArtCase& c = GetParam();
  TImage img;
  ASSERT_TRUE(arttest::ReadPng(c.blob().data, c.blob().size, img));
  if (c.opaque) {
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << "pixel " << i / 4;
    return;
  }
  const int fh = img.height / c.frames;
  for (int f = 0; f < c.frames; ++f) {
    // A 3 x 3 patch in each corner of each frame is fully clear.
    for (int cy : {0, fh - 3})
      for (int cx : {0, img.width - 3})
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 3; ++x)
            ASSERT_EQ(img.At(cx + x, f * fh + cy + y)[3], 0) << c.file << " frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, ArtworkFile, testing::ValuesIn(kArt),
                         [](const testing::TestParamInfo<TArtCase>& p) {
                           std::string n = p.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
