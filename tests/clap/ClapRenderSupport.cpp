/*
 * Builds what the CLAP renders are compared against. Settings in VST 2 terms (a 0..1 position from
 * a frame on) become the plain values and event frames a CLAP host sends. A stereo test signal is
 * synthesised, and the VST 2 build renders it through the test host. Differences are reported bit
 * for bit. VstRender cuts its blocks so that every setting's frame starts one and applies each
 * setting just before that block. The explicit instantiations at the end supply the float and
 * double versions the header declares.
 */
#include "tests/clap/ClapRenderSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <sstream>

#include "core/ParameterTable.h"
#include "tests/vst2/PluginHost.h"

namespace clap_test {

constexpr double kPi = std::numbers::pi;

// The position is rounded to float, clamped to 0..1, scaled into Min..Max and rounded to float
// again. For example, position 0.5 on a -200..200 parameter gives 0.5 * 400 - 200 = 0.
double PlainValue(const TSetting& Setting) {
  const grimlift::TParameterInfo& info = grimlift::kParameters[static_cast<std::size_t>(Setting.Parameter)];
  const double x = std::clamp(static_cast<double>(static_cast<float>(Setting.Position)), 0.0, 1.0);
  return static_cast<float>(x * (static_cast<double>(info.Max) - info.Min) + info.Min);
}

std::vector<TParamChange> ClapChanges(const std::vector<TSetting>& Settings) {
  std::vector<TParamChange> changes;
  for (const TSetting& s : Settings) changes.push_back({s.Frame, static_cast<TId>(s.Parameter), PlainValue(s)});
  return changes;
}

std::vector<std::uint32_t> Frames(const std::vector<TSetting>& Settings) {
  std::vector<std::uint32_t> frames;
  for (const TSetting& s : Settings) frames.push_back(s.Frame);
  return frames;
}

TStereo<double> TestSignal(int SampleRate, double SilenceSeconds) {
  // The signal is a quarter-second phrase, then a half-second tail, then SilenceSeconds of zeros.
  const int phrase = SampleRate / 4;
  const int tail = SampleRate / 2;
  const auto silence = static_cast<int>(SampleRate * SilenceSeconds);
  TStereo<double> s(2);
  const double rate = SampleRate;
  for (int n = 0; n < phrase; ++n) {
    const double t = n / rate;
    // The envelope starts at 2, so the phrase goes past full scale.
    const double envelope = 2.0 * std::exp(-3.0 * t);
    s[0].push_back(static_cast<float>(envelope * (0.7 * std::sin(2 * kPi * 110.0 * t) + 0.3 * std::sin(2 * kPi * 659.3 * t))));
    s[1].push_back(static_cast<float>(envelope * (0.6 * std::sin(2 * kPi * 146.8 * t) + 0.4 * std::sin(2 * kPi * 1174.7 * t))));
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 3e38, -3e38};
  // The five odd values replace samples 1000, 1777, 2554, 3331 and 4108, alternating between
  // channels 0 and 1. They stay inside the phrase only while SampleRate / 4 exceeds 4108.
  for (std::size_t i = 0; i < std::size(odd); ++i) s[i % 2][1000 + 777 * i] = odd[i];
  for (int n = 0; n < tail; ++n) {
    // 0.5 * 2^(-160 n / tail): down to 2^-161, past the smallest subnormal float.
    const double envelope = 0.5 * std::exp2(-160.0 * n / tail);
    for (int ch = 0; ch < 2; ++ch) {
      s[static_cast<std::size_t>(ch)].push_back(static_cast<float>(envelope * std::sin(2 * kPi * (330.0 + 220.0 * ch) * n / rate)));
    }
  }
  for (auto& channel : s) channel.insert(channel.end(), static_cast<std::size_t>(silence), 0.0);
  return s;
}

template <typename T>
TStereo<T> AsSamples(const TStereo<double>& Signal) {
  TStereo<T> s(2);
  for (std::size_t c = 0; c < 2; ++c) s[c].assign(Signal[c].begin(), Signal[c].end());
  return s;
}

template <typename T>
TStereo<T> VstRender(const TStereo<T>& Input, double SampleRate, const std::vector<TSetting>& Settings,
                     std::uint32_t BlockSize) {
  using namespace vst2;
  plugin_test::TInstance vst;
  // The rate and block size are set before Open, and the mains are switched on before any process
  // call.
  vst.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(SampleRate));
  vst.Dispatch(effSetBlockSize, 0, BlockSize);
  vst.Open();
  vst.Dispatch(effMainsChanged, 0, 1);
  const auto total = static_cast<std::uint32_t>(Input[0].size());
  TStereo<T> output(2, std::vector<T>(total));
  std::size_t next = 0;
  std::uint32_t start = 0;
  for (std::uint32_t length : Blocks(total, BlockSize, Frames(Settings))) {
    // Settings must be in frame order. Because the blocks also end at every setting frame, each
    // setting applies exactly from its own frame.
    for (; next < Settings.size() && Settings[next].Frame <= start; ++next) {
      vst.Set(Settings[next].Parameter, static_cast<float>(Settings[next].Position));
    }
    // The casts are needed because the VST 2 process calls take non-const input pointers.
    T* in[2] = {const_cast<T*>(Input[0].data()) + start, const_cast<T*>(Input[1].data()) + start};
    T* out[2] = {output[0].data() + start, output[1].data() + start};
    AEffect* e = vst.Effect();
    if constexpr (sizeof(T) == sizeof(double)) {
      e->processDoubleReplacing(e, in, out, static_cast<std::int32_t>(length));
    } else {
      e->processReplacing(e, in, out, static_cast<std::int32_t>(length));
    }
    start += length;
  }
  return output;
}

template <typename T>
std::string Difference(const TStereo<T>& A, const TStereo<T>& B, bool ZeroSignsAlike) {
  // Only the channel count and the first channel's length are compared.
  if (A.size() != B.size() || A[0].size() != B[0].size()) return "different lengths";
  std::size_t differing = 0, channel = 0, frame = 0;
  for (std::size_t c = 0; c < A.size(); ++c) {
    for (std::size_t i = 0; i < A[c].size(); ++i) {
      // memcmp compares bits, so equal NaNs match and -0 differs from 0 unless ZeroSignsAlike is
      // set.
      const bool alike = std::memcmp(&A[c][i], &B[c][i], sizeof(T)) == 0 ||
                         (ZeroSignsAlike && A[c][i] == T(0) && B[c][i] == T(0));
      // Every difference is counted, but only the first one's position is kept.
      if (!alike && differing++ == 0) {
        channel = c;
        frame = i;
      }
    }
  }
  if (differing == 0) return "";
  std::ostringstream text;
  // Seventeen digits print any two different doubles differently.
  text.precision(17);
  text << differing << " samples differ, the first in channel " << channel << " at frame " << frame << ": "
       << A[channel][frame] << " vs " << B[channel][frame];
  return text.str();
}

template TStereo<float> AsSamples<float>(const TStereo<double>&);
template TStereo<double> AsSamples<double>(const TStereo<double>&);
template TStereo<float> VstRender(const TStereo<float>&, double, const std::vector<TSetting>&, std::uint32_t);
template TStereo<double> VstRender(const TStereo<double>&, double, const std::vector<TSetting>&, std::uint32_t);
template std::string Difference(const TStereo<float>&, const TStereo<float>&, bool);
template std::string Difference(const TStereo<double>&, const TStereo<double>&, bool);

}  // namespace clap_test
