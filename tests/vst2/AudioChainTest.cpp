// The signal chain, bit for bit against the formulas evaluated in the test
// (ReferenceChain.h): stereo, mono, bypass, in-place, both precisions, the
// accumulating entry, sample-rate and parameter changes between blocks.
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "formats/common/DenormalGuard.h"
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include "tests/vst2/PluginHost.h"
#include "tests/vst2/ReferenceChain.h"

namespace plugin_test {
namespace {

using namespace vst2;

enum class TStepKind { SetHost, SampleRate, Block };
enum class TEntry { Replacing32, Replacing64, Accumulating };

struct TStep {
  TStepKind Kind;
  int Index = 0;        // SetHost: parameter
  float Value = 0.0f;   // SetHost: host value; SampleRate: rate
  int Frames = 0;       // Block
  TEntry Entry = TEntry::Replacing32;
  bool InPlace = false;
};

TStep Host(int Index, float Value) { return {TStepKind::SetHost, Index, Value}; }
TStep Rate(float Value) { return {TStepKind::SampleRate, 0, Value}; }
TStep Block(int Frames, TEntry Entry = TEntry::Replacing32, bool InPlace = false) {
  return {TStepKind::Block, 0, 0.0f, Frames, Entry, InPlace};
}

struct TScenario {
  const char* Name;
  std::vector<TStep> Steps;
};

// Drives the plug-in and the reference side by side and compares every block.
class TChainRunner {
 public:
  TChainRunner() : FRandom(1234) {
    FPlugin = std::make_unique<TInstance>();
    FPlugin->Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    FPlugin->Dispatch(effSetBlockSize, 0, 512);
    FPlugin->Open();
    FPlugin->Dispatch(effMainsChanged, 0, 1);
  }

  void Run(const TScenario& Scenario) {
    int blockNumber = 0;
    for (const TStep& step : Scenario.Steps) {
      switch (step.Kind) {
        case TStepKind::SetHost:
          FPlugin->Set(step.Index, step.Value);
          FReference.SetHost(step.Index, step.Value);
          break;
        case TStepKind::SampleRate:
          FPlugin->Dispatch(effSetSampleRate, 0, 0, nullptr, step.Value);
          // The plug-in refuses a rate of 0 and keeps the one it has.
          if (step.Value != 0.0f && std::isfinite(step.Value)) FReference.SetSampleRate(step.Value);
          break;
        case TStepKind::Block:
          if (step.Entry == TEntry::Replacing64) {
            RunBlock<double>(step, Scenario.Name, blockNumber++);
          } else {
            RunBlock<float>(step, Scenario.Name, blockNumber++);
          }
          break;
      }
    }
  }

 private:
  template <typename T>
  void RunBlock(const TStep& Step, const char* Name, int BlockNumber) {
    const int n = Step.Frames;
    std::vector<T> in0(n), in1(n), out0(n), out1(n), ref0(n), ref1(n);
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
      in0[i] = static_cast<T>(level(FRandom));
      in1[i] = static_cast<T>(level(FRandom) * 0.25);
      out0[i] = static_cast<T>(level(FRandom));  // what an accumulating call adds to
      out1[i] = static_cast<T>(level(FRandom));
    }
    const std::vector<T> before0 = out0, before1 = out1;
    {
      // The plug-in processes in flush-to-zero mode; so does the reference.
      const fpu::TDenormalGuard guard;
      FReference.Process(in0.data(), in1.data(), ref0.data(), ref1.data(), n);
    }
    if (Step.Entry == TEntry::Accumulating) {
      for (int i = 0; i < n; ++i) {
        ref0[i] = static_cast<T>(before0[i] + ref0[i]);
        ref1[i] = static_cast<T>(before1[i] + ref1[i]);
      }
    }
    T* ins[2] = {in0.data(), in1.data()};
    T* outs[2] = {out0.data(), out1.data()};
    if (Step.InPlace) {
      outs[0] = ins[0];
      outs[1] = ins[1];
    }
    AEffect* e = FPlugin->Effect();
    if constexpr (sizeof(T) == sizeof(double)) {
      e->processDoubleReplacing(e, ins, outs, n);
    } else if (Step.Entry == TEntry::Accumulating) {
      e->process(e, ins, outs, n);
    } else {
      e->processReplacing(e, ins, outs, n);
    }
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(std::memcmp(&outs[0][i], &ref0[i], sizeof(T)), 0)
          << Name << ", block " << BlockNumber << ", left sample " << i << ": " << outs[0][i] << " vs " << ref0[i];
      ASSERT_EQ(std::memcmp(&outs[1][i], &ref1[i], sizeof(T)), 0)
          << Name << ", block " << BlockNumber << ", right sample " << i << ": " << outs[1][i] << " vs " << ref1[i];
    }
  }

