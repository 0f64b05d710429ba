#include "editor/EditorSnapshot.h"

#include "editor/GUI.h"
#include "toolkit/image/PngImage.h"
#include "core/GrimliftCore.h"

namespace grimlift {

namespace {

// Parameters that are their values and nothing more: a write is kept, and
// the bypass is the core's reading of its value.
class THeldParameters final : public IParameterAccess {
 public:
  explicit THeldParameters(const TEditorParameters& Values) : FValues(Values) {
    FCore.ApplyBypass(FValues[kParamBypass]);
  }
  float ParameterValue(int Index) const override {
    return Index >= 0 && Index < kParameterCount ? FValues[static_cast<std::size_t>(Index)] : 0.0f;
  }
  bool Bypassed() const override { return FCore.Bypass(); }
  void BeginEdit(int) override {}
  void WriteParameter(int Index, float Value) override {
    if (Index < 0 || Index >= kParameterCount) return;
    FValues[static_cast<std::size_t>(Index)] = Value;
    if (Index == kParamBypass) FCore.ApplyBypass(Value);
  }
  void EndEdit(int) override {}

 private:
  TEditorParameters FValues;
  TGrimliftCore FCore;  // never created: only its switch is used
};

}  // namespace

gui::TBitmap RenderEditor(IParameterAccess& Access) {
  // No window and no browser: the form only draws.
  TWndGUI form(&Access, TWndGUIServices{nullptr, nullptr});
  form.FormShow();
  gui::TBitmap picture(form.ClientWidth(), form.ClientHeight());
  form.Render(picture);
  return picture;
}

gui::TBitmap RenderEditor(const TEditorParameters& Values) {
  THeldParameters parameters(Values);
  return RenderEditor(parameters);
}

std::vector<unsigned char> RenderEditorPng(IParameterAccess& Access) {
  return image::EncodePng(RenderEditor(Access));
}

std::vector<unsigned char> RenderEditorPng(const TEditorParameters& Values) {
  return image::EncodePng(RenderEditor(Values));
}

}  // namespace grimlift
