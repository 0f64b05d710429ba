// Cost per sample of the biquad filters: one filter through ProcessSample64,
// and the audio path's shape (high-pass and tone filter on two channels)
// as a block loop over BiquadTick with coefficients and state in locals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/DAV_DspFilterBasics.h"

namespace {

constexpr int kBlock = 512;

// CPU time per sample (per stereo frame in the block loop).
void ReportNsPerSample(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["per_sample"] = benchmark::Counter(
      kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<double> Noise(int n) {
  std::vector<double> v(n);
  unsigned x = 12345u;
  for (double& s : v) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
  }
  return v;
}

void ProcessSample64(benchmark::State& state) {
  dsp::TBasicPeakFilter filter;
  filter.SetFrequency(1700);
  filter.SetBandWidth(3.6);
  filter.SetGain(6);
  const std::vector<double> input = Noise(kBlock);
  dsp::TCustomBiquadIIRFilter& f = filter;
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : input) sum += f.ProcessSample64(x);
    benchmark::DoNotOptimize(sum);
  }
  ReportNsPerSample(state);
}
BENCHMARK(ProcessSample64);

void FourFilterBlock(benchmark::State& state) {
  dsp::TBasicHighpassFilter hp[2];
  dsp::TBasicPeakFilter tone[2];
  for (int ch = 0; ch < 2; ++ch) {
    hp[ch].SetBandWidth(2);
    hp[ch].SetFrequency(450);
    tone[ch].SetFrequency(1700);
    tone[ch].SetBandWidth(3.6);
    tone[ch].SetGain(6);
  }
  const std::vector<double> source = Noise(kBlock);
  std::vector<float> in[2] = {std::vector<float>(source.begin(), source.end()),
                              std::vector<float>(source.rbegin(), source.rend())};
  std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  for (auto _ : state) {
    for (int ch = 0; ch < 2; ++ch) {
      dsp::TBiquadCoefficients ch_hp = hp[ch].Coefficients(), ch_tone = tone[ch].Coefficients();
      hp[ch].TryReadCoefficients(ch_hp);
      tone[ch].TryReadCoefficients(ch_tone);
      dsp::TBiquadState s_hp = hp[ch].State(), s_tone = tone[ch].State();
      for (int i = 0; i < kBlock; ++i) {
        double y = dsp::BiquadTick(ch_hp, s_hp, in[ch][i]);
        y = std::fmin(std::fmax(y * 15.0, -8.0), 8.0) * (1.0 / 3.0);
        out[ch][i] = static_cast<float>(dsp::BiquadTick(ch_tone, s_tone, y));
      }
      hp[ch].State() = s_hp;
      tone[ch].State() = s_tone;
    }
    benchmark::DoNotOptimize(out[0].data());
    benchmark::DoNotOptimize(out[1].data());
    benchmark::ClobberMemory();
  }
  // Items are stereo sample frames: each runs four filters.
  ReportNsPerSample(state);
}
BENCHMARK(FourFilterBlock);

}  // namespace

BENCHMARK_MAIN();
