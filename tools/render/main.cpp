// grimlift-render: runs audio files (or a built-in demo phrase) through a
// VST 2.4 plug-in from the command line.
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "tools/render/AudioFile.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/EditorPicture.h"
#include "tools/render/Options.h"
#include "tools/render/ParameterSetting.h"
#include "tools/render/PluginHost.h"
#include "tools/render/PluginInfo.h"
#include "tools/render/Render.h"
#include "tools/render/RenderError.h"

namespace render {
namespace {

// The dry phrase always takes the first name; the second is the demo's default output name.
constexpr char kDemoDryName[] = "grimlift-demo-dry.wav";
constexpr char kDemoBoostedName[] = "grimlift-demo-boosted.wav";

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  // Falls back to the path as given when it cannot be resolved, for example when the file does not
  // exist.
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The plug-in used when --plugin is not given, found relative to the
// executable: Grimlift.so beside it (an unpacked archive; the build tree
// links it there) or ../lib/vst/Grimlift.so (an installed prefix such as
// /usr). Without either, the installed path, which the error then names.
std::string defaultPlugin() {
  char self[PATH_MAX];
  // readlink writes no terminator, hence one byte is held back and set below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "Grimlift.so";
  self[n] = '\0';
  const std::string folder = folderOf(self);
  const std::string beside = folder + "/Grimlift.so";
  if (access(beside.c_str(), F_OK) == 0) return absolute(beside);
  const std::string installed = folder + "/../lib/vst/Grimlift.so";
  if (access(installed.c_str(), F_OK) == 0) return absolute(installed);
  // Example: an executable in /usr/bin yields /usr/lib/vst/Grimlift.so.
  return folderOf(folder) + "/lib/vst/Grimlift.so";
}

// "take.flac" becomes "take-grimlift.flac" (".wav" with --float), in the
// current folder.
std::string defaultOutputFor(const std::string& input, bool floatOutput) {
  std::string base = baseOf(input);
  std::string ext;
  const auto dot = base.rfind('.');
  // The dot must come after position 0, so ".mix" gets no extension split off and becomes
  // ".mix-grimlift".
  if (dot != std::string::npos && dot > 0) {
    ext = base.substr(dot);
    base.erase(dot);
  }
  return base + "-grimlift" + (floatOutput ? ".wav" : ext);
}

void applyAll(const PluginHost& plugin, const Options& o) {
  // Requests are applied in command-line order, so a later setting of the same parameter wins.
  for (const ParameterRequest& request : o.parameters) applyParameter(plugin, request);
}

// Opens the plug-in, sets it up for the input's rate and runs the input
// through it into a new file at outputPath (still uncommitted).
std::unique_ptr<AudioWriter> process(PluginHost& plugin, const Options& o, AudioReader& input,
                                     const std::string& outputPath) {
  if (plugin.effect().numOutputs < 1) {
    throw RenderError("plug-in " + plugin.path() + " has no audio outputs");
  }
  if (o.precision == 32 && !plugin.canProcess32()) {
    throw RenderError("plug-in " + plugin.path() + " has no 32-bit audio entry");
  }
  if (o.precision == 64 && !plugin.canDoubleReplacing()) {
    throw RenderError("plug-in " + plugin.path() + " does not process 64-bit samples; use --precision 32");
  }
  const AudioFormat& in = input.format();
  // At most two output channels: a mono plug-in writes mono, and extra outputs are dropped.
  const int channels = std::min(plugin.effect().numOutputs, 2);
  AudioFormat outFormat = o.floatOutput ? floatWav(in.sampleRate, channels) : in;
  outFormat.channels = channels;
  // Frame count starts at zero because the output length is not known before rendering.
  outFormat.frames = 0;

  plugin.configure(in.sampleRate, o.blockSize, o.precision == 64);
  applyAll(plugin, o);
  // The writer is created before start(), so an output that cannot be created fails before the
  // plug-in runs.
  auto output = std::make_unique<AudioWriter>(outputPath, outFormat);
  plugin.start();
  renderFile(plugin, input, *output, o.precision);
  plugin.stop();
  return output;
}

void noteClipping(const AudioWriter& output, const std::string& path) {
  if (output.clippedSamples() == 0) return;
  std::cerr << "grimlift-render: note: " << output.clippedSamples()
            << " samples above full scale were clipped in " << path << " (--float keeps them)\n";
}

int renderInput(const Options& o) {
  AudioReader input(o.input);
  PluginHost plugin(o.plugin.empty() ? defaultPlugin() : o.plugin);
  const std::string outputPath = o.output.empty() ? defaultOutputFor(o.input, o.floatOutput) : o.output;
  // The file is committed only after process() returns; a throw inside leaves it uncommitted.
  auto output = process(plugin, o, input, outputPath);
  output->commit();
  noteClipping(*output, outputPath);
  std::cout << "wrote " << absolute(outputPath) << " (" << output->format().describe() << ")\n";
  return 0;
}

int renderDemo(const Options& o) {
  const std::string boostedPath = o.output.empty() ? kDemoBoostedName : o.output;
  const std::string folder = folderOf(boostedPath);
  // Examples: "b.wav" gives "grimlift-demo-dry.wav"; "mix/b.wav" gives
  // "mix/grimlift-demo-dry.wav"; "./b.wav" keeps the "./" prefix.
  const std::string dryPath = folder == "." && boostedPath.find('/') == std::string::npos
                                  ? std::string(kDemoDryName)
                                  : folder + "/" + kDemoDryName;
  if (baseOf(boostedPath) == kDemoDryName) {
    // A UsageError, so main exits with status 2.
    throw UsageError(std::string("the demo output cannot be named ") + kDemoDryName +
                     ": the dry phrase goes there");
  }
  PluginHost plugin(o.plugin.empty() ? defaultPlugin() : o.plugin);

  AudioWriter dry(dryPath, floatWav(kDemoSampleRate, 1));
  const std::vector<float> phrase = synthesizeDemoPhrase();
  dry.write(phrase.data(), static_cast<int64_t>(phrase.size()));
  dry.close();
  // The dry file is read back from its temporary path, since it is committed only after the
  // boosted file succeeds.
  AudioReader dryInput(dry.tempPath());
  Options demo = o;
  // The demo always writes float WAV, whatever --float said.
  demo.floatOutput = true;
  auto boosted = process(plugin, demo, dryInput, boostedPath);
  boosted->commit();
  dry.commit();
  std::cout << "dry demo:     " << absolute(dryPath) << "\n"
            << "boosted demo: " << absolute(boostedPath) << "\n";
  return 0;
}

int run(const Options& o) {
  // Precedence: help, version, info, editor picture, then the demo when no input is given,
  // otherwise the input file.
  if (o.help) {
    std::cout << helpText(defaultPlugin());
    return 0;
  }
  if (o.version) {
    std::cout << "grimlift-render " << GRIMLIFT_VERSION << "\n";
    return 0;
  }
  if (o.info) {
    PluginHost plugin(o.plugin.empty() ? defaultPlugin() : o.plugin);
    // Both reports configure at the demo rate with 32-bit processing before applying parameters.
    plugin.configure(kDemoSampleRate, o.blockSize, false);
    applyAll(plugin, o);
    printPluginInfo(plugin, std::cout);
    return 0;
  }
  if (!o.editorPng.empty()) {
    if (!o.input.empty()) throw UsageError("--editor-png draws a picture; it takes no input file");
    PluginHost plugin(o.plugin.empty() ? defaultPlugin() : o.plugin);
    plugin.configure(kDemoSampleRate, o.blockSize, false);
    applyAll(plugin, o);
    writeEditorPng(plugin, o.editorPng);
    std::cout << "wrote " << absolute(o.editorPng) << "\n";
    return 0;
  }
  return o.input.empty() ? renderDemo(o) : renderInput(o);
}

void reportError(const char* message) {
  // endl flushes, so the message appears before the process exits.
  std::cerr << "grimlift-render: error: " << message << std::endl;
}

}  // namespace
}  // namespace render

int main(int argc, char** argv) {
  try {
    return render::run(render::parseOptions(argc, argv));
  } catch (const render::UsageError& e) {
    render::reportError(e.what());
    return 2;
  } catch (const std::exception& e) {
    render::reportError(e.what());
    return 1;
  }
}
