#pragma once
// TLv2Ui: the pedal editor as an LV2 UI. It is the form's IParameterAccess
// over LV2's port protocol: a control the user moves is written to the
// host with write_function (inside ui:touch begin and end where the host
// offers it), and the host's port events move the controls. It keeps the
// last value of each parameter it has heard or written, so it works when
// the host runs it in another process than the plug-in.
#include <lv2/ui/ui.h>

#include <array>
#include <memory>

#include "editor/GUI.h"
#include "core/ParameterAccess.h"
#include "core/ParameterTable.h"

namespace grimlift::lv2 {

class TLv2Ui final : public IParameterAccess {
 public:
  // Parent: the host's window (ui:parent) or 0 for none yet; Services as for TWndGUI.
  TLv2Ui(LV2UI_Write_Function Write, LV2UI_Controller Controller, const LV2UI_Touch* Touch,
         TWndGUIServices Services = {});
  ~TLv2Ui();
  TLv2Ui(const TLv2Ui&) = delete;
  TLv2Ui& operator=(const TLv2Ui&) = delete;

  // Shows the form in Parent (an X11 window id); the form's own window.
  void OpenIn(unsigned long Parent);
  void Close();
  bool IsOpen() const { return FOpen; }
  // A host's port event (the port protocol's float values).
  void PortEvent(std::uint32_t Port, std::uint32_t BufferSize, std::uint32_t Format, const void* Buffer);
  void Idle();
  TWndGUI& Form() { return *FForm; }

  // --- IParameterAccess ---------------------------------------------------
  float ParameterValue(int Index) const override;
  bool Bypassed() const override;
  void BeginEdit(int Index) override;
  void WriteParameter(int Index, float Value) override;
  void EndEdit(int Index) override;

 private:
  LV2UI_Write_Function FWrite;
  LV2UI_Controller FController;
  const LV2UI_Touch* FTouch;
  TWndGUIServices FServices;
  std::array<float, kParameterCount> FValues{};
  std::unique_ptr<TWndGUI> FForm;
  bool FOpen = false;
};

}  // namespace grimlift::lv2
