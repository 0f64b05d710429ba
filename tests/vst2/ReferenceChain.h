/*
 * Computes the booster's expected output straight from formulas. RefDesign derives the angular
 * frequency, its sine and cosine, the bandwidth term Alpha and the gain factor A. RefHighPass and
 * RefPeak turn these into coefficients with a0 divided out, and RefTick runs one sample through
 * them in transposed direct form II. TRefChain keeps the five parameters in their own units and
 * recomputes gains, switches and both designs on each host write or rate change. Its Process runs
 * high-pass, drive and tone per sample, keeping filter state between calls.
 */
#pragma once
// The booster evaluated directly from its formulas, written independently
// of the plug-in and of the filter library: the biquad designs from the
// sample rate, frequency, gain and bandwidth, the transposed direct form II
// step, and the per-sample chain with its gains, clip and one third.
#include <cmath>
#include <cstdint>

namespace plugin_test {

struct TRefCoefficients {
  double b0, b1, b2, a1, a2;
};

struct TRefState {
  double s1 = 0.0, s2 = 0.0;
};

struct TRefDesign {
  double W0, Sin, Cos, Alpha, A;
};

// Exact 0 for |x| up to 1e-12, the exponential form otherwise.
inline double RefSinh(double x) { return std::fabs(x) <= 1e-12 ? 0.0 : (std::exp(x) - std::exp(-x)) / 2.0; }

// W0 is 2π·f/rate; 450 Hz at 44100 gives about 0.0641. Sin and Cos are taken before W0 is capped
// at 3.141, so the cap changes only the W0/Sin ratio in Alpha. A is 1 at 0 dB and exactly 0 at or
// below -2000 dB.
inline TRefDesign RefDesign(double SampleRate, double Frequency, double GainDb, double BandWidth) {
  TRefDesign d{};
  const double srr = 1.0 / SampleRate;
  d.W0 = (Frequency * 6.283185307179586) * srr;
  d.Sin = std::sin(d.W0);
  d.Cos = std::cos(d.W0);
  if (d.W0 > 3.141) d.W0 = 3.141;
  if (d.Sin == 0.0) {
    d.Alpha = 0.0;
  } else {
    const double lnTwoHalf = std::log(2.0) * 0.5;
    const double t = std::sqrt((d.Cos + 1.0) * 0.5);
    const double x = ((lnTwoHalf * t) * BandWidth) * (d.W0 / d.Sin);
    d.Alpha = RefSinh(x) * d.Sin;
  }
  const double half = 0.5 * GainDb;
  d.A = half > -1000.0 ? std::exp(half * 0.11512925464970228) : 0.0;
  return d;
}

inline TRefCoefficients RefHighPass(double SampleRate, double Frequency, double BandWidth) {
  const TRefDesign d = RefDesign(SampleRate, Frequency, 0.0, BandWidth);
  TRefCoefficients k{};
  // t divides by a0 = 1 + Alpha. Gain 0 makes A equal 1, so b0 is (1+Cos)/2·t, b1 is -2·b0 and b2
  // is b0.
  const double t = 1.0 / (d.Alpha + 1.0);
  k.b0 = ((d.A * d.A) * (d.Cos + 1.0)) * 0.5 * t;
  k.b1 = k.b0 * (-2.0);
  k.b2 = k.b0;
  k.a1 = (d.Cos * (-2.0)) * t;
  k.a2 = (1.0 - d.Alpha) * t;
  return k;
}

inline TRefCoefficients RefPeak(double SampleRate, double Frequency, double GainDb, double BandWidth) {
  const TRefDesign d = RefDesign(SampleRate, Frequency, GainDb, BandWidth);
  TRefCoefficients k{};
  // Normalized by a0 = A + Alpha, and b1 equals a1. At 0 dB A is 1, so b0 is 1 and b2 equals a2:
  // the section passes its input unchanged.
  const double t = 1.0 / (d.A + d.Alpha);
  k.a2 = (d.A - d.Alpha) * t;
  k.a1 = ((d.Cos * (-2.0)) * d.A) * t;
  k.b1 = k.a1;
  k.b0 = (d.A + d.Alpha * (d.A * d.A)) * t;
  k.b2 = (d.A - d.Alpha * (d.A * d.A)) * t;
  return k;
}

// Both states are updated from x and the new y, so each filter and channel needs its own
// TRefState.
inline double RefTick(const TRefCoefficients& k, TRefState& s, double x) {
  const double y = k.b0 * x + s.s1;
  s.s1 = (k.b1 * x - k.a1 * y) + s.s2;
  s.s2 = k.b2 * x - k.a2 * y;
  return y;
}

// Tenths of a decibel to a factor.
inline double RefLevelGain(float Value) {
  // Value 0 gives a factor of 1, and -200 gives about 0.1.
  const double d = static_cast<double>(Value) / 10.0;
  return d > -1000.0 ? std::exp(d * 0.11512925464970228) : 0.0;
}
inline double RefToneGain(float Tone) {
  const double v = Tone;
  // Tone 15 gives 11.42 dB of peak gain and -15 gives -13.35 dB.
  return v > 0.0 ? (v * 11.42) / 15.0 : (v * 13.35) / 15.0;
}
// 3.6 at Tone 0, 3.7 at 15 and 3.5 at -15.
inline double RefToneBandWidth(float Tone) { return (static_cast<double>(Tone) * 0.1) / 15.0 + 3.6; }

// Host value (0..1) to parameter units, for a parameter of range Min..Max.
inline float RefFromHost(float x, float Min, float Max, bool Switch) {
  // Clamped to 0..1 in double, mapped, then narrowed to float: Tone host 0.25 gives -7.5.
  // nearbyint follows the current rounding mode, so a switch at 0.5 gives 0 under
  // round-to-nearest.
  double v = x;
  if (v < 0.0) v = 0.0;
  else if (v > 1.0) v = 1.0;
  float p = static_cast<float>(v * (static_cast<double>(Max) - Min) + Min);
  if (Switch) p = std::nearbyint(p);
  return p;
}

// The whole chain with its five parameters in their own units.
class TRefChain {
 public:
  // Per-parameter ranges in parameter units; indices 2 and 4 are the on/off switches.
  static constexpr float kMin[5] = {-200.0f, -100.0f, 0.0f, -15.0f, 0.0f};
  static constexpr float kMax[5] = {200.0f, 100.0f, 1.0f, 15.0f, 1.0f};

