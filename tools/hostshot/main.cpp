// grimlift-hostshot: a picture of a plug-in's editor as a Linux host shows
// it. Makes a host-like top-level window with a title strip, opens the
// editor into it through the plug-in's dispatcher, idles it as a host
// does, reads the whole window back from the X server and writes a PNG.
// Needs a display: run it under scripts/with-xvfb.sh.
//
//   grimlift-hostshot [--plugin PATH] [--set INDEX=VALUE]... OUTPUT.png
//
// --set gives a parameter a host value (0..1) before the editor opens.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/image/PngImage.h"
#include "tools/hostshot/HostFrame.h"
#include "tools/render/PluginHost.h"

namespace {

#ifdef GRIMLIFT_HOSTSHOT_DEFAULT_PLUGIN
constexpr const char* kDefaultPlugin = GRIMLIFT_HOSTSHOT_DEFAULT_PLUGIN;
#else
constexpr const char* kDefaultPlugin = "Grimlift.so";
#endif

struct TOptions {
  std::string Plugin = kDefaultPlugin;
  std::vector<std::pair<int, float>> Settings;
  std::string Output;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: grimlift-hostshot [--plugin PATH] [--set INDEX=VALUE]... OUTPUT.png\n");
  std::exit(2);
}

TOptions Parse(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc) {
      options.Plugin = argv[++i];
    } else if (arg == "--set" && i + 1 < argc) {
      const std::string setting = argv[++i];
      const std::size_t eq = setting.find('=');
      if (eq == std::string::npos) Usage();
      char* end = nullptr;
      const float value = std::strtof(setting.c_str() + eq + 1, &end);
      if (*end != 0 || !(value >= 0.0f && value <= 1.0f)) Usage();
      options.Settings.emplace_back(std::atoi(setting.substr(0, eq).c_str()), value);
    } else if (!arg.empty() && arg[0] != '-' && options.Output.empty()) {
      options.Output = arg;
    } else {
      Usage();
    }
  }
  if (options.Output.empty()) Usage();
  return options;
}

void IdleLikeAHost(const render::PluginHost& plugin, int times) {
  for (int i = 0; i < times; ++i) {
    plugin.dispatch(vst2::effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(66));  // 15 times a second
  }
}

int Run(const TOptions& options) {
  render::PluginHost plugin(options.Plugin);
  for (const auto& [index, value] : options.Settings) {
    if (index < 0 || index >= plugin.numParams()) throw std::runtime_error("no parameter " + std::to_string(index));
    plugin.setParameter(index, value);
  }
  // Hosts ask for the size first; before the editor exists the answer is
  // a placeholder, and the real size comes once it is open.
  vst2::ERect* rect = nullptr;
  plugin.dispatch(vst2::effEditGetRect, 0, 0, &rect);
  const auto width = [&] { return rect ? rect->right - rect->left : 64; };
  const auto height = [&] { return rect ? rect->bottom - rect->top : 32; };
  hostshot::THostFrame frame(plugin.text(vst2::effGetEffectName), width(), height());
  if (plugin.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(frame.Container())) == 0)
    throw std::runtime_error("the plug-in opened no editor");
  if (plugin.dispatch(vst2::effEditGetRect, 0, 0, &rect) == 1) frame.Resize(width(), height());
  frame.Show();
  IdleLikeAHost(plugin, 8);
  frame.Redraw();
  IdleLikeAHost(plugin, 2);
  const std::vector<unsigned char> png = image::EncodePng(frame.ReadBack());
  plugin.dispatch(vst2::effEditClose);

  std::ofstream out(options.Output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + options.Output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = Parse(argc, argv);
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "grimlift-hostshot: %s\n", error.what());
    return 1;
  }
}
