#pragma once
// The filter hierarchy: the abstract filter, order, gain and frequency,
// bandwidth, and the second-order (biquad) core with its response.
//
// Setters clamp, compare with the value held, store, recompute what depends
// on the value (in a fixed order) and fire OnChange; writing the value held
// does nothing. A parameter change never touches the running state.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dsp/BiquadKernel.h"
#include "dsp/CoefficientPublisher.h"
#include "dsp/DAV_Classes.h"
#include "dsp/DspMath.h"

namespace dsp {

class TCustomFilter : public TDspSampleRatePersistent,
                      public IDspProcessor32,
                      public IDspProcessor64 {
 public:
  TCustomFilter();

  double SRR() const noexcept { return FSRR; }

  float ProcessSample32(float Input) override;
  double ProcessSample64(double Input) override = 0;
  virtual std::int64_t ProcessSample64(std::int64_t Input) = 0;
  void ProcessBlock32(float* Data, std::int32_t SampleCount) override;
  void ProcessBlock64(double* Data, std::int32_t SampleCount) override;

  // Frequency response at Frequency (Hz).
  virtual double MagnitudeSquared(double Frequency) const = 0;
  virtual double MagnitudeLog10(double Frequency) const = 0;
  virtual double Real(double Frequency) const = 0;
  virtual double Imaginary(double Frequency) const = 0;
  virtual double Phase(double Frequency) const;
  virtual void Complex(double Frequency, double& Re, double& Im) const = 0;
  virtual void Complex(double Frequency, float& Re, float& Im) const;

  virtual void PushStates() = 0;
  virtual void PopStates() = 0;
  virtual void ResetStates() = 0;
  virtual void ResetStatesInt64() = 0;
  virtual void Reset() = 0;

  // Impulse response into every element of ImpulseResponse; the running
  // state is the same afterwards. Allocates (saves the state): not for the
  // audio thread.
  void GetIR(std::span<float> ImpulseResponse);
  void GetIR(std::span<double> ImpulseResponse);

 protected:
  virtual void CalculateSampleRateReciprocal();
  virtual void RecalculateForSampleRate();
  void SampleRateChanged() override;
  void AssignTo(TPersistent& Dest) const override;

  double FSRR;
};

class TCustomFilterWithOrder : public TCustomFilter {
 public:
  std::uint32_t Order() const { return GetOrder(); }
  virtual void SetOrder(std::uint32_t Value) = 0;

 protected:
  virtual std::uint32_t GetOrder() const = 0;
  virtual void CalculateCoefficients() = 0;
  // Every parameter change computes its coefficients through this hook.
  virtual void UpdateCoefficients();
};

class TCustomGainFrequencyFilter : public TCustomFilterWithOrder {
 public:
  TCustomGainFrequencyFilter();

  double Gain() const noexcept { return FGain_dB; }
  void SetGain(double Value);
  double Frequency() const noexcept { return FFrequency; }
  // Values below 1e-10 Hz (0 and negatives too) become 1e-10; NaN is kept.
  void SetFrequency(double Value);

  double GainFactor() const noexcept { return FGainFactor; }
  double GainFactorSquared() const noexcept { return FGainFactorSquared; }
  double W0() const noexcept { return FW0; }
  TComplex64 ExpW0() const noexcept { return FExpW0; }

 protected:
  virtual void CalculateW0();
  virtual void CalculateGainFactor();
  virtual void FrequencyChanged();
  virtual void GainChanged();
  void RecalculateForSampleRate() override;
  void AssignTo(TPersistent& Dest) const override;

  double FGain_dB;
  double FGainFactor;
  double FGainFactorSquared;
  double FFrequency;
  double FW0;          // radians per sample, at most 3.141
  TComplex64 FExpW0;   // cosine and sine of the unclamped angle
};

class TCustomIIRFilter : public TCustomGainFrequencyFilter {};

class TCustomBandwidthIIRFilter : public TCustomIIRFilter {
 public:
  TCustomBandwidthIIRFilter();

  double BandWidth() const noexcept { return FBandWidth; }
  // Values of 0.001 octaves or less become 0.001; NaN is kept.
  void SetBandWidth(double Value);
  double Alpha() const noexcept { return FAlpha; }

