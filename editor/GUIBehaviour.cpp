// TWndGUI's behaviour: the Update methods that carry a parameter to its
// control, the control handlers that carry a control to its parameter, and
// the form's own gestures (input level to 0, all parameters to 0, the
// vendor's web page). A change makes one pass, control - parameter -
// control, and stops: the module stores the very float it is given and the
// controls hold floats, so the second comparison finds them equal.
#include <cmath>

#include "editor/GUI.h"
#include "editor/InputLevelCaption.h"
#include "dsp/RoundHalfEven.h"
#include "core/Identity.h"
#include "core/ParameterTable.h"

namespace grimlift {

namespace {

// Compared as doubles; a NaN on either side counts as different.
bool Differs(double a, double b) { return !(a == b); }

// While alive, the change handler of parameter Index compares with Value
// (the value its Update method read), not with the parameter itself.
class TSeenScope {
 public:
  TSeenScope(std::optional<float>& Slot, float Value) : FSlot(Slot), FSaved(Slot) { FSlot = Value; }
  ~TSeenScope() { FSlot = FSaved; }
  TSeenScope(const TSeenScope&) = delete;
  TSeenScope& operator=(const TSeenScope&) = delete;

 private:
  std::optional<float>& FSlot;
  std::optional<float> FSaved;
};

}  // namespace

const char* TWndGUI::VendorURL() { return identity::kVendorUrl; }

IParameterAccess& TWndGUI::Access(const char* File, int Line) const {
  if (FAccess == nullptr) throw EAssertionFailed(File, Line);
  return *FAccess;
}

float TWndGUI::ReadParameter(int Index) const {
  return FAccess != nullptr ? FAccess->ParameterValue(Index) : 0.0f;
}

void TWndGUI::WriteParameter(IParameterAccess& To, int Index, float Value) {
  const std::uint32_t bit = 1u << Index;
  if (CaptureControl() == nullptr) {
    To.BeginEdit(Index);
    To.WriteParameter(Index, Value);
    To.EndEdit(Index);
    return;
  }
  if ((FOpenGestures & bit) == 0) {
    FOpenGestures |= bit;
    To.BeginEdit(Index);
  }
  To.WriteParameter(Index, Value);
}

void TWndGUI::EndFinishedGestures() {
  if (FOpenGestures == 0 || CaptureControl() != nullptr || FAccess == nullptr) return;
  const std::uint32_t open = FOpenGestures;
  FOpenGestures = 0;
  for (int index = 0; index < kParameterCount; ++index) {
    if (open & (1u << index)) FAccess->EndEdit(index);
  }
}

float TWndGUI::ParameterSeen(int Index) const {
  const auto& seen = FSeen[static_cast<std::size_t>(Index)];
  return seen ? *seen : ReadParameter(Index);
}

bool TWndGUI::ParameterChangedSinceSeen(int Index) const {
  const auto& seen = FSeen[static_cast<std::size_t>(Index)];
  return seen && Differs(*seen, ReadParameter(Index));
}

// --- showing ------------------------------------------------------------------

void TWndGUI::FormShow() {
  UpdateInput();
  UpdateOutput();
  UpdateLED();
  UpdateTone();
  UpdateStereoMono();
}

// --- parameter to control -------------------------------------------------------

void TWndGUI::DoUpdateInput() {
  const float value = ReadParameter(kParamInput);
  if (Differs(SliderInput.Value(), value)) {
    const TSeenScope seen(FSeen[kParamInput], value);
    SliderInput.SetValue(value);
  }
  LblInputLevelCaption.SetCaption(InputLevelCaption(SliderInput.Value()));
}

void TWndGUI::DoUpdateOutput() {
  const float value = ReadParameter(kParamOutput);
  if (Differs(DialOutput.Value(), value)) {
    const TSeenScope seen(FSeen[kParamOutput], value);
    DialOutput.SetValue(value);
  }
}

void TWndGUI::DoUpdateLED() {
  if (Access(__FILE__, __LINE__).Bypassed()) {
    LEDOn.SetVisible(false);
    LEDOff.SetVisible(true);
  } else {
    LEDOff.SetVisible(false);
    LEDOn.SetVisible(true);
  }
}

void TWndGUI::DoUpdateTone() {
  const float value = ReadParameter(kParamTone);
  if (Differs(DialTone.Value(), value)) {
    const TSeenScope seen(FSeen[kParamTone], value);
    DialTone.SetValue(value);
  }
}

void TWndGUI::DoUpdateStereoMono() {
  const float value = ReadParameter(kParamStereo);
  // Nearest whole number, an exact half to the even one (0.5 gives 0).
  const double r = dsp::RoundHalfEvenF(static_cast<double>(value));
  // Lever up (frame 0) is stereo, lever down (frame 1) mono: a lever whose
  // frame equals r shows the wrong position.
  if (SwitchStereoMono.GlyphIndex() == r) {
    const TSeenScope seen(FSeen[kParamStereo], value);
    SwitchStereoMono.SetGlyphIndex(static_cast<int>(std::fabs(r - 1.0)));
  }
}

// --- control to parameter --------------------------------------------------------

void TWndGUI::SliderInputChange(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  if (Differs(ParameterSeen(kParamInput), SliderInput.Value())) {
    WriteParameter(access, kParamInput, SliderInput.Value());
  }
}

void TWndGUI::DialOutputChange(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  if (Differs(ParameterSeen(kParamOutput), DialOutput.Value())) {
    WriteParameter(access, kParamOutput, DialOutput.Value());
  }
}

void TWndGUI::DialToneChange(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  if (Differs(ParameterSeen(kParamTone), DialTone.Value())) {
    WriteParameter(access, kParamTone, DialTone.Value());
  }
}

void TWndGUI::ButtonBypassClick(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  // Every click writes: the opposite of the current state.
  WriteParameter(access, kParamBypass, access.Bypassed() ? 0.0f : 1.0f);
}

void TWndGUI::SwitchStereoMonoChange(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  // Writes on every change, without comparing, unless an Update moved the
  // lever and another thread has changed Stereo since (its own Update follows).
  if (ParameterChangedSinceSeen(kParamStereo)) return;
  WriteParameter(access, kParamStereo, SwitchStereoMono.GlyphIndex() == 1 ? 0.0f : 1.0f);
}

// --- the form's own gestures -------------------------------------------------------

void TWndGUI::Setto01Click(gui::TMenuItem&) {
  // A slider already at its default raises no change and writes nothing.
  SliderInput.SetValue(kParameters[kParamInput].Default);
}

void TWndGUI::LblByVelmoClick(gui::TControl&) { OpenURL(); }

void TWndGUI::OpenURL() {
  // The outcome is not examined: a page that cannot be opened is not reported.
  try {
    if (FServices.OpenURL) FServices.OpenURL(VendorURL());
  } catch (...) {
  }
}

void TWndGUI::ImgFrontClick(gui::TControl&) {
  IParameterAccess& access = Access(__FILE__, __LINE__);
  // Ctrl as it was held at the click (the latest mouse event): every
  // parameter to its default, in the table's order.
  if (!ShiftState().Ctrl) return;
  for (int index = 0; index < kParameterCount; ++index)
    WriteParameter(access, index, kParameters[static_cast<std::size_t>(index)].Default);
}

}  // namespace grimlift
