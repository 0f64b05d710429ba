#include "tools/render/DemoPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {
namespace {

// One plucked note: where it starts, how long it rings before the player
// damps it, its pitch and how hard it is picked.
struct Note {
  double start;     // seconds
  double duration;  // seconds until damped
  int midi;         // MIDI note number (E2 = 40)
  double velocity;  // 0..1
};

constexpr double kBeat = 0.5;  // 120 beats per minute
constexpr double kEighth = kBeat / 2.0;
constexpr double kStrum = 0.012;  // seconds between strings of a strummed chord

// Deterministic noise for the pick excitation (a 32-bit LCG).
class Noise {
 public:
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  uint32_t state_ = 0x6A17u;
};

double frequencyOf(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void addChord(std::vector<Note>& notes, double start, double duration,
              std::initializer_list<int> strings, double velocity) {
  double offset = 0.0;
  for (int midi : strings) {
    notes.push_back({start + offset, duration - offset, midi, velocity});
    offset += kStrum;
    velocity *= 0.96;
  }
}

// Two bars of E minor riffing, power chords, then an open E minor that
// rings out under an A on top.
std::vector<Note> phrase() {
  std::vector<Note> notes;
  const int riff[] = {40, 40, 43, 45, 40, 40, 46, 45};  // E E G A E E Bb A
  for (int i = 0; i < 8; ++i) {
    const double accent = (i % 2 == 0) ? 0.95 : 0.7;
    notes.push_back({i * kEighth, kEighth * 0.9, riff[i], accent});
  }
  const double bar2 = 8 * kEighth;
  addChord(notes, bar2, kBeat * 0.95, {40, 47, 52}, 0.9);                 // E5
  addChord(notes, bar2 + kBeat, kEighth * 0.9, {40, 47, 52}, 0.7);        // E5
  addChord(notes, bar2 + 3 * kEighth, kBeat * 0.95, {43, 50, 55}, 0.9);   // G5
  addChord(notes, bar2 + 5 * kEighth, kBeat * 1.45, {45, 52, 57}, 0.95);  // A5
  const double bar3 = 2 * bar2;
  addChord(notes, bar3, 2.0, {40, 47, 52, 55, 59, 64}, 1.0);  // E minor, open
  notes.push_back({bar3 + 1.0, 1.0, 69, 0.8});                // A4 on top
  return notes;
}

// Karplus-Strong: a delay line one period long, refilled through a two-point
// average (the string's loss) and a first-order all-pass that tunes the
// fractional part of the period.
void pluck(std::vector<double>& out, const Note& note, Noise& noise) {
  const double rate = kDemoSampleRate;
  const double period = rate / frequencyOf(note.midi) - 0.5;  // the average delays half a sample
  const auto length = static_cast<size_t>(std::floor(period));
  const double fraction = period - static_cast<double>(length);
  const double allpass = (1.0 - fraction) / (1.0 + fraction);
  const double ringLoss = 0.996;
  const double dampLoss = 0.6;  // the player's hand on the string

  // Pick excitation: noise, softened by a one-pole low-pass for a round tone.
  std::vector<double> line(length);
  double soft = 0.0;
  for (double& s : line) {
    soft += 0.5 * (noise.next() - soft);
    s = soft * note.velocity;
  }
  const auto begin = static_cast<size_t>(std::lround(note.start * rate));
  const auto damp = begin + static_cast<size_t>(std::lround(note.duration * rate));
  const size_t end = std::min(out.size(), damp + static_cast<size_t>(0.05 * rate));
  size_t pos = 0;
  double previous = 0.0, apIn = 0.0, apOut = 0.0;
  for (size_t n = begin; n < end; ++n) {
    const double current = line[pos];
    out[n] += current;
    const double loss = n < damp ? ringLoss : dampLoss;
    const double averaged = loss * 0.5 * (current + previous);
    previous = current;
    apOut = allpass * averaged + apIn - allpass * apOut;
    apIn = averaged;
    line[pos] = apOut;
    pos = pos + 1 == length ? 0 : pos + 1;
  }
}

}  // namespace

std::vector<float> synthesizeDemoPhrase() {
  const auto frames = static_cast<size_t>(kDemoSeconds * kDemoSampleRate);
  std::vector<double> mix(frames, 0.0);
  Noise noise;
  for (const Note& note : phrase()) pluck(mix, note, noise);

  // A DC blocker, then scale to the demo's peak with a short fade at the end.
  double x1 = 0.0, y1 = 0.0, peak = 0.0;
  for (double& s : mix) {
    const double y = s - x1 + 0.995 * y1;
    x1 = s;
    y1 = y;
    s = y;
    peak = std::max(peak, std::fabs(y));
  }
  const auto fade = static_cast<size_t>(0.02 * kDemoSampleRate);
  std::vector<float> out(frames);
  for (size_t n = 0; n < frames; ++n) {
    double gain = kDemoPeak / peak;
    if (n + fade > frames) gain *= static_cast<double>(frames - n) / static_cast<double>(fade);
    out[n] = static_cast<float>(mix[n] * gain);
  }
  return out;
}

}  // namespace render
