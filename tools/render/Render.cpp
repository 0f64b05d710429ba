/*
 * Streams a file through the plug-in one block at a time, converting between the file's
 * interleaved frames and the plug-in's planar pin buffers. Both the float and the double path use
 * this code; renderFile picks one by precision. Each block is read, spread over the input pins,
 * processed and interleaved back from the first output pins, then written, with progress advanced
 * by the same count.
 */
#include "tools/render/Render.h"

#include <algorithm>
#include <vector>

#include "tools/render/AudioFile.h"
#include "tools/render/PluginHost.h"
#include "tools/render/Progress.h"

namespace render {
namespace {

template <typename Sample>
int64_t renderBlocks(PluginHost& plugin, AudioReader& input, AudioWriter& output) {
  // Every buffer holds one block, so a read never returns more than block frames.
  const int block = plugin.blockSize();
  const int fileChannels = input.format().channels;
  const int outChannels = output.format().channels;
  // At least two of each, so a plug-in that touches both sides of a stereo
  // pair while declaring fewer pins still finds buffers.
  const int numIn = std::max(plugin.effect().numInputs, 2);
  const int numOut = std::max(plugin.effect().numOutputs, 2);

  std::vector<std::vector<Sample>> inBuffers(numIn, std::vector<Sample>(block));
  std::vector<std::vector<Sample>> outBuffers(numOut, std::vector<Sample>(block));
  std::vector<Sample*> inPtrs, outPtrs;
  // The pointer arrays are built once; the vectors behind them are never resized, so the pointers
  // stay valid for every block.
  for (auto& b : inBuffers) inPtrs.push_back(b.data());
  for (auto& b : outBuffers) outPtrs.push_back(b.data());
  std::vector<Sample> interleavedIn(static_cast<size_t>(block) * fileChannels);
  std::vector<Sample> interleavedOut(static_cast<size_t>(block) * outChannels);

  Progress progress(input.format().frames, input.format().sampleRate);
  int64_t written = 0;
  for (;;) {
    const int64_t got = input.read(interleavedIn.data(), block);
    // A count of zero or less ends the loop, whether it means end of file or a failed read.
    if (got <= 0) break;
    const auto frames = static_cast<size_t>(got);
    // A mono file feeds every input; a stereo file its two channels, in
    // order, with any further inputs silent.
    for (int ch = 0; ch < numIn; ++ch) {
      Sample* dst = inBuffers[ch].data();
      if (fileChannels == 1) {
        std::copy_n(interleavedIn.data(), frames, dst);
      } else if (ch < fileChannels) {
        // Example: stereo file, channel 1, frame 3 reads interleavedIn[3*2+1] = interleavedIn[7].
        for (size_t n = 0; n < frames; ++n) dst[n] = interleavedIn[n * fileChannels + ch];
      } else {
        std::fill_n(dst, frames, Sample(0));
      }
    }
    plugin.process(inPtrs.data(), outPtrs.data(), static_cast<int32_t>(got));
    for (size_t n = 0; n < frames; ++n) {
      // Reads only the first outChannels output buffers, so the writer must not have more channels
      // than numOut.
      for (int ch = 0; ch < outChannels; ++ch) interleavedOut[n * outChannels + ch] = outBuffers[ch][n];
    }
    output.write(interleavedOut.data(), got);
    written += got;
    progress.advance(got);
  }
  progress.finish();
  return written;
}

}  // namespace

int64_t renderFile(PluginHost& plugin, AudioReader& input, AudioWriter& output, int precision) {
  // Precision 64 selects double samples; any other value selects float.
  return precision == 64 ? renderBlocks<double>(plugin, input, output)
                         : renderBlocks<float>(plugin, input, output);
}

}  // namespace render