  std::unique_ptr<TInstance> FPlugin;
  TRefChain FReference;
  std::mt19937 FRandom;
};

const TEntry k32 = TEntry::Replacing32;
const TEntry k64 = TEntry::Replacing64;
const TEntry kAcc = TEntry::Accumulating;

class AudioChain : public ::testing::TestWithParam<TScenario> {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
  }
};

TEST_P(AudioChain, MatchesTheFormulasBitForBit) { TChainRunner().Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Scenarios, AudioChain,
    ::testing::Values(
        TScenario{"mono after creation", {Block(256), Block(300, k64)}},
        TScenario{"stereo", {Host(4, 1.0f), Block(512), Block(512, k64)}},
        TScenario{"mono after stereo", {Host(4, 1.0f), Block(400), Host(4, 0.0f), Block(400), Host(4, 1.0f), Block(200, k64)}},
        TScenario{"bypass on and off mid-stream",
                  {Host(4, 1.0f), Block(300), Host(2, 1.0f), Block(100), Block(100, k64), Host(4, 0.0f), Block(50),
                   Host(2, 0.0f), Block(300), Host(4, 1.0f), Block(300, k64)}},
        TScenario{"in place", {Block(128, k32, true), Host(4, 1.0f), Block(128, k64, true), Host(2, 1.0f), Block(64, k32, true)}},
        // Single frames, odd counts and the long blocks hosts export with
        // (the loop over spans of more than 1024 frames), mono and stereo.
        TScenario{"short and long blocks, mono",
                  {Host(3, 0.8f), Block(1), Block(7), Block(4096), Block(8192), Block(65536), Block(1, k64), Block(7, k64),
                   Block(4096, k64), Block(8192, k64), Block(65536, k64)}},
        TScenario{"short and long blocks, stereo",
                  {Host(4, 1.0f), Host(0, 0.9f), Block(1), Block(7), Block(4096), Block(8192), Block(65536),
                   Block(1, k64), Block(7, k64), Block(4096, k64), Block(8192, k64), Block(65536, k64)}},
        TScenario{"short and long blocks in place",
                  {Block(1, k32, true), Block(7, k64, true), Block(4096, k32, true), Block(8192, k64, true), Host(4, 1.0f),
                   Block(65536, k32, true), Block(65536, k64, true), Block(7, k32, true), Block(1, k64, true)}},
        TScenario{"hot input, boosted tone, quiet output",
                  {Host(0, 1.0f), Host(3, 1.0f), Host(1, 0.2f), Block(256), Host(4, 1.0f), Block(256, k64)}},
        TScenario{"parameter changes between blocks",
                  {Host(3, 0.1f), Block(64), Host(3, 0.9f), Host(0, 0.7f), Block(64, k64), Host(1, 0.95f), Host(0, 0.1f),
                   Block(64), Host(3, 0.5f), Host(3, 0.73f), Block(64), Host(0, 0.0f), Host(1, 0.0f), Block(64)}},
        TScenario{"sample-rate changes",
                  {Host(4, 1.0f), Host(3, 0.8f), Block(200), Rate(48000.0f), Block(200), Rate(96000.0f), Block(200, k64),
                   Rate(0.0f), Block(100), Rate(22050.0f), Block(100), Rate(44100.0f), Block(100)}},
        TScenario{"accumulating, longer than the scratch buffers",
                  {Block(100, kAcc), Host(4, 1.0f), Block(2500, kAcc), Host(2, 1.0f), Block(1100, kAcc), Host(2, 0.0f), Block(64)}}),
    [](const ::testing::TestParamInfo<TScenario>& Scenario) {
      std::string name = Scenario.param.Name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

class AudioProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
    plugin = std::make_unique<TInstance>();
    plugin->Open();
  }
  std::unique_ptr<TInstance> plugin;
};

