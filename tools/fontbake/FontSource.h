// Writes a baked font as C++ source defining a gui::TGlyphFont and the
// accessor that returns it.
#pragma once

#include <string>

#include "tools/fontbake/GlyphRaster.h"

namespace fontbake {

// Writes `font` into `path` as `const gui::TGlyphFont& <ns>::<function>()`,
// declared in `header`. Returns false when the file cannot be written.
bool WriteFontSource(const TBakedFont& font, const std::string& path, const std::string& header,
                     const std::string& ns, const std::string& function, const std::string& note);

}  // namespace fontbake
