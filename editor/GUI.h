// TWndGUI: the pedal editor, a fixed 222 x 294 form with two knobs (Tone,
// output Level), a footswitch with its LED, a stereo/mono toggle and an
// input-level slider with its caption. It knows no plug-in format: it keeps
// the controls and the five parameters of the core's table in step both
// ways through an IParameterAccess (a format's module in the same process,
// or a host's port protocol). A control the user moves writes its
// parameter; a change from elsewhere reaches the form as ParameterChanged,
// which runs the parameter's Update method, which moves the control. A drag
// is one gesture: BeginEdit at its first write, EndEdit at the first Idle
// (or timer tick) after the mouse lets go; any other change is a gesture of
// its own.
//
// A format embeds the form in a host's window with the plain methods below
// (client size, OpenInParent, Idle, the calls for other threads and for the
// library's unload), and may give it the scope its window's own deliveries
// of events run in (by default they run as they come).
//
// Threads. The thread that creates the form is the editor thread; the
// controls and the platform window are touched on it alone. An Update call
// made on the editor thread applies at once. One made on any other thread
// (the host's automation or audio thread) only marks its parameter in an
// atomic bit set; Idle, called on the editor thread, applies the Update
// calls of the marked parameters before it pumps the window, and so does
// each timer tick of the window (for hosts that never idle the editor).
// No lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "toolkit/gui/Form.h"
#include "toolkit/gui/Image.h"
#include "toolkit/gui/Label.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/gui/Slider.h"
#include "toolkit/gui/StitchedButton.h"
#include "toolkit/gui/StitchedDial.h"
#include "toolkit/gui/StitchedPNGList.h"
#include "toolkit/gui/StitchedSwitch.h"
#include "toolkit/window/PlatformWindow.h"
#include "core/ParameterAccess.h"
#include "core/ParameterTable.h"

namespace grimlift {

// Raised when an invariant of the editor does not hold (it has no
// parameters to reach: its owner is not the plug-in's module). The text
// reads "Assertion failure (<file>, line <n>)".
class EAssertionFailed : public std::logic_error {
 public:
  EAssertionFailed(const char* File, int Line);
};

// What the form needs of the platform, replaceable so that the form runs
// without a display (offscreen rendering, tests).
struct TWndGUIServices {
  std::function<std::unique_ptr<window::TPlatformWindow>(gui::TForm& Form, void* Parent)>
      CreateWindow = &window::CreatePlatformWindow;
  std::function<void(const std::string& Address)> OpenURL = &window::OpenURL;
};

class TWndGUI : public gui::TForm, public IParameterListener {
 public:
  static constexpr int kClientWidth = 222;
  static constexpr int kClientHeight = 294;

  // A form whose parameters are reached through Access (which outlives the
  // form). Null stands for an owner that is not the plug-in's module: the
  // form then reads every parameter as 0, and whatever would write one or
  // ask for the bypass raises EAssertionFailed. DeliveryScope (outliving the
  // form too) is where its window's own deliveries of events run; null:
  // they run as they come, and the form is never closed from inside one.
  explicit TWndGUI(IParameterAccess* Access, TWndGUIServices Services = {},
                   window::TDeliveryScope* DeliveryScope = nullptr);
  ~TWndGUI() override;

  // The vendor's web page (the product's identity).
  static const char* VendorURL();

  // --- in a host's window -------------------------------------------------
  // Becomes a child of the host's window and shows itself (FormShow).
  void OpenInParent(void* ParentWindow);
  // Applies the Update calls made on other threads, then pumps the window.
  // Does nothing on any thread but the editor thread.
  void Idle();
  // Hides the window (any thread); whether the form may go on another thread.
  void HideFromAnyThread() noexcept;
  bool FreeableOnAnyThread() const noexcept;
  // The library is being unloaded with the form open: its window becomes
  // inert without being destroyed (any thread).
  void OrphanAtUnload() noexcept;
  // The window OpenInParent made (null before, or when it failed), for the
  // owner's hold on its pumping, showing and hiding. Editor thread.
  window::TPlatformWindow* PlatformWindow() const noexcept { return FWindow.get(); }
  // Runs on the editor thread at each Idle and each tick of the window's
  // timer, before the Update calls marked by other threads are applied: an
  // owner that gathers the news of changes elsewhere (a host's audio
  // thread) tells the form of them here, with ParameterChanged.
  std::function<void()> OnGatherChanges;

