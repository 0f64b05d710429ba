#pragma once
// TClapEditor: the pedal editor of one instance, as the gui extension
// holds it between create and destroy. It owns the form (TWndGUI) and is
// its IParameterAccess over the instance: reads are the values the
// instance holds, writes go to the instance (which holds them at once,
// has the sound follow and sends the host gesture begin, value and end
// events from process or flush) and back to the form, as a module tells
// its editor. A write of the value a parameter holds already (the stereo
// lever shown anew) is no change: the host hears nothing of it, nor of a
// gesture that changed nothing. The host's changes reach the form as the
// instance's news, gathered on the main thread at each tick.
//
// Pumping. On Linux the window lives on the host's main thread, pumped by
// the host: a timer of ~30 Hz (timer-support) from create on, and the
// window's display connection watched for reading (posix-fd-support) from
// set_parent on, whichever the host offers (both where it offers both; a
// host offering neither gets no editor). With only the descriptor, events
// Xlib has read ahead and the instance's news are fetched through the
// host's main-thread callback. On Windows the window pumps itself (its own
// timer and the host's message loop).
//
// Everything runs on the main thread. A delivery of events to the form
// (a pump, or a Windows message) holds the instance's requests for a flush
// until it ends, so that the host is not called from inside it; should the
// host close the editor or the instance all the same (a nested message
// loop), the form hears nothing more and the editor goes as the delivery
// ends.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/ParameterAccess.h"
#include "editor/GUI.h"
#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapPlugin.h"
#include "toolkit/window/PlatformWindow.h"

namespace grimlift::clap {

class TClapEditor final : public IParameterAccess, private window::TDeliveryScope {
 public:
  // The timer's period.
  static constexpr std::uint32_t kTimerMs = 30;

  // An editor for Plugin (initialised, without one) with no window yet;
  // null when the host offers no way to pump it. May throw.
  static std::unique_ptr<TClapEditor> Create(TClapPlugin& Plugin);
  ~TClapEditor();
  TClapEditor(const TClapEditor&) = delete;
  TClapEditor& operator=(const TClapEditor&) = delete;

  // The host's gui calls. SetParent makes the window as a child of Parent
  // (a new one each time); false when it cannot be made.
  bool SetParent(const TWindow& Parent) noexcept;
  bool SetShown(bool Shown) noexcept;
  // The host destroys the editor; InstanceGoes: its instance too, whom the
  // form's last words (the end of a drag) no longer reach.
  void Close(bool InstanceGoes) noexcept;

  // The pumps.
  void OnTimer(TId Timer) noexcept;
  void OnFd(int Fd) noexcept;
  void OnMainThread() noexcept;

  TWndGUI& Form() noexcept { return *FForm; }

  // --- IParameterAccess, for the form ---------------------------------------
  float ParameterValue(int Index) const override;
  bool Bypassed() const override;
  void BeginEdit(int Index) override;
  void WriteParameter(int Index, float Value) override;
  void EndEdit(int Index) override;

 private:
  struct TPumps {
    const THostTimerSupport* Timers = nullptr;
    const THostPosixFdSupport* Fds = nullptr;
  };
  TClapEditor(TClapPlugin& Plugin, TPumps Pumps);

  // --- window::TDeliveryScope: the window's own deliveries (Windows).
  void Deliver(void (*Run)(void* Context), void* Context) override;
  bool Closed() const noexcept override { return FClosed; }

  // A pump of the window and the form, as a delivery.
  void Pump() noexcept;
  void BeginDelivery() noexcept;
  // Ends the delivery; the outermost frees a closed editor and then makes
  // the flush request that waited, the last act: the caller returns at once.
  void EndDelivery() noexcept;
  // The instance's news to the form.
  void GatherChanges();
  // The window's descriptor registered with the host, and given back.
  void WatchDescriptor() noexcept;
  void UnwatchDescriptor() noexcept;
  void StopPumps() noexcept;
  void WakeForEventsWaiting() noexcept;

  TClapPlugin* FPlugin;  // null once the instance is gone
  const THost* FHost;
  TPumps FPumps;
  std::optional<TId> FTimer;
  int FWatchedFd = -1;
  int FDepth = 0;
  bool FClosed = false;
  // Gestures the form began: waiting for a change to send their begin,
  // and sent (bit i: parameter i).
  std::uint32_t FBeginsWaiting = 0;
  std::uint32_t FGesturesSent = 0;
  std::unique_ptr<TWndGUI> FForm;
};

}  // namespace grimlift::clap
