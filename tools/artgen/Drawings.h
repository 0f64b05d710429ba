// The editor's pictures. Each returns a new surface of the picture's exact size.
#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

constexpr int kFaceW = 222, kFaceH = 294;
constexpr int kKnobFrame = 64, kKnobFrames = 100;
constexpr int kButtonFrame = 94, kSwitchFrame = 40;

TSurface DrawFaceplate();
TSurface DrawLedOn();
TSurface DrawLedOff();
TSurface DrawButtonStrip();  // frame 0 released, frame 1 pressed
TSurface DrawKnobStrip();    // frame i points at -135 + i * 270 / 99 degrees
TSurface DrawSwitchStrip();  // frame 0 lever up, frame 1 lever down

// The pointer angle of knob frame i, degrees clockwise from straight up.
inline double KnobAngleDegrees(int frame) { return -135.0 + frame * 270.0 / 99.0; }

// The assembled editor at its default settings, for looking at the artwork.
TSurface DrawPreview(cairo_surface_t* face, cairo_surface_t* ledOn, cairo_surface_t* knob,
                     cairo_surface_t* button, cairo_surface_t* toggle);

}  // namespace artgen
