#include "editor/EditorSnapshot.h"

#include "editor/GUI.h"
#include "toolkit/image/PngImage.h"
#include "formats/vst2/Process.h"

namespace grimlift {

gui::TBitmap RenderEditor(vsthost::TVSTModule& Module) {
  // No window and no browser: the form only draws.
  TWndGUI form(Module, TWndGUIServices{nullptr, nullptr});
  form.FormShow();
  gui::TBitmap picture(form.ClientWidth(), form.ClientHeight());
  form.Render(picture);
  return picture;
}

gui::TBitmap RenderEditor(const TEditorParameters& Values) {
  TProcessModule module;
  module.Create();
  for (int index = 0; index < static_cast<int>(Values.size()); ++index)
    module.SetParameter(index, Values[static_cast<std::size_t>(index)]);
  return RenderEditor(module);
}

std::vector<unsigned char> RenderEditorPng(vsthost::TVSTModule& Module) {
  return image::EncodePng(RenderEditor(Module));
}

std::vector<unsigned char> RenderEditorPng(const TEditorParameters& Values) {
  return image::EncodePng(RenderEditor(Values));
}

}  // namespace grimlift