TEST_F(AudioProperties, SilenceGivesExactZeros) {
  const float settings[][5] = {{0.5f, 0.5f, 0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.9f, 0.0f, 1.0f, 1.0f}};
  for (const auto& values : settings) {
    TInstance fresh;
    fresh.Open();
    for (int i = 0; i < 5; ++i) fresh.Set(i, values[i]);
    std::vector<float> in(1024, 0.0f), out0(1024, 1.0f), out1(1024, 1.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    fresh.Effect()->processReplacing(fresh.Effect(), ins, outs, 1024);
    for (int i = 0; i < 1024; ++i) {
      ASSERT_EQ(out0[i], 0.0f);
      ASSERT_EQ(out1[i], 0.0f);
    }
  }
}

TEST_F(AudioProperties, ClipBoundsHoldForAnyFiniteInput) {
  // With Tone at 0 the tone filter passes its input, so the output shows the
  // clipped level: never beyond 8/3 times the output gain (1.0), up to the
  // rounding of the tone filter and of the 32-bit output.
  const double bound = 8.0 / 3.0 * (1.0 + 1e-6);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<double> exponent(-10.0, 38.0);
  for (int round = 0; round < 20; ++round) {
    plugin->Set(0, unit(random));
    plugin->Set(4, unit(random));
    std::vector<float> in0(512), in1(512), out0(512), out1(512);
    for (int i = 0; i < 512; ++i) {
      const float sign = (random() & 1) ? 1.0f : -1.0f;
      in0[i] = sign * static_cast<float>(std::pow(10.0, exponent(random)));
      in1[i] = (i % 7 == 0) ? FLT_MAX : -in0[i];
    }
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    plugin->Effect()->processReplacing(plugin->Effect(), ins, outs, 512);
    for (int i = 0; i < 512; ++i) {
      ASSERT_TRUE(std::isfinite(out0[i]) && std::isfinite(out1[i]));
      ASSERT_LE(std::fabs(out0[i]), bound) << "round " << round << " sample " << i;
      ASSERT_LE(std::fabs(out1[i]), bound) << "round " << round << " sample " << i;
    }
  }
}

TEST_F(AudioProperties, BypassCopiesEveryChannelExactly) {
  plugin->Dispatch(effSetBypass, 0, 1);
  std::vector<double> in0(300), in1(300), out0(300), out1(300);
  for (int i = 0; i < 300; ++i) {
    in0[i] = std::sin(i * 0.37) * 3.0;
    in1[i] = std::cos(i * 0.11) * 1e-3;
  }
  double* ins[2] = {in0.data(), in1.data()};
  double* outs[2] = {out0.data(), out1.data()};
  plugin->Effect()->processDoubleReplacing(plugin->Effect(), ins, outs, 300);  // mono mode, too
  EXPECT_EQ(out0, in0);
  EXPECT_EQ(out1, in1);
}

TEST_F(AudioProperties, SubnormalsAreFlushedAndTheCallersModeIsKept) {
#if defined(__SSE__) || defined(__x86_64__)
  const unsigned callerMode = _mm_getcsr() & ~(1u << 15 | 1u << 6);  // FTZ and DAZ off
  _mm_setcsr(callerMode);
  std::vector<double> in(256, 1e-310), out0(256, 1.0), out1(256, 1.0);
  double* ins[2] = {in.data(), in.data()};
  double* outs[2] = {out0.data(), out1.data()};
  plugin->Effect()->processDoubleReplacing(plugin->Effect(), ins, outs, 256);
  EXPECT_EQ(_mm_getcsr(), callerMode);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(out0[i], 0.0) << i;  // a subnormal input counts as zero inside the chain
    ASSERT_EQ(out1[i], 0.0) << i;
  }
#else
  GTEST_SKIP() << "x86-64 only";
#endif
}

TEST_F(AudioProperties, EveryCallerModeGetsTheSameOutputAndKeepsItsMode) {
#if defined(__SSE__) || defined(__x86_64__)
  // Callers with part of the plug-in's mode, all of it (left alone), or all
  // of it but the rounding: the output is the same bits in each, subnormal
  // input counts as zero, and the caller's mode comes back.
  constexpr unsigned kFtz = 1u << 15, kDaz = 1u << 6, kRoundUp = 2u << 13, kFlags = 0x3Fu;
  const unsigned saved = _mm_getcsr();
  const unsigned plain = saved & ~(kFtz | kDaz | 3u << 13);
  std::vector<double> in(256), reference;
  // 2e-308 is subnormal, but not once gained: only denormals-are-zero makes
  // it count as zero.
  for (int i = 0; i < 256; ++i) in[i] = i < 64 ? 2e-308 : std::sin(i * 0.3) * 0.7;
  for (const unsigned mode : {plain, plain | kFtz, plain | kDaz, plain | kFtz | kDaz, plain | kFtz | kDaz | kRoundUp}) {
    plugin = std::make_unique<TInstance>();  // each mode from a fresh instance
    plugin->Open();
    plugin->Set(0, 1.0f);  // input gain up: 2e-308 then becomes a normal number
    std::vector<double> out0(256, 1.0), out1(256, 1.0);
    double* ins[2] = {in.data(), in.data()};
    double* outs[2] = {out0.data(), out1.data()};
    _mm_setcsr(mode);
    plugin->Effect()->processDoubleReplacing(plugin->Effect(), ins, outs, 256);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(after & ~kFlags, mode & ~kFlags) << std::hex << mode;
    if (reference.empty()) reference = out0;
    EXPECT_EQ(out0, reference) << std::hex << mode;
  }
#else
  GTEST_SKIP() << "x86-64 only";
#endif
}

