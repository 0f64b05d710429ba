// TClapPlugin: process and flush. A block is split at the frame of each
// parameter value event, so a change lands on its frame: the render equals,
// bit for bit, the render of the same changes made at block boundaries. A
// bypass switch takes effect at once, as the footswitch does in the other
// formats.
//
// A block needs the stereo input and output buffers, both 32-bit or both
// 64-bit; without them its events still apply, nothing is written and the
// answer is ERROR (a block of no frames needs no buffers). Events that are not parameter values, or name no
// parameter, or carry NaN, are passed over; an event past the block's end
// applies after its last frame, and one out of time order at the frame the
// block has reached.
#include <algorithm>
#include <cstring>

#include "formats/clap/ClapParamValues.h"
#include "formats/clap/ClapPlugin.h"
#include "formats/common/DenormalGuard.h"

namespace grimlift::clap {
namespace {

// The core takes at most INT32_MAX frames a call: longer runs go in turns.
constexpr std::uint32_t kMaxFramesPerCall = 1u << 30;

// The first port's buffer when it holds two channels.
const TAudioBuffer* StereoPort(const TAudioBuffer* Ports, std::uint32_t Count) noexcept {
  if (Ports == nullptr || Count == 0 || Ports[0].channel_count < 2) return nullptr;
  return &Ports[0];
}

template <typename TSample>
bool BothChannels(TSample* const* Channels) noexcept {
  return Channels != nullptr && Channels[0] != nullptr && Channels[1] != nullptr;
}

// A host event as a parameter value to take, with its frame: false for
// anything else. The host's list may hold its events at any alignment.
bool DecodeParamValue(const TEventHeader* Event, int& Index, float& Value, std::uint32_t& Time) noexcept {
  if (Event == nullptr) return false;
  TEventHeader header;
  std::memcpy(&header, Event, sizeof header);
  if (header.space_id != kCoreEventSpaceId || header.type != kEventParamValue || header.size < sizeof(TEventParamValue))
    return false;
  TEventParamValue e;
  std::memcpy(&e, Event, sizeof e);
  Index = ParamIndex(e.param_id);
  Time = header.time;
  return Index >= 0 && PlainToParameter(Index, e.value, Value);
}

}  // namespace

TProcessStatus TClapPlugin::ProcessEntry(const TPlugin* Plugin, const TProcess* Data) {
  const fpu::TDenormalGuard guard;
  TClapPlugin* self = From(Plugin);
  return self != nullptr ? self->Process(Data) : kProcessError;
}

TProcessStatus TClapPlugin::Process(const TProcess* Data) noexcept {
  if (Data == nullptr || !Active()) [[unlikely]] return kProcessError;
  // A plain look at both words; the calls that take what they hold stay
  // out of a block that finds nothing.
  if (FChangedByMain.load(std::memory_order_relaxed) != 0 || FEdits.Front() != nullptr) [[unlikely]]
    TakeNews(Data->out_events);
  const TAudioBuffer* in = StereoPort(Data->audio_inputs, Data->inputs_count);
  const TAudioBuffer* out = StereoPort(Data->audio_outputs, Data->outputs_count);
  if (in != nullptr && out != nullptr) [[likely]] {
    if (BothChannels(in->data64) && BothChannels(out->data64)) {
      Render<double>(*Data, in->data64, out->data64);
      return IdleStatus();
    }
    if (BothChannels(in->data32) && BothChannels(out->data32)) [[likely]] {
      Render<float>(*Data, in->data32, out->data32);
      return IdleStatus();
    }
  }
  ApplyEvents(Data->in_events);
  return Data->frames_count == 0 ? IdleStatus() : kProcessError;
}

template <typename TSample>
void TClapPlugin::Render(const TProcess& Data, const TSample* const* Inputs, TSample* const* Outputs) noexcept {
  const std::uint32_t frames = Data.frames_count;
  const TInputEvents* events = Data.in_events;
  const std::uint32_t count = events != nullptr && events->size != nullptr && events->get != nullptr
                                  ? events->size(events)
                                  : 0;
  // The common block: no events, one call of the core.
  if (count == 0 && frames - 1 < kMaxFramesPerCall) [[likely]] {
    FCore.Process(Inputs, Outputs, static_cast<std::int32_t>(frames));
    return;
  }
  RenderInTurns(Data, count, Inputs, Outputs);
}

template <typename TSample>
[[gnu::noinline]] void TClapPlugin::RenderInTurns(const TProcess& Data, std::uint32_t EventCount,
                                                  const TSample* const* Inputs, TSample* const* Outputs) noexcept {
  const std::uint32_t frames = Data.frames_count;
  std::uint32_t done = 0;
  const auto run = [&](std::uint32_t End) {
    while (done < End) {
      const std::uint32_t count = std::min(End - done, kMaxFramesPerCall);
      const TSample* in[2] = {Inputs[0] + done, Inputs[1] + done};
      TSample* out[2] = {Outputs[0] + done, Outputs[1] + done};
      FCore.Process(in, out, static_cast<std::int32_t>(count));
      done += count;
    }
  };
  const TInputEvents* events = Data.in_events;
  for (std::uint32_t i = 0; i < EventCount; ++i) {
    int index;
    float value;
    std::uint32_t time;
    if (!DecodeParamValue(events->get(events, i), index, value, time)) continue;
    run(std::min(time, frames));
    TakeValue(index, value);
  }
  run(frames);
}

void TClapPlugin::Flush(const TInputEvents* In, const TOutputEvents* Out) noexcept {
  TakeMainThreadChanges();
  SendEdits(Out);
  ApplyEvents(In);
}

void TClapPlugin::ApplyEvents(const TInputEvents* Events) noexcept {
  if (Events == nullptr || Events->size == nullptr || Events->get == nullptr) return;
  const std::uint32_t count = Events->size(Events);
  for (std::uint32_t i = 0; i < count; ++i) {
    int index;
    float value;
    std::uint32_t time;
    if (DecodeParamValue(Events->get(Events, i), index, value, time)) TakeValue(index, value);
  }
}

void TClapPlugin::TakeValue(int Index, float Value) noexcept {
  FValues[static_cast<std::size_t>(Index)].store(Value, std::memory_order_relaxed);
  MarkEditorNews(Index);
  ApplyToCore(Index, Value);
}

void TClapPlugin::TakeMainThreadChanges() noexcept {
  if (FChangedByMain.load(std::memory_order_relaxed) == 0) return;
  const std::uint32_t changed = FChangedByMain.exchange(0, std::memory_order_acquire);
  for (int p = 0; p < kParameterCount; ++p) {
    if (changed & (1u << p)) ApplyToCore(p, FValues[static_cast<std::size_t>(p)].load(std::memory_order_relaxed));
  }
}

void TClapPlugin::ApplyToCore(int Index, float Value) noexcept {
  float& applied = FApplied[static_cast<std::size_t>(Index)];
  if (std::memcmp(&applied, &Value, sizeof Value) == 0) return;
  try {
    FCore.Apply(Index, Value);
    applied = Value;
  } catch (...) {
    // contained: the core keeps the setting it had
  }
}

[[gnu::noinline, gnu::cold]] void TClapPlugin::TakeNews(const TOutputEvents* Out) noexcept {
  TakeMainThreadChanges();
  SendEdits(Out);
}

void TClapPlugin::SendEdits(const TOutputEvents* Out) noexcept {
  while (const TEditEntry* entry = FEdits.Front()) {
    if (Out != nullptr && Out->try_push != nullptr) {
      bool taken;
      if (entry->Type == kEventParamValue) {
        TEventParamValue e{};
        e.header = {sizeof e, 0, kCoreEventSpaceId, kEventParamValue, kEventIsLive};
        e.param_id = entry->ParamId;
        e.cookie = nullptr;
        e.note_id = kWildcard;
        e.port_index = e.channel = e.key = static_cast<std::int16_t>(kWildcard);
        e.value = entry->Value;
        taken = Out->try_push(Out, &e.header);
      } else {
        TEventParamGesture e{};
        e.header = {sizeof e, 0, kCoreEventSpaceId, entry->Type, kEventIsLive};
        e.param_id = entry->ParamId;
        taken = Out->try_push(Out, &e.header);
      }
      // A full list takes the rest at the next call.
      if (!taken) return;
    }
    // Without a list the host hears nothing of it.
    FEdits.Pop();
  }
}

// After a block whose chain is left with all four filters at rest (or with
// the pedal bypassed, whose chain does not move), silent input gives silent
// output for good: the host may then stop calling while input and output
// are quiet, and no sample changes. While a filter still rings it must go on.
TProcessStatus TClapPlugin::IdleStatus() const noexcept {
  // Both looks taken whole, without a branch on the chain's last states.
  const bool quiet = FCore.Bypass() | FCore.ChainAtRest();
  return quiet ? kProcessContinueIfNotQuiet : kProcessContinue;
}

}  // namespace grimlift::clap
