// artgen OUTDIR [PREVIEW.png]: draws the editor's six pictures into OUTDIR and,
// when asked, the assembled editor into PREVIEW.png.
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/image/PngImage.h"
#include "tools/artgen/Drawings.h"
#include "tools/artgen/PrintedText.h"

namespace {

// Writes the surface as an 8-bit RGBA PNG; false when it cannot be encoded
// or the file cannot be written.
bool WritePng(cairo_surface_t* surface, const std::string& path) {
  std::vector<unsigned char> png;
  try {
    png = image::EncodePng(artgen::ToBitmap(surface));
  } catch (const image::EPngError&) {
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace artgen;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: artgen OUTDIR [PREVIEW.png]\n");
    return 2;
  }
  if (!LoadFaces("/usr/share/fonts/truetype/dejavu")) {
    std::fprintf(stderr, "artgen: the DejaVu fonts (fonts-dejavu-core) are missing\n");
    return 1;
  }
  const std::string dir = argv[1];
  TSurface face = DrawFaceplate();
  TSurface ledOn = DrawLedOn();
  TSurface ledOff = DrawLedOff();
  TSurface button = DrawButtonStrip();
  TSurface knob = DrawKnobStrip();
  TSurface toggle = DrawSwitchStrip();
  const struct {
    cairo_surface_t* s;
    const char* name;
  } outputs[] = {{face.get(), "faceplate.png"}, {ledOn.get(), "led_on.png"},
                 {ledOff.get(), "led_off.png"}, {button.get(), "button.png"},
                 {knob.get(), "knob.png"},      {toggle.get(), "switch.png"}};
  int rc = 0;
  for (const auto& o : outputs) {
    if (!WritePng(o.s, dir + "/" + o.name)) {
      std::fprintf(stderr, "artgen: cannot write %s/%s\n", dir.c_str(), o.name);
      rc = 1;
    }
  }
  if (argc == 3) {
    TSurface preview = DrawPreview(face.get(), ledOn.get(), knob.get(), button.get(), toggle.get());
    if (!WritePng(preview.get(), argv[2])) {
      std::fprintf(stderr, "artgen: cannot write %s\n", argv[2]);
      rc = 1;
    }
  }
  ReleaseFaces();
  return rc;
}
