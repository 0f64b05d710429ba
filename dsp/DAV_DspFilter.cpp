/*
 * Implements the parameter chain of the filter classes: sample-rate reciprocal, then frequency and
 * gain, then bandwidth. Each setter ignores a value already held, stores the new one and runs a
 * ...Changed step. That step recomputes derived values (FSRR, FW0 with its cosine and sine, the
 * gain factor, alpha), calls UpdateCoefficients, then Changed. Overrides extend CalculateW0 and
 * RecalculateForSampleRate, so a new rate refreshes FSRR, W0 and alpha before the coefficients.
 * Block processing, the impulse response, phase and the float Complex are built on ProcessSample64
 * and Complex.
 */
#include "dsp/DAV_DspFilter.h"

#include <cmath>

namespace dsp {

// ---- TCustomFilter -------------------------------------------------------

TCustomFilter::TCustomFilter() { TCustomFilter::CalculateSampleRateReciprocal(); }

void TCustomFilter::CalculateSampleRateReciprocal() { FSRR = 1.0 / SampleRate(); }

void TCustomFilter::RecalculateForSampleRate() { CalculateSampleRateReciprocal(); }

// FSRR and dependants are recomputed first, so listeners told by Changed see coefficients for the
// new rate.
void TCustomFilter::SampleRateChanged() {
  RecalculateForSampleRate();
  Changed();
}

float TCustomFilter::ProcessSample32(float Input) {
  return static_cast<float>(ProcessSample64(static_cast<double>(Input)));
}

// Processes in place, one sample at a time. A count of zero or less does nothing.
void TCustomFilter::ProcessBlock32(float* Data, std::int32_t SampleCount) {
  for (std::int32_t i = 0; i < SampleCount; ++i) Data[i] = ProcessSample32(Data[i]);
}

void TCustomFilter::ProcessBlock64(double* Data, std::int32_t SampleCount) {
  for (std::int32_t i = 0; i < SampleCount; ++i) Data[i] = ProcessSample64(Data[i]);
}

double TCustomFilter::Phase(double Frequency) const {
  double re, im;
  Complex(Frequency, re, im);
  return std::atan2(im, re);
}

void TCustomFilter::Complex(double Frequency, float& Re, float& Im) const {
  double re, im;
  Complex(Frequency, re, im);
  Re = static_cast<float>(re);
  Im = static_cast<float>(im);
}

// PushStates and PopStates bracket the probe, so the running filter resumes as before. A
// four-element span receives h[0] for the unit impulse and h[1..3] for the zeros after it.
void TCustomFilter::GetIR(std::span<float> ImpulseResponse) {
  if (ImpulseResponse.empty()) return;
  PushStates();
  ImpulseResponse[0] = static_cast<float>(ProcessSample64(1.0));
  for (std::size_t i = 1; i < ImpulseResponse.size(); ++i)
    ImpulseResponse[i] = static_cast<float>(ProcessSample64(0.0));
  PopStates();
}

void TCustomFilter::GetIR(std::span<double> ImpulseResponse) {
  if (ImpulseResponse.empty()) return;
  PushStates();
  ImpulseResponse[0] = ProcessSample64(1.0);
  for (std::size_t i = 1; i < ImpulseResponse.size(); ++i) ImpulseResponse[i] = ProcessSample64(0.0);
  PopStates();
}

void TCustomFilter::AssignTo(TPersistent& Dest) const {
  TDspSampleRatePersistent::AssignTo(Dest);
  if (auto* dest = dynamic_cast<TCustomFilter*>(&Dest)) dest->FSRR = FSRR;
}

// ---- TCustomFilterWithOrder ----------------------------------------------

void TCustomFilterWithOrder::UpdateCoefficients() { CalculateCoefficients(); }

// ---- TCustomGainFrequencyFilter ------------------------------------------

TCustomGainFrequencyFilter::TCustomGainFrequencyFilter()
    : FGain_dB(0.0), FGainFactor(1.0), FGainFactorSquared(1.0), FFrequency(1000.0) {
  TCustomGainFrequencyFilter::CalculateW0();
}

void TCustomGainFrequencyFilter::SetFrequency(double Value) {
  // Zero, negative and tiny frequencies become 1e-10 Hz.
  if (Value < 1e-10) Value = 1e-10;
  if (Value == FFrequency) return;
  FFrequency = Value;
  FrequencyChanged();
}

void TCustomGainFrequencyFilter::SetGain(double Value) {
  if (Value == FGain_dB) return;
  FGain_dB = Value;
  GainChanged();
}

// FW0 = 2πf/fs, so 1000 Hz at 44100 Hz gives about 0.1425 rad. FExpW0 receives the sine as Im and
// the cosine as Re.
void TCustomGainFrequencyFilter::CalculateW0() {
  FW0 = (FFrequency * 6.283185307179586) * FSRR;
  GetSinCos(FW0, FExpW0.Im, FExpW0.Re);
  if (FW0 > 3.141) FW0 = 3.141;
}

// Converts half of FGain_dB, so 6 dB converts 3 dB, and FGainFactorSquared then holds the full
// gain's factor.
void TCustomGainFrequencyFilter::CalculateGainFactor() {
  const double x = 0.5 * FGain_dB;
  FGainFactor = DecibelsToAmplitude(x);
  FGainFactorSquared = FGainFactor * FGainFactor;
}

void TCustomGainFrequencyFilter::FrequencyChanged() {
  CalculateW0();
  UpdateCoefficients();
  Changed();
}

void TCustomGainFrequencyFilter::GainChanged() {
  CalculateGainFactor();
  UpdateCoefficients();
  Changed();
}

// No Changed here: SampleRateChanged calls it after this returns.
void TCustomGainFrequencyFilter::RecalculateForSampleRate() {
  TCustomFilter::RecalculateForSampleRate();
  CalculateW0();
  UpdateCoefficients();
}

void TCustomGainFrequencyFilter::AssignTo(TPersistent& Dest) const {
  TCustomFilter::AssignTo(Dest);
  if (auto* dest = dynamic_cast<TCustomGainFrequencyFilter*>(&Dest)) {
    dest->FGain_dB = FGain_dB;
    dest->FGainFactor = FGainFactor;
    dest->FGainFactorSquared = FGainFactorSquared;
    dest->FFrequency = FFrequency;
    dest->FSRR = FSRR;
    dest->FW0 = FW0;
    dest->FExpW0 = FExpW0;
  }
}

// ---- TCustomBandwidthIIRFilter -------------------------------------------

TCustomBandwidthIIRFilter::TCustomBandwidthIIRFilter() : FBandWidth(1.0) {
  // The base constructor computed W0 without alpha; alpha follows here.
  TCustomBandwidthIIRFilter::CalculateAlpha();
}

// Bandwidths at or below 0.001 become 0.001.
void TCustomBandwidthIIRFilter::SetBandWidth(double Value) {
  if (Value <= 0.001) Value = 0.001;
  if (Value == FBandWidth) return;
  FBandWidth = Value;
  BandWidthChanged();
}

// At w0 = 0 the sine is 0 and alpha becomes 0, avoiding the division by s below. Otherwise t =
// sqrt((cos w0 + 1)/2) and alpha = sinh(LnTwoHalf·t·bandwidth·w0/sin w0)·sin w0.
void TCustomBandwidthIIRFilter::CalculateAlpha() {
  const double s = FExpW0.Im;
  const double c = FExpW0.Re;
  if (s == 0.0) {
    FAlpha = s / (FBandWidth * 2);
    return;
  }
  const double t = std::sqrt((c + 1.0) * 0.5);
  const double x = ((LnTwoHalf * t) * FBandWidth) * (FW0 / s);
  FAlpha = Sinh(x) * s;
}

void TCustomBandwidthIIRFilter::BandWidthChanged() {
  CalculateAlpha();
  UpdateCoefficients();
  Changed();
}

// Alpha depends on FW0 and its sine, so it is recomputed right after them.
void TCustomBandwidthIIRFilter::CalculateW0() {
  TCustomGainFrequencyFilter::CalculateW0();
  CalculateAlpha();
}

// SetBandWidth, rather than a plain copy, recomputes alpha and the coefficients and notifies when
// the bandwidth differs.
void TCustomBandwidthIIRFilter::AssignTo(TPersistent& Dest) const {
  TCustomGainFrequencyFilter::AssignTo(Dest);
  if (auto* dest = dynamic_cast<TCustomBandwidthIIRFilter*>(&Dest)) dest->SetBandWidth(FBandWidth);
}

}  // namespace dsp
