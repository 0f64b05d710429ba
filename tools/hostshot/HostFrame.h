// A host's plug-in window as many Linux hosts draw it: a top-level window
// with a title strip and a thin frame, and inside it a plain container
// window whose id the host hands to effEditOpen. Its pixels, children
// included, can be read back from the server.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "toolkit/gui/Bitmap.h"

namespace hostshot {

class THostFrame {
 public:
  static constexpr int kBorder = 4;
  static constexpr int kTitleHeight = 24;

  // Opens $DISPLAY; throws std::runtime_error without one. The frame is
  // made for a container of Width x Height and not yet shown.
  THostFrame(const std::string& Title, int Width, int Height);
  ~THostFrame();
  THostFrame(const THostFrame&) = delete;
  THostFrame& operator=(const THostFrame&) = delete;

  // The window the editor is opened into.
  Window Container() const { return FContainer; }
  // Gives the container the editor's size; the frame follows.
  void Resize(int Width, int Height);
  // Maps the frame and draws its title strip and border.
  void Show();
  // Draws the frame again (after exposure) and waits for the server.
  void Redraw();
  // The whole frame as the server shows it, the editor included.
  gui::TBitmap ReadBack();

 private:
  unsigned long Colour(unsigned Rgb);

  Display* FDisplay = nullptr;
  Window FFrame = 0;
  Window FContainer = 0;
  GC FGC = nullptr;
  XFontStruct* FFont = nullptr;
  std::string FTitle;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace hostshot
