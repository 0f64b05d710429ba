// TPlugView: the pedal editor in the host's window.
#include "formats/vst3/PlugView.h"

#include <cstring>

#include "formats/vst3/Controller.h"

namespace grimlift::vst3 {

namespace {

#if defined(_WIN32)
// Windows builds accept only a window handle as the parent.
constexpr FIDString kPlatformType = kPlatformTypeHWND;
#else
// Other builds accept only an X11 embed window id as the parent.
constexpr FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace

// The controller reference taken here is given back as the destructor's last step, after the form
// that writes through the controller is gone.
TPlugView::TPlugView(TController& Controller) noexcept : FController(Controller) { FController.addRef(); }

TPlugView::~TPlugView() {
  // A view released while attached closes here as removed() would, but destroys the form at once:
  // Deliver and Pump hold a reference, so a count of zero means no event is under way.
  if (FForm) {
    UnregisterFromRunLoop();
    FController.ViewClosed(this);
    DestroyForm();
  }
  // The run loop is dropped before the frame it was obtained from.
  FRunLoop.Reset();
  FFrame.Reset();
  FController.release();
}

tresult TPlugView::queryInterface(const uint8* Iid, void** Object) noexcept {
  if (Object == nullptr) return kInvalidArgument;
  // FUnknown is answered with the IPlugView base, so the same id always gives the same pointer and
  // all interfaces share FRefs.
  if (FUnknown::iid.matches(Iid) || IPlugView::iid.matches(Iid)) {
    return Answer(this, static_cast<IPlugView*>(this), Object);
  }
  // The Linux handler interfaces are answered on every platform, but they are registered with a
  // run loop only outside Windows.
  if (Linux::IEventHandler::iid.matches(Iid)) return Answer(this, static_cast<Linux::IEventHandler*>(this), Object);
  if (Linux::ITimerHandler::iid.matches(Iid)) return Answer(this, static_cast<Linux::ITimerHandler*>(this), Object);
  *Object = nullptr;
  return kNoInterface;
}

uint32 TPlugView::release() noexcept {
  const uint32 count = FRefs.Release();
  // The private destructor makes a count of zero, reached here, the only way a view ends.
  if (count == 0) delete this;
  return count;
}

tresult TPlugView::isPlatformTypeSupported(FIDString Type) noexcept {
  return Type != nullptr && std::strcmp(Type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult TPlugView::attached(void* Parent, FIDString Type) noexcept {
  if (Parent == nullptr || Type == nullptr) return kInvalidArgument;
  // A second attach while a form exists is refused rather than replacing the form.
  if (isPlatformTypeSupported(Type) != kResultTrue || FForm) return kResultFalse;
  try {
    TWndGUIServices services;
    // The window made for the form is kept as FWindow so that RegisterWithRunLoop can ask it for
    // the X connection's descriptor.
    services.CreateWindow = [this](gui::TForm& Form, void* Window) {
      std::unique_ptr<window::TPlatformWindow> made = window::CreatePlatformWindow(Form, Window);
      FWindow = made.get();
      return made;
    };
    // The view itself is the delivery scope, so the form's events come back through Deliver, which
    // keeps the view alive and defers destruction.
    window::TDeliveryScope* scope = this;
    FForm = std::make_unique<TWndGUI>(static_cast<IParameterAccess*>(&FController), std::move(services), scope);
    FController.ViewOpened(this);
    FForm->OpenInParent(Parent);
  } catch (...) {
    FController.ViewClosed(this);
    DestroyForm();
    return kResultFalse;
  }
  // Registration comes after the window is open, since the descriptor is taken from it.
  RegisterWithRunLoop();
  return kResultOk;
}

tresult TPlugView::removed() noexcept {
  // A second removed(), or one while a hidden form waits for its event to finish, is refused.
  if (!FForm || FClosing) return kResultFalse;
  Close();
  return kResultOk;
}

tresult TPlugView::getSize(ViewRect* Size) noexcept {
  if (Size == nullptr) return kInvalidArgument;
  *Size = ViewRect{0, 0, kWidth, kHeight};
  return kResultOk;
}

tresult TPlugView::onSize(ViewRect* NewSize) noexcept {
  if (NewSize == nullptr) return kInvalidArgument;
  // Only the fixed size fits. For example, a rect of 0, 0 to kWidth, kHeight gives kResultOk, and
  // any other width or height gives kResultFalse.
  const bool fits = NewSize->right - NewSize->left == kWidth && NewSize->bottom - NewSize->top == kHeight;
  return fits ? kResultOk : kResultFalse;
}

tresult TPlugView::checkSizeConstraint(ViewRect* Rect) noexcept {
  if (Rect == nullptr) return kInvalidArgument;
  // Whatever size is asked for, the rect is set back to the fixed size at its own top-left corner.
  Rect->right = Rect->left + kWidth;
  Rect->bottom = Rect->top + kHeight;
  return kResultOk;
}

tresult TPlugView::setFrame(IPlugFrame* Frame) noexcept {
  // Setting the same frame again leaves the registrations as they are.
  if (Frame == FFrame.Get()) return kResultOk;
  // The run loop came from the frame: a new frame brings its own.
  UnregisterFromRunLoop();
  FRunLoop.Reset();
  FFrame.Reset(Frame);
  // A null frame leaves the view unregistered, and a frame set before attached() is used by
  // attached() instead.
  if (FForm && !FClosing) RegisterWithRunLoop();
  return kResultOk;
}

void TPlugView::ParameterChanged(int Index) noexcept {
  // There is nothing to update once the form is gone or hidden for closing.
  if (!FForm || FClosing) return;
  try {
    FForm->ParameterChanged(Index);
  } catch (...) {
    // The control keeps its old position.
  }
}

// The extra reference keeps the view alive if Run makes the host release it. The counter tells
// Close() to only hide the form.
void TPlugView::Deliver(void (*Run)(void* Context), void* Context) {
  addRef();
  ++FDeliveries;
  Run(Context);
  --FDeliveries;
  // Destruction waits for the outermost delivery, so nested events never find the form gone.
  if (FDeliveries == 0 && FClosing) DestroyForm();
  release();
}

void TPlugView::Pump() noexcept {
  // Not from inside an event (a host running its loop from an edit's call).
  if (!FForm || FClosing || FDeliveries > 0) return;
  // This follows the same pattern as Deliver, with Idle's exceptions contained because the host
  // calls Pump through noexcept handlers.
  addRef();
  ++FDeliveries;
  try {
    FForm->Idle();
  } catch (...) {
    // An event the form could not handle is dropped.
  }
  --FDeliveries;
  if (FDeliveries == 0 && FClosing) DestroyForm();
  release();
}

void TPlugView::RegisterWithRunLoop() noexcept {
#if !defined(_WIN32)
  // The loop is looked up once per frame, and setFrame resets it so that the next frame's loop is
  // queried.
  if (!FRunLoop) {
    Linux::IRunLoop* loop = QueryHost<Linux::IRunLoop>(FFrame.Get());
    FRunLoop.Reset(loop);
    if (loop != nullptr) loop->release();  // the holder counts its own
  }
  if (!FRunLoop) return;  // no loop: the editor stays as drawn at attach
  // The descriptor is -1 while there is no window; the event handler is then skipped, but the
  // timer may still register.
  const int descriptor = FWindow != nullptr ? FWindow->EventDescriptor() : -1;
  // Each registration is tried only while it is not held, so repeated calls never register twice.
  if (!FHandlerRegistered && descriptor >= 0) {
    FHandlerRegistered =
        FRunLoop.Get()->registerEventHandler(static_cast<Linux::IEventHandler*>(this), descriptor) == kResultOk;
  }
  if (!FTimerRegistered) {
    FTimerRegistered =
        FRunLoop.Get()->registerTimer(static_cast<Linux::ITimerHandler*>(this), kTimerPeriod) == kResultOk;
  }
#endif
}

void TPlugView::UnregisterFromRunLoop() noexcept {
  // Without a loop nothing can have been registered, since the flags are set only through
  // FRunLoop.
  if (!FRunLoop) return;
  if (FHandlerRegistered) FRunLoop.Get()->unregisterEventHandler(static_cast<Linux::IEventHandler*>(this));
  if (FTimerRegistered) FRunLoop.Get()->unregisterTimer(static_cast<Linux::ITimerHandler*>(this));
  // The flags are cleared so that a later RegisterWithRunLoop registers afresh.
  FHandlerRegistered = FTimerRegistered = false;
}

void TPlugView::Close() noexcept {
  // Unregistering first stops the timer and descriptor from pumping a form that is closing.
  UnregisterFromRunLoop();
  FController.ViewClosed(this);
  // Called from inside an event, Close only hides the form, and the delivery under way destroys it
  // on return.
  if (FDeliveries > 0) {
    FClosing = true;
    FForm->HideFromAnyThread();
  } else {
    DestroyForm();
  }
}

void TPlugView::DestroyForm() noexcept {
  FForm.reset();
  FWindow = nullptr;
  // FClosing is cleared so that removed() and Pump treat the view as having no form, not one
  // waiting to close.
  FClosing = false;
}

}  // namespace grimlift::vst3
