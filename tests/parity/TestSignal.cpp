#include "tests/parity/TestSignal.h"

#include <array>

namespace parity {
namespace {

// Phase steps of a 32-bit phase accumulator for a frequency in millihertz.
std::uint32_t PhaseStep(std::uint64_t MilliHertz, std::int32_t SampleRate) {
  return static_cast<std::uint32_t>((MilliHertz << 32) / (static_cast<std::uint64_t>(SampleRate) * 1000u));
}

// A sawtooth in [-1, 1) from the phase: exact in double.
double Saw(std::uint32_t Phase) {
  return static_cast<double>(static_cast<std::int32_t>(Phase)) / 2147483648.0;
}

struct TVoice {
  std::uint32_t Phase = 0;
  std::uint32_t Step = 0;
};

struct TChannel {
  std::array<TVoice, 3> Voices{};
  double Envelope = 0.0;
  std::uint32_t Noise = 0;
};

// Chords in millihertz (E power chord, A, D, a high G voicing).
constexpr std::array<std::array<std::uint64_t, 3>, 4> kChords{{
    {82407, 123471, 164814},
    {110000, 164814, 220000},
    {146832, 220000, 293665},
    {196000, 246942, 392000},
}};

void Fill(std::int32_t SampleRate, std::int32_t Frames, std::uint64_t DetuneMilliHertz,
          std::int32_t PluckDelay, double Peak, std::uint32_t Seed, std::vector<double>& Out) {
  Out.assign(static_cast<std::size_t>(Frames), 0.0);
  TChannel channel;
  channel.Noise = Seed;
  const std::int32_t chordLength = SampleRate / 8;
  // A decay of about 60 dB per second at either rate, by repeated products.
  const double decay = SampleRate >= 88200 ? 0.99993 : 0.99985;
  std::size_t chord = 0;
  for (std::int32_t i = 0; i < Frames; ++i) {
    if (i >= PluckDelay && (i - PluckDelay) % chordLength == 0) {
      const auto& notes = kChords[chord++ % kChords.size()];
      for (std::size_t v = 0; v < notes.size(); ++v) {
        channel.Voices[v].Step = PhaseStep(notes[v] + DetuneMilliHertz, SampleRate);
      }
      // Every fourth pluck is soft and stays below the clip.
      channel.Envelope = chord % 4 == 0 ? Peak * 0.03125 : Peak;
    }
    double sum = 0.0;
    for (TVoice& voice : channel.Voices) {
      sum += Saw(voice.Phase);
      voice.Phase += voice.Step;
    }
    channel.Noise = channel.Noise * 1664525u + 1013904223u;
    const double noise = Saw(channel.Noise) * 0.001;
    Out[static_cast<std::size_t>(i)] = sum * (1.0 / 3.0) * channel.Envelope + noise;
    channel.Envelope *= decay;
  }
}

}  // namespace

TStereoSignal MakeTestSignal(std::int32_t SampleRate, std::int32_t Frames) {
  TStereoSignal signal;
  Fill(SampleRate, Frames, 0, 0, 0.9, 12345u, signal.Left);
  Fill(SampleRate, Frames, 700, SampleRate / 50, 0.7, 67890u, signal.Right);
  return signal;
}

}  // namespace parity
