// The LV2 binding of the core: the plug-in descriptor and its entries.
// Control ports carry the parameters in their own units (enabled being the
// inverse of Bypass); run sets the ports that changed in the parameter bank,
// whose handlers apply them to the core, then processes. No feature is
// required: a host offering none at all can run it.
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstring>
#include <new>

#include "formats/common/DenormalGuard.h"
#include "formats/common/EntryFpGuard.h"
#include "core/GrimliftCore.h"
#include "core/ParameterBank.h"
#include "formats/lv2/Lv2Ports.h"

namespace grimlift::lv2 {
namespace {

struct TInstance final : TParameterBank::IHandlers {
  TGrimliftCore Core;
  // The parameter values the core runs with; its handlers apply them.
  TParameterBank Parameters{*this};
  const float* In[2] = {nullptr, nullptr};
  float* Out[2] = {nullptr, nullptr};
  const float* Controls[kParameterCount] = {};

  void ApplySampleRate(double Rate) override { Core.SetSampleRate(Rate); }
  void ApplyParameter(int Index, float& Value) override { Core.Apply(Index, Value); }
};

void ApplyControls(TInstance& Self) noexcept {
  std::uint32_t changed = 0;
  float values[kParameterCount];
  for (int p = 0; p < kParameterCount; ++p) {
    if (Self.Controls[p] == nullptr) continue;
    if (!PortParameter(p, *Self.Controls[p], values[p])) continue;
    const float applied = Self.Parameters.Value(p);
    if (std::memcmp(&values[p], &applied, sizeof(float)) != 0) changed |= 1u << p;
  }
  if (changed == 0) return;
  const fpu::TEntryFpGuard rounding;
  for (int p = 0; p < kParameterCount; ++p) {
    if ((changed & (1u << p)) != 0) Self.Parameters.Set(p, values[p]);
  }
}

LV2_Handle Instantiate(const LV2_Descriptor*, double SampleRate, const char*, const LV2_Feature* const*) {
  // The VST build hears its rate as a float; so does this one.
  const auto rate = static_cast<double>(static_cast<float>(SampleRate));
  if (!(rate >= TGrimliftCore::kMinSampleRate && rate <= TGrimliftCore::kMaxSampleRate)) return nullptr;
  try {
    const fpu::TEntryFpGuard rounding;
    auto* self = new TInstance;
    try {
      self->Core.Create();
      for (int p = 0; p < kParameterCount; ++p) self->Parameters.Set(p, self->Parameters.Value(p));  // the defaults
      self->Parameters.SetSampleRate(rate);  // the instance's for good
      self->Core.TakeCurrentCoefficients();
    } catch (...) {
      delete self;
      return nullptr;
    }
    return self;
  } catch (...) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle Instance, std::uint32_t Port, void* Data) {
  auto& self = *static_cast<TInstance*>(Instance);
  switch (Port) {
    case kPortInLeft: self.In[0] = static_cast<const float*>(Data); break;
    case kPortInRight: self.In[1] = static_cast<const float*>(Data); break;
    case kPortOutLeft: self.Out[0] = static_cast<float*>(Data); break;
    case kPortOutRight: self.Out[1] = static_cast<float*>(Data); break;
    default:
      if (Port < kPortCount) self.Controls[Port - kFirstControlPort] = static_cast<const float*>(Data);
      break;
  }
}

// A host activates an instance to start it afresh: the filters' tails go.
void Activate(LV2_Handle Instance) { static_cast<TInstance*>(Instance)->Core.ResetStates(); }

void Run(LV2_Handle Instance, std::uint32_t SampleCount) {
  auto& self = *static_cast<TInstance*>(Instance);
  ApplyControls(self);
  if (SampleCount == 0 || self.In[0] == nullptr || self.In[1] == nullptr || self.Out[0] == nullptr ||
      self.Out[1] == nullptr) {
    return;
  }
  const fpu::TDenormalGuard guard;
  // Blocks beyond the chain's frame count are processed in turns.
  constexpr std::uint32_t kMaxFrames = 1u << 30;
  for (std::uint32_t done = 0; done < SampleCount;) {
    const std::uint32_t count = SampleCount - done < kMaxFrames ? SampleCount - done : kMaxFrames;
    const float* in[2] = {self.In[0] + done, self.In[1] + done};
    float* out[2] = {self.Out[0] + done, self.Out[1] + done};
    self.Core.Process(in, out, static_cast<std::int32_t>(count));
    done += count;
  }
}

void Deactivate(LV2_Handle) {}

void Cleanup(LV2_Handle Instance) { delete static_cast<TInstance*>(Instance); }

const void* ExtensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kPluginUri, Instantiate, ConnectPort, Activate,
                                    Run,        Deactivate,  Cleanup,     ExtensionData};

}  // namespace
}  // namespace grimlift::lv2

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t Index) {
  return Index == 0 ? &grimlift::lv2::kDescriptor : nullptr;
}
