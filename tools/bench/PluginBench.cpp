// grimlift-bench-plugin: loads Grimlift and any other VST 2.4 plug-ins named
// on the command line the way a host does (the renderer's host), and prints
// in one run, as a Markdown table:
//   - ns per stereo frame for 32- and 64-bit samples, stereo and mono (mono:
//     Grimlift's Stereo off, the left input on both inputs for everyone), a
//     live guitar-like signal and the decaying tail into silence after it,
//     next to the two-lane floor kernel, timed in turns with each of them,
//     and the ratio to it;
//   - the same for Grimlift's LV2 build (32-bit samples), from its bundle,
//     and for its CLAP and VST 3 builds (32- and 64-bit samples), each
//     through a minimal host of its own (FormatBenchHosts.h);
//   - the time to create an instance and the heap each further instance takes;
//   - Grimlift's editor: a full redraw and an idle frame (nothing changed).
// Times are the calling thread's CPU time, the best of several runs.
//
// Usage: grimlift-bench-plugin [--frames N] [--repeats N] [--block-sizes] [plugin.so ...]
// (--block-sizes: only the short-block table, for quick comparisons). The
// calling thread's floating-point mode is put back before each plug-in is
// measured, so that one plug-in leaving it changed cannot favour the next.
#include <dlfcn.h>
#include <lv2/core/lv2.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "core/Identity.h"
#include "dsp/DAV_DspFilterBasics.h"
#include "editor/GUI.h"
#include "formats/common/DenormalGuard.h"
#include "formats/vst2/Process.h"
#include "tools/bench/CpuClock.h"
#include "tools/bench/FormatBenchHosts.h"
#include "tools/bench/FloorKernel.h"
#include "tools/render/PluginHost.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kLiveBlocks = 64;
constexpr int kTailBlocks = 64;
constexpr int kInstances = 16;

struct TOptions {
  int Frames = 512;
  int Repeats = 40;
  std::vector<std::string> Plugins;
  bool BlockSizesOnly = false;
};

