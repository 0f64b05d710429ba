// Minimal hosts of Grimlift's CLAP and VST 3 builds for the benchmark: each
// loads its binary as a host does (tools/loader), makes one instance, starts
// it at a sample rate for blocks of up to 4096 frames in 32- or 64-bit
// samples, and runs blocks of two channels in and out. The structures a
// block call hands the plug-in are built once and only the buffers and the
// frame count change per block, as a host's audio thread does it; no events
// or parameter changes go with the timed blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/clap/ClapAbi.h"
#include "formats/vst3/Vst3Abi.h"
#include "tools/loader/LoadedLibrary.h"

namespace bench {

class TClapBenchHost {
 public:
  TClapBenchHost(const std::string& Path, double SampleRate, bool DoublePrecision);
  ~TClapBenchHost();
  TClapBenchHost(const TClapBenchHost&) = delete;
  TClapBenchHost& operator=(const TClapBenchHost&) = delete;

  // A plain value (the parameter's own units) through params.flush, between blocks.
  void SetParameter(std::uint32_t Id, double Plain);
  // The instance, for questions beyond the blocks (off the audio thread).
  const grimlift::clap::TPlugin* Plugin() const noexcept { return FPlugin; }
  void Process(float** Inputs, float** Outputs, int Frames) noexcept {
    FIn.data32 = Inputs;
    FOut.data32 = Outputs;
    FProcess.frames_count = static_cast<std::uint32_t>(Frames);
    FPlugin->process(FPlugin, &FProcess);
  }
  void Process(double** Inputs, double** Outputs, int Frames) noexcept {
    FIn.data64 = Inputs;
    FOut.data64 = Outputs;
    FProcess.frames_count = static_cast<std::uint32_t>(Frames);
    FPlugin->process(FPlugin, &FProcess);
  }

 private:
  loader::TLoadedLibrary FLibrary;
  const grimlift::clap::TPluginEntry* FEntry = nullptr;
  const grimlift::clap::TPlugin* FPlugin = nullptr;
  grimlift::clap::THost FHost{};
  grimlift::clap::TInputEvents FNoEvents{};
  grimlift::clap::TOutputEvents FDropEvents{};
  grimlift::clap::TAudioBuffer FIn{}, FOut{};
  grimlift::clap::TProcess FProcess{};
};

class TVst3BenchHost {
 public:
  TVst3BenchHost(const std::string& Path, double SampleRate, bool DoublePrecision);
  ~TVst3BenchHost();
  TVst3BenchHost(const TVst3BenchHost&) = delete;
  TVst3BenchHost& operator=(const TVst3BenchHost&) = delete;

  // A normalised value, delivered by a call without audio, between blocks.
  void SetParameter(std::uint32_t Id, double Normalized);
  // The module's factory, for questions beyond the blocks.
  grimlift::vst3::IPluginFactory* Factory() const noexcept { return FFactory; }
  void Process(float** Inputs, float** Outputs, int Frames) noexcept {
    FIn.channelBuffers32 = Inputs;
    FOut.channelBuffers32 = Outputs;
    FData.numSamples = Frames;
    FProcessor->process(&FData);
  }
  void Process(double** Inputs, double** Outputs, int Frames) noexcept {
    FIn.channelBuffers64 = Inputs;
    FOut.channelBuffers64 = Outputs;
    FData.numSamples = Frames;
    FProcessor->process(&FData);
  }

 private:
  loader::TLoadedLibrary FLibrary;
  grimlift::vst3::IPluginFactory* FFactory = nullptr;
  grimlift::vst3::IComponent* FComponent = nullptr;
  grimlift::vst3::IAudioProcessor* FProcessor = nullptr;
  bool FInitialised = false;
  grimlift::vst3::AudioBusBuffers FIn{}, FOut{};
  grimlift::vst3::ProcessData FData{};
};

}  // namespace bench
