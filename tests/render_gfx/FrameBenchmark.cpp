// Time to compose the whole 222 x 294 editor frame from artwork of the real
// sizes: the faceplate, a label, the LED, the switch, two knobs, the slider
// and the footswitch, in drawing order.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "toolkit/gui/Canvas.h"

namespace {

using gui::TBitmap;
using gui::TColor;

// A shaded disc on a clear ground in every frame of a strip.
TBitmap DiscStrip(int size, int frames) {
  TBitmap b(size, size * frames);
  const double c = size / 2.0, r = size * 0.4;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - c, dy = (y % size) + 0.5 - c;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < r + 1) {
        const auto a = static_cast<uint8_t>(d <= r ? 255 : 255 * (r + 1 - d));
        b.SetPixel(x, y, TColor{static_cast<uint8_t>(y % 256), 30, 30, a});
      }
    }
  }
  return b;
}

struct TArtwork {
  TBitmap face{222, 294};
  TBitmap knob = DiscStrip(64, 100);
  TBitmap button = DiscStrip(94, 2);
  TBitmap toggle = DiscStrip(40, 2);
  TBitmap led = gui::ScaleToFit(DiscStrip(256, 1), {35, 35});  // scaled once, as the control keeps it
  std::array<gui::TGlyph, 95> glyphs{};
  std::array<uint8_t, 6 * 9> coverage{};
  gui::TGlyphFont font{};

  TArtwork() {
    for (int i = 0; i < 222 * 294; ++i) face.Data()[i] = TColor{static_cast<uint8_t>(i), 22, 22, 255};
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>(i * 4);
    for (auto& g : glyphs) g = gui::TGlyph{6, 0, 8, 6, 9, 0};
    font = gui::TGlyphFont{8, 10, glyphs.data(), coverage.data()};
  }
};

void ComposeFrame(benchmark::State& state) {
  const TArtwork art;
  TBitmap frame(222, 294);
  gui::TCanvas canvas(frame);
  int value = 0;
  for (auto _ : state) {
    canvas.DrawBitmap(art.face, 0, 0);
    canvas.DrawText(art.font, "INPUT LEVEL -12.5dB", {11, 266, 200, 10}, {255, 255, 255, 255});
    canvas.DrawText(art.font, "by Velmo", {159, 240, 55, 15}, {255, 255, 255, 255});
    canvas.DrawBitmap(art.led, 93, 89);
    canvas.DrawBitmap(art.toggle, {0, 0, 40, 40}, 19, 220);
    canvas.DrawBitmap(art.knob, {0, 64 * (value % 100), 64, 64}, 35, 40);
    canvas.DrawBitmap(art.knob, {0, 64 * ((value + 50) % 100), 64, 64}, 123, 40);
    canvas.DrawRoundedBar({12, 279, 198, 7}, {10.0, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
                          value % 199);
    canvas.DrawBitmap(art.button, {0, 0, 94, 94}, 64, 119);
    benchmark::DoNotOptimize(frame.Data());
    ++value;
  }
}
BENCHMARK(ComposeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
