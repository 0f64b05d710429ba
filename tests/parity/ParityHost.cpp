// parity_host PLUGIN FOLDER
// parity_host clap|vst3 PLUGIN FOLDER
//
// Loads a Grimlift build (Grimlift.so on Linux, Grimlift.dll on Windows; or
// the CLAP binary Grimlift.clap, or the VST 3 bundle's binary) the way a
// host does and writes into FOLDER what a comparison of two builds needs:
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
// For the CLAP and VST 3 binaries the answers are that format's own (the
// CLAP parameters' ranges, values and texts; the VST 3 factory's classes),
// the coefficient sets are the module's as above (every format hands the
// core the same values, TParameterBank::FromNormalized), and the renders
// go through the format's minimal host (tools/bench): CLAP is handed the
// plain value Min + n * (Max - Min), VST 3 the normalised n.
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

#include "core/ParameterBank.h"
#include "core/ParameterTable.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"
#include "tests/parity/ParityCases.h"
#include "tests/parity/TestSignal.h"
#include "tools/bench/FormatBenchHosts.h"
#include "tools/render/PluginHost.h"
#include "tools/render/PluginInfo.h"
#include "tools/render/RenderError.h"

namespace parity {
namespace {

enum class TFormat { Vst2, Clap, Vst3 };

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

// The normalised values every parameter is set to and read back at.
constexpr std::array<float, 9> kAnswerValues = {0.0f, 0.1f, 0.25f, 0.33f, 0.5f, 0.51f, 0.75f, 0.9f, 1.0f};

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
  for (std::int32_t i = 0; i < host.numParams(); ++i) {
    for (float value : kAnswerValues) {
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

// The CLAP parameters as the plug-in describes them, and the value and text
// it reports for each plain value handed in.
std::string ClapAnswers(const std::string& Plugin) {
  using namespace grimlift::clap;
  bench::TClapBenchHost host(Plugin, 44100.0, false);
  const TPlugin* plugin = host.Plugin();
  const auto* params = static_cast<const TPluginParams*>(plugin->get_extension(plugin, kExtParams));
  if (params == nullptr) throw render::RenderError("the CLAP plug-in has no parameters");
  std::ostringstream out;
  const std::uint32_t count = params->count(plugin);
  out << "CLAP parameters: " << count << "\n";
  for (std::uint32_t i = 0; i < count; ++i) {
    TParamInfo info{};
    if (!params->get_info(plugin, i, &info)) throw render::RenderError("no CLAP parameter info");
    out << "  " << info.id << " '" << info.name << "' flags " << info.flags << " range " << Bits(info.min_value)
        << " to " << Bits(info.max_value) << " default " << Bits(info.default_value) << "\n";
    for (float value : kAnswerValues) {
      const double plain = grimlift::TParameterBank::FromNormalized(static_cast<int>(i), value);
      host.SetParameter(info.id, plain);
      double read = 0.0;
      std::array<char, 256> text{};
      const bool hasValue = params->get_value(plugin, info.id, &read);
      const bool hasText = params->value_to_text(plugin, info.id, read, text.data(), text.size());
      out << "    set " << Bits(plain) << ": reads " << (hasValue ? Bits(read) : "none") << " '"
          << (hasText ? text.data() : "") << "'\n";
    }
  }
  return out.str();
}

// A VST 3 text for the answers: ASCII as it is, any other unit as \uXXXX.
std::string Utf8(const grimlift::vst3::char16* Text, std::size_t Capacity) {
  std::string out;
  for (std::size_t i = 0; i < Capacity && Text[i] != 0; ++i) {
    const auto unit = static_cast<unsigned>(Text[i]);
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
      out += escaped;
    }
  }
  return out;
}

// The VST 3 factory's classes (their ids aside: their byte order is the
// system's), and the controller's parameters: info, and for each
// normalised value the plain value, the text and the value the text reads
// back as.
std::string Vst3Answers(const std::string& Plugin) {
  using namespace grimlift::vst3;
  bench::TVst3BenchHost host(Plugin, 44100.0, false);
  IPluginFactory* factory = host.Factory();
  std::ostringstream out;
  PFactoryInfo factoryInfo{};
  if (factory->getFactoryInfo(&factoryInfo) == kResultOk) {
    out << "VST 3 factory: '" << factoryInfo.vendor << "' '" << factoryInfo.url << "' '" << factoryInfo.email
        << "' flags " << factoryInfo.flags << "\n";
  }
  const int32 count = factory->countClasses();
  out << "VST 3 classes: " << count << "\n";
  IEditController* controller = nullptr;
  for (int32 i = 0; i < count; ++i) {
    PClassInfo info{};
    if (factory->getClassInfo(i, &info) != kResultOk) throw render::RenderError("no VST 3 class info");
    out << "  '" << info.category << "' '" << info.name << "' cardinality " << info.cardinality << "\n";
    void* object = nullptr;
    if (controller == nullptr && std::strcmp(info.category, kVstComponentControllerClass) == 0 &&
        factory->createInstance(reinterpret_cast<FIDString>(info.cid),
                                reinterpret_cast<FIDString>(IEditController::iid.data()), &object) == kResultOk) {
      controller = static_cast<IEditController*>(object);
    }
  }
  if (controller == nullptr) throw render::RenderError("no VST 3 controller");
  controller->initialize(nullptr);
  const int32 parameters = controller->getParameterCount();
  out << "VST 3 parameters: " << parameters << "\n";
  for (int32 i = 0; i < parameters; ++i) {
    ParameterInfo info{};
    if (controller->getParameterInfo(i, &info) != kResultOk) throw render::RenderError("no VST 3 parameter info");
    out << "  " << info.id << " '" << Utf8(info.title, 128) << "' '" << Utf8(info.shortTitle, 128) << "' '"
        << Utf8(info.units, 128) << "' steps " << info.stepCount << " default " << Bits(info.defaultNormalizedValue)
        << " flags " << info.flags << "\n";
    for (float value : kAnswerValues) {
      String128 text{};
      const bool hasText = controller->getParamStringByValue(info.id, value, text) == kResultOk;
      double read = -1.0;
      const bool readsBack = hasText && controller->getParamValueByString(info.id, text, &read) == kResultOk;
      out << "    " << Bits(static_cast<double>(value)) << ": plain "
          << Bits(controller->normalizedParamToPlain(info.id, value)) << " '" << (hasText ? Utf8(text, 128) : "")
          << "' reads " << (readsBack ? Bits(read) : "none") << "\n";
    }
  }
  controller->terminate();
  controller->release();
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

// The index of a parameter in the core's table, for the formats whose hosts
// name parameters by id (the index, in CLAP and VST 3).
int CoreIndex(const std::string& Name) {
  for (int i = 0; i < grimlift::kParameterCount; ++i) {
    if (Name == grimlift::kParameters[static_cast<std::size_t>(i)].Name) return i;
  }
  throw render::RenderError("no parameter named " + Name);
}

// The signal in blocks of changing length; TSet applies a step's values
// between blocks, TProcess runs one block.
template <typename TSample, typename TSet, typename TProcess>
std::vector<TSample> RenderBlocks(const TParityCase& Case, const TStereoSignal& Signal, TSet Set, TProcess Process) {
  const auto frames = static_cast<std::int32_t>(Signal.Left.size());
  std::vector<TSample> in0(Signal.Left.begin(), Signal.Left.end());
  std::vector<TSample> in1(Signal.Right.begin(), Signal.Right.end());
  // Left channel first, then right, as written to the file.
  std::vector<TSample> out(2 * static_cast<std::size_t>(frames));
  std::size_t nextStep = 1;
  std::size_t block = 0;
  for (std::int32_t done = 0; done < frames;) {
    std::int32_t n = std::min(kBlockCycle[block++ % kBlockCycle.size()], frames - done);
    if (nextStep < Case.Steps.size()) n = std::min(n, Case.Steps[nextStep].Frame - done);
    std::array<TSample*, 2> inputs = {in0.data() + done, in1.data() + done};
    std::array<TSample*, 2> outputs = {out.data() + done, out.data() + frames + done};
    Process(inputs.data(), outputs.data(), n);
    done += n;
    if (nextStep < Case.Steps.size() && done == Case.Steps[nextStep].Frame) Set(Case.Steps[nextStep++]);
  }
  return out;
}

template <typename TSample>
std::vector<TSample> Render(TFormat Format, const std::string& Plugin, const TParityCase& Case,
                            std::int32_t SampleRate, const TStereoSignal& Signal) {
  constexpr bool doublePrecision = sizeof(TSample) == sizeof(double);
  if (Format == TFormat::Clap) {
    bench::TClapBenchHost host(Plugin, SampleRate, doublePrecision);
    const auto set = [&host](const TParameterStep& Step) {
      for (const TParameterValue& value : Step.Values) {
        const int index = CoreIndex(value.Name);
        host.SetParameter(static_cast<std::uint32_t>(index),
                          grimlift::TParameterBank::FromNormalized(index, value.Normalized));
      }
    };
    set(Case.Steps.front());
    return RenderBlocks<TSample>(Case, Signal, set,
                                 [&host](TSample** In, TSample** Out, std::int32_t N) { host.Process(In, Out, N); });
  }
  if (Format == TFormat::Vst3) {
    bench::TVst3BenchHost host(Plugin, SampleRate, doublePrecision);
    const auto set = [&host](const TParameterStep& Step) {
      for (const TParameterValue& value : Step.Values) {
        host.SetParameter(static_cast<std::uint32_t>(CoreIndex(value.Name)), value.Normalized);
      }
    };
    set(Case.Steps.front());
    return RenderBlocks<TSample>(Case, Signal, set,
                                 [&host](TSample** In, TSample** Out, std::int32_t N) { host.Process(In, Out, N); });
  }
  render::PluginHost host(Plugin);
  host.configure(SampleRate, kMaxBlock, doublePrecision);
  const auto set = [&host](const TParameterStep& Step) {
    const auto paramName = [&host](std::int32_t Index) { return host.paramName(Index); };
    for (const TParameterValue& value : Step.Values) {
      host.setParameter(ParameterIndex(paramName, host.numParams(), value.Name), value.Normalized);
    }
  };
  set(Case.Steps.front());
  host.start();
  std::vector<TSample> out = RenderBlocks<TSample>(
      Case, Signal, set, [&host](TSample** In, TSample** Out, std::int32_t N) { host.process(In, Out, N); });
  host.stop();
  return out;
}

int Run(TFormat Format, const std::string& Plugin, const std::filesystem::path& Folder) {
  std::filesystem::create_directories(Folder);
  WriteText(Folder / "answers.txt", Format == TFormat::Clap   ? ClapAnswers(Plugin)
                                    : Format == TFormat::Vst3 ? Vst3Answers(Plugin)
                                                              : Answers(Plugin));
  std::string coefficients;
  for (std::int32_t rate : kSampleRates) {
    const std::int32_t frames = FramesAt(rate);
    const TStereoSignal signal = MakeTestSignal(rate, frames);
    for (const TParityCase& c : ParityCases(frames)) {
      coefficients += Coefficients(c, rate);
      const std::string stem = c.Name + "-" + std::to_string(rate);
      const std::vector<float> single = Render<float>(Format, Plugin, c, rate, signal);
      WriteFile(Folder / (stem + "-f32.raw"), single.data(), single.size() * sizeof(float));
      const std::vector<double> twice = Render<double>(Format, Plugin, c, rate, signal);
      WriteFile(Folder / (stem + "-f64.raw"), twice.data(), twice.size() * sizeof(double));
    }
  }
  WriteText(Folder / "coefficients.txt", coefficients);
  return 0;
}

}  // namespace
}  // namespace parity

int main(int argc, char** argv) {
  parity::TFormat format = parity::TFormat::Vst2;
  if (argc == 4 && std::strcmp(argv[1], "clap") == 0) {
    format = parity::TFormat::Clap;
  } else if (argc == 4 && std::strcmp(argv[1], "vst3") == 0) {
    format = parity::TFormat::Vst3;
  } else if (argc != 3) {
    std::cerr << "usage: parity_host [clap|vst3] PLUGIN FOLDER\n";
    return 2;
  }
  try {
    return parity::Run(format, argv[argc - 2], argv[argc - 1]);
  } catch (const std::exception& e) {
    std::cerr << "parity_host: " << e.what() << "\n";
    return 1;
  }
}
