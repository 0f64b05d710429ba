/*
 * Turns argv into an Options record in one left-to-right pass. A word not starting with '-', or
 * any word after "--", becomes the single input file. Each option is matched by its short or long
 * spelling, and its value comes either after '=' in a long option or from the next argument.
 * Anything malformed throws UsageError at once, so a returned Options holds only accepted
 * settings. helpText builds the usage text with the default plug-in path spliced in.
 */
#include "tools/render/Options.h"

#include <charconv>

#include "tools/render/RenderError.h"

namespace render {
namespace {

// from_chars accepts no leading '+' or space, and the pointer check rejects trailing text: "512"
// passes, "+512" and "512k" do not. "0" or "70000" fail the range check, and an overflowing number
// fails through ec.
int parseInt(const std::string& option, const std::string& text, int low, int high) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high) {
    throw UsageError(option + " expects a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", got '" + text + "'");
  }
  return value;
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  Options o;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An empty argument also counts as a file name; a lone "-" does not, and ends as an unknown
    // option.
    if (onlyFiles || arg.empty() || arg[0] != '-') {
      // A second file name is an error, not a replacement of the first.
      if (!o.input.empty()) throw UsageError("more than one input file: '" + o.input + "' and '" + arg + "'");
      o.input = arg;
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // "--name=value" as well as "--name value".
    std::string inlineValue;
    bool hasInline = false;
    // Only long options are split, at the first '=': "--set=Tone=7" gives "--set" with the value
    // "Tone=7", while "-o=x" stays whole and is rejected as unknown.
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInline = true;
      }
    }
    // Consumes the next argument whatever it looks like, so "--output --float" names the output
    // file "--float".
    const auto value = [&]() -> std::string {
      if (hasInline) return inlineValue;
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    // Rejects "--float=1" and the like, since switches take no value.
    const auto flag = [&] {
      if (hasInline) throw UsageError(arg + " takes no value");
    };
    if (arg == "-h" || arg == "--help") {
      flag();
      o.help = true;
    } else if (arg == "--version") {
      flag();
      o.version = true;
    } else if (arg == "--info") {
      flag();
      o.info = true;
    } else if (arg == "--float") {
      flag();
      o.floatOutput = true;
    } else if (arg == "-o" || arg == "--output") {
      // A repeated -o, -p or --editor-png keeps the last value; the empty check catches
      // "--output=" as well as an empty next argument.
      o.output = value();
      if (o.output.empty()) throw UsageError(arg + " needs a file name");
    } else if (arg == "-p" || arg == "--plugin") {
      o.plugin = value();
      if (o.plugin.empty()) throw UsageError(arg + " needs a file name");
    } else if (arg == "--editor-png") {
      o.editorPng = value();
      if (o.editorPng.empty()) throw UsageError(arg + " needs a file name");
    } else if (arg == "--set") {
      // Each --set or --set-normalized appends, keeping command-line order; the same parameter may
      // be named twice and both requests are kept.
      o.parameters.push_back(parseParameterRequest(value(), false));
    } else if (arg == "--set-normalized") {
      o.parameters.push_back(parseParameterRequest(value(), true));
    } else if (arg == "--precision") {
      // Only the exact texts "32" and "64" pass; "32.0" or " 64" are refused.
      const std::string v = value();
      if (v != "32" && v != "64") throw UsageError("--precision expects 32 or 64, got '" + v + "'");
      o.precision = v == "32" ? 32 : 64;
    } else if (arg == "--block") {
      o.blockSize = parseInt("--block", value(), 1, 65536);
    } else {
      throw UsageError("unknown option '" + arg + "' (see --help)");
    }
  }
  // Help and version do not stop parsing, so an unknown option after --help still throws.
  return o;
}

std::string helpText(const std::string& defaultPlugin) {
  // The default plug-in path is spliced between two raw strings, so it appears as-is inside the -p
  // line.
  return R"(Usage: grimlift-render [OPTIONS] [INPUT]

Runs an audio file through a VST 2.4 plug-in, loading it the way a host does,
and writes the processed file. Without INPUT it renders a built-in demo: a
few seconds of a synthesized guitar phrase, written as grimlift-demo-dry.wav
(the phrase itself, mono) beside grimlift-demo-boosted.wav (the phrase through
the plug-in); both are 32-bit float WAV. Run with no arguments at all, both
go into the current folder.

INPUT is a WAV, FLAC or AIFF file, mono or stereo. The output keeps its
format, bit depth and sample rate. A mono file feeds both plug-in inputs, and
both plug-in outputs are written: the output of a mono file is a stereo file.
Integer output is clipped at full scale (a note says how often); --float
keeps everything.

Options:
  -o, --output FILE         output file (default: INPUT's name with
                            "-grimlift" added, in the current folder;
                            for the demo: grimlift-demo-boosted.wav, and the
                            dry phrase goes into the same folder)
  -p, --plugin FILE         the plug-in binary (default: )" + defaultPlugin + R"()
      --set NAME=VALUE      set a parameter in its own units, as its display
                            shows them (--set Tone=7 --set Stereo=1); NAME is
                            the parameter's name (any case) or its index;
                            a comma may stand for the decimal point
      --set-normalized NAME=X
                            set a parameter on the host's 0..1 scale
      --precision 32|64     process with 32-bit (default) or 64-bit samples;
                            64 needs a plug-in that offers double precision
      --block N             block size in frames, 1 to 65536 (default 512)
      --float               write a 32-bit float WAV whatever the input
      --info                show the plug-in as a host's scanner sees it:
                            identity, pins, capabilities, parameters; then stop
      --editor-png FILE     draw Grimlift's editor, with the parameters as set,
                            into a PNG file instead of rendering audio
  -h, --help                show this text
      --version             show the version

Parameters are set in command-line order, before processing starts.
A progress bar appears on stderr when it is a terminal and the audio is
longer than ten seconds. On any error nothing is written, one line on stderr
says why, and the exit status is 1 (2 for a command line that is not
understood).

Examples:
  grimlift-render                              # the demo, into this folder
  grimlift-render guitar.wav --set Tone=7 --set Output=-60
  grimlift-render di.flac -o loud.flac --set Input=120 --set Stereo=1
  grimlift-render song.aiff --float --precision 64 --set-normalized 3=0.75
  grimlift-render --info --plugin ~/.vst/Other.so
  grimlift-render --editor-png pedal.png --set Tone=7 --set Bypass=1
)";
}

}  // namespace render
