// parity_host PLUGIN FOLDER
//
// Loads a Grimlift build (Grimlift.so on Linux, Grimlift.dll on Windows) the
// way a host does and writes into FOLDER what a comparison of two builds
// needs:
//   answers.txt       identity and answers: what a host's scanner sees, the
//                     parameter texts and values across their ranges, the
//                     editor's size;
//   coefficients.txt  per case and sample rate, the filter coefficients and
//                     gains of every step, as the module linked into this
//                     program computes them (same compiler and C library as
//                     the plug-in beside it);
//   CASE-RATE-f32.raw, CASE-RATE-f64.raw
//                     the test signal rendered through the 32- and 64-bit
//                     replacing entries: all left samples, then all right
//                     ones, as raw little-endian values.
// Exits with 1 and one line on stderr when anything fails.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"
#include "tests/parity/ParityCases.h"
#include "tests/parity/TestSignal.h"
#include "tools/render/PluginHost.h"
#include "tools/render/PluginInfo.h"
#include "tools/render/RenderError.h"

namespace parity {
namespace {

constexpr std::int32_t kMaxBlock = 512;
// Blocks of changing length, so that block edges fall everywhere.
constexpr std::array<std::int32_t, 6> kBlockCycle = {512, 1, 127, 300, 64, 509};

std::string Bits(double Value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

std::string Bits(float Value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  char text[12];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(bits));
  return text;
}

template <typename TNamed>
std::int32_t ParameterIndex(const TNamed& ParamName, std::int32_t Count, const std::string& Name) {
  for (std::int32_t i = 0; i < Count; ++i) {
    if (ParamName(i) == Name) return i;
  }
  throw render::RenderError("no parameter named " + Name);
}

void WriteFile(const std::filesystem::path& Path, const void* Data, std::size_t Size) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  if (!out) throw render::RenderError("cannot write " + Path.string());
}

void WriteText(const std::filesystem::path& Path, const std::string& Text) {
  WriteFile(Path, Text.data(), Text.size());
}

// --- identity and answers --------------------------------------------------

std::string Answers(const std::string& Plugin) {
  render::PluginHost host(Plugin);
  std::ostringstream info;
  render::printPluginInfo(host, info);
  // The first line names the file, which differs between the builds.
  std::string text = info.str();
  text.erase(0, text.find('\n') + 1);

  std::ostringstream out;
  out << text;
  out << "Parameter texts and values across the ranges:\n";
  constexpr std::array<float, 9> kValues = {0.0f, 0.1f, 0.25f, 0.33f, 0.5f, 0.51f, 0.75f, 0.9f, 1.0f};
  for (std::int32_t i = 0; i < host.numParams(); ++i) {
    for (float value : kValues) {
      host.setParameter(i, value);
      out << "  " << host.paramName(i) << " set " << Bits(value) << ": '" << host.paramDisplay(i)
          << "' '" << host.paramLabel(i) << "' reads " << Bits(host.getParameter(i)) << "\n";
    }
  }
  vst2::ERect* rect = nullptr;
  const intptr_t hasRect = host.dispatch(vst2::effEditGetRect, 0, 0, &rect);
  out << "Editor rectangle: ";
  if (hasRect != 0 && rect != nullptr) {
    out << rect->left << "," << rect->top << " to " << rect->right << "," << rect->bottom << "\n";
  } else {
    out << "none\n";
  }
  return out.str();
}

// --- coefficient sets --------------------------------------------------------

double gCoefficientRate = 44100.0;

intptr_t QuietHost(vst2::AEffect*, std::int32_t Opcode, std::int32_t, intptr_t, void*, float) {
  switch (Opcode) {
    case vst2::audioMasterVersion: return 2400;
    case vst2::audioMasterGetSampleRate: return static_cast<intptr_t>(gCoefficientRate);
    case vst2::audioMasterGetBlockSize: return kMaxBlock;
    default: return 0;
  }
}

vst2binding::TVSTModule* NewModule() { return new grimlift::TProcessModule; }

void AppendBiquad(std::ostringstream& Out, const char* Label, const dsp::TBiquadCoefficients& C) {
  Out << " " << Label;
  for (double value : {C.b0, C.b1, C.b2, C.a1, C.a2}) Out << " " << Bits(value);
}

// The module as the plug-in runs it, told the same things in the same
// order as the rendering instance, read after every step.
std::string Coefficients(const TParityCase& Case, std::int32_t SampleRate) {
  gCoefficientRate = SampleRate;
  vst2::AEffect* effect = vst2binding::CreateVstEffect(&QuietHost, &NewModule);
  if (effect == nullptr) throw render::RenderError("the module did not start");
  auto dispatch = [effect](std::int32_t Opcode, std::int32_t Index, intptr_t Value, void* Ptr, float Opt) {
    return effect->dispatcher(effect, Opcode, Index, Value, Ptr, Opt);
  };
  dispatch(vst2::effOpen, 0, 0, nullptr, 0.0f);
  dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(SampleRate));
  dispatch(vst2::effSetBlockSize, 0, kMaxBlock, nullptr, 0.0f);
  const auto paramName = [&](std::int32_t Index) {
    std::array<char, 512> name{};
    dispatch(vst2::effGetParamName, Index, 0, name.data(), 0.0f);
    return std::string(name.data());
  };
  const auto& module = *static_cast<grimlift::TProcessModule*>(effect->user);
  std::ostringstream out;
  for (std::size_t s = 0; s < Case.Steps.size(); ++s) {
    for (const TParameterValue& value : Case.Steps[s].Values) {
      effect->setParameter(effect, ParameterIndex(paramName, effect->numParams, value.Name), value.Normalized);
    }
    out << Case.Name << "-" << SampleRate << " step " << s << ":";
    AppendBiquad(out, "highpass0", module.HighPass(0)->Coefficients());
    AppendBiquad(out, "highpass1", module.HighPass(1)->Coefficients());
    AppendBiquad(out, "tone0", module.Tone(0)->Coefficients());
    AppendBiquad(out, "tone1", module.Tone(1)->Coefficients());
    out << " input " << Bits(module.InputGain()) << " output " << Bits(module.OutputGain()) << "\n";
  }
  dispatch(vst2::effClose, 0, 0, nullptr, 0.0f);
  return out.str();
}

