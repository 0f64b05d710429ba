// Runs a whole file through a started plug-in, block by block.
#pragma once

#include <cstdint>

namespace render {

class AudioReader;
class AudioWriter;
class PluginHost;

// Reads every frame of the input, feeds it to the plug-in (a mono file feeds
// every input) and writes the first outputs (as many as the writer has
// channels). Precision 64 uses the double-replacing entry. Returns the
// number of frames written.
int64_t renderFile(PluginHost& plugin, AudioReader& input, AudioWriter& output, int precision);

}  // namespace render