 protected:
  virtual void CalculateAlpha();
  virtual void BandWidthChanged();
  void CalculateW0() override;
  void AssignTo(TPersistent& Dest) const override;

  double FBandWidth;
  double FAlpha;
};

// Second-order IIR filter, order fixed at 2, processed in transposed direct
// form II. A concrete design supplies CalculateCoefficients and must call
// CompleteConstruction() at the end of its constructor (a virtual call made
// from a base constructor would not reach the design).
//
// Threads: every setter (SampleRate, Frequency, Gain, BandWidth, Assign,
// Reset) computes a new coefficient set on the calling thread and publishes
// it as a whole; another thread (the audio thread) may take the latest
// complete set with TryReadCoefficients at any time. Only one thread may
// change the filter at a time: the owner serialises writers. The plain
// accessors and ProcessSample* belong to the writer's thread (or to a filter
// used by one thread only).
class TCustomBiquadIIRFilter : public TCustomBandwidthIIRFilter {
 public:
  void SetOrder(std::uint32_t Value) override;

  double ProcessSample64(double Input) final;
  std::int64_t ProcessSample64(std::int64_t Input) final;
  float ProcessSample32(float Input) final;

  double MagnitudeSquared(double Frequency) const override;
  double MagnitudeLog10(double Frequency) const override;
  double Real(double Frequency) const override;
  double Imaginary(double Frequency) const override;
  double Phase(double Frequency) const override;
  using TCustomFilter::Complex;  // the 32-bit form narrows the 64-bit one
  void Complex(double Frequency, double& Re, double& Im) const override;

  void PushStates() override;
  void PopStates() override;
  void ResetStates() override;
  void ResetStatesInt64() override;
  void Reset() override;

  TBiquadCoefficients Coefficients() const noexcept { return FCoefficients; }
  bool TryReadCoefficients(TBiquadCoefficients& Out) const noexcept {
    return FPublished.TryRead(Out);
  }
  // Holds back publication while several settings change as one (the
  // tone control sets gain and bandwidth together): a reader keeps the set
  // from before until the hold ends, then gets the last one computed.
  // Holds nest; the writer's thread only.
  void HoldPublication() noexcept { ++FPublicationHolds; }
  void ReleasePublication() noexcept {
    if (FPublicationHolds > 0 && --FPublicationHolds == 0) PublishCoefficients();
  }

  TBiquadState& State() noexcept { return FState; }
  const TBiquadState& State() const noexcept { return FState; }
  std::size_t SavedStateCount() const noexcept { return FStateStack.size(); }

 protected:
  TCustomBiquadIIRFilter();
  void CompleteConstruction();
  std::uint32_t GetOrder() const override;
  void UpdateCoefficients() override;
  void PublishCoefficients() noexcept {
    if (FPublicationHolds == 0) FPublished.Publish(FCoefficients);
  }
  void AssignTo(TPersistent& Dest) const override;

  TBiquadCoefficients FCoefficients{};  // b0, b1, b2 and a1, a2
  TBiquadState FState{};                // float words; the integer path reinterprets them
  std::vector<TBiquadState> FStateStack;  // back() is the most recently saved

 private:
  TCoefficientPublisher FPublished;
  int FPublicationHolds = 0;
};

// Holds a filter's publication for a scope (a null filter is skipped), so
// that the hold ends even when a setter throws.
class THeldPublication {
 public:
  explicit THeldPublication(TCustomBiquadIIRFilter* Filter) noexcept : FFilter(Filter) {
    if (FFilter) FFilter->HoldPublication();
  }
  ~THeldPublication() {
    if (FFilter) FFilter->ReleasePublication();
  }
  THeldPublication(const THeldPublication&) = delete;
  THeldPublication& operator=(const THeldPublication&) = delete;

 private:
  TCustomBiquadIIRFilter* FFilter;
};

// The same core with its design parameters meant to be stored with a preset.
class TBiquadIIRFilter : public TCustomBiquadIIRFilter {};

}  // namespace dsp
