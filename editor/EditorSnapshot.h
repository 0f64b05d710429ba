// The editor drawn offscreen, through the same form and drawing code a
// window uses: for command-line tools and for looking at the pedal without
// a host.
#pragma once

#include <array>
#include <vector>

#include "toolkit/gui/Bitmap.h"

namespace vsthost {
class TVSTModule;
}

namespace grimlift {

// Input, Output, Bypass, Tone, Stereo in parameter units.
using TEditorParameters = std::array<float, 5>;

// Builds an editor for Module, shows it (its controls take the module's
// parameters, as when a host opens the editor; with Stereo 0 that writes
// Stereo once more, which a connected host hears) and draws it. Module
// must be the plug-in's module (EAssertionFailed otherwise).
gui::TBitmap RenderEditor(vsthost::TVSTModule& Module);
// The same for a fresh module, not connected to any host, whose five
// parameters are set to Values first.
gui::TBitmap RenderEditor(const TEditorParameters& Values);

// The drawings above as PNG files (8-bit RGBA).
std::vector<unsigned char> RenderEditorPng(vsthost::TVSTModule& Module);
std::vector<unsigned char> RenderEditorPng(const TEditorParameters& Values);

}  // namespace grimlift
