#pragma once
// Root of the DSP objects: the assignment protocol, the change event with
// update nesting, the sample rate and the two sample-processor interfaces.
//
// DSP objects are not copyable; one object takes over another's settings
// through Assign. An object is used by one thread at a time: the owner
// serialises calls.
#include <cstdint>
#include <functional>

#include "dsp/Exception.h"

namespace dsp {

// Objects that can take over the settings of another object.
// Dest.Assign(Source) ends in Source.AssignTo(Dest); a class that does not
// know Dest raises EConvertError.
class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  virtual void Assign(const TPersistent& Source);

 protected:
  virtual void AssignTo(TPersistent& Dest) const;
  [[noreturn]] void AssignError(const TPersistent& Source) const;
};

class TNotifiablePersistent;
// The change event: receives the object that changed. May be empty (unset).
using TNotifyEvent = std::function<void(TNotifiablePersistent& Sender)>;

class TNotifiablePersistent : public TPersistent {
 public:
  // Reports a change to OnChange unless an update bracket is open.
  virtual void Changed();
  virtual void BeginUpdate();
  // Closes one bracket; reports nothing, also when the last one closes.
  // Throws EAssertionFailed without a matching BeginUpdate.
  virtual void EndUpdate();

  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
  std::int32_t UpdateCount() const noexcept { return FUpdateCount; }

 protected:
  void AssignTo(TPersistent& Dest) const override;

 private:
  std::int32_t FUpdateCount = 0;
  TNotifyEvent FOnChange;
};

class TDspPersistent : public TNotifiablePersistent {};

class TDspSampleRatePersistent : public TDspPersistent {
 public:
  double SampleRate() const noexcept { return FSampleRate; }
  // Rejects 0 and -0 with Exception (nothing changes), stores the magnitude
  // of anything else; the value already held is a no-op.
  void SetSampleRate(double Value);

 protected:
  virtual void SampleRateChanged();
  void AssignTo(TPersistent& Dest) const override;

 private:
  double FSampleRate = 44100.0;
};

class IDspProcessor32 {
 public:
  virtual void ProcessBlock32(float* Data, std::int32_t SampleCount) = 0;
  virtual float ProcessSample32(float Input) = 0;

 protected:
  ~IDspProcessor32() = default;
};

class IDspProcessor64 {
 public:
  virtual void ProcessBlock64(double* Data, std::int32_t SampleCount) = 0;
  virtual double ProcessSample64(double Input) = 0;

 protected:
  ~IDspProcessor64() = default;
};

}  // namespace dsp
