// The editor's extensions: gui, and on Linux timer-support and
// posix-fd-support, whose calls pump it. Linked into Grimlift.clap alone,
// which hands them to the binding (SetEditorHooks) as it is loaded.
//
// Answers: the editor is embedded only ("x11" on Linux, "win32" on
// Windows; floating is refused), 222 x 294 pixels for good (no resizing,
// set_size takes only that, adjust_size answers it, set_scale is ignored:
// both window systems count physical pixels), no transient window, titles
// ignored. A second create, a set_parent, show or hide before create, a
// null or foreign window or an unknown api say false (a set_parent that
// fails leaves the editor without a window until one succeeds); destroy
// without create, or twice, does nothing; destroy without hide takes the
// window away all the same. On Linux, create says false to a host that offers neither
// timers nor file descriptors to pump the editor with.
#include <cstring>

#include "formats/clap/ClapGui.h"
#include "formats/common/EntryFpGuard.h"

namespace grimlift::clap {
namespace {

#ifdef _WIN32
constexpr const char* kApi = kWindowApiWin32;
#else
constexpr const char* kApi = kWindowApiX11;
#endif
constexpr std::uint32_t kWidth = TWndGUI::kClientWidth;
constexpr std::uint32_t kHeight = TWndGUI::kClientHeight;

TClapEditor* EditorOf(const TPlugin* Plugin) {
  const TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr ? self->Editor() : nullptr;
}

bool Supported(const char* Api, bool IsFloating) {
  return !IsFloating && Api != nullptr && std::strcmp(Api, kApi) == 0;
}

bool GuiIsApiSupported(const TPlugin* Plugin, const char* Api, bool IsFloating) {
  return TClapPlugin::From(Plugin) != nullptr && Supported(Api, IsFloating);
}

bool GuiGetPreferredApi(const TPlugin* Plugin, const char** Api, bool* IsFloating) {
  if (TClapPlugin::From(Plugin) == nullptr || Api == nullptr || IsFloating == nullptr) return false;
  *Api = kApi;
  *IsFloating = false;
  return true;
}

bool GuiCreate(const TPlugin* Plugin, const char* Api, bool IsFloating) {
  const fpu::TEntryFpGuard fp;
  TClapPlugin* self = TClapPlugin::From(Plugin);
  if (self == nullptr || !self->Initialized() || self->Editor() != nullptr || !Supported(Api, IsFloating))
    return false;
  try {
    self->SetEditor(TClapEditor::Create(*self).release());
  } catch (...) {
    return false;
  }
  return self->Editor() != nullptr;
}

void GuiDestroy(const TPlugin* Plugin) {
  const fpu::TEntryFpGuard fp;
  TClapPlugin* self = TClapPlugin::From(Plugin);
  TClapEditor* editor = self != nullptr ? self->Editor() : nullptr;
  if (editor == nullptr) return;
  self->SetEditor(nullptr);
  editor->Close(false);
}

bool GuiSetScale(const TPlugin*, double) { return false; }

bool GuiGetSize(const TPlugin* Plugin, std::uint32_t* Width, std::uint32_t* Height) {
  if (TClapPlugin::From(Plugin) == nullptr || Width == nullptr || Height == nullptr) return false;
  *Width = kWidth;
  *Height = kHeight;
  return true;
}

bool GuiCanResize(const TPlugin*) { return false; }

bool GuiGetResizeHints(const TPlugin*, TGuiResizeHints*) { return false; }

bool GuiSetSize(const TPlugin* Plugin, std::uint32_t Width, std::uint32_t Height) {
  return TClapPlugin::From(Plugin) != nullptr && Width == kWidth && Height == kHeight;
}

bool GuiSetParent(const TPlugin* Plugin, const TWindow* Window) {
  const fpu::TEntryFpGuard fp;
  TClapEditor* editor = EditorOf(Plugin);
  return editor != nullptr && Window != nullptr && editor->SetParent(*Window);
}

bool GuiSetTransient(const TPlugin*, const TWindow*) { return false; }

void GuiSuggestTitle(const TPlugin*, const char*) {}

bool GuiShow(const TPlugin* Plugin) {
  const fpu::TEntryFpGuard fp;
  TClapEditor* editor = EditorOf(Plugin);
  return editor != nullptr && editor->SetShown(true);
}

bool GuiHide(const TPlugin* Plugin) {
  const fpu::TEntryFpGuard fp;
  TClapEditor* editor = EditorOf(Plugin);
  return editor != nullptr && editor->SetShown(false);
}

constinit const TPluginGui kGuiExtension{&GuiIsApiSupported, &GuiGetPreferredApi, &GuiCreate,     &GuiDestroy,
                                         &GuiSetScale,       &GuiGetSize,         &GuiCanResize,  &GuiGetResizeHints,
                                         &GuiGetSize,        &GuiSetSize,         &GuiSetParent,  &GuiSetTransient,
                                         &GuiSuggestTitle,   &GuiShow,            &GuiHide};

#ifndef _WIN32
void TimerFired(const TPlugin* Plugin, TId Timer) {
  const fpu::TEntryFpGuard fp;
  if (TClapEditor* editor = EditorOf(Plugin)) editor->OnTimer(Timer);
}

void FdReady(const TPlugin* Plugin, int Fd, std::uint32_t) {
  const fpu::TEntryFpGuard fp;
  if (TClapEditor* editor = EditorOf(Plugin)) editor->OnFd(Fd);
}

constinit const TPluginTimerSupport kTimerSupportExtension{&TimerFired};
constinit const TPluginPosixFdSupport kPosixFdSupportExtension{&FdReady};
#endif

const void* EditorExtension(const char* Id) noexcept {
  if (std::strcmp(Id, kExtGui) == 0) return &kGuiExtension;
#ifndef _WIN32
  if (std::strcmp(Id, kExtTimerSupport) == 0) return &kTimerSupportExtension;
  if (std::strcmp(Id, kExtPosixFdSupport) == 0) return &kPosixFdSupportExtension;
#endif
  return nullptr;
}

void EditorOnMainThread(TClapPlugin& Plugin) noexcept {
  const fpu::TEntryFpGuard fp;
  if (TClapEditor* editor = Plugin.Editor()) editor->OnMainThread();
}

void EditorInstanceGoes(TClapPlugin& Plugin) noexcept {
  TClapEditor* editor = Plugin.Editor();
  if (editor == nullptr) return;
  Plugin.SetEditor(nullptr);
  editor->Close(true);
}

constinit const TEditorHooks kHooks{&EditorExtension, &EditorOnMainThread, &EditorInstanceGoes};

// Handed over as the binary is loaded, before the host can make an instance.
[[maybe_unused]] const bool gHooked = (SetEditorHooks(&kHooks), true);

}  // namespace
}  // namespace grimlift::clap
