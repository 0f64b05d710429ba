// The command line of grimlift-render.
#pragma once

#include <string>
#include <vector>

#include "tools/render/ParameterSetting.h"

namespace render {

struct Options {
  std::string input;       // empty: render the built-in demo
  std::string output;      // empty: the default name
  std::string plugin;      // empty: the default plug-in
  std::string editorPng;   // non-empty: draw the editor into this PNG instead of rendering audio
  std::vector<ParameterRequest> parameters;  // in command-line order
  int precision = 32;
  int blockSize = 512;
  bool floatOutput = false;
  bool info = false;
  bool help = false;
  bool version = false;
};

// Parses argv; throws UsageError for anything it does not understand.
Options parseOptions(int argc, char** argv);

std::string helpText(const std::string& defaultPlugin);

}  // namespace render
