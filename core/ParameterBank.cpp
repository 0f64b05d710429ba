/*
 * Keeps the parameter values in atomic slots and drains the pending word through the handlers, one
 * drainer at a time. Set and SetSampleRate store first, mark a bit, then call RunPendingChanges.
 * Whichever thread wins the busy flag runs RunHandlers over every bit it took. LockHandlers and
 * UnlockHandlers bracket outside work, and the unlock drains whatever piled up meanwhile. The
 * static conversions below touch no instance state.
 */
#include "core/ParameterBank.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "dsp/RoundHalfEven.h"

namespace grimlift {

namespace {

// No bounds check here: every caller tests Valid first.
const TParameterInfo& Info(int Index) noexcept { return kParameters[static_cast<std::size_t>(Index)]; }

// Ties to even, whatever rounding mode the thread is in.
float Whole(const TParameterInfo& Parameter, float Value) noexcept {
  return Parameter.Switch ? static_cast<float>(dsp::RoundHalfEvenF(Value)) : Value;
}

}  // namespace

TParameterBank::TParameterBank(IHandlers& Handlers) noexcept : FHandlers(Handlers) {
  for (int index = 0; index < kParameterCount; ++index) {
    FValues[static_cast<std::size_t>(index)].store(Info(index).Default, std::memory_order_relaxed);
  }
}

// --- values -------------------------------------------------------------------

float TParameterBank::Value(int Index) const noexcept {
  if (!Valid(Index)) return 0.0f;
  return FValues[static_cast<std::size_t>(Index)].load(std::memory_order_acquire);
}

void TParameterBank::Store(int Index, float Value) noexcept {
  if (Valid(Index)) FValues[static_cast<std::size_t>(Index)].store(Value, std::memory_order_release);
}

void TParameterBank::Set(int Index, float Value) noexcept {
  if (!Valid(Index)) return;
  Store(Index, Value);
  // Valid keeps Index below kParameterCount, which is under 31, so this bit never collides with
  // kSampleRatePending.
  FPendingChanges.fetch_or(1u << Index);
  RunPendingChanges();
}

void TParameterBank::SetSampleRate(double SampleRate) noexcept {
  FSampleRate.store(SampleRate, std::memory_order_release);
  FPendingChanges.fetch_or(kSampleRatePending);
  RunPendingChanges();
}

// --- the handlers -------------------------------------------------------------

void TParameterBank::RunPendingChanges() noexcept {
  // Sequentially consistent throughout: a writer's bit is either seen by the
  // holder's last look, or the writer finds the flag free and runs it itself.
  while (FPendingChanges.load() != 0) {
    if (FHandlerBusy.test_and_set()) return;  // the holder applies our change
    // Taking every bit in one exchange means a bit set after this point survives for the loop's
    // next look.
    RunHandlers(FPendingChanges.exchange(0));
    // The flag is cleared before the word is read again, so a writer whose test_and_set failed
    // just before still has its bit seen.
    FHandlerBusy.clear();
  }
}

void TParameterBank::RunHandlers(std::uint32_t Pending) noexcept {
  // The rate's handler runs before any parameter handler taken in the same batch.
  if (Pending & kSampleRatePending) {
    try {
      FHandlers.ApplySampleRate(SampleRate());
    } catch (...) {
      // contained: what the handler changes keeps what it had
    }
  }
  for (int index = 0; index < kParameterCount; ++index) {
    if ((Pending & (1u << index)) == 0) continue;
    const float stored = Value(index);
    float value = stored;
    try {
      FHandlers.ApplyParameter(index, value);
    } catch (...) {
      // The stored value stays as it was and is not written back.
      continue;
    }
    // Compares bit patterns, so a change from 0.0 to -0.0 is stored. Skipping unchanged values
    // keeps a newer value that another thread stored meanwhile.
    if (std::memcmp(&value, &stored, sizeof value) != 0) Store(index, value);
  }
}

// Spins with yield and has no time limit.
void TParameterBank::LockHandlers() noexcept {
  while (FHandlerBusy.test_and_set()) std::this_thread::yield();
}

void TParameterBank::UnlockHandlers() noexcept {
  FHandlerBusy.clear();
  RunPendingChanges();  // changes that arrived meanwhile
}

// --- the rules ------------------------------------------------------------------

bool TParameterBank::Constrain(int Index, float Value, float& Constrained) noexcept {
  if (!Valid(Index) || std::isnan(Value)) return false;
  const TParameterInfo& info = Info(Index);
  // Clamps first, then makes a switch whole: for a 0..1 switch, 1.7 clamps to 1, and 0.5 rounds to
  // 0.
  Constrained = Whole(info, Value < info.Min ? info.Min : (Value > info.Max ? info.Max : Value));
  return true;
}

float TParameterBank::FromNormalized(int Index, double Normalized) noexcept {
  if (!Valid(Index)) return 0.0f;
  const TParameterInfo& info = Info(Index);
  double x = Normalized;
  if (x < 0.0) {
    x = 0.0;
  } else if (x > 1.0) {
    x = 1.0;
  }
  const double min = info.Min;
  const double max = info.Max;
  // Computed in double and narrowed once: for a range of -20..20, x = 0.25 gives -10.
  return Whole(info, static_cast<float>(x * (max - min) + min));
}

float TParameterBank::ToNormalized(int Index, float Value) noexcept {
  if (!Valid(Index)) return 0.0f;
  const TParameterInfo& info = Info(Index);
  const double min = info.Min;
  const double max = info.Max;
  // A NaN fails both tests below and comes back as NaN.
  float n = static_cast<float>((static_cast<double>(Value) - min) / (max - min));
  if (n < 0.0f) {
    n = 0.0f;
  } else if (n > 1.0f) {
    n = 1.0f;
  }
  return n;
}

double TParameterBank::ToNormalizedDouble(int Index, double Value) noexcept {
  if (!Valid(Index)) return 0.0;
  const TParameterInfo& info = Info(Index);
  const double min = info.Min;
  const double max = info.Max;
  const double n = (Value - min) / (max - min);
  // A NaN fails both n > 0.0 and n <= 0.0, so it falls through to n.
  return n > 0.0 ? (n < 1.0 ? n : 1.0) : (n <= 0.0 ? 0.0 : n);  // NaN stays NaN
}

}  // namespace grimlift
