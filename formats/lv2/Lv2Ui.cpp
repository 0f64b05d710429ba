// TLv2Ui: the form over LV2's port protocol.
#include "formats/lv2/Lv2Ui.h"

#include <cstring>

#include "formats/lv2/Lv2Ports.h"

namespace grimlift::lv2 {

TLv2Ui::TLv2Ui(LV2UI_Write_Function Write, LV2UI_Controller Controller, const LV2UI_Touch* Touch,
               TWndGUIServices Services)
    : FWrite(Write), FController(Controller), FTouch(Touch), FServices(std::move(Services)) {
  for (int p = 0; p < kParameterCount; ++p) FValues[static_cast<std::size_t>(p)] = kParameters[static_cast<std::size_t>(p)].Default;
  FForm = std::make_unique<TWndGUI>(static_cast<IParameterAccess*>(this), FServices);
}

TLv2Ui::~TLv2Ui() { FForm.reset(); }

void TLv2Ui::OpenIn(unsigned long Parent) {
  FForm->OpenInParent(reinterpret_cast<void*>(Parent));
  FOpen = true;
}

void TLv2Ui::Close() {
  // The form goes with its window; a new one takes the values when shown again.
  FForm.reset();
  FForm = std::make_unique<TWndGUI>(static_cast<IParameterAccess*>(this), FServices);
  FOpen = false;
}

void TLv2Ui::Idle() { FForm->Idle(); }

float TLv2Ui::ParameterValue(int Index) const {
  if (Index < 0 || Index >= kParameterCount) return 0.0f;
  return FValues[static_cast<std::size_t>(Index)];
}

bool TLv2Ui::Bypassed() const { return FValues[kParamBypass] > 0.5f; }

void TLv2Ui::BeginEdit(int Index) {
  if (FTouch != nullptr && Index >= 0 && Index < kParameterCount) FTouch->touch(FTouch->handle, ControlPort(Index), true);
}

void TLv2Ui::EndEdit(int Index) {
  if (FTouch != nullptr && Index >= 0 && Index < kParameterCount) FTouch->touch(FTouch->handle, ControlPort(Index), false);
}

void TLv2Ui::WriteParameter(int Index, float Value) {
  if (Index < 0 || Index >= kParameterCount) return;
  // The value the host has already (the form writes the stereo lever's
  // value back whenever it moves it to show a value, and it is shown before
  // the host's port events arrive): nothing to tell, and nothing stale
  // overwrites the host's setting.
  float& held = FValues[static_cast<std::size_t>(Index)];
  if (std::memcmp(&held, &Value, sizeof Value) == 0) return;
  held = Value;
  const float port = ParameterToPort(Index, Value);
  if (FWrite != nullptr) FWrite(FController, ControlPort(Index), sizeof port, 0, &port);
  // As the module's change handler does in the VST build.
  FForm->ParameterChanged(Index);
}

void TLv2Ui::PortEvent(std::uint32_t Port, std::uint32_t BufferSize, std::uint32_t Format, const void* Buffer) {
  if (Format != 0 || BufferSize != sizeof(float) || Buffer == nullptr) return;
  if (Port < kFirstControlPort || Port >= kPortCount) return;
  const int index = static_cast<int>(Port - kFirstControlPort);
  float port = 0.0f;
  std::memcpy(&port, Buffer, sizeof port);
  float value = 0.0f;
  if (!PortParameter(index, port, value)) return;
  FValues[static_cast<std::size_t>(index)] = value;
  FForm->ParameterChanged(index);
}

}  // namespace grimlift::lv2
