// TWndGUI: construction, the host's window and the hand-over of Update
// calls from other threads to the editor thread.
#include "editor/GUI.h"

#include <string_view>

namespace grimlift {

namespace {

// Where a form's window delivers its own events unless the form's owner
// gives a scope of its own: straight to the form.
class TDirectDelivery final : public window::TDeliveryScope {
 public:
  // Runs the event at once on the calling thread, with nothing queued and no lock.
  void Deliver(void (*Run)(void* Context), void* Context) override { Run(Context); }
};
// A single instance serves every form given no scope; it holds no state.
constinit TDirectDelivery gDirectDelivery;

std::string AssertionText(const char* File, int Line) {
  std::string_view file = File;
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return "Assertion failure (" + std::string(file) + ", line " + std::to_string(Line) + ")";
}

}  // namespace

EAssertionFailed::EAssertionFailed(const char* File, int Line)
    : std::logic_error(AssertionText(File, Line)) {}

// Members start in declaration order: FLayout comes before the public control references, so each
// reference binds to a control that already exists.
TWndGUI::TWndGUI(IParameterAccess* Access, TWndGUIServices Services, window::TDeliveryScope* DeliveryScope)
    : gui::TForm(kClientWidth, kClientHeight),
      FAccess(Access),
      FServices(std::move(Services)),
      FDeliveryScope(DeliveryScope != nullptr ? DeliveryScope : &gDirectDelivery),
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
  // Bound last, once every control reference is set.
  BindEvents();
}

// The window goes before the controls it shows; a drag under way ends.
TWndGUI::~TWndGUI() {
  // The shared pointer is cleared before the window dies, so another thread's hide or orphan call
  // no longer reaches it. Every gesture still open is then ended, and any exception is swallowed
  // inside the destructor.
  FShownWindow.store(nullptr);
  FWindow.reset();
  try {
    for (int index = 0; index < kParameterCount; ++index) {
      if ((FOpenGestures & (1u << index)) && FAccess) FAccess->EndEdit(index);
    }
  } catch (...) {
  }
}

// Reopening drops an earlier window first. With no CreateWindow, or a null result, the form still
// shows and FShownWindow stays null.
void TWndGUI::OpenInParent(void* ParentWindow) {
  FShownWindow.store(nullptr);
  FWindow.reset();
  if (FServices.CreateWindow) FWindow = FServices.CreateWindow(*this, ParentWindow);
  if (FWindow) FWindow->SetDeliveryScope(FDeliveryScope);
  FShownWindow.store(FWindow.get());
  // Shown: the controls take the module's parameters, then the whole
  // window is presented again.
  FormShow();
  Invalidate();
  if (FWindow) FWindow->Pump();
}

// Gathering comes first, so marks it sets are applied in this same pass before the pump; gestures
// end last.
void TWndGUI::Idle() {
  if (!OnEditorThread()) return;
  if (OnGatherChanges) OnGatherChanges();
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

// Marks from other threads merge: two Tone changes before an Idle give one DoUpdateTone.
void TWndGUI::RequestUpdate(int Index, void (TWndGUI::*Update)()) {
  if (OnEditorThread()) {
    (this->*Update)();
  } else {
    FPendingUpdates.fetch_or(1u << Index);
  }
}

// The exchange takes and clears the marks in one step, so a mark set during the updates waits for
// the next Idle; updates run in table order, whatever the marking order.
void TWndGUI::ApplyPendingUpdates() {
  const std::uint32_t pending = FPendingUpdates.exchange(0);
  if (pending & (1u << kParamInput)) DoUpdateInput();
  if (pending & (1u << kParamOutput)) DoUpdateOutput();
  if (pending & (1u << kParamBypass)) DoUpdateLED();
  if (pending & (1u << kParamTone)) DoUpdateTone();
  if (pending & (1u << kParamStereo)) DoUpdateStereoMono();
}

void TWndGUI::ParameterChanged(int Index) {
  switch (Index) {
    case kParamInput: UpdateInput(); break;
    case kParamOutput: UpdateOutput(); break;
    case kParamBypass: UpdateLED(); break;
    case kParamTone: UpdateTone(); break;
    case kParamStereo: UpdateStereoMono(); break;
    default: break;
  }
}

void TWndGUI::UpdateInput() { RequestUpdate(kParamInput, &TWndGUI::DoUpdateInput); }
void TWndGUI::UpdateOutput() { RequestUpdate(kParamOutput, &TWndGUI::DoUpdateOutput); }
void TWndGUI::UpdateLED() {
  // Without access this raises EAssertionFailed on any thread, before anything is marked.
  Access(__FILE__, __LINE__);  // the owner check holds on every thread
  RequestUpdate(kParamBypass, &TWndGUI::DoUpdateLED);
}
void TWndGUI::UpdateTone() { RequestUpdate(kParamTone, &TWndGUI::DoUpdateTone); }
void TWndGUI::UpdateStereoMono() { RequestUpdate(kParamStereo, &TWndGUI::DoUpdateStereoMono); }

}  // namespace grimlift