// Plucked notes with a few harmonics, a little noise, and the right channel
// a different phrase: what a guitar booster sees.
template <typename T>
std::vector<T> Phrase(int Frames, double Pitch, unsigned Seed) {
  std::vector<T> v(static_cast<std::size_t>(Frames));
  unsigned noise = Seed;
  for (int i = 0; i < Frames; ++i) {
    const int note = i / 6000;
    const double t = (i % 6000) / kRate;
    const double f = Pitch * (1.0 + 0.25 * (note % 4));
    double s = 0.0;
    for (int h = 1; h <= 4; ++h) s += std::sin(6.283185307179586 * f * h * t) / h;
    noise = noise * 1664525u + 1013904223u;
    s = 0.6 * s * std::exp(-3.0 * t) + (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 1e-3;
    v[static_cast<std::size_t>(i)] = static_cast<T>(s);
  }
  return v;
}

template <typename T>
struct TSignal {
  std::vector<T> Left, Right, Silence;
  std::vector<std::vector<T>> Out;
  explicit TSignal(int Frames, int Channels)
      : Left(Phrase<T>(Frames * kLiveBlocks, 110.0, 1)),
        Right(Phrase<T>(Frames * kLiveBlocks, 146.8, 2)),
        Silence(static_cast<std::size_t>(Frames * kLiveBlocks), T{0}),
        Out(static_cast<std::size_t>(Channels), std::vector<T>(static_cast<std::size_t>(Frames))) {}
};

struct TRow {
  std::string Plugin;
  int Bits;
  bool Stereo;
  bool Live;
  double NsPerFrame;       // < 0: not available
  double FloorNsPerFrame;  // the floor kernel, timed in turns with this row
};

// The floor kernel on the live signal, set as Grimlift is set below.
template <typename T>
class TFloorRun {
 public:
  explicit TFloorRun(const TOptions& Options) : FFrames(Options.Frames), FSignal(Options.Frames, 2) {
    dsp::TBasicHighpassFilter highPass;
    highPass.SetBandWidth(2.0);
    highPass.SetFrequency(450.0);
    highPass.SetSampleRate(kRate);
    dsp::TBasicPeakFilter tone;
    tone.SetFrequency(1700.0);
    tone.SetGain(4.568);  // Tone 0.7 on the host's scale
    tone.SetBandWidth(3.64);
    tone.SetSampleRate(kRate);
    FFilters.HighPass = dsp::TBiquadLaneCoefficients<dsp::TLanes>::Of(highPass.Coefficients(), highPass.Coefficients());
    FFilters.Tone = dsp::TBiquadLaneCoefficients<dsp::TLanes>::Of(tone.Coefficients(), tone.Coefficients());
  }
  void Run() {
    const fpu::TDenormalGuard guard;  // as the plug-in runs
    for (int b = 0; b < kLiveBlocks; ++b) {
      const std::size_t at = static_cast<std::size_t>(b) * static_cast<std::size_t>(FFrames);
      bench::RunFloor(FFilters, FSignal.Left.data() + at, FSignal.Right.data() + at, FSignal.Out[0].data(),
                      FSignal.Out[1].data(), FFrames);
    }
  }
  double Frames() const { return static_cast<double>(kLiveBlocks) * FFrames; }

 private:
  int FFrames;
  TSignal<T> FSignal;
  bench::TFloorFilters FFilters{};
};

// One block through a plug-in: inputs, outputs, frames.
template <typename T>
using TProcess = std::function<void(T** Inputs, T** Outputs, int Frames)>;

template <typename T>
std::pair<double, double> NsPerFrame(const TProcess<T>& Process, int channels, const TOptions& Options, bool Stereo,
                                     bool Live);

// ns per frame of the plug-in and of the floor kernel, timed in turns.
template <typename T>
std::pair<double, double> PluginNsPerFrame(const render::PluginHost& Plugin, const TOptions& Options, bool Stereo,
                                           bool Live) {
  const vst2::AEffect& e = Plugin.effect();
  return NsPerFrame<T>([&](T** Inputs, T** Outputs, int Frames) { Plugin.process(Inputs, Outputs, Frames); },
                       std::max({2, e.numInputs, e.numOutputs}), Options, Stereo, Live);
}

template <typename T>
std::pair<double, double> NsPerFrame(const TProcess<T>& Process, int channels, const TOptions& Options, bool Stereo,
                                     bool Live) {
  TSignal<T> signal(Options.Frames, channels);
  TFloorRun<T> floor(Options);
  std::vector<T*> ins(static_cast<std::size_t>(channels)), outs(static_cast<std::size_t>(channels));
  for (int c = 0; c < channels; ++c) outs[static_cast<std::size_t>(c)] = signal.Out[static_cast<std::size_t>(c)].data();
  auto run = [&](const std::vector<T>& Left, const std::vector<T>& Right, int Blocks) {
    for (int b = 0; b < Blocks; ++b) {
      const std::size_t at = static_cast<std::size_t>(b) * static_cast<std::size_t>(Options.Frames);
      for (int c = 0; c < channels; ++c) {
        const std::vector<T>& source = (c % 2 == 1 && Stereo) ? Right : Left;
        ins[static_cast<std::size_t>(c)] = const_cast<T*>(source.data() + at);
      }
      Process(ins.data(), outs.data(), Options.Frames);
    }
  };
  const auto floorRun = [&] { floor.Run(); };
  std::pair<double, double> seconds;
  double frames;
  if (Live) {
    seconds = bench::BestSecondsInTurns(Options.Repeats, [] {}, [&] { run(signal.Left, signal.Right, kLiveBlocks); },
                                        floorRun);
    frames = static_cast<double>(kLiveBlocks) * Options.Frames;
  } else {
    // The tail: loud blocks first (untimed), then the silence after them.
    seconds = bench::BestSecondsInTurns(
        Options.Repeats, [&] { run(signal.Left, signal.Right, 4); },
        [&] { run(signal.Silence, signal.Silence, kTailBlocks); }, floorRun);
    frames = static_cast<double>(kTailBlocks) * Options.Frames;
  }
  return {seconds.first * 1e9 / frames, seconds.second * 1e9 / floor.Frames()};
}

// Short blocks against the usual block size, stereo live signal: the same
// frames worked through in blocks of Frames and of Options.Frames, timed in
// turns, so the ratio holds within one run. ns per frame of each.
template <typename T, typename TRun>
std::pair<double, double> BlockSizeNsPerFrame(TRun Process, const TOptions& Options, int Frames) {
  TSignal<T> signal(Options.Frames, 2);
  std::vector<T> out0(static_cast<std::size_t>(std::max(Frames, Options.Frames))), out1(out0.size());
  const int total = Options.Frames * kLiveBlocks;
  auto run = [&](int Block) {
    for (int at = 0; at + Block <= total; at += Block) {
      T* ins[2] = {signal.Left.data() + at, signal.Right.data() + at};
      T* outs[2] = {out0.data(), out1.data()};
      Process(ins, outs, Block);
    }
  };
  const std::pair<double, double> seconds =
      bench::BestSecondsInTurns(Options.Repeats, [] {}, [&] { run(Frames); }, [&] { run(Options.Frames); });
  const double frames = static_cast<double>(total / Frames * Frames);
  return {seconds.first * 1e9 / frames, seconds.second * 1e9 / static_cast<double>(total)};
}

std::unique_ptr<render::PluginHost> OpenPlugin(const std::string& Path, const TOptions& Options, bool DoublePrecision) {
  auto plugin = std::make_unique<render::PluginHost>(Path);
  plugin->configure(kRate, Options.Frames, DoublePrecision);
  plugin->start();
  return plugin;
}

bool IsGrimlift(const render::PluginHost& Plugin) {
  return Plugin.text(vst2::effGetEffectName).rfind("Velmo Grimlift", 0) == 0;
}

// Rows for one plug-in, named after it (Name: what it calls itself).
std::vector<TRow> MeasurePlugin(const std::string& Path, const TOptions& Options, std::string& Name) {
  std::vector<TRow> rows;
  for (const int bits : {32, 64}) {
    const std::unique_ptr<render::PluginHost> plugin = OpenPlugin(Path, Options, bits == 64);
    Name = plugin->text(vst2::effGetEffectName);
    if (Name.empty()) Name = plugin->text(vst2::effGetProductString);
    if (Name.empty()) Name = Path.substr(Path.rfind('/') + 1);
    const bool grimlift = IsGrimlift(*plugin);
    if (grimlift) plugin->setParameter(3, 0.7f);  // Tone up
    for (const bool stereo : {true, false}) {
      if (grimlift) plugin->setParameter(4, stereo ? 1.0f : 0.0f);
      for (const bool live : {true, false}) {
        std::pair<double, double> ns{-1.0, -1.0};
        if (bits == 32) ns = PluginNsPerFrame<float>(*plugin, Options, stereo, live);
        else if (plugin->canDoubleReplacing()) ns = PluginNsPerFrame<double>(*plugin, Options, stereo, live);
        rows.push_back({Name, bits, stereo, live, ns.first, ns.second});
      }
    }
  }
  return rows;
}

// The LV2 build of Grimlift from its bundle, set as the VST rows are (Tone
// at 0.7 of its range), 32-bit samples only (LV2 audio is float).
std::vector<TRow> MeasureLv2(const std::string& Bundle, const TOptions& Options) {
  void* library = dlopen((Bundle + "/Grimlift_dsp.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
  const LV2_Descriptor* d = entry ? entry(0) : nullptr;
  if (d == nullptr) throw std::runtime_error("no LV2 plug-in in " + Bundle);
  LV2_Handle handle = d->instantiate(d, kRate, Bundle.c_str(), nullptr);
  if (handle == nullptr) throw std::runtime_error("the LV2 plug-in did not instantiate");
  float controls[5] = {0.0f, 0.0f, 1.0f, static_cast<float>(0.7f * 30.0 - 15.0), 0.0f};
  for (std::uint32_t p = 0; p < 5; ++p) d->connect_port(handle, 4 + p, &controls[p]);
  d->activate(handle);
  std::vector<TRow> rows;
  for (const bool stereo : {true, false}) {
    controls[4] = stereo ? 1.0f : 0.0f;
    for (const bool live : {true, false}) {
      const auto ns = NsPerFrame<float>(
          [&](float** Inputs, float** Outputs, int Frames) {
            for (std::uint32_t c = 0; c < 2; ++c) {
              d->connect_port(handle, c, Inputs[c]);
              d->connect_port(handle, 2 + c, Outputs[c]);
            }
            d->run(handle, static_cast<std::uint32_t>(Frames));
          },
          2, Options, stereo, live);
      rows.push_back({std::string(grimlift::identity::kDisplayName) + " (LV2)", 32, stereo, live, ns.first, ns.second});
    }
  }
  d->deactivate(handle);
  d->cleanup(handle);
  dlclose(library);
  return rows;
}

// A build of Grimlift through one of the minimal hosts (CLAP: plain values,
// VST 3: normalised ones), set as the VST rows are: Tone at 0.7 of its
// range, Stereo on for the stereo rows and off for the mono ones.
template <typename THost>
std::unique_ptr<THost> OpenFormat(const std::string& Path, bool DoublePrecision, bool Stereo) {
  auto host = std::make_unique<THost>(Path, kRate, DoublePrecision);
  constexpr bool plain = std::is_same_v<THost, bench::TClapBenchHost>;
  host->SetParameter(3, plain ? 0.7 * 30.0 - 15.0 : 0.7);
  host->SetParameter(4, Stereo ? 1.0 : 0.0);
  return host;
}

template <typename THost>
std::vector<TRow> MeasureFormat(const std::string& Path, const std::string& Label, const TOptions& Options) {
  std::vector<TRow> rows;
  for (const int bits : {32, 64}) {
    for (const bool stereo : {true, false}) {
      const std::unique_ptr<THost> host = OpenFormat<THost>(Path, bits == 64, stereo);
      for (const bool live : {true, false}) {
        const auto ns =
            bits == 32
                ? NsPerFrame<float>([&](float** In, float** Out, int Frames) { host->Process(In, Out, Frames); }, 2,
                                    Options, stereo, live)
                : NsPerFrame<double>([&](double** In, double** Out, int Frames) { host->Process(In, Out, Frames); }, 2,
                                     Options, stereo, live);
        const std::string name = std::string(grimlift::identity::kDisplayName) + " (" + Label + ")";
        rows.push_back({name, bits, stereo, live, ns.first, ns.second});
      }
    }
  }
  return rows;
}

struct TInstanceCost {
  double CreateMicroseconds;
  double BytesPerInstance;
};

TInstanceCost MeasureInstances(const std::string& Path, const TOptions& Options) {
  const std::unique_ptr<render::PluginHost> first = OpenPlugin(Path, Options, false);  // the library stays loaded
  TInstanceCost cost{};
  cost.CreateMicroseconds = 1e6 * bench::BestSeconds(
      Options.Repeats, [] {}, [&] { const auto p = OpenPlugin(Path, Options, false); });
  std::vector<std::unique_ptr<render::PluginHost>> more;
  more.reserve(kInstances);
  const struct mallinfo2 before = mallinfo2();
  for (int i = 0; i < kInstances; ++i) more.push_back(OpenPlugin(Path, Options, false));
  const struct mallinfo2 after = mallinfo2();
  const double grown = static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
  cost.BytesPerInstance = grown / kInstances;
  return cost;
}

struct TEditorCost {
  double FullRedrawMicroseconds;
  double IdleFrameMicroseconds;
};

TEditorCost MeasureEditor(const TOptions& Options) {
  grimlift::TProcessModule module;
  module.Create();
  grimlift::TWndGUI form(&module, grimlift::TWndGUIServices{nullptr, nullptr});
  form.FormShow();
  gui::TBitmap picture(form.ClientWidth(), form.ClientHeight());
  form.Render(picture);
  constexpr int kFrames = 20, kIdles = 1000;
  TEditorCost cost{};
  cost.FullRedrawMicroseconds = 1e6 / kFrames * bench::BestSeconds(Options.Repeats, [] {}, [&] {
    for (int i = 0; i < kFrames; ++i) {
      form.Invalidate();
      form.RenderDamage(picture);
    }
  });
  cost.IdleFrameMicroseconds = 1e6 / kIdles * bench::BestSeconds(Options.Repeats, [] {}, [&] {
    for (int i = 0; i < kIdles; ++i) {
      form.Idle();
      form.RenderDamage(picture);
    }
  });
  return cost;
}

// The calling thread's floating-point mode as the program started (a host's
// own), put back before each measurement: a plug-in may leave the thread in
// another mode (Debian's DPF plug-ins leave flush-to-zero on), which would
// spare the plug-ins measured after it the writes of the mode register.
class THostThreadMode {
 public:
  THostThreadMode() noexcept {
#if defined(__SSE__) || defined(__x86_64__)
    FMode = _mm_getcsr();
#endif
  }
  void PutBack() const noexcept {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(FMode);
#endif
  }
  // The host's mode with flush-to-zero and denormals-are-zero on, as many
  // hosts run their audio threads. False where there is no such mode here.
  bool PutFlushToZero() const noexcept {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(FMode | 0x8040u);
    return true;
#else
    return false;
#endif
  }

 private:
  unsigned FMode = 0;
};

// The short-block table: Grimlift's VST 2, CLAP and VST 3 builds, stereo
// live, at 16, 32 and 64 frames against Options.Frames, with the host thread
// in its own mode (where the plug-in writes the mode register around each
// block) and in flush-to-zero mode (where it does not).
template <typename T>
void PrintBlockSizeRows(const TOptions& Options, bool FlushToZero) {
  const int bits = sizeof(T) == sizeof(double) ? 64 : 32;
  const std::unique_ptr<render::PluginHost> vst2 = OpenPlugin(Options.Plugins.front(), Options, bits == 64);
  vst2->setParameter(3, 0.7f);
  vst2->setParameter(4, 1.0f);
  const auto clap = OpenFormat<bench::TClapBenchHost>(GRIMLIFT_CLAP_PATH, bits == 64, true);
  const auto vst3 = OpenFormat<bench::TVst3BenchHost>(GRIMLIFT_VST3_PATH, bits == 64, true);
  for (const int frames : {16, 32, 64}) {
    enum class TBuild { Vst2, Clap, Vst3 };
    for (const TBuild build : {TBuild::Vst2, TBuild::Clap, TBuild::Vst3}) {
      std::pair<double, double> ns;
      const char* name = "VST 2";
      if (build == TBuild::Clap) {
        name = "CLAP";
        ns = BlockSizeNsPerFrame<T>([&](T** In, T** Out, int N) { clap->Process(In, Out, N); }, Options, frames);
      } else if (build == TBuild::Vst3) {
        name = "VST 3";
        ns = BlockSizeNsPerFrame<T>([&](T** In, T** Out, int N) { vst3->Process(In, Out, N); }, Options, frames);
      } else {
        ns = BlockSizeNsPerFrame<T>([&](T** In, T** Out, int N) { vst2->process(In, Out, N); }, Options, frames);
      }
      std::printf("| %s | %d frames | %d-bit | %s | %.2f | %.2f× |\n", name, frames, bits,
                  FlushToZero ? "flush-to-zero" : "its own mode", ns.first, ns.first / ns.second);
    }
  }
}

void PrintBlockSizes(const TOptions& Options, const THostThreadMode& HostMode) {
  std::printf("\n| Grimlift, stereo live | block size | samples | host thread | ns/frame | × ns/frame at %d frames |\n"
              "|---|---|---|---|---|---|\n", Options.Frames);
  for (const bool flushToZero : {false, true}) {
    HostMode.PutBack();
    if (flushToZero && !HostMode.PutFlushToZero()) continue;
    PrintBlockSizeRows<float>(Options, flushToZero);
    PrintBlockSizeRows<double>(Options, flushToZero);
  }
  HostMode.PutBack();
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--frames" || a == "--repeats") && i + 1 < argc) {
      const int v = std::atoi(argv[++i]);
      if (v <= 0) throw std::runtime_error(a + " needs a positive number");
      (a == "--frames" ? o.Frames : o.Repeats) = v;
    } else if (a == "--block-sizes") {
      o.BlockSizesOnly = true;
    } else if (a == "--help" || a == "-h") {
      std::printf("usage: grimlift-bench-plugin [--frames N] [--repeats N] [--block-sizes] [plugin.so ...]\n");
      std::exit(0);
    } else {
      o.Plugins.push_back(a);
    }
  }
  o.Plugins.insert(o.Plugins.begin(), GRIMLIFT_PLUGIN_PATH);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TOptions options = ParseOptions(argc, argv);
    const THostThreadMode hostMode;
    if (options.BlockSizesOnly) {
      PrintBlockSizes(options, hostMode);
      return 0;
    }
    std::vector<TRow> rows;
    std::vector<std::string> names;
    std::vector<TInstanceCost> instances;
    for (const std::string& path : options.Plugins) {
      hostMode.PutBack();
      std::string name;
      std::vector<TRow> measured = MeasurePlugin(path, options, name);
      if (!names.empty() && name == names.front()) name += " (" + path + ")";  // another build of it
      for (TRow& r : measured) {
        r.Plugin = name;
        rows.push_back(r);
      }
      names.push_back(name);
      instances.push_back(MeasureInstances(path, options));
      if (names.size() == 1) {
        for (const TRow& r : MeasureLv2(GRIMLIFT_LV2_BUNDLE, options)) rows.push_back(r);
        hostMode.PutBack();
        for (const TRow& r : MeasureFormat<bench::TClapBenchHost>(GRIMLIFT_CLAP_PATH, "CLAP", options)) {
          rows.push_back(r);
        }
        hostMode.PutBack();
        for (const TRow& r : MeasureFormat<bench::TVst3BenchHost>(GRIMLIFT_VST3_PATH, "VST 3", options)) {
          rows.push_back(r);
        }
      }
    }
    // The floor's own rows: its best time over all its turns.
    double f32 = std::numeric_limits<double>::infinity(), f64 = f32;
    for (const TRow& r : rows) {
      if (r.FloorNsPerFrame > 0.0) (r.Bits == 64 ? f64 : f32) = std::min(r.Bits == 64 ? f64 : f32, r.FloorNsPerFrame);
    }

    std::printf("Blocks of %d frames at %.0f Hz; ns per stereo frame, CPU time, best of %d runs; each row's\n"
                "ratio is to the floor kernel timed in turns with it.\n\n",
                options.Frames, kRate, options.Repeats);
    std::printf("| plug-in | samples | mode | signal | ns/frame | × floor |\n|---|---|---|---|---|---|\n");
    std::printf("| floor kernel (four biquads, two lanes) | 32-bit | stereo | live | %.2f | 1.00× |\n", f32);
    std::printf("| floor kernel (four biquads, two lanes) | 64-bit | stereo | live | %.2f | 1.00× |\n", f64);
    std::vector<std::string> only32;
    for (const TRow& r : rows) {
      if (r.NsPerFrame < 0.0) {
        if (only32.empty() || only32.back() != r.Plugin) only32.push_back(r.Plugin);
        continue;
      }
      std::printf("| %s | %d-bit | %s | %s | %.2f | %.2f× |\n", r.Plugin.c_str(), r.Bits,
                  r.Stereo ? "stereo" : "mono", r.Live ? "live" : "tail", r.NsPerFrame,
                  r.NsPerFrame / r.FloorNsPerFrame);
    }
    for (const std::string& name : only32) std::printf("\n%s has no 64-bit entry.", name.c_str());
    if (!only32.empty()) std::printf("\n");
    std::printf("\n| plug-in | create and close an instance | heap per further instance |\n|---|---|---|\n");
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::printf("| %s | %.1f µs | %.1f KiB |\n", names[i].c_str(), instances[i].CreateMicroseconds,
                  instances[i].BytesPerInstance / 1024.0);
    }
    PrintBlockSizes(options, hostMode);
    const TEditorCost editor = MeasureEditor(options);
    std::printf("\n| Grimlift editor, drawn offscreen | time |\n|---|---|\n| full redraw (222 × 294) | %.1f µs |\n"
                "| idle frame, nothing changed (no window events) | %.2f µs |\n",
                editor.FullRedrawMicroseconds, editor.IdleFrameMicroseconds);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "grimlift-bench-plugin: %s\n", e.what());
    return 1;
  }
}
