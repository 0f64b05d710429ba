// The editor drawn offscreen, through the same form and drawing code a
// window uses: for command-line tools and for looking at the pedal without
// a host.
#pragma once

#include <array>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "core/ParameterAccess.h"
#include "core/ParameterTable.h"

namespace grimlift {

// The parameters in the table's order (Input, Output, Bypass, Tone,
// Stereo), in parameter units.
using TEditorParameters = std::array<float, kParameterCount>;

// Builds an editor on Access, shows it (its controls take the parameters,
// as when a host opens the editor; with Stereo 0 that writes Stereo once
// more through Access, which a connected host hears) and draws it.
gui::TBitmap RenderEditor(IParameterAccess& Access);
// The same for parameters that hold Values and nothing more: no module,
// no host.
gui::TBitmap RenderEditor(const TEditorParameters& Values);

// The drawings above as PNG files (8-bit RGBA).
std::vector<unsigned char> RenderEditorPng(IParameterAccess& Access);
std::vector<unsigned char> RenderEditorPng(const TEditorParameters& Values);

}  // namespace grimlift
