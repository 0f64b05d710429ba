// TClapEditor: the form on an instance, its pumps and its deliveries.
#include "formats/clap/ClapGui.h"

#include <cstring>
#include <utility>

#include "formats/clap/ClapParamValues.h"
#include "formats/common/EntryFpGuard.h"

namespace grimlift::clap {

namespace {

bool ValidIndex(int Index) { return Index >= 0 && Index < kParameterCount; }

}  // namespace

std::unique_ptr<TClapEditor> TClapEditor::Create(TClapPlugin& Plugin) {
  TPumps pumps;
#ifndef _WIN32
  const THost* host = Plugin.Host();
  if (host->get_extension != nullptr) {
    const auto* timers = static_cast<const THostTimerSupport*>(host->get_extension(host, kExtTimerSupport));
    if (timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr)
      pumps.Timers = timers;
    const auto* fds = static_cast<const THostPosixFdSupport*>(host->get_extension(host, kExtPosixFdSupport));
    if (fds != nullptr && fds->register_fd != nullptr && fds->unregister_fd != nullptr) pumps.Fds = fds;
  }
  if (pumps.Timers == nullptr && pumps.Fds == nullptr) return nullptr;
#endif
  std::unique_ptr<TClapEditor> editor(new TClapEditor(Plugin, pumps));
#ifndef _WIN32
  TId timer = kInvalidId;
  if (pumps.Timers != nullptr && pumps.Timers->register_timer(host, kTimerMs, &timer)) {
    editor->FTimer = timer;
  } else if (pumps.Fds == nullptr) {
    return nullptr;
  }
  Plugin.WakeMainThreadForNews(!editor->FTimer);
#endif
  // The form reads every value as it shows: older news is no news.
  Plugin.TakeEditorNews();
  return editor;
}

TClapEditor::TClapEditor(TClapPlugin& Plugin, TPumps Pumps)
    : FPlugin(&Plugin),
      FHost(Plugin.Host()),
      FPumps(Pumps),
      FForm(std::make_unique<TWndGUI>(this, TWndGUIServices{}, static_cast<window::TDeliveryScope*>(this))) {
  FForm->OnGatherChanges = [this] { GatherChanges(); };
}

TClapEditor::~TClapEditor() {
  StopPumps();
  try {
    FForm.reset();
  } catch (...) {
    // contained: the form is gone either way
  }
}

// --- the host's calls -------------------------------------------------------------

bool TClapEditor::SetParent(const TWindow& Parent) noexcept {
  if (FClosed || !FForm->OnEditorThread() || Parent.api == nullptr) return false;
#ifdef _WIN32
  if (std::strcmp(Parent.api, kWindowApiWin32) != 0 || Parent.win32 == nullptr) return false;
  void* const handle = Parent.win32;
#else
  if (std::strcmp(Parent.api, kWindowApiX11) != 0 || Parent.x11 == 0) return false;
  void* const handle = reinterpret_cast<void*>(Parent.x11);
#endif
  // The old window's connection goes with it; the new one may reuse its number.
  UnwatchDescriptor();
  try {
    FForm->OpenInParent(handle);
  } catch (...) {
    return false;
  }
  if (FForm->PlatformWindow() == nullptr) return false;
  WatchDescriptor();
  WakeForEventsWaiting();
  return true;
}

bool TClapEditor::SetShown(bool Shown) noexcept {
  window::TPlatformWindow* window = FForm->PlatformWindow();
  if (FClosed || window == nullptr || !FForm->OnEditorThread()) return false;
  try {
    window->SetShown(Shown);
  } catch (...) {
    return false;
  }
  WakeForEventsWaiting();
  return true;
}

void TClapEditor::Close(bool InstanceGoes) noexcept {
  if (FClosed) return;
  FClosed = true;
  StopPumps();
  TClapPlugin* plugin = std::exchange(FPlugin, nullptr);
  if (plugin != nullptr) {
    plugin->WakeMainThreadForNews(false);
    // A drag under way ends here; the host hears its end with the next
    // process or flush (there is none for an instance that goes).
    if (!InstanceGoes) {
      for (int p = 0; p < kParameterCount; ++p) {
        if (FGesturesSent & (1u << p)) plugin->EndEdit(p);
      }
    }
    if (FDepth > 0) plugin->ReleaseFlushRequests();
  }
  FGesturesSent = FBeginsWaiting = 0;
  // Inside a delivery the form is only detached (Closed): it goes as the
  // delivery ends.
  if (FDepth == 0) delete this;
}

void TClapEditor::OnTimer(TId Timer) noexcept {
  if (FTimer && *FTimer == Timer) Pump();
}

void TClapEditor::OnFd(int Fd) noexcept {
  if (Fd >= 0 && Fd == FWatchedFd) Pump();
}

void TClapEditor::OnMainThread() noexcept { Pump(); }

// --- pumping ------------------------------------------------------------------------

void TClapEditor::Pump() noexcept {
  if (FClosed || !FForm->OnEditorThread()) return;
  BeginDelivery();
  try {
    FForm->Idle();
  } catch (...) {
    // contained: the next pump goes on
  }
  if (!FClosed) {
    WatchDescriptor();  // none any more once the connection is lost
    WakeForEventsWaiting();
  }
  EndDelivery();
}

void TClapEditor::WakeForEventsWaiting() noexcept {
  // Without a timer only the descriptor tells of events: those read ahead
  // (as the window's requests wait for their replies) need a call.
  window::TPlatformWindow* window = FForm->PlatformWindow();
  if (!FTimer && window != nullptr && window->EventsWaiting() && FHost->request_callback != nullptr)
    FHost->request_callback(FHost);
}

void TClapEditor::Deliver(void (*Run)(void* Context), void* Context) {
  const fpu::TEntryFpGuard fp;
  BeginDelivery();
  try {
    Run(Context);
  } catch (...) {
    // contained: no exception goes through the window's procedure
  }
  EndDelivery();
}

void TClapEditor::BeginDelivery() noexcept {
  if (FDepth++ == 0 && FPlugin != nullptr) FPlugin->HoldFlushRequests();
}

void TClapEditor::EndDelivery() noexcept {
  if (--FDepth > 0) return;
  TClapPlugin* const plugin = FPlugin;  // null once closed
  if (FClosed) delete this;
  if (plugin != nullptr) plugin->ReleaseFlushRequests();
}

void TClapEditor::GatherChanges() {
  if (FPlugin == nullptr) return;
  const std::uint32_t news = FPlugin->TakeEditorNews();
  for (int p = 0; p < kParameterCount; ++p) {
    if (news & (1u << p)) FForm->ParameterChanged(p);
  }
}

void TClapEditor::WatchDescriptor() noexcept {
  const window::TPlatformWindow* window = FForm->PlatformWindow();
  const int fd = window != nullptr ? window->EventDescriptor() : -1;
  if (fd == FWatchedFd) return;
  UnwatchDescriptor();
  if (fd >= 0 && FPumps.Fds != nullptr && FPumps.Fds->register_fd(FHost, fd, kPosixFdRead)) FWatchedFd = fd;
}

void TClapEditor::UnwatchDescriptor() noexcept {
  if (FWatchedFd < 0) return;
  FPumps.Fds->unregister_fd(FHost, FWatchedFd);
  FWatchedFd = -1;
}

void TClapEditor::StopPumps() noexcept {
  UnwatchDescriptor();
  if (FTimer) {
    FPumps.Timers->unregister_timer(FHost, *FTimer);
    FTimer.reset();
  }
}

// --- the form's parameters ------------------------------------------------------------

float TClapEditor::ParameterValue(int Index) const {
  return FPlugin != nullptr ? FPlugin->ParameterValue(Index) : 0.0f;
}

bool TClapEditor::Bypassed() const { return FPlugin != nullptr && FPlugin->Bypassed(); }

void TClapEditor::BeginEdit(int Index) {
  if (ValidIndex(Index)) FBeginsWaiting |= 1u << Index;
}

void TClapEditor::WriteParameter(int Index, float Value) {
  float value;
  if (FPlugin == nullptr || !ValidIndex(Index) || !PlainToParameter(Index, Value, value)) return;
  const float held = FPlugin->Value(Index);
  if (std::memcmp(&held, &value, sizeof value) == 0) return;
  const std::uint32_t bit = 1u << Index;
  if (FBeginsWaiting & bit) {
    FBeginsWaiting &= ~bit;
    FGesturesSent |= bit;
    FPlugin->BeginEdit(Index);
  }
  FPlugin->WriteParameter(Index, value);
  // As a module tells its editor of every change: the LED follows the footswitch.
  FForm->ParameterChanged(Index);
}

void TClapEditor::EndEdit(int Index) {
  if (!ValidIndex(Index)) return;
  const std::uint32_t bit = 1u << Index;
  FBeginsWaiting &= ~bit;
  if (!(FGesturesSent & bit)) return;
  FGesturesSent &= ~bit;
  if (FPlugin != nullptr) FPlugin->EndEdit(Index);
}

}  // namespace grimlift::clap
