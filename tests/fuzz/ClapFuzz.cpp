// The CLAP entries driven as the most hostile host would, within what a
// host can hand over: instances made for hosts that offer extensions or
// none, lifecycle calls in any order, process with buffers that end at an
// unreadable page (either sample size, mixed, in place, missing channels,
// any frame count they hold) and event lists of any events at any address,
// parameter queries and texts into buffers that end at an unreadable page,
// state saved into and loaded from streams that move any number of bytes a
// call or fail, and destroy at any time. It is a finding when the plug-in
// crashes (or a sanitizer reports), leaves a text unterminated, or an
// unbypassed block it says it played holds a non-finite sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "formats/clap/ClapAbi.h"
#include "tests/fuzz/FuzzPick.h"
#include "tests/fuzz/GuardedPage.h"

extern "C" const grimlift::clap::TPluginEntry clap_entry;

namespace {

using namespace grimlift::clap;
using fuzz::PickSample;

// Parameter values: CLAP hands plain values, in the parameters' own units.
double PickValue(FuzzedDataProvider& d) { return fuzz::PickValue(d, -300.0, 300.0); }

// What the host offers: the params and state tables, or nothing.
struct THostSide {
  THost Record{};
  THostParams Params{[](const THost*, std::uint32_t) {}, [](const THost*, TId, std::uint32_t) {},
                     [](const THost*) {}};
  THostState State{[](const THost*) {}};
  bool Offer = true;
  THostSide() {
    Record.clap_version = kVersion;
    Record.host_data = this;
    Record.name = "fuzz";
    Record.version = "1";
    Record.get_extension = [](const THost* H, const char* Id) -> const void* {
      auto& self = *static_cast<THostSide*>(H->host_data);
      if (!self.Offer || Id == nullptr) return nullptr;
      if (std::strcmp(Id, kExtParams) == 0) return &self.Params;
      if (std::strcmp(Id, kExtState) == 0) return &self.State;
      return nullptr;
    };
    Record.request_restart = Record.request_process = Record.request_callback = [](const THost*) {};
  }
};

// Events laid out back to back in a guarded page, each at any address.
struct TEventArea {
  TGuardedPage Page;
  std::vector<const TEventHeader*> Events;
  std::uint32_t Claimed = 0;  // what size() answers: may be more than there are
  TInputEvents List{this, [](const TInputEvents* L) { return static_cast<TEventArea*>(L->ctx)->Claimed; },
                    [](const TInputEvents* L, std::uint32_t I) -> const TEventHeader* {
                      auto& self = *static_cast<TEventArea*>(L->ctx);
                      return I < self.Events.size() ? self.Events[I] : nullptr;
                    }};

  // Events of every kind, back to back at any offsets, the last one's bytes
  // (no more than it claims, up to its full size) ending at the unreadable page.
  void Fill(FuzzedDataProvider& d) {
    std::vector<unsigned char> bytes;
    std::vector<std::size_t> offsets;
    const auto count = d.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < count; ++i) {
      TEventParamValue e{};
      e.header.type = d.ConsumeBool() ? kEventParamValue : d.ConsumeIntegral<std::uint16_t>();
      e.header.space_id = d.ConsumeIntegralInRange(0, 8) == 0 ? d.ConsumeIntegral<std::uint16_t>() : kCoreEventSpaceId;
      e.header.size = d.ConsumeIntegralInRange(0, 10) == 0 ? d.ConsumeIntegralInRange<std::uint32_t>(0, 56) : 56;
      e.header.time = d.ConsumeIntegralInRange(0, 12) == 0 ? d.ConsumeIntegral<std::uint32_t>()
                                                          : d.ConsumeIntegralInRange<std::uint32_t>(0, 600);
      e.param_id = d.ConsumeIntegralInRange(0, 6) == 0 ? d.ConsumeIntegral<std::uint32_t>()
                                                       : d.ConsumeIntegralInRange<std::uint32_t>(0, 4);
      e.value = PickValue(d);
      const std::size_t length =
          std::max<std::size_t>(sizeof(TEventHeader), std::min<std::size_t>(e.header.size, sizeof e));
      bytes.resize(bytes.size() + d.ConsumeIntegralInRange<std::size_t>(0, 7));
      offsets.push_back(bytes.size());
      const auto* raw = reinterpret_cast<const unsigned char*>(&e);
      bytes.insert(bytes.end(), raw, raw + length);
    }
    if (bytes.size() > Page.Size()) bytes.clear(), offsets.clear();
    unsigned char* start = Page.Tail(bytes.size());
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    Events.clear();
    for (std::size_t offset : offsets) Events.push_back(reinterpret_cast<const TEventHeader*>(start + offset));
    Claimed = static_cast<std::uint32_t>(Events.size()) + (d.ConsumeIntegralInRange(0, 10) == 0 ? 3u : 0u);
  }
};

