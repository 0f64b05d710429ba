// The parameter bank on one thread: the rules a value passes through on its
// way in (tables of cases at and beyond the ends, non-finite values, halves
// on the switches), and how its handlers run: at once, in a fixed order,
// written back when they change their value, contained when they throw,
// held back while locked, and a change made from inside a handler applied
// after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/ParameterBank.h"

namespace core_test {
namespace {

using grimlift::kParamBypass;
using grimlift::kParameterCount;
using grimlift::kParameters;
using grimlift::kParamInput;
using grimlift::kParamOutput;
using grimlift::kParamStereo;
using grimlift::kParamTone;
using grimlift::TParameterBank;

// Float-typed, so each table row holds exactly the float handed to Constrain, FromNormalized or
// ToNormalized; in a row's Out, kNaN means a NaN result is expected.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares bit patterns rather than using ==, so -0.0f is told apart from 0.0f. The Input row
// -0.0f must come back as -0.0f, which == could not check.
bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

struct TRuleCase {
  int Index;
  float In;
  float Out;  // NaN: NaN expected
};

TEST(ParameterRules, ConstrainClampsRefusesNaNAndMakesSwitchesWhole) {
  const TRuleCase cases[] = {
      {kParamInput, 0.0f, 0.0f},          {kParamInput, 200.0f, 200.0f},     {kParamInput, 200.5f, 200.0f},
      {kParamInput, -1e30f, -200.0f},     {kParamInput, kInf, 200.0f},       {kParamInput, -kInf, -200.0f},
      {kParamInput, 12.34f, 12.34f},      {kParamInput, -0.0f, -0.0f},       {kParamOutput, -100.0001f, -100.0f},
      {kParamTone, 15.5f, 15.0f},         {kParamTone, 7.5f, 7.5f},          {kParamTone, -15.000001f, -15.0f},
      {kParamBypass, 0.5f, 0.0f},         {kParamBypass, 0.49999997f, 0.0f}, {kParamBypass, 0.50000006f, 1.0f},
      {kParamBypass, 1.5f, 1.0f},         {kParamBypass, 1.0f, 1.0f},        {kParamBypass, 0.0f, 0.0f},
      {kParamBypass, -kInf, 0.0f},        {kParamBypass, kInf, 1.0f},        {kParamStereo, 0.5f, 0.0f},
      {kParamStereo, 0.75f, 1.0f},        {kParamStereo, -3.0f, 0.0f},       {kParamStereo, 1e-30f, 0.0f},
  };
  // Every row must be accepted. out starts at 123, so a call that skipped writing would fail the
  // bit comparison.
  for (const TRuleCase& c : cases) {
    float out = 123.0f;
    ASSERT_TRUE(TParameterBank::Constrain(c.Index, c.In, out)) << c.Index << " " << c.In;
    EXPECT_TRUE(SameBits(out, c.Out)) << "parameter " << c.Index << ": " << c.In << " gave " << out;
  }
  // NaN is the only value refused, for every parameter, and the refusal must not touch out.
  for (int index = 0; index < kParameterCount; ++index) {
    float out = 123.0f;
    EXPECT_FALSE(TParameterBank::Constrain(index, kNaN, out)) << index;
    EXPECT_EQ(out, 123.0f) << "a refused value leaves the result alone";
  }
  // Indices outside 0 to kParameterCount - 1 are refused, whatever the value.
  float out = 0.0f;
  EXPECT_FALSE(TParameterBank::Constrain(-1, 1.0f, out));
  EXPECT_FALSE(TParameterBank::Constrain(kParameterCount, 1.0f, out));
}

// FromNormalized maps 0..1 linearly onto Min..Max and clamps beyond the ends. Input gives 0.25 →
// -200 + 0.25 × 400 = -100, and Tone gives 0.25 → -15 + 0.25 × 30 = -7.5. NaN comes back as NaN
// rather than being refused, and switches round a half down as Constrain does.
TEST(ParameterRules, NormalisedValuesMapOntoTheRanges) {
  const TRuleCase fromNormalized[] = {
      {kParamInput, 0.0f, -200.0f},  {kParamInput, 1.0f, 200.0f},   {kParamInput, 0.5f, 0.0f},
      {kParamInput, 0.25f, -100.0f}, {kParamInput, 0.75f, 100.0f},  {kParamInput, -0.1f, -200.0f},
      {kParamInput, 1.5f, 200.0f},   {kParamInput, -kInf, -200.0f}, {kParamInput, kInf, 200.0f},
      {kParamInput, kNaN, kNaN},     {kParamOutput, 0.25f, -50.0f}, {kParamOutput, 0.0f, -100.0f},
      {kParamTone, 0.25f, -7.5f},    {kParamTone, 1.0f, 15.0f},     {kParamTone, 0.5f, 0.0f},
      {kParamBypass, 0.5f, 0.0f},    {kParamBypass, 0.49f, 0.0f},   {kParamBypass, 0.51f, 1.0f},
      {kParamBypass, 1.0f, 1.0f},    {kParamBypass, kInf, 1.0f},    {kParamBypass, kNaN, kNaN},
      {kParamStereo, 0.5f, 0.0f},    {kParamStereo, 0.5000001f, 1.0f},
  };
  for (const TRuleCase& c : fromNormalized) {
    const float out = TParameterBank::FromNormalized(c.Index, c.In);
    EXPECT_TRUE(std::isnan(c.Out) ? std::isnan(out) : SameBits(out, c.Out))
        << "parameter " << c.Index << ": normalised " << c.In << " gave " << out;
  }
  // ToNormalized is the inverse: Input 100 → (100 + 200) / 400 = 0.75. Out-of-range values clamp
  // to 0 or 1. A switch value is not rounded on the way out: Bypass 0.5 stays 0.5.
  const TRuleCase toNormalized[] = {
      {kParamInput, -200.0f, 0.0f}, {kParamInput, 200.0f, 1.0f}, {kParamInput, 0.0f, 0.5f},
      {kParamInput, 100.0f, 0.75f}, {kParamInput, 300.0f, 1.0f}, {kParamInput, -1e30f, 0.0f},
      {kParamInput, kInf, 1.0f},    {kParamInput, -kInf, 0.0f},  {kParamInput, kNaN, kNaN},
      {kParamOutput, -50.0f, 0.25f}, {kParamTone, -15.0f, 0.0f}, {kParamTone, 7.5f, 0.75f},
      {kParamBypass, 1.0f, 1.0f},   {kParamBypass, 0.5f, 0.5f},  {kParamStereo, 2.0f, 1.0f},
  };
  for (const TRuleCase& c : toNormalized) {
    const float out = TParameterBank::ToNormalized(c.Index, c.In);
    EXPECT_TRUE(std::isnan(c.Out) ? std::isnan(out) : SameBits(out, c.Out))
        << "parameter " << c.Index << ": " << c.In << " gave normalised " << out;
  }
  // An index out of range gives 0 in both directions, not NaN.
  EXPECT_EQ(TParameterBank::FromNormalized(kParameterCount, 0.5f), 0.0f);
  EXPECT_EQ(TParameterBank::ToNormalized(-1, 0.5f), 0.0f);
}

TEST(ParameterRules, AValueReadBackNormalisedAndWrittenAgainStaysPut) {
  // A host that reads a parameter and writes the same normalised value back
  // (an automation lane's playback) must not move it.
  for (int index = 0; index < kParameterCount; ++index) {
    // Each value starts from one FromNormalized gives, 4001 steps per parameter. The check
    // therefore asserts that ToNormalized followed by FromNormalized leaves every reachable value
    // bit for bit where it was.
    for (int step = 0; step <= 4000; ++step) {
      const float value = TParameterBank::FromNormalized(index, static_cast<float>(step) / 4000.0f);
      const float again = TParameterBank::FromNormalized(index, TParameterBank::ToNormalized(index, value));
      ASSERT_TRUE(SameBits(again, value)) << "parameter " << index << ", step " << step << ": " << value << " became "
                                          << again;
    }
  }
}

// The handlers as calls in order: index -1 is the sample rate.
struct TCall {
  int Index;
  double Value;
  // The defaulted comparison lets EXPECT_EQ compare whole call vectors. Value is a double, so
  // float parameter values widen exactly and the sample rate is held without rounding.
  bool operator==(const TCall&) const = default;
};

// Records each handler call in order. OnParameter lets a test throw from a handler or rewrite its
// value through the reference.
class TRecorder final : public TParameterBank::IHandlers {
 public:
  std::vector<TCall> Calls;
  std::function<void(int, float&)> OnParameter;

