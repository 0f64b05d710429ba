#include "editor/art/Artwork.h"

namespace art {

// Defined in the sources generated from the PNG files.
#define GRIMLIFT_EMBEDDED(symbol, accessor)  \
  extern const unsigned char symbol[];       \
  extern const std::size_t symbol##Size;     \
  TBlob accessor() { return {symbol, symbol##Size}; }

GRIMLIFT_EMBEDDED(kFaceplatePng, Faceplate)
GRIMLIFT_EMBEDDED(kLedOnPng, LedOn)
GRIMLIFT_EMBEDDED(kLedOffPng, LedOff)
GRIMLIFT_EMBEDDED(kButtonPng, ButtonStrip)
GRIMLIFT_EMBEDDED(kKnobPng, KnobStrip)
GRIMLIFT_EMBEDDED(kSwitchPng, SwitchStrip)

#undef GRIMLIFT_EMBEDDED

}  // namespace art
