#pragma once
// The two biquad designs of the signal chain: a second-order high-pass and a
// peaking equaliser. A new object is designed for 44100 Hz, 1000 Hz,
// 1 octave and 0 dB, with zero state.
#include "dsp/DAV_DspFilter.h"

namespace dsp {

// Second-order high-pass (numerator (1 + cos w0)/2 * (1, -2, 1), denominator
// (1 + alpha, -2 cos w0, 1 - alpha)), the numerator scaled by 10^(Gain/20):
// Gain is the pass-band gain, exact at half the sample rate.
class TBasicLowcutFilter : public TBiquadIIRFilter {
 public:
  TBasicLowcutFilter() { CompleteConstruction(); }

  using TBiquadIIRFilter::Complex;
  // The general response, evaluated with the numerator's shape b1 = -2 b0,
  // b2 = b0.
  void Complex(double Frequency, double& Re, double& Im) const override;

 protected:
  void CalculateCoefficients() override;
};

// The high-pass under the name the audio module uses.
class TBasicHighpassFilter : public TBasicLowcutFilter {};

// Peaking equaliser (numerator 1 + alpha A, -2 cos w0, 1 - alpha A;
// denominator 1 + alpha/A, -2 cos w0, 1 - alpha/A) multiplied through by A:
// Gain in dB at the centre frequency, unity everywhere at 0 dB.
class TBasicPeakFilter : public TBiquadIIRFilter {
 public:
  TBasicPeakFilter() { CompleteConstruction(); }

 protected:
  void CalculateCoefficients() override;
};

}  // namespace dsp
