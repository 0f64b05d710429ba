// TVstEditor: the pedal form inside the VST 2 binding.
#include "formats/vst2/VstEditor.h"

#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstModule.h"

namespace grimlift {

TVstEditor::TVstEditor(vst2binding::TVSTModule& Owner, TWndGUIServices Services)
    : FOwner(Owner),
      FForm(dynamic_cast<IParameterAccess*>(&Owner), std::move(Services), this) {}

void TVstEditor::Deliver(void (*Run)(void* Context), void* Context) {
  const vst2binding::TVstCallFrame frame(FOwner);
  Run(Context);
  // The frame's end may free this editor: nothing of it is touched after.
}

bool TVstEditor::Closed() const noexcept {
  return FOwner.EditorForm() != static_cast<const vst2binding::TCustomEditorForm*>(this);
}

vst2binding::TCustomEditorForm* CreateWndGUI(vst2binding::TVSTModule& Owner) { return new TVstEditor(Owner); }

}  // namespace grimlift
