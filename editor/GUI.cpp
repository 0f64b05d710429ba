// TWndGUI: construction, the host's window and the hand-over of Update
// calls from other threads to the editor thread.
#include "editor/GUI.h"

#include <string_view>

#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstModule.h"

namespace grimlift {

namespace {

std::string AssertionText(const char* File, int Line) {
  std::string_view file = File;
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return "Assertion failure (" + std::string(file) + ", line " + std::to_string(Line) + ")";
}

}  // namespace

EAssertionFailed::EAssertionFailed(const char* File, int Line)
    : std::logic_error(AssertionText(File, Line)) {}

TWndGUI::TWndGUI(vsthost::TVSTModule& Owner, TWndGUIServices Services)
    : TWndGUI(&Owner, dynamic_cast<IParameterAccess*>(&Owner), std::move(Services)) {}

TWndGUI::TWndGUI(IParameterAccess* Access, TWndGUIServices Services)
    : TWndGUI(nullptr, Access, std::move(Services)) {}

TWndGUI::TWndGUI(vsthost::TVSTModule* Owner, IParameterAccess* Access, TWndGUIServices Services)
    : gui::TForm(kClientWidth, kClientHeight),
      FOwner(Owner),
      FAccess(Access),
      FServices(std::move(Services)),
      FEditorThread(std::this_thread::get_id()),
      FLayout(CreateLayout(*this)),
      GSPL(FLayout.GSPL),
      SliderPopupMenu(FLayout.SliderPopupMenu),
      Setto01(FLayout.Setto01),
      SwitchStereoMono(FLayout.SwitchStereoMono),
      ImgFront(FLayout.ImgFront),
      DialTone(FLayout.DialTone),
      DialOutput(FLayout.DialOutput),
      LblInputLevelCaption(FLayout.LblInputLevelCaption),
      SliderInput(FLayout.SliderInput),
      ButtonBypass(FLayout.ButtonBypass),
      LblByVelmo(FLayout.LblByVelmo),
      LEDOn(FLayout.LEDOn),
      LEDOff(FLayout.LEDOff) {
  BindEvents();
}

// The window goes before the controls it shows; a drag under way ends.
TWndGUI::~TWndGUI() {
  FShownWindow.store(nullptr);
  FWindow.reset();
  try {
    for (int index = 0; index < 5; ++index) {
      if ((FOpenGestures & (1u << index)) && FAccess) FAccess->EndEdit(index);
    }
  } catch (...) {
  }
}

void TWndGUI::OpenInParent(void* ParentWindow) {
  FShownWindow.store(nullptr);
  FWindow.reset();
  if (FServices.CreateWindow) FWindow = FServices.CreateWindow(*this, ParentWindow);
  if (FWindow) FWindow->SetDeliveryScope(this);
  FShownWindow.store(FWindow.get());
  // Shown: the controls take the module's parameters, then the whole
  // window is presented again.
  FormShow();
  Invalidate();
  if (FWindow) FWindow->Pump();
}

void TWndGUI::Idle() {
  if (!OnEditorThread()) return;
  ApplyPendingUpdates();
  if (FWindow) FWindow->Pump();
  EndFinishedGestures();
}

void TWndGUI::HideFromAnyThread() noexcept {
  if (window::TPlatformWindow* shown = FShownWindow.load()) shown->HideFromAnyThread();
}

bool TWndGUI::FreeableOnAnyThread() const noexcept {
  const window::TPlatformWindow* shown = FShownWindow.load();
  return shown == nullptr || shown->DestroyableOnAnyThread();
}

void TWndGUI::OrphanAtUnload() noexcept {
  if (window::TPlatformWindow* shown = FShownWindow.load()) shown->OrphanAtUnload();
}

void TWndGUI::Deliver(void (*Run)(void* Context), void* Context) {
  if (FOwner == nullptr) {
    Run(Context);
    return;
  }
  const vsthost::TVstCallFrame frame(*FOwner);
  Run(Context);
  // The frame's end may free this form: nothing of it is touched after.
}

bool TWndGUI::Closed() const noexcept {
  // Without a module (the LV2 UI) the form lives until its UI is cleaned up.
  return FOwner != nullptr && FOwner->EditorForm() != static_cast<const vsthost::TCustomEditorForm*>(this);
}

void TWndGUI::RequestUpdate(int Index, void (TWndGUI::*Update)()) {
  if (OnEditorThread()) {
    (this->*Update)();
  } else {
    FPendingUpdates.fetch_or(1u << Index);
  }
}

void TWndGUI::ApplyPendingUpdates() {
  const std::uint32_t pending = FPendingUpdates.exchange(0);
  if (pending & (1u << 0)) DoUpdateInput();
  if (pending & (1u << 1)) DoUpdateOutput();
  if (pending & (1u << 2)) DoUpdateLED();
  if (pending & (1u << 3)) DoUpdateTone();
  if (pending & (1u << 4)) DoUpdateStereoMono();
}

void TWndGUI::UpdateInput() { RequestUpdate(0, &TWndGUI::DoUpdateInput); }
void TWndGUI::UpdateOutput() { RequestUpdate(1, &TWndGUI::DoUpdateOutput); }
void TWndGUI::UpdateLED() {
  Access(__FILE__, __LINE__);  // the owner check holds on every thread
  RequestUpdate(2, &TWndGUI::DoUpdateLED);
}
void TWndGUI::UpdateTone() { RequestUpdate(3, &TWndGUI::DoUpdateTone); }
void TWndGUI::UpdateStereoMono() { RequestUpdate(4, &TWndGUI::DoUpdateStereoMono); }

vsthost::TCustomEditorForm* CreateWndGUI(vsthost::TVSTModule& Owner) { return new TWndGUI(Owner); }

}  // namespace grimlift
