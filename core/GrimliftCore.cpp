// TGrimliftCore: creation, the sample rate and the change handlers.
#include "core/GrimliftCore.h"

#include <cmath>

namespace grimlift {

namespace {

constexpr double kDecibelFactor = 0.11512925464970228;  // ln(10) / 20

// Value in tenths of a decibel to a linear factor; 0 at -1000 dB or below.
double TenthDecibelsToGain(float Value) noexcept {
  const double d = static_cast<double>(Value) / 10.0;
  return d > -1000.0 ? std::exp(d * kDecibelFactor) : 0.0;
}

}  // namespace

// Counts a change of the filters once it is published (also when a design
// throws part-way: what was published before stays published).
class TGrimliftCore::TFilterChange {
 public:
  explicit TFilterChange(TGrimliftCore& Core) noexcept : FCore(Core) {}
  ~TFilterChange() { FCore.FPublished.fetch_add(1, std::memory_order_release); }
  TFilterChange(const TFilterChange&) = delete;
  TFilterChange& operator=(const TFilterChange&) = delete;

 private:
  TGrimliftCore& FCore;
};

void TGrimliftCore::Create() {
  const TFilterChange change(*this);
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c] = std::make_unique<dsp::TBasicHighpassFilter>();
    FHighPass[c]->SetBandWidth(2.0);
    FHighPass[c]->SetFrequency(450.0);
    FTone[c] = std::make_unique<dsp::TBasicPeakFilter>();
    FTone[c]->SetFrequency(1700.0);
    FTone[c]->SetGain(0.0);
    FTone[c]->SetBandWidth(3.6);
  }
}

void TGrimliftCore::TakeCurrentCoefficients() noexcept {
  for (std::size_t c = 0; c < 2; ++c) {
    if (FHighPass[c]) FChainFilters.SetHighPass(c, FHighPass[c]->Coefficients());
    if (FTone[c]) FChainFilters.SetTone(c, FTone[c]->Coefficients());
  }
}

void TGrimliftCore::ResetStates() noexcept {
  for (std::size_t c = 0; c < 2; ++c) {
    FChainFilters.SetHighPassState(c, dsp::TBiquadState{});
    FChainFilters.SetToneState(c, dsp::TBiquadState{});
  }
}

void TGrimliftCore::Close() noexcept {
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c].reset();
    FTone[c].reset();
  }
}

void TGrimliftCore::SetSampleRate(double SampleRate) {
  const TFilterChange change(*this);
  for (std::size_t c = 0; c < 2; ++c) {
    if (FHighPass[c]) FHighPass[c]->SetSampleRate(SampleRate);
    if (FTone[c]) FTone[c]->SetSampleRate(SampleRate);
  }
}

void TGrimliftCore::ApplyInput(float Value) noexcept {
  FInputGain.store(TenthDecibelsToGain(Value), std::memory_order_relaxed);
}

void TGrimliftCore::ApplyOutput(float Value) noexcept {
  FOutputGain.store(TenthDecibelsToGain(Value), std::memory_order_relaxed);
}

void TGrimliftCore::ApplyBypass(float Value) noexcept { FBypass.store(Value > 0.5f, std::memory_order_relaxed); }

void TGrimliftCore::ApplyTone(float Value) {
  const double v = Value;
  // Boost and cut scale differently; the product is formed first.
  const double gain = v > 0.0 ? (v * 11.42) / 15.0 : (v * 13.35) / 15.0;
  const double bandWidth = (v * 0.1) / 15.0 + 3.6;
  // The audio thread hears gain and bandwidth change together, never the
  // set with the new gain and the old bandwidth in between.
  const TFilterChange change(*this);  // counted once the holds below end
  const dsp::THeldPublication hold0(FTone[0].get()), hold1(FTone[1].get());
  if (FTone[0]) FTone[0]->SetGain(gain);
  if (FTone[1]) FTone[1]->SetGain(gain);
  if (FTone[0]) FTone[0]->SetBandWidth(bandWidth);
  if (FTone[1]) FTone[1]->SetBandWidth(bandWidth);
}

void TGrimliftCore::ApplyStereo(float Value) noexcept { FStereo.store(Value > 0.5f, std::memory_order_relaxed); }

void TGrimliftCore::Apply(int Index, float Value) {
  switch (Index) {
    case kParamInput: ApplyInput(Value); break;
    case kParamOutput: ApplyOutput(Value); break;
    case kParamBypass: ApplyBypass(Value); break;
    case kParamTone: ApplyTone(Value); break;
    case kParamStereo: ApplyStereo(Value); break;
    default: break;
  }
}

}  // namespace grimlift
