/*
 * Builds the fixed list of parity cases: seven hand-picked settings, then eight drawn from a
 * linear congruential generator with a constant seed, so every call returns the same list. Only
 * the mid-signal steps of "turned-while-playing" depend on Frames.
 */
#include "tests/parity/ParityCases.h"

namespace parity {
namespace {

// Exact in float: 24 random bits over 2^24.
float NextNormalized(std::uint32_t& Seed) {
  // Unsigned arithmetic wraps modulo 2^32. The top 24 bits over 2^24 fall in [0, 1): the largest,
  // 16777215, gives 0.99999994.
  Seed = Seed * 1664525u + 1013904223u;
  return static_cast<float>(Seed >> 8) / 16777216.0f;
}

}  // namespace

std::vector<TParityCase> ParityCases(std::int32_t Frames) {
  std::vector<TParityCase> cases = {
      {"defaults", {{0, {}}}},
      {"hot-bright-stereo",
       {{0, {{"Input", 0.75f}, {"Tone", 1.0f}, {"Stereo", 1.0f}, {"Output", 0.4f}}}}},
      {"dark-loud", {{0, {{"Input", 0.3f}, {"Tone", 0.0f}, {"Output", 1.0f}}}}},
      {"quiet-in", {{0, {{"Input", 0.0f}, {"Tone", 0.55f}, {"Output", 0.5f}}}}},
      {"bypass", {{0, {{"Bypass", 1.0f}, {"Tone", 0.9f}, {"Stereo", 1.0f}}}}},
      {"odd-values",
       {{0, {{"Input", 0.41421356f}, {"Tone", 0.61803399f}, {"Output", 0.70710678f}, {"Stereo", 1.0f}}}}},
      {"turned-while-playing",
       {{0, {{"Tone", 0.2f}}},
        {Frames / 3, {{"Tone", 0.9f}, {"Input", 0.65f}, {"Stereo", 1.0f}}},
        {2 * Frames / 3, {{"Bypass", 1.0f}, {"Output", 0.25f}}},
        {5 * Frames / 6, {{"Bypass", 0.0f}, {"Tone", 0.35f}}}}},
  };
  // Each drawn case consumes four numbers in the order Input, Output, Tone, Stereo. Reordering
  // them changes every later case.
  std::uint32_t seed = 20240611u;
  for (int i = 0; i < 8; ++i) {
    TParameterStep step{0, {}};
    for (const char* name : {"Input", "Output", "Tone"}) step.Values.push_back({name, NextNormalized(seed)});
    // Stereo is a switch, so the draw is cut at 0.5 into 0 or 1.
    step.Values.push_back({"Stereo", NextNormalized(seed) < 0.5f ? 0.0f : 1.0f});
    cases.push_back({"drawn-" + std::to_string(i + 1), {step}});
  }
  return cases;
}

}  // namespace parity