// Takes up to Capacity events; copies each as the host does.
struct TOutputArea {
  std::size_t Capacity = 0, Taken = 0;
  TOutputEvents List{this, [](const TOutputEvents* L, const TEventHeader* Event) {
                       auto& self = *static_cast<TOutputArea*>(L->ctx);
                       if (Event == nullptr || Event->size < sizeof(TEventHeader) || self.Taken >= self.Capacity)
                         return false;
                       unsigned char copy[64];
                       std::memcpy(copy, Event, std::min<std::size_t>(Event->size, sizeof copy));
                       ++self.Taken;
                       return true;
                     }};
};

struct TAudio {
  TGuardedPage Pages[4];  // in left, in right, out left, out right
  float* F[4] = {};
  double* D[4] = {};
  std::size_t Frames = 0;

  template <typename T>
  void Fill(FuzzedDataProvider& d, T** Channels) {
    Frames = d.ConsumeIntegralInRange<std::size_t>(0, Pages[0].Size() / sizeof(T));
    for (int c = 0; c < 4; ++c) {
      Channels[c] = reinterpret_cast<T*>(Pages[c].Tail(Frames * sizeof(T)));
      for (std::size_t i = 0; i < Frames; ++i) Channels[c][i] = c < 2 ? PickSample<T>(d) : T(7);
    }
    if (d.ConsumeBool()) {  // in place
      Channels[2] = Channels[0];
      Channels[3] = Channels[1];
    }
    if (d.ConsumeIntegralInRange(0, 15) == 0) Channels[d.ConsumeIntegralInRange(0, 3)] = nullptr;
  }
  template <typename T>
  static bool Finite(T* const* Channels, std::size_t Frames) {
    for (int c = 2; c < 4; ++c)
      for (std::size_t i = 0; Channels[c] != nullptr && i < Frames; ++i)
        if (!std::isfinite(Channels[c][i])) return false;
    return true;
  }
};

struct TFuzzHost {
  const TPluginFactory* Factory = static_cast<const TPluginFactory*>(clap_entry.get_factory(kPluginFactoryId));
  THostSide Side;
  const TPlugin* Plugin = nullptr;
  TEventArea Events;
  TOutputArea Out;
  TAudio Audio;
  TGuardedPage TextPage;

  void Create(FuzzedDataProvider& d) {
    Side.Offer = d.ConsumeBool();
    Plugin = Factory->create_plugin(Factory, &Side.Record, "example.velmo.grimlift");
    if (Plugin == nullptr) std::abort();
    if (d.ConsumeIntegralInRange(0, 7) != 0) Plugin->init(Plugin);
  }

  void Process(FuzzedDataProvider& d) {
    const int kind = d.ConsumeIntegralInRange(0, 3);  // 32, 64, 32 in and 64 out, none
    TAudioBuffer in{}, out{};
    if (kind == 1) {
      Audio.Fill(d, Audio.D);
      in.data64 = &Audio.D[0];
      out.data64 = &Audio.D[2];
    } else {
      Audio.Fill(d, Audio.F);
      if (kind != 3) in.data32 = &Audio.F[0];
      if (kind == 0) out.data32 = &Audio.F[2];
      if (kind == 2) out.data64 = &Audio.D[2];
    }
    in.channel_count = out.channel_count = d.ConsumeIntegralInRange(0, 8) == 0 ? 1 : 2;
    Events.Fill(d);
    const bool withEvents = d.ConsumeBool();
    Out.Capacity = d.ConsumeIntegralInRange<std::size_t>(0, 8);
    Out.Taken = 0;
    // Without events, what the parameter holds now holds for the whole block.
    double bypass = 1.0;
    const auto* params = static_cast<const TPluginParams*>(Plugin->get_extension(Plugin, kExtParams));
    params->get_value(Plugin, 2, &bypass);
    TProcess data{d.ConsumeIntegral<std::int64_t>(), static_cast<std::uint32_t>(Audio.Frames), nullptr, &in, &out,
                  d.ConsumeIntegralInRange(0, 9) == 0 ? 0u : 1u, 1, withEvents ? &Events.List : nullptr,
                  d.ConsumeBool() ? &Out.List : nullptr};
    const TProcessStatus status = Plugin->process(Plugin, &data);
    if (status == kProcessError || withEvents || bypass != 0.0) return;
    if (!(kind == 1 ? TAudio::Finite(Audio.D, Audio.Frames) : TAudio::Finite(Audio.F, Audio.Frames))) std::abort();
  }

