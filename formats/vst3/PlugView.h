#pragma once
// TPlugView: the pedal editor's view, made by the controller's createView.
// It holds a reference to its controller (whose IParameterAccess the form
// writes through) and, while attached, a TWndGUI in a child window of the
// host's window, at the form's fixed size.
//
// Pumping. Win32 delivers the window's messages itself. X11 has no loop of
// its own in a plug-in: at attached() the view asks the frame for the
// host's run loop and registers the X connection's descriptor and a timer
// of about 30 Hz there; both run the form's Idle. A host that offers no run
// loop still gets the editor drawn at attach, but it stays still. removed()
// unregisters both and destroys the window.
//
// Lifetime. One count for all of the view's interfaces. While the form
// handles an event the view holds a reference of its own, and a removed()
// that comes from inside (a host closing the editor on an edit) only hides
// the window; it goes once the event is handled. A view released while
// still attached closes itself first.
//
// Threads: the host's user-interface thread only.
#include <memory>

#include "editor/GUI.h"
#include "formats/vst3/RefCount.h"
#include "formats/vst3/Vst3Abi.h"
#include "toolkit/window/PlatformWindow.h"

namespace grimlift::vst3 {

class TController;

class TPlugView final : public IPlugView,
                        public Linux::IEventHandler,
                        public Linux::ITimerHandler,
                        private window::TDeliveryScope {
 public:
  static constexpr int32 kWidth = TWndGUI::kClientWidth;
  static constexpr int32 kHeight = TWndGUI::kClientHeight;
  // The repaint timer's period in milliseconds.
  static constexpr uint64 kTimerPeriod = 33;

  // A new view holding one reference for the caller and one to Controller.
  explicit TPlugView(TController& Controller) noexcept;

  // FUnknown
  tresult queryInterface(const uint8* Iid, void** Object) noexcept override;
  uint32 addRef() noexcept override { return FRefs.AddRef(); }
  uint32 release() noexcept override;

  // IPlugView
  tresult isPlatformTypeSupported(FIDString Type) noexcept override;
  tresult attached(void* Parent, FIDString Type) noexcept override;
  tresult removed() noexcept override;
  tresult onWheel(float) noexcept override { return kResultFalse; }
  tresult onKeyDown(char16, int16, int16) noexcept override { return kResultFalse; }
  tresult onKeyUp(char16, int16, int16) noexcept override { return kResultFalse; }
  tresult getSize(ViewRect* Size) noexcept override;
  tresult onSize(ViewRect* NewSize) noexcept override;
  tresult onFocus(TBool) noexcept override { return kResultOk; }
  tresult setFrame(IPlugFrame* Frame) noexcept override;
  tresult canResize() noexcept override { return kResultFalse; }
  tresult checkSizeConstraint(ViewRect* Rect) noexcept override;

  // Linux::IEventHandler, Linux::ITimerHandler
  void onFDIsSet(Linux::FileDescriptor) noexcept override { Pump(); }
  void onTimer() noexcept override { Pump(); }

  // The controller's value of parameter Index changed.
  void ParameterChanged(int Index) noexcept;

 private:
  ~TPlugView();

  // --- window::TDeliveryScope
  void Deliver(void (*Run)(void* Context), void* Context) override;
  bool Closed() const noexcept override { return FClosing; }

  void Pump() noexcept;
  void RegisterWithRunLoop() noexcept;
  void UnregisterFromRunLoop() noexcept;
  // Unregisters and destroys the form, or hides it until the event under
  // way is handled.
  void Close() noexcept;
  void DestroyForm() noexcept;

  TRefCount FRefs;
  TController& FController;
  THostRef<IPlugFrame> FFrame;
  THostRef<Linux::IRunLoop> FRunLoop;
  bool FHandlerRegistered = false;
  bool FTimerRegistered = false;
  std::unique_ptr<TWndGUI> FForm;
  window::TPlatformWindow* FWindow = nullptr;  // the form's, once open
  int FDeliveries = 0;                          // events under way
  bool FClosing = false;                        // removed during one
};

}  // namespace grimlift::vst3
