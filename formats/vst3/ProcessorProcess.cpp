// TProcessor: process(). The parameter changes the host sends with a block
// take effect at their samples: the block is split at each point of each
// queue, the value applied there as a step (never interpolated towards the
// next point), and the stretches between run through the core one after
// another. A stretch ends where the next point lies, so the render equals,
// bit for bit, one made in blocks that end at those samples with the values
// set between them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "formats/common/DenormalGuard.h"
#include "formats/common/EntryFpGuard.h"
#include "formats/vst3/Processor.h"

namespace grimlift::vst3 {

namespace {

// Limits on what a host may hand over, so that a block's work stays
// bounded: queues looked at, queues of ours kept, points read per queue.
constexpr int32 kMaxQueuesLooked = 256;
constexpr std::size_t kMaxQueues = 32;
constexpr int32 kMaxPoints = 1 << 16;

template <typename TSample>
TSample** ChannelBuffers(const AudioBusBuffers& Bus) noexcept;
template <>
float** ChannelBuffers<float>(const AudioBusBuffers& Bus) noexcept {
  return Bus.channelBuffers32;
}
template <>
double** ChannelBuffers<double>(const AudioBusBuffers& Bus) noexcept {
  return Bus.channelBuffers64;
}

}  // namespace

template <typename TSample>
struct TProcessor::TChannels {
  const TSample* In[2];
  TSample* Out[2];
};

struct TProcessor::TQueueCursor {
  IParamValueQueue* Queue;
  int Index;
  int32 Count;
  int32 Next;  // the next point to read
  // The point read ahead, while Pending: its sample (within the block) and value.
  int32 Offset;
  double Value;
  bool Pending;