  // --- changes from elsewhere (any thread) --------------------------------
  // Runs the Update method of parameter Index (an index of the core's table).
  void ParameterChanged(int Index) override;
  void UpdateInput();
  void UpdateOutput();
  void UpdateLED();
  void UpdateTone();
  void UpdateStereoMono();

  // --- event handlers -----------------------------------------------------
  void FormShow();
  void SliderInputChange(gui::TControl& Sender);
  void DialOutputChange(gui::TControl& Sender);
  void DialToneChange(gui::TControl& Sender);
  void ButtonBypassClick(gui::TControl& Sender);
  void SwitchStereoMonoChange(gui::TControl& Sender);
  void Setto01Click(gui::TMenuItem& Sender);
  void LblByVelmoClick(gui::TControl& Sender);
  void ImgFrontClick(gui::TControl& Sender);
  void OpenURL();

  bool OnEditorThread() const { return std::this_thread::get_id() == FEditorThread; }
  // Parameters whose Update calls wait for the next Idle (bit i: parameter i).
  std::uint32_t PendingUpdates() const { return FPendingUpdates.load(); }

 private:
  // The controls as created, in drawing order (see GUILayout.cpp).
  struct TLayout {
    gui::TGuiStitchedPNGList& GSPL;
    gui::TPopupMenu& SliderPopupMenu;
    gui::TMenuItem& Setto01;
    gui::TImage& ImgFront;
    gui::TGuiLabel& LblInputLevelCaption;
    gui::TGuiLabel& LblByVelmo;
    gui::TImage& LEDOn;
    gui::TImage& LEDOff;
    gui::TGuiStitchedSwitch& SwitchStereoMono;
    gui::TGuiStitchedDial& DialTone;
    gui::TGuiStitchedDial& DialOutput;
    gui::TGuiSlider& SliderInput;
    gui::TGuiStitchedButton& ButtonBypass;
  };
  static TLayout CreateLayout(gui::TForm& Form);
  void BindEvents();

  // The parameter access; raises EAssertionFailed naming the caller's File
  // and Line when the form has none.
  IParameterAccess& Access(const char* File, int Line) const;
  float ReadParameter(int Index) const;
  // One write, inside the current drag's gesture or as a gesture of its own.
  void WriteParameter(IParameterAccess& To, int Index, float Value);
  // Ends the gestures of a drag once the mouse has let go.
  void EndFinishedGestures();
  // Runs Update, or marks parameter Index for the next Idle when called off
  // the editor thread.
  void RequestUpdate(int Index, void (TWndGUI::*Update)());
  void DoUpdateInput();
  void DoUpdateOutput();
  void DoUpdateLED();
  void DoUpdateTone();
  void DoUpdateStereoMono();
  void ApplyPendingUpdates();
  // The value a control's change handler compares its control with: while
  // an Update method moves that control, the parameter value the Update
  // read (another thread may have changed the parameter since; writing the
  // control's value back would undo that newer change); otherwise the
  // parameter itself.
  float ParameterSeen(int Index) const;
  bool ParameterChangedSinceSeen(int Index) const;

  IParameterAccess* FAccess;
  TWndGUIServices FServices;
  window::TDeliveryScope* FDeliveryScope;
  const std::thread::id FEditorThread;
  std::atomic<std::uint32_t> FPendingUpdates{0};
  std::uint32_t FOpenGestures = 0;  // bit i: parameter i, editor thread only
  std::array<std::optional<float>, kParameterCount> FSeen{};
  TLayout FLayout;
  std::unique_ptr<window::TPlatformWindow> FWindow;
  // The window once it is made and shown, for a close on another thread.
  std::atomic<window::TPlatformWindow*> FShownWindow{nullptr};

 public:
  // The form's components and controls, by name.
  gui::TGuiStitchedPNGList& GSPL;
  gui::TPopupMenu& SliderPopupMenu;
  gui::TMenuItem& Setto01;
  gui::TGuiStitchedSwitch& SwitchStereoMono;
  gui::TImage& ImgFront;
  gui::TGuiStitchedDial& DialTone;
  gui::TGuiStitchedDial& DialOutput;
  gui::TGuiLabel& LblInputLevelCaption;
  gui::TGuiSlider& SliderInput;
  gui::TGuiStitchedButton& ButtonBypass;
  gui::TGuiLabel& LblByVelmo;
  gui::TImage& LEDOn;
  gui::TImage& LEDOff;
};

}  // namespace grimlift
