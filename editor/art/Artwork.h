// The editor's compiled-in artwork: the six PNG pictures as they were drawn
// by tools/artgen, and the two label fonts baked by tools/fontbake.
#pragma once

#include <cstddef>

#include "toolkit/gui/GlyphFont.h"

namespace art {

// One compiled-in file: its bytes, exactly as committed.
struct TBlob {
  const unsigned char* data;
  std::size_t size;
};

TBlob Faceplate();    // 222 x 294, opaque
TBlob LedOn();        // 256 x 256
TBlob LedOff();       // 297 x 298
TBlob ButtonStrip();  // 94 x 188: released, pressed
TBlob KnobStrip();    // 64 x 6400: 100 frames, minimum to maximum
TBlob SwitchStrip();  // 40 x 80: lever up (stereo), lever down (mono)

const gui::TGlyphFont& CaptionFont();  // "INPUT LEVEL ..." label
const gui::TGlyphFont& BylineFont();   // "by Velmo" label

}  // namespace art