  // Reads ahead to the next point; a point that cannot be read or holds
  // NaN is skipped. Points out of order take effect where the cursor stands.
  void Advance(int32 Frames) noexcept {
    Pending = false;
    while (Next < Count) {
      int32 offset = 0;
      double value = 0.0;
      if (Queue->getPoint(Next++, &offset, &value) != kResultOk || std::isnan(value)) continue;
      Offset = std::clamp(offset, 0, Frames);
      Value = value;
      Pending = true;
      return;
    }
  }
};

namespace {

template <typename TCursor>
std::size_t CollectQueues(IParameterChanges& Changes, int32 Frames, std::array<TCursor, kMaxQueues>& Cursors) noexcept {
  std::size_t n = 0;
  const int32 count = std::min(Changes.getParameterCount(), kMaxQueuesLooked);
  for (int32 q = 0; q < count && n < Cursors.size(); ++q) {
    IParamValueQueue* queue = Changes.getParameterData(q);
    if (queue == nullptr) continue;
    const int index = ParameterIndex(queue->getParameterId());
    if (index < 0) continue;  // not one of ours
    TCursor& cursor = Cursors[n];
    cursor = TCursor{queue, index, std::min(queue->getPointCount(), kMaxPoints), 0, 0, 0.0, false};
    cursor.Advance(Frames);
    if (cursor.Pending) ++n;
  }
  return n;
}

double Clamped(double Normalized) noexcept { return Normalized < 0.0 ? 0.0 : (Normalized > 1.0 ? 1.0 : Normalized); }

}  // namespace

void TProcessor::ApplyValue(int Index, double Normalized) noexcept {
  const auto i = static_cast<std::size_t>(Index);
  FValues[i].store(Clamped(Normalized), std::memory_order_relaxed);
  const float plain = NormalizedToPlain(Index, Normalized);
  if (std::memcmp(&plain, &FApplied[i], sizeof plain) == 0) return;
  try {
    FCore.Apply(Index, plain);
    FApplied[i] = plain;
  } catch (...) {
    // contained: the core keeps the setting it had
  }
}

void TProcessor::ApplyStoredValues() noexcept {
  const uint32 stores = FStores.load(std::memory_order_acquire);
  if (stores == FStoresSeen) return;
  FStoresSeen = stores;
  for (int p = 0; p < kParameterCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    const float plain = NormalizedToPlain(p, FValues[i].load(std::memory_order_relaxed));
    if (std::memcmp(&plain, &FApplied[i], sizeof plain) == 0) continue;
    try {
      FCore.Apply(p, plain);
      FApplied[i] = plain;
    } catch (...) {
    }
  }
}

void TProcessor::KeepChanges(IParameterChanges* Changes) noexcept {
  if (Changes == nullptr) return;
  std::array<TQueueCursor, kMaxQueues> cursors;
  const std::size_t count = CollectQueues(*Changes, 0, cursors);
  for (std::size_t q = 0; q < count; ++q) {
    TQueueCursor& cursor = cursors[q];
    double last = cursor.Value;
    for (cursor.Advance(0); cursor.Pending; cursor.Advance(0)) last = cursor.Value;
    FValues[static_cast<std::size_t>(cursor.Index)].store(Clamped(last), std::memory_order_relaxed);
  }
}

template <typename TSample>
void TProcessor::RunSampleAccurate(IParameterChanges* Changes, int32 Frames, const TChannels<TSample>* Audio) noexcept {
  // Values are applied (filters designed) in the floating-point mode the
  // other formats' parameter entries use; the stretches run in the audio mode.
  const fpu::TEntryFpGuard fp;
  ApplyStoredValues();
  std::array<TQueueCursor, kMaxQueues> cursors;
  const std::size_t count = Changes != nullptr ? CollectQueues(*Changes, Frames, cursors) : 0;
  int32 position = 0;
  for (;;) {
    int32 next = Frames;
    bool pending = false;
    for (std::size_t q = 0; q < count; ++q) {
      if (!cursors[q].Pending) continue;
      pending = true;
      next = std::min(next, std::max(cursors[q].Offset, position));
    }
    if (next > position) {
      if (Audio != nullptr) {
        const TSample* in[2] = {Audio->In[0] + position, Audio->In[1] + position};
        TSample* out[2] = {Audio->Out[0] + position, Audio->Out[1] + position};
        const fpu::TDenormalGuard guard;
        FCore.Process(in, out, next - position);
      }
      position = next;
    }
    if (!pending) break;
    for (std::size_t q = 0; q < count; ++q) {
      TQueueCursor& cursor = cursors[q];
      for (; cursor.Pending && cursor.Offset <= position; cursor.Advance(Frames)) ApplyValue(cursor.Index, cursor.Value);
    }
  }
}

template <typename TSample>
tresult TProcessor::ProcessAs(ProcessData& Data, bool WithAudio) noexcept {
  // The buffers: two output channels, and one or two input channels (one
  // feeds both). Without outputs the call only delivers parameter changes.
  TChannels<TSample> channels{};
  bool audio = false;
  if (WithAudio && Data.numSamples > 0 && Data.numOutputs > 0 && Data.outputs != nullptr) {
    AudioBusBuffers& bus = Data.outputs[0];
    bus.silenceFlags = 0;
    TSample** out = ChannelBuffers<TSample>(bus);
    if (bus.numChannels >= 2 && out != nullptr && out[0] != nullptr && out[1] != nullptr) {
      channels.Out[0] = out[0];
      channels.Out[1] = out[1];
      TSample** in = Data.numInputs > 0 && Data.inputs != nullptr && Data.inputs[0].numChannels > 0
                         ? ChannelBuffers<TSample>(Data.inputs[0])
                         : nullptr;
      if (in != nullptr && in[0] != nullptr) {
        channels.In[0] = in[0];
        channels.In[1] = Data.inputs[0].numChannels > 1 && in[1] != nullptr ? in[1] : in[0];
        audio = true;
      } else {
        // No input to play: silence, not what the buffers held.
        std::fill_n(out[0], Data.numSamples, TSample{0});
        std::fill_n(out[1], Data.numSamples, TSample{0});
      }
    } else if (out != nullptr) {
      // Fewer than the two channels the bus has: nothing is played, and the
      // channels there are hold silence, not what they held (in place: the input).
      for (int32 c = 0; c < std::min<int32>(bus.numChannels, 2); ++c)
        if (out[c] != nullptr) std::fill_n(out[c], Data.numSamples, TSample{0});
    }
  }
  IParameterChanges* changes = Data.inputParameterChanges;
  if (!FActive.load(std::memory_order_acquire)) {
    // Not started: the values are kept for the state and the start.
    KeepChanges(changes);
    if (audio) {
      std::fill_n(channels.Out[0], Data.numSamples, TSample{0});
      std::fill_n(channels.Out[1], Data.numSamples, TSample{0});
    }
    return audio ? kNotInitialized : kResultOk;
  }
  const int32 frames = audio ? Data.numSamples : 0;
  if (FStores.load(std::memory_order_acquire) == FStoresSeen && (changes == nullptr || changes->getParameterCount() <= 0)) {
    if (audio) {
      const fpu::TDenormalGuard guard;
      FCore.Process(channels.In, channels.Out, frames);
    }
    return kResultOk;
  }
  RunSampleAccurate<TSample>(changes, frames, audio ? &channels : nullptr);
  return kResultOk;
}

tresult TProcessor::process(ProcessData* Data) noexcept {
  if (Data == nullptr) return kInvalidArgument;
  switch (Data->symbolicSampleSize) {
    case kSample32: return ProcessAs<float>(*Data, true);
    case kSample64: return ProcessAs<double>(*Data, true);
    default:
      // Buffers of a size Grimlift does not know: the changes alone.
      ProcessAs<float>(*Data, false);
      return kInvalidArgument;
  }
}

}  // namespace grimlift::vst3