  TRefChain() { Recalculate(); }

  // A host write: the value is converted as the host's value is.
  void SetHost(int Index, float HostValue) {
    // Recalculate keeps the filter states, so a write changes the coefficients mid-stream without
    // clearing them.
    Values[Index] = RefFromHost(HostValue, kMin[Index], kMax[Index], Index == 2 || Index == 4);
    Recalculate();
  }
  void SetSampleRate(float Rate) {
    SampleRate = Rate;
    Recalculate();
  }

  // In bypass the input is copied and the filters are skipped, so their state does not advance.
  // With Stereo off only the left input is used, and it feeds both tone filters.
  template <typename T>
  void Process(const T* In0, const T* In1, T* Out0, T* Out1, int Frames) {
    for (int i = 0; i < Frames; ++i) {
      if (Bypass) {
        const T l = In0[i], r = In1[i];
        Out0[i] = l;
        Out1[i] = r;
        continue;
      }
      const double a = Drive(RefTick(HighPass, HighPassState[0], static_cast<double>(In0[i]) * InputGain));
      if (Stereo) {
        const double b = Drive(RefTick(HighPass, HighPassState[1], static_cast<double>(In1[i]) * InputGain));
        Out0[i] = static_cast<T>(RefTick(Tone, ToneState[0], a) * OutputGain);
        Out1[i] = static_cast<T>(RefTick(Tone, ToneState[1], b) * OutputGain);
      } else {
        Out0[i] = static_cast<T>(RefTick(Tone, ToneState[0], a) * OutputGain);
        Out1[i] = static_cast<T>(RefTick(Tone, ToneState[1], a) * OutputGain);
      }
    }
  }

  // Gain 15, clipped to ±8, then a third: 0.1 gives 0.5, and any |x| above 8/15 gives ±8/3.
  static double Drive(double x) {
    x = x * 15.0;
    if (x > 8.0) x = 8.0;
    if (x < -8.0) x = -8.0;
    return x * 0.3333333333333333;
  }

  // Zero in parameter units for all five, which the tests show are the plug-in's defaults.
  float Values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float SampleRate = 44100.0f;
  double InputGain = 1.0, OutputGain = 1.0;
  bool Bypass = false, Stereo = false;
  TRefCoefficients HighPass{}, Tone{};
  TRefState HighPassState[2], ToneState[2];

 private:
  void Recalculate() {
    InputGain = RefLevelGain(Values[0]);
    OutputGain = RefLevelGain(Values[1]);
    // After rounding the switch values are 0 or 1, so > 0.5 tests for 1.
    Bypass = Values[2] > 0.5f;
    Stereo = Values[4] > 0.5f;
    // The high-pass is fixed at 450 Hz with bandwidth 2; the tone peak sits at 1700 Hz, with its
    // gain and bandwidth taken from Tone.
    HighPass = RefHighPass(SampleRate, 450.0, 2.0);
    Tone = RefPeak(SampleRate, 1700.0, RefToneGain(Values[3]), RefToneBandWidth(Values[3]));
  }
};

}  // namespace plugin_test