#if defined(__SSE__) || defined(__x86_64__)
// The calling thread's whole floating-point mode: MXCSR and the x87 control word.
struct TFpMode {
  unsigned Csr;
  std::uint16_t X87;
  bool operator==(const TFpMode&) const = default;
};
TFpMode CurrentFpMode() {
  TFpMode mode{_mm_getcsr(), 0};
  __asm__ __volatile__("fnstcw %0" : "=m"(mode.X87));
  return mode;
}
void SetFpMode(const TFpMode& Mode) {
  _mm_setcsr(Mode.Csr);
  __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(Mode.X87));
}
#endif

// Hosts that unmask floating-point exceptions (0x1900 unmasks invalid
// operation, division by zero and overflow; 0 unmasks them all) call every
// entry with a NaN sample, the largest finite samples at full input gain
// and odd parameter values: nothing traps, the output is the same bits as
// in the default mode, and the caller gets its exact mode back.
TEST(FloatingPointModes, UnmaskedExceptionsNeverTrapAndTheCallersModeComesBack) {
#if defined(__SSE__) || defined(__x86_64__)
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  constexpr int kFrames = 64;
  std::vector<float> in32(kFrames), out32a(kFrames), out32b(kFrames);
  std::vector<double> in64(kFrames), out64a(kFrames), out64b(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    in32[i] = std::sin(i * 0.2f);
    in64[i] = i % 5 == 0 ? DBL_MAX : (i % 5 == 1 ? -DBL_MAX : std::sin(i * 0.3));
  }
  in32[3] = std::numeric_limits<float>::quiet_NaN();
  in32[9] = FLT_MAX;
  in32[10] = -std::numeric_limits<float>::infinity();
  float* ins32[2] = {in32.data(), in32.data()};
  float* outs32[2] = {out32a.data(), out32b.data()};
  double* ins64[2] = {in64.data(), in64.data()};
  double* outs64[2] = {out64a.data(), out64b.data()};

  const TFpMode saved = CurrentFpMode();
  std::vector<float> reference32;
  std::vector<double> reference64;
  const std::uint16_t x87Unmasked = static_cast<std::uint16_t>(saved.X87 & ~0x3Fu);
  // The default mode first (the reference), then the hostile ones in both rounding directions.
  for (const TFpMode mode : {saved, TFpMode{0x1900, saved.X87}, TFpMode{0x0000, x87Unmasked},
                             TFpMode{0x1900 | 2u << 13, static_cast<std::uint16_t>(x87Unmasked | 2u << 10)}}) {
    TInstance plugin;
    plugin.Open();
    vst2::AEffect* e = plugin.Effect();
    char text[64] = {};
    std::vector<TFpMode> after;
    SetFpMode(mode);
    e->setParameter(e, 0, 1.0f);  // Input +20 dB
    after.push_back(CurrentFpMode());
    e->setParameter(e, 3, std::numeric_limits<float>::infinity());
    after.push_back(CurrentFpMode());
    e->setParameter(e, 1, std::numeric_limits<float>::quiet_NaN());
    after.push_back(CurrentFpMode());
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::infinity());
    after.push_back(CurrentFpMode());
    e->dispatcher(e, effGetParamDisplay, 0, 0, text, 0.0f);
    after.push_back(CurrentFpMode());
    e->getParameter(e, 0);
    after.push_back(CurrentFpMode());
    e->processReplacing(e, ins32, outs32, kFrames);
    after.push_back(CurrentFpMode());
    e->process(e, ins32, outs32, kFrames);
    after.push_back(CurrentFpMode());
    e->processDoubleReplacing(e, ins64, outs64, kFrames);
    after.push_back(CurrentFpMode());
    SetFpMode(saved);
    if (mode == saved) {
      reference32 = out32a;
      reference64 = out64a;
      continue;
    }
    for (std::size_t call = 0; call < after.size(); ++call)
      EXPECT_EQ(after[call], mode) << "call " << call << ", mode " << std::hex << mode.Csr << " / " << mode.X87
                                   << ": " << after[call].Csr << " / " << after[call].X87;
    EXPECT_EQ(std::memcmp(out32a.data(), reference32.data(), sizeof(float) * kFrames), 0) << std::hex << mode.Csr;
    EXPECT_EQ(std::memcmp(out64a.data(), reference64.data(), sizeof(double) * kFrames), 0) << std::hex << mode.Csr;
  }
