// Cost of one host process call through the plug-in's audio entries: the
// whole chain (input gain, high-pass, drive and clip, tone, output gain) on
// a stereo block of a guitar-like signal, per precision and mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/vst/VstEntries.h"
#include "plugin/Process.h"

namespace {

intptr_t BenchHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

vsthost::TVSTModule* NewModule() { return new grimlift::TProcessModule; }

template <typename TSample>
void ProcessBlock(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const bool stereo = state.range(1) != 0;
  vst2::AEffect* effect = vsthost::CreateVstEffect(&BenchHost, &NewModule);
  effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
  effect->setParameter(effect, 3, 0.7f);                   // Tone up
  effect->setParameter(effect, 4, stereo ? 1.0f : 0.0f);  // Stereo

  std::vector<TSample> left(static_cast<size_t>(frames)), right(left.size());
  for (int i = 0; i < frames; ++i) {
    left[static_cast<size_t>(i)] = static_cast<TSample>(0.4 * std::sin(0.031 * i) * std::exp(-0.0005 * i));
    right[static_cast<size_t>(i)] = static_cast<TSample>(0.3 * std::sin(0.047 * i));
  }
  std::vector<TSample> outLeft(left.size()), outRight(left.size());
  TSample* inputs[2] = {left.data(), right.data()};
  TSample* outputs[2] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    if constexpr (sizeof(TSample) == 4) {
      effect->processReplacing(effect, inputs, outputs, frames);
    } else {
      effect->processDoubleReplacing(effect, inputs, outputs, frames);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
}

BENCHMARK(ProcessBlock<float>)->ArgNames({"frames", "stereo"})->Args({512, 0})->Args({512, 1})->Args({64, 1});
BENCHMARK(ProcessBlock<double>)->ArgNames({"frames", "stereo"})->Args({512, 0})->Args({512, 1});

}  // namespace
BENCHMARK_MAIN();
