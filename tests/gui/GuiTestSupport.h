// Small fixtures for the control tests: filmstrips whose frame i is a solid
// colour that encodes i, a block font, and a pointer that feeds a form with
// events the way a platform window would.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Form.h"
#include "toolkit/gui/GlyphFont.h"
#include "toolkit/gui/InputEvent.h"
#include "toolkit/gui/StitchedPNGList.h"

namespace gui::test {

// The colour of frame i in a FrameStrip.
inline TColor FrameColor(int i) {
  return TColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 77, 255};
}

// A vertical strip of `frames` frames of w x h, frame i filled with FrameColor(i).
inline std::shared_ptr<const TBitmap> FrameStrip(int w, int h, int frames) {
  auto strip = std::make_shared<TBitmap>(w, h * frames);
  for (int y = 0; y < h * frames; ++y)
    for (int x = 0; x < w; ++x) strip->Row(y)[x] = FrameColor(y / h);
  return strip;
}

// The frame index a rendered filmstrip shows at window point (x, y).
inline int FrameShownAt(const TBitmap& bmp, int x, int y) { return bmp.Pixel(x, y).r; }

// A block font: every printable character is a fully covered 4 x 6 box with
// an advance of 5 pixels; ascent 7, line height 9.
inline const TGlyphFont& BlockFont() {
  static const std::array<uint8_t, 24> coverage = [] {
    std::array<uint8_t, 24> c{};
    c.fill(255);
    return c;
  }();
  static const std::vector<TGlyph> glyphs(TGlyphFont::kLastChar - TGlyphFont::kFirstChar + 1,
                                          TGlyph{5, 0, 6, 4, 6, 0});
  static const TGlyphFont font{7, 9, glyphs.data(), coverage.data()};
  return font;
}

// Feeds a form with events; keeps the time, the modifier keys and the
// buttons held, as a platform window would.
class TPointer {
 public:
  explicit TPointer(TForm& form) : FForm(form) {}

  TShiftState Keys;      // Shift / Ctrl / Alt for the next events
  uint64_t Time = 10000;  // ms
  uint64_t Step = 1000;   // ms between events unless said otherwise

  void Down(TMouseButton b, int x, int y, int clickCount = 1) {
    Advance();
    FForm.HandleInput(TInputEvent::MouseDown(b, x, y, State(), Time, clickCount));
    FHeld.Set(b, true);
    FX = x;
    FY = y;
  }
  void Up(TMouseButton b, int x, int y) {
    Advance();
    FForm.HandleInput(TInputEvent::MouseUp(b, x, y, State(), Time));
    FHeld.Set(b, false);
    FX = x;
    FY = y;
  }
  void Up(TMouseButton b) { Up(b, FX, FY); }
  void MoveTo(int x, int y) {
    Advance();
    FForm.HandleInput(TInputEvent::MouseMove(x, y, State(), Time));
    FX = x;
    FY = y;
  }
  // Moves by (0, dy) in `steps` equal moves.
  void DragBy(int dy, int steps) {
    const int y0 = FY;
    for (int i = 1; i <= steps; ++i) MoveTo(FX, y0 + dy * i / steps);
  }
  void Click(TMouseButton b, int x, int y) {
    Down(b, x, y);
    Up(b, x, y);
  }
  // Two presses and releases; the second press flagged as a double click.
  void DoubleClick(TMouseButton b, int x, int y) {
    Down(b, x, y, 1);
    Up(b, x, y);
    Down(b, x, y, 2);
    Up(b, x, y);
  }
  void Wheel(int delta) {
    Advance();
    FForm.HandleInput(TInputEvent::Wheel(delta, FX, FY, State(), Time));
  }
  void Tick(uint64_t afterMs) {
    Time += afterMs;
    FForm.HandleInput(TInputEvent::Timer(Time));
  }

 private:
  void Advance() { Time += Step; }
  TShiftState State() const {
    TShiftState s = Keys;
    s.Left = FHeld.Left;
    s.Right = FHeld.Right;
    s.Middle = FHeld.Middle;
    return s;
  }

  TForm& FForm;
  TShiftState FHeld;
  int FX = 0;
  int FY = 0;
};

inline TShiftState WithShift() {
  TShiftState s;
  s.Shift = true;
  return s;
}
inline TShiftState WithCtrl() {
  TShiftState s;
  s.Ctrl = true;
  return s;
}

}  // namespace gui::test
