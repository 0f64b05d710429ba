// The LV2 entries driven as the most hostile host would, within what the
// interface lets a host do: instances at any sample rate, ports connected
// to null, moved, aliased (in place) or to buffers that end at an
// unreadable page, port indices that do not exist, control values of any
// float, run with any frame count the connected buffers hold (0 included),
// activate and deactivate in any order, cleanup at any time. It is a
// finding when the plug-in crashes (or a sanitizer reports), or when an
// enabled instance writes a non-finite sample.
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fuzzer/FuzzedDataProvider.h>

#include "tests/fuzz/FuzzPick.h"
#include "tests/fuzz/GuardedPage.h"

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t Index);

namespace {

constexpr std::size_t kAudioPorts = 4;
constexpr std::size_t kControls = 5;
constexpr std::uint32_t kEnabled = 6;

double PickRate(FuzzedDataProvider& d) {
  switch (d.ConsumeIntegralInRange(0, 5)) {
    case 0: return d.ConsumeFloatingPoint<double>();
    case 1: return d.ConsumeFloatingPointInRange(3000.0, 20000000.0);
    case 2: return 44100.0;
    case 3: return 96000.0;
    default: return 48000.0;
  }
}

struct THost {
  const LV2_Descriptor* D = lv2_descriptor(0);
  LV2_Handle Handle = nullptr;
  TGuardedPage Pages[kAudioPorts];
  TGuardedPage ControlPage;
  float* Audio[kAudioPorts] = {};
  std::size_t Capacity[kAudioPorts] = {};  // frames the connected buffer holds
  float* Controls = reinterpret_cast<float*>(ControlPage.Tail(kControls * sizeof(float)));
  bool ControlConnected[kControls] = {};
  bool Bypassed = false;  // as the plug-in must have it after its last run

  void Instantiate(FuzzedDataProvider& d) {
    Handle = D->instantiate(D, PickRate(d), "/nonexistent/", nullptr);
    std::fill(std::begin(Audio), std::end(Audio), nullptr);
    std::fill(std::begin(ControlConnected), std::end(ControlConnected), false);
    Bypassed = false;
  }
  void Cleanup() {
    if (Handle) D->cleanup(Handle);
    Handle = nullptr;
  }

  void ConnectAudio(FuzzedDataProvider& d) {
    const auto port = d.ConsumeIntegralInRange<std::uint32_t>(0, kAudioPorts - 1);
    float* buffer = nullptr;
    std::size_t frames = 0;
    switch (d.ConsumeIntegralInRange(0, 3)) {
      case 0: break;  // null
      case 1:         // in place: an output on its input's buffer, or the other way round
        buffer = Audio[port ^ 2u];
        frames = Capacity[port ^ 2u];
        break;
      default:
        frames = d.ConsumeIntegralInRange<std::size_t>(0, Pages[port].Size() / sizeof(float));
        buffer = reinterpret_cast<float*>(Pages[port].Tail(frames * sizeof(float)));
        for (std::size_t i = 0; i < frames; ++i) buffer[i] = fuzz::PickSample<float>(d);
        break;
    }
    Audio[port] = buffer;
    Capacity[port] = buffer ? frames : 0;
    D->connect_port(Handle, port, buffer);
  }

  void ConnectControl(FuzzedDataProvider& d) {
    const auto slot = d.ConsumeIntegralInRange<std::size_t>(0, kControls - 1);
    const bool connect = d.ConsumeBool();
    ControlConnected[slot] = connect;
    D->connect_port(Handle, static_cast<std::uint32_t>(kAudioPorts + slot), connect ? Controls + slot : nullptr);
  }

  void SetControl(FuzzedDataProvider& d) {
    const auto slot = d.ConsumeIntegralInRange<std::size_t>(0, kControls - 1);
    Controls[slot] = d.ConsumeBool() ? fuzz::PickSample<float>(d) : d.ConsumeFloatingPointInRange(-300.0f, 300.0f);
  }

  void Run(FuzzedDataProvider& d) {
    bool all = true;
    std::size_t frames = 4096;
    for (std::size_t p = 0; p < kAudioPorts; ++p) {
      if (Audio[p]) frames = std::min(frames, Capacity[p]);
      all = all && Audio[p] != nullptr;
    }
    const auto n = d.ConsumeIntegralInRange<std::size_t>(0, frames);
    // The enabled port as the plug-in reads it: NaN keeps the last setting,
    // anything else clamped, inverted and made whole (half to even).
    const float enabled = Controls[kEnabled - kAudioPorts];
    if (ControlConnected[kEnabled - kAudioPorts] && !std::isnan(enabled)) {
      const float bypass = 1.0f - std::clamp(enabled, 0.0f, 1.0f);
      Bypassed = bypass > 0.5f;
    }
    D->run(Handle, static_cast<std::uint32_t>(n));
    if (!all || Bypassed) return;
    for (std::size_t p = 2; p < kAudioPorts; ++p) {
      for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(Audio[p][i])) std::abort();
      }
    }
  }
};

}  // namespace

int FuzzLv2Entries(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider d(Data, Size);
  static THost host;
  while (d.remaining_bytes() > 0) {
    if (host.Handle == nullptr) {
      host.Instantiate(d);
      continue;
    }
    switch (d.ConsumeIntegralInRange(0, 9)) {
      case 0:
      case 1: host.ConnectAudio(d); break;
      case 2: host.ConnectControl(d); break;
      case 3: host.SetControl(d); break;
      case 4:
      case 5: host.Run(d); break;
      case 6: host.D->activate(host.Handle); break;
      case 7: host.D->deactivate(host.Handle); break;
      case 8:  // a port that does not exist, pointing at the unreadable page
        host.D->connect_port(host.Handle, d.ConsumeIntegralInRange<std::uint32_t>(9, 0xFFFFFFFFu),
                             host.Pages[0].Tail(0));
        break;
      default: host.Cleanup(); break;
    }
  }
  host.Cleanup();
  return 0;
}