// --- renders -------------------------------------------------------------------

void Apply(render::PluginHost& Host, const TParameterStep& Step) {
  const auto paramName = [&Host](std::int32_t Index) { return Host.paramName(Index); };
  for (const TParameterValue& value : Step.Values) {
    Host.setParameter(ParameterIndex(paramName, Host.numParams(), value.Name), value.Normalized);
  }
}

template <typename TSample>
std::vector<TSample> Render(const std::string& Plugin, const TParityCase& Case, std::int32_t SampleRate,
                            const TStereoSignal& Signal) {
  const auto frames = static_cast<std::int32_t>(Signal.Left.size());
  std::vector<TSample> in0(Signal.Left.begin(), Signal.Left.end());
  std::vector<TSample> in1(Signal.Right.begin(), Signal.Right.end());
  // Left channel first, then right, as written to the file.
  std::vector<TSample> out(2 * static_cast<std::size_t>(frames));

  render::PluginHost host(Plugin);
  host.configure(SampleRate, kMaxBlock, sizeof(TSample) == sizeof(double));
  Apply(host, Case.Steps.front());
  host.start();
  std::size_t nextStep = 1;
  std::size_t block = 0;
  for (std::int32_t done = 0; done < frames;) {
    std::int32_t n = std::min(kBlockCycle[block++ % kBlockCycle.size()], frames - done);
    if (nextStep < Case.Steps.size()) n = std::min(n, Case.Steps[nextStep].Frame - done);
    std::array<TSample*, 2> inputs = {in0.data() + done, in1.data() + done};
    std::array<TSample*, 2> outputs = {out.data() + done, out.data() + frames + done};
    host.process(inputs.data(), outputs.data(), n);
    done += n;
    if (nextStep < Case.Steps.size() && done == Case.Steps[nextStep].Frame) Apply(host, Case.Steps[nextStep++]);
  }
  host.stop();
  return out;
}

int Run(const std::string& Plugin, const std::filesystem::path& Folder) {
  std::filesystem::create_directories(Folder);
  WriteText(Folder / "answers.txt", Answers(Plugin));
  std::string coefficients;
  for (std::int32_t rate : kSampleRates) {
    const std::int32_t frames = FramesAt(rate);
    const TStereoSignal signal = MakeTestSignal(rate, frames);
    for (const TParityCase& c : ParityCases(frames)) {
      coefficients += Coefficients(c, rate);
      const std::string stem = c.Name + "-" + std::to_string(rate);
      const std::vector<float> single = Render<float>(Plugin, c, rate, signal);
      WriteFile(Folder / (stem + "-f32.raw"), single.data(), single.size() * sizeof(float));
      const std::vector<double> twice = Render<double>(Plugin, c, rate, signal);
      WriteFile(Folder / (stem + "-f64.raw"), twice.data(), twice.size() * sizeof(double));
    }
  }
  WriteText(Folder / "coefficients.txt", coefficients);
  return 0;
}

}  // namespace
}  // namespace parity

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: parity_host PLUGIN FOLDER\n";
    return 2;
  }
  try {
    return parity::Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "parity_host: " << e.what() << "\n";
    return 1;
  }
}
