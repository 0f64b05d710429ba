/*
 * Implements assignment, change notification with update brackets, and sample-rate storage for DSP
 * objects. Assign calls the source's AssignTo. Each AssignTo override here copies its own fields
 * when the destination is of its kind. TNotifiablePersistent falls back to the root AssignTo only
 * for other kinds, and the root raises the conversion error. A new sample rate runs the
 * SampleRateChanged hook, which by default reports through Changed.
 */
#include "dsp/DAV_Classes.h"

#include <cmath>
#include <string>
#include <typeinfo>

namespace dsp {

void TPersistent::Assign(const TPersistent& Source) { Source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& Dest) const { Dest.AssignError(*this); }

void TPersistent::AssignError(const TPersistent& Source) const {
  throw EConvertError(std::string("Cannot assign a ") + typeid(Source).name() + " to a " +
                      typeid(*this).name());
}

void TNotifiablePersistent::Changed() {
  if (FUpdateCount == 0 && FOnChange) FOnChange(*this);
}

void TNotifiablePersistent::BeginUpdate() { ++FUpdateCount; }

void TNotifiablePersistent::EndUpdate() {
  if (FUpdateCount <= 0) throw EAssertionFailed("Unpaired TThreadPersistent.EndUpdate");
  --FUpdateCount;
}

void TNotifiablePersistent::AssignTo(TPersistent& Dest) const {
  if (auto* dest = dynamic_cast<TNotifiablePersistent*>(&Dest)) {
    dest->FUpdateCount = FUpdateCount;
    dest->FOnChange = FOnChange;
  } else {
    TPersistent::AssignTo(Dest);
  }
}

void TDspSampleRatePersistent::SetSampleRate(double Value) {
  if (Value == 0.0) throw Exception("A sample rate of 0 Hz is not allowed");
  // The magnitude is compared with the stored rate, so -48000 while 48000 is held is a no-op.
  Value = std::fabs(Value);
  if (Value == FSampleRate) return;
  FSampleRate = Value;
  SampleRateChanged();
}

void TDspSampleRatePersistent::SampleRateChanged() { Changed(); }

void TDspSampleRatePersistent::AssignTo(TPersistent& Dest) const {
  if (auto* dest = dynamic_cast<TDspSampleRatePersistent*>(&Dest)) dest->FSampleRate = FSampleRate;
  TNotifiablePersistent::AssignTo(Dest);
}

}  // namespace dsp