  void Parameters(FuzzedDataProvider& d) {
    const auto* params = static_cast<const TPluginParams*>(Plugin->get_extension(Plugin, kExtParams));
    const TId id = d.ConsumeIntegralInRange(0, 6) == 0 ? d.ConsumeIntegral<std::uint32_t>()
                                                       : d.ConsumeIntegralInRange<std::uint32_t>(0, 4);
    switch (d.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        TParamInfo* info = reinterpret_cast<TParamInfo*>(TextPage.Tail(sizeof(TParamInfo)));
        if (params->get_info(Plugin, id, info) && strnlen(info->name, sizeof info->name) == sizeof info->name)
          std::abort();
        break;
      }
      case 1: {
        double value;
        params->get_value(Plugin, id, &value);
        break;
      }
      case 2: {
        const auto capacity = d.ConsumeIntegralInRange<std::uint32_t>(0, 64);
        char* text = reinterpret_cast<char*>(TextPage.Tail(capacity));
        if (params->value_to_text(Plugin, id, PickValue(d), text, capacity) && strnlen(text, capacity) == capacity)
          std::abort();
        break;
      }
      case 3: {
        const std::string typed = d.ConsumeRandomLengthString(64);
        char* text = reinterpret_cast<char*>(TextPage.Tail(typed.size() + 1));
        std::memcpy(text, typed.c_str(), typed.size() + 1);
        double value;
        params->text_to_value(Plugin, id, text, &value);
        break;
      }
      default:
        Events.Fill(d);
        Out.Capacity = d.ConsumeIntegralInRange<std::size_t>(0, 8);
        Out.Taken = 0;
        params->flush(Plugin, d.ConsumeBool() ? &Events.List : nullptr, d.ConsumeBool() ? &Out.List : nullptr);
        break;
    }
  }

  void State(FuzzedDataProvider& d) {
    const auto* state = static_cast<const TPluginState*>(Plugin->get_extension(Plugin, kExtState));
    struct TStream {
      std::vector<unsigned char> Bytes;
      std::size_t At = 0;
      std::size_t Stride = 1;
      bool Fail = false;
    } stream;
    stream.Stride = d.ConsumeIntegralInRange<std::size_t>(1, 40);
    stream.Fail = d.ConsumeIntegralInRange(0, 7) == 0;
    if (d.ConsumeBool()) {
      TOutputStream out{&stream, [](const TOutputStream* S, const void* Data, std::uint64_t Size) -> std::int64_t {
                          auto& s = *static_cast<TStream*>(S->ctx);
                          if (s.Fail) return -1;
                          const auto n = std::min<std::uint64_t>(Size, s.Stride);
                          const auto* p = static_cast<const unsigned char*>(Data);
                          s.Bytes.insert(s.Bytes.end(), p, p + n);
                          return static_cast<std::int64_t>(n);
                        }};
      state->save(Plugin, &out);
      return;
    }
    // Bytes from the input, read from a guarded page.
    const std::vector<unsigned char> given = d.ConsumeBytes<unsigned char>(d.ConsumeIntegralInRange(0, 80));
    struct TSource {
      const unsigned char* Bytes;
      std::size_t Size, At, Stride;
      bool Fail;
    } source{TextPage.Tail(given.size()), given.size(), 0, stream.Stride, stream.Fail};
    if (!given.empty()) std::memcpy(TextPage.Tail(given.size()), given.data(), given.size());
    TInputStream in{&source, [](const TInputStream* S, void* Data, std::uint64_t Size) -> std::int64_t {
                      auto& s = *static_cast<TSource*>(S->ctx);
                      if (s.Fail && s.At > 0) return -1;
                      const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(Size), s.Size - s.At, s.Stride});
                      if (n > 0) std::memcpy(Data, s.Bytes + s.At, n);
                      s.At += n;
                      return static_cast<std::int64_t>(n);
                    }};
    state->load(Plugin, &in);
  }
};

}  // namespace

int FuzzClapEntries(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider d(Data, Size);
  static TFuzzHost host;
  while (d.remaining_bytes() > 0) {
    if (host.Plugin == nullptr) {
      host.Create(d);
      continue;
    }
    const TPlugin* p = host.Plugin;
    switch (d.ConsumeIntegralInRange(0, 11)) {
      case 0: p->activate(p, d.ConsumeBool() ? 48000.0 : PickValue(d), d.ConsumeIntegral<std::uint32_t>(),
                          d.ConsumeIntegral<std::uint32_t>()); break;
      case 1: p->deactivate(p); break;
      case 2: p->start_processing(p); break;
      case 3: p->stop_processing(p); break;
      case 4: p->reset(p); break;
      case 5:
      case 6: host.Process(d); break;
      case 7:
      case 8: host.Parameters(d); break;
      case 9: host.State(d); break;
      case 10: p->get_extension(p, d.ConsumeBool() ? nullptr : d.ConsumeRandomLengthString(20).c_str()); break;
      default:
        p->destroy(p);
        host.Plugin = nullptr;
        break;
    }
  }
  if (host.Plugin != nullptr) host.Plugin->destroy(host.Plugin);
  host.Plugin = nullptr;
  return 0;
}
