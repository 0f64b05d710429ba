#pragma once
// What the module needs of its editor form: one refresh per parameter. The
// change handlers call these while an editor form is open; they may be
// called on any thread that changes a parameter, so an implementation only
// records the new value and redraws on its own thread.
namespace grimlift {

class IProcessEditor {
 public:
  virtual ~IProcessEditor() = default;
  virtual void UpdateInput() = 0;
  virtual void UpdateOutput() = 0;
  virtual void UpdateLED() = 0;
  virtual void UpdateTone() = 0;
  virtual void UpdateStereoMono() = 0;
};

}  // namespace grimlift
