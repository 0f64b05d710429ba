#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "toolkit/image/PngImage.h"
#include "tests/image/PngBuilder.h"

namespace {

using namespace pngtest;

const TBytes kBlob = MakePng({.width = 4, .height = 3, .colourType = 2}, Samples(36, 1), 1);

TEST(SharedPng, DecodesOncePerBlob) {
  const gui::TBitmap& first = image::SharedPng(kBlob);
  EXPECT_EQ(&image::SharedPng(kBlob), &first);
  EXPECT_EQ(first, image::DecodePng(kBlob));
  // Another blob with equal bytes elsewhere in memory is a picture of its own.
  const TBytes copy = kBlob;
  EXPECT_NE(&image::SharedPng(copy), &first);
}

TEST(SharedPng, MalformedBlobThrowsEveryTime) {
  const TBytes bad(kBlob.begin(), kBlob.end() - 1);
  EXPECT_THROW(image::SharedPng(bad), image::EPngError);
  EXPECT_THROW(image::SharedPng(bad), image::EPngError);
}

// Editors opened at once on several threads all get the one decoded picture.
TEST(SharedPngConcurrency, AllThreadsSeeOnePicture) {
  const TBytes blob = MakePng({.width = 64, .height = 64, .colourType = 6}, Samples(64 * 64 * 4, 2), 4);
  std::vector<const gui::TBitmap*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = &image::SharedPng(blob); });
  }
  for (std::thread& t : threads) t.join();
  for (const gui::TBitmap* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(seen[0]->Width(), 64);
}

}  // namespace
