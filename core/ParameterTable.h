#pragma once
// The module's five parameters, once for every plug-in format: the VST
// parameter texts and the LV2 description are both made from this table.
// Values are in the parameters' own units. A switch holds 0 or 1; a value
// in between is made whole by rounding half to even (0.5 gives 0).
#include <array>
#include <cstddef>

namespace grimlift {

struct TScalePoint {
  float Value;
  const char* Label;
};

struct TParameterInfo {
  const char* Name;       // the name every host shows
  const char* UnitLabel;  // the unit hosts show beside a value
  const char* Symbol;     // a short identifier (lower case, no spaces)
  const char* PortName;   // the name a generic host UI shows for it
  float Min;
  float Max;
  float Default;
  bool Switch;
  // The LV2 port carries the inverse of the parameter (enabled = not Bypass).
  bool InvertedPort;
  // The LV2 unit: "tenth-dB" for tenths of a decibel, null for none.
  const char* Unit;
  const char* Comment;
  std::array<TScalePoint, 3> ScalePoints;
  std::size_t ScalePointCount;
};

enum TParameterIndex : int { kParamInput = 0, kParamOutput, kParamBypass, kParamTone, kParamStereo };
inline constexpr int kParameterCount = 5;

inline constexpr std::array<TParameterInfo, kParameterCount> kParameters{{
    {"Input", "dB *0,1", "input", "Input", -200.0f, 200.0f, 0.0f, false, false, "tenth-dB",
     "Gain before the drive, in tenths of a decibel (-20 dB to +20 dB)",
     {{{-200.0f, "-20 dB"}, {0.0f, "0 dB"}, {200.0f, "+20 dB"}}}, 3},
    {"Output", "dB *0,1", "output", "Level", -100.0f, 100.0f, 0.0f, false, false, "tenth-dB",
     "Output level, in tenths of a decibel (-10 dB to +10 dB)",
     {{{-100.0f, "-10 dB"}, {0.0f, "0 dB"}, {100.0f, "+10 dB"}}}, 3},
    {"Bypass", "On/Off", "enabled", "Enabled", 0.0f, 1.0f, 0.0f, true, true, nullptr,
     "Footswitch: on while the effect works, off passes the input through",
     {{{0.0f, "Bypassed"}, {1.0f, "On"}, {0.0f, nullptr}}}, 2},
    {"Tone", "dB", "tone", "Tone", -15.0f, 15.0f, 0.0f, false, false, nullptr,
     "Tone at 1700 Hz: -15 cuts 13.35 dB, 15 boosts 11.42 dB",
     {{{-15.0f, "Dark"}, {0.0f, "Flat"}, {15.0f, "Bright"}}}, 3},
    {"Stereo", "On/Off", "stereo", "Stereo", 0.0f, 1.0f, 0.0f, true, false, nullptr,
     "Mono: the left input feeds both outputs; stereo: each channel on its own",
     {{{0.0f, "Mono"}, {1.0f, "Stereo"}, {0.0f, nullptr}}}, 2},
}};

}  // namespace grimlift