  void ApplySampleRate(double Rate) override { Calls.push_back({-1, Rate}); }
  void ApplyParameter(int Index, float& Value) override {
    // Recorded before OnParameter runs, so Calls keeps the value the bank passed in even when the
    // hook then changes it or throws.
    Calls.push_back({Index, Value});
    if (OnParameter) OnParameter(Index, Value);
  }
};

// handlers is declared before bank, so it is constructed first and is already alive when bank is
// given it.
class ParameterHandlers : public ::testing::Test {
 protected:
  TRecorder handlers;
  TParameterBank bank{handlers};
};

// Constructing the bank runs no handler: values start at each parameter's kParameters default and
// the rate at 44100.
TEST_F(ParameterHandlers, StartAtTheDefaultsWithoutRunning) {
  for (int index = 0; index < kParameterCount; ++index) {
    EXPECT_EQ(bank.Value(index), kParameters[static_cast<std::size_t>(index)].Default);
  }
  EXPECT_EQ(bank.SampleRate(), 44100.0);
  EXPECT_TRUE(handlers.Calls.empty());
}

// Set constrains the value and runs its handler before returning. Store writes the value as given:
// -300 stays, beyond Input's ±200.
TEST_F(ParameterHandlers, SetRunsTheHandlerAtOnceStoreDoesNot) {
  bank.Set(kParamTone, 7.0f);
  EXPECT_EQ(handlers.Calls, (std::vector<TCall>{{kParamTone, 7.0}}));
  EXPECT_EQ(bank.Value(kParamTone), 7.0f);
  bank.Store(kParamInput, -300.0f);  // stored as it is, no rule applied
  EXPECT_EQ(bank.Value(kParamInput), -300.0f);
  // Set and Store with an index out of range do nothing. Value reads 0 there, and Calls ends up
  // holding only the Tone call and the rate.
  bank.Set(kParameterCount, 1.0f);
  bank.Set(-1, 1.0f);
  bank.Store(kParameterCount, 1.0f);
  EXPECT_EQ(bank.Value(kParameterCount), 0.0f);
  bank.SetSampleRate(96000.0);
  EXPECT_EQ(handlers.Calls, (std::vector<TCall>{{kParamTone, 7.0}, {-1, 96000.0}}));
  EXPECT_EQ(bank.SampleRate(), 96000.0);
}

// While locked, Set and SetSampleRate only store. Unlocking runs each pending change once with its
// last value, the rate first and then parameters by index. Output's 6 runs before Stereo although
// Stereo was set first, and Output's 5 never runs.
TEST_F(ParameterHandlers, WhileLockedChangesWaitAndOnlyTheLastValueRunsInTheFixedOrder) {
  bank.LockHandlers();
  bank.Set(kParamStereo, 1.0f);
  bank.Set(kParamOutput, 5.0f);
  bank.Set(kParamOutput, 6.0f);
  bank.SetSampleRate(48000.0);
  // RunPendingChanges runs nothing while the lock is held.
  bank.RunPendingChanges();  // the lock holds them back
  EXPECT_TRUE(handlers.Calls.empty());
  bank.UnlockHandlers();
  EXPECT_EQ(handlers.Calls, (std::vector<TCall>{{-1, 48000.0}, {kParamOutput, 6.0}, {kParamStereo, 1.0}}));
  bank.UnlockHandlers();  // nothing pending: nothing runs again
  EXPECT_EQ(handlers.Calls.size(), 3u);
}

// Input's handler throws during UnlockHandlers. The exception does not escape, and the later Tone
// and Stereo handlers still run. Tone's handler turns 9 into 3; the bank stores 3, while Calls
// shows the 9 it passed in.
TEST_F(ParameterHandlers, AChangedValueIsWrittenBackAThrowIsContained) {
  handlers.OnParameter = [](int Index, float& Value) {
    if (Index == kParamInput) throw std::runtime_error("refused");
    if (Index == kParamTone) Value = 3.0f;
  };
  bank.LockHandlers();
  bank.Set(kParamInput, 50.0f);
  bank.Set(kParamTone, 9.0f);
  bank.Set(kParamStereo, 1.0f);
  bank.UnlockHandlers();
  EXPECT_EQ(handlers.Calls, (std::vector<TCall>{{kParamInput, 50.0}, {kParamTone, 9.0}, {kParamStereo, 1.0}}));
  EXPECT_EQ(bank.Value(kParamInput), 50.0f) << "a throwing handler's value stays stored";
  EXPECT_EQ(bank.Value(kParamTone), 3.0f) << "the handler's own value is written back";
  EXPECT_EQ(bank.Value(kParamStereo), 1.0f);
}

TEST_F(ParameterHandlers, AChangeFromInsideAHandlerRunsRightAfterIt) {
  // As when a handler's notice makes the host call back with another value.
  handlers.OnParameter = [this](int Index, float&) {
    if (Index == kParamBypass) {
      bank.Set(kParamInput, 20.0f);
      EXPECT_EQ(handlers.Calls.size(), 1u) << "not inside the running handler";
    }
  };
  bank.Set(kParamBypass, 1.0f);
  EXPECT_EQ(handlers.Calls, (std::vector<TCall>{{kParamBypass, 1.0}, {kParamInput, 20.0}}));
}

}  // namespace
}  // namespace core_test
