#pragma once
// The pedal editor as the VST 2 binding hosts it: an editor form of the
// module (vst2binding::TCustomEditorForm) that owns a TWndGUI on the module's
// parameters. The module tells it of every change (IParameterListener),
// and it hands that on to the form. Its window's own deliveries of events
// run as calls into the module (TVstCallFrame), so that a host closing the
// editor or the module from inside a callback an event caused only
// detaches them; they are freed as the delivery ends.
#include "editor/GUI.h"
#include "formats/vst2/EditorForm.h"
#include "toolkit/window/PlatformWindow.h"
#include "core/ParameterAccess.h"

namespace grimlift {

class TVstEditor final : public vst2binding::TCustomEditorForm,
                         public IParameterListener,
                         private window::TDeliveryScope {
 public:
  // The form reaches its parameters through Owner, which must be the
  // plug-in's module (an IParameterAccess); for any other module it is a
  // form without parameters, whose checks raise EAssertionFailed.
  explicit TVstEditor(vst2binding::TVSTModule& Owner, TWndGUIServices Services = {});

  TWndGUI& Form() noexcept { return FForm; }

  // --- vst2binding::TCustomEditorForm -----------------------------------------
  int ClientWidth() const override { return FForm.ClientWidth(); }
  int ClientHeight() const override { return FForm.ClientHeight(); }
  void OpenInParent(void* ParentWindow) override { FForm.OpenInParent(ParentWindow); }
  void Idle() override { FForm.Idle(); }
  void HideFromAnyThread() noexcept override { FForm.HideFromAnyThread(); }
  bool FreeableOnAnyThread() const noexcept override { return FForm.FreeableOnAnyThread(); }
  void OrphanAtUnload() noexcept override { FForm.OrphanAtUnload(); }

  // --- IParameterListener (any thread) -------------------------------------
  void ParameterChanged(int Index) override { FForm.ParameterChanged(Index); }

 private:
  // --- window::TDeliveryScope ---------------------------------------------
  void Deliver(void (*Run)(void* Context), void* Context) override;
  // The host closed the editor (or the module): this is no longer the
  // module's editor and waits to be freed.
  bool Closed() const noexcept override;

  vst2binding::TVSTModule& FOwner;
  TWndGUI FForm;
};

// The editor class the module creates its editor from (a
// vst2binding::TEditorFormClass).
vst2binding::TCustomEditorForm* CreateWndGUI(vst2binding::TVSTModule& Owner);

}  // namespace grimlift