#else
  GTEST_SKIP() << "x86-64 only";
#endif
}

#if defined(__SSE__) || defined(__x86_64__)
// What the host's callback finds the thread's mode to be, for each call.
std::vector<std::pair<std::int32_t, TFpMode>> gModesInCallbacks;
std::intptr_t ModeRecordingHost(AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  gModesInCallbacks.emplace_back(Opcode, CurrentFpMode());
  return Opcode == audioMasterVersion ? 2400 : 0;
}
#endif

// The host's callbacks run in the host's own floating-point mode, status
// flags included, whatever mode the plug-in works in meanwhile: at
// creation (version, product string), for effMainsChanged (wants MIDI) and
// for automation the plug-in reports.
TEST(FloatingPointModes, HostCallbacksRunInTheHostsOwnMode) {
#if defined(__SSE__) || defined(__x86_64__)
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  const TFpMode saved = CurrentFpMode();
  const std::uint16_t x87Unmasked = static_cast<std::uint16_t>(saved.X87 & ~0x3Fu);
  // 0x5901: round up, invalid operation, division by zero and overflow
  // unmasked, the invalid-operation flag set.
  for (const TFpMode mode : {TFpMode{0x5901, saved.X87}, TFpMode{0x1900, x87Unmasked},
                             TFpMode{0x1f80 | 1u << 13, static_cast<std::uint16_t>(saved.X87 | 1u << 10)}}) {
    gModesInCallbacks.clear();
    char name[8] = "x";
    SetFpMode(mode);
    {
      TInstance plugin(&ModeRecordingHost);
      plugin.Dispatch(effMainsChanged, 0, 1);
      plugin.Dispatch(effString2Parameter, 0, 0, name);  // the value again, reported as automation
    }
    SetFpMode(saved);
    std::vector<std::int32_t> opcodes;
    for (const auto& [opcode, inside] : gModesInCallbacks) {
      opcodes.push_back(opcode);
      EXPECT_EQ(inside, mode) << "opcode " << opcode << ", host mode " << std::hex << mode.Csr << " / " << mode.X87
                              << ", in the callback " << inside.Csr << " / " << inside.X87;
    }
    EXPECT_EQ(opcodes, (std::vector<std::int32_t>{audioMasterVersion, audioMasterGetProductString,
                                                  audioMasterWantMidi, audioMasterAutomate}));
  }
#else
  GTEST_SKIP() << "x86-64 only";
#endif
}

TEST(ReferenceFigures, GainsAndToneSettings) {
  // Guards the test's own formulas with the figures the booster is known for.
  EXPECT_EQ(RefLevelGain(200.0f), 9.999999999999998);
  EXPECT_EQ(RefLevelGain(0.0f), 1.0);
  EXPECT_EQ(RefLevelGain(100.0f), 3.162277660168379);
  EXPECT_EQ(RefLevelGain(-100.0f), 0.316227766016838);
  EXPECT_EQ(RefToneGain(7.0f), 5.3293333333333335);
  EXPECT_EQ(RefToneBandWidth(7.0f), 3.646666666666667);
  EXPECT_EQ(RefToneGain(-7.0f), -6.23);
  EXPECT_EQ(RefToneBandWidth(-7.0f), 3.5533333333333332);
  const TRefCoefficients hp = RefHighPass(44100.0, 450.0, 2.0);
  EXPECT_NEAR(hp.b0, 0.953161673743, 1e-12);
  EXPECT_NEAR(hp.a1, -1.90436296069, 1e-11);
  EXPECT_NEAR(hp.a2, 0.908283734283, 1e-12);
  const TRefCoefficients peak = RefPeak(44100.0, 1700.0, 11.42, 3.7);
  EXPECT_NEAR(peak.b0, 1.46818331264, 1e-11);
  EXPECT_NEAR(peak.b2, 0.188059295426, 1e-12);
  EXPECT_NEAR(peak.a2, 0.656242608063, 1e-12);
}

}  // namespace
}  // namespace plugin_test
