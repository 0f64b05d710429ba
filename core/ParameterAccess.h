#pragma once
// How an editor reaches the module's parameters, whatever carries them: the
// VST module in the same process, or an LV2 host's port protocol. Indices
// and values are the parameter table's (Bypass, not the LV2 port's
// inverse). A gesture on a control is written as BeginEdit, any number of
// WriteParameter calls and EndEdit; a single click may write without them.
// Changes from anywhere else reach the editor through its IProcessEditor.
#include "core/ProcessEditor.h"

namespace grimlift {

class IParameterAccess {
 public:
  virtual float ParameterValue(int Index) const = 0;
  // The switch the footswitch and the LED show, as the module applies it.
  virtual bool Bypassed() const = 0;
  virtual void BeginEdit(int Index) = 0;
  virtual void WriteParameter(int Index, float Value) = 0;
  virtual void EndEdit(int Index) = 0;

 protected:
  ~IParameterAccess() = default;
};

}  // namespace grimlift
