// Writes the fuzzer's seed corpus: small valid PNGs of every supported kind
// and filter, with split image data and ancillary chunks, into the folder
// given as the only argument.
#include <cstdio>
#include <fstream>
#include <string>

#include "toolkit/image/PngImage.h"
#include "tests/image/PngBuilder.h"

int main(int argc, char** argv) {
  // Wrong usage exits with 2, which keeps it apart from a failed write, which exits with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  using namespace pngtest;
  int count = 0;
  // Files are named seed-0.png, seed-1.png and so on in call order. The count grows even when the
  // write fails. The result is the stream's state after the write, so a folder that cannot be
  // opened also reports false.
  const auto write = [&](const TBytes& png) {
    std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(count++) + ".png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
  };
  bool ok = true;
  // Four colour types times filters 0 to 4 make twenty seeds. Each is a 5 by 4 image, so 20 pixels
  // times that type's channel count of samples.
  for (const uint8_t colourType : {0, 2, 4, 6}) {
    for (uint8_t filter = 0; filter < 5; ++filter) {
      const THeaderFields f{.width = 5, .height = 4, .colourType = colourType};
      ok &= write(MakePng(f, Samples(size_t{20} * static_cast<size_t>(Channels(colourType)), filter), filter));
    }
  }
  // The per-row filter is y + 2, so rows 0, 1 and 2 use filters 2, 3 and 4. The deflated data is
  // split after its fifth byte into two IDAT chunks, behind a tEXt chunk.
  const TBytes z = Deflate(FilterRows(Samples(3 * 3 * 4, 9), 3, 3, 4, [](uint32_t y) { return uint8_t(y + 2); }));
  ok &= write(Assemble({Ihdr({.width = 3, .height = 3}), {"tEXt", {'k', 0, 'v'}},
                        {"IDAT", TBytes(z.begin(), z.begin() + 5)}, {"IDAT", TBytes(z.begin() + 5, z.end())},
                        {"IEND", {}}}));
  gui::TBitmap bitmap(16, 16);
  // Each of the 256 pixels gets its own red, green and alpha mix, and the library's own encoder
  // writes it.
  for (int i = 0; i < 256; ++i) bitmap.Data()[i] = gui::TColor{uint8_t(i), uint8_t(255 - i), 40, uint8_t(i * 7)};
  ok &= write(image::EncodePng(bitmap));
  std::printf("%d seeds written\n", count);
  return ok ? 0 : 1;
}
