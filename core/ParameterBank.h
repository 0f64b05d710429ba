#pragma once
// TParameterBank: the parameters' values and the one way they change, for
// every plug-in format. It holds an atomic slot per parameter of the table,
// in the parameter's own units, and the sample rate, and runs the change
// handlers so that any thread may change a value without waiting:
//
//   1. A writer stores the new value into its slot and sets the parameter's
//      bit in the pending word (the sample rate has a bit of its own).
//   2. It then tries to take the busy flag without blocking. The thread that
//      holds it takes all pending bits at once (exchange with 0), runs the
//      handlers of those parameters with the values now in their slots, lets
//      go and looks at the pending bits again, so no change is lost.
//   3. A writer that finds the flag taken simply returns: the holder will
//      see its bit and apply its value before it lets go for good.
//
// So handlers never run concurrently, no writer ever waits (an audio thread
// may set values), and once every writer has returned, every handler has
// run with the last value stored. Only LockHandlers waits: a thread that is
// not the audio thread takes it to free what the handlers use, never while
// it runs a handler itself.
//
// The static rules are the ones every format's values pass through, read
// from the parameter table: a binding converts only between its host's
// representation and the parameters' own units.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/ParameterTable.h"

namespace grimlift {

class TParameterBank {
 public:
  // What the bank runs, one call at a time, on whichever thread is at work.
  // A handler that throws is contained: its value stays stored, and the
  // other pending changes still run.
  class IHandlers {
   public:
    virtual void ApplySampleRate(double SampleRate) = 0;
    // Value is the one stored; a handler that changes it changes the stored
    // value (an unchanged one is not written back, so a newer value stays).
    virtual void ApplyParameter(int Index, float& Value) = 0;

   protected:
    ~IHandlers() = default;
  };

  static constexpr double kDefaultSampleRate = 44100.0;

  // Every slot starts at its parameter's default; no handler has run yet.
  explicit TParameterBank(IHandlers& Handlers) noexcept;
  TParameterBank(const TParameterBank&) = delete;
  TParameterBank& operator=(const TParameterBank&) = delete;

  // --- values, in parameter units -------------------------------------------
  // The value stored (0 for an index outside the table).
  float Value(int Index) const noexcept;
  // Stores a value as it is, without its handler; outside the table, nothing.
  void Store(int Index, float Value) noexcept;
  // Stores a value as it is and has its handler run, here or by the thread
  // at work; outside the table, nothing.
  void Set(int Index, float Value) noexcept;

  double SampleRate() const noexcept { return FSampleRate.load(std::memory_order_acquire); }
  // Stores the rate and has the sample-rate handler run like a parameter's.
  void SetSampleRate(double SampleRate) noexcept;

  // --- the handlers -----------------------------------------------------------
  // Runs the pending changes unless another thread is at it (never waits).
  void RunPendingChanges() noexcept;
  // Waits until no handler runs and keeps them out; changes made meanwhile
  // stay pending. Never on the audio thread, never inside a handler.
  void LockHandlers() noexcept;
  // Lets the handlers run again and runs what arrived meanwhile.
  void UnlockHandlers() noexcept;

  // --- the rules every format's values pass through ---------------------------
  static constexpr bool Valid(int Index) noexcept { return Index >= 0 && Index < kParameterCount; }
  // A value in parameter units as a host or a port hands it in: NaN is
  // refused (false), anything else is clamped to the range, and a switch is
  // made whole by rounding half to even (0.5 gives 0), whatever the
  // rounding mode of the thread.
  static bool Constrain(int Index, float Value, float& Constrained) noexcept;
  // The host's normalised 0..1 to parameter units: clamped to 0..1, then
  // Min + x * (Max - Min) in double, a switch made whole as above. NaN
  // gives NaN (a binding refuses it before). A host that speaks float
  // (VST 2) and one that speaks double (VST 3) map the same float value to
  // the same units, bit for bit.
  static float FromNormalized(int Index, double Normalized) noexcept;
  // Parameter units to the host's normalised 0..1: (Value - Min) / (Max -
  // Min) in double, narrowed to float and clamped to 0..1. NaN gives NaN.
  static float ToNormalized(int Index, float Value) noexcept;
  // The same in double, for a host that speaks double: not narrowed, so
  // that units the editor sets come back from the host as they were.
  static double ToNormalizedDouble(int Index, double Value) noexcept;

 private:
  static constexpr std::uint32_t kSampleRatePending = 1u << 31;
  static_assert(kParameterCount < 31, "one pending bit per parameter, and the sample rate's");

  void RunHandlers(std::uint32_t Pending) noexcept;

  IHandlers& FHandlers;
  std::array<std::atomic<float>, kParameterCount> FValues;
  std::atomic<double> FSampleRate{kDefaultSampleRate};
  std::atomic<std::uint32_t> FPendingChanges{0};
  std::atomic_flag FHandlerBusy{};

  static_assert(std::atomic<float>::is_always_lock_free && std::atomic<double>::is_always_lock_free);
};

}  // namespace grimlift
