// The parameter settings both builds render the test signal with. A case is
// a list of steps: parameter values (normalised, by name) that apply from a
// frame on; the first step applies before processing starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parity {

struct TParameterValue {
  std::string Name;
  float Normalized;
};

struct TParameterStep {
  std::int32_t Frame;  // of the rendered signal
  std::vector<TParameterValue> Values;
};

struct TParityCase {
  std::string Name;
  std::vector<TParameterStep> Steps;
};

// Hand-picked settings (defaults, extremes, bypass, a change while
// playing) and a few drawn from a fixed seed; the same list on every run.
std::vector<TParityCase> ParityCases(std::int32_t Frames);

// The sample rates and the length rendered at each.
inline constexpr std::int32_t kSampleRates[] = {44100, 96000};
inline std::int32_t FramesAt(std::int32_t SampleRate) { return SampleRate / 4; }

}  // namespace parity
