#pragma once
// How an editor reaches the module's parameters, whatever carries them: a
// format's module in the same process, or a host's port protocol (LV2).
// Indices and values are the parameter table's (Bypass, not the LV2 port's
// inverse). A gesture on a control is written as BeginEdit, any number of
// WriteParameter calls and EndEdit; a single click may write without them.
// Changes reach the editor through its IParameterListener.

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

// What an editor is told of each change of a parameter once it is applied,
// wherever it came from (the host, automation, the editor's own writes).
// It may be told on any thread that changes a parameter, so an
// implementation only records the change and redraws on its own thread.
class IParameterListener {
 public:
  virtual void ParameterChanged(int Index) = 0;

 protected:
  ~IParameterListener() = default;
};

}  // namespace grimlift
