// The LV2 UI binary's entry: lv2ui_descriptor and the UI's extension data.
// The form's window is an X11 child of the host's ui:parent; without a
// parent it waits for ui:showInterface and shows itself as a top-level
// window. No feature is required; ui:resize and ui:touch are used where
// offered. No exception leaves an entry.
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/lv2/Lv2Ui.h"
#include "formats/lv2/Lv2Ports.h"

// Last: Xlib's macros would clash with the form's names.
#include <X11/Xlib.h>

namespace grimlift::lv2 {
namespace {

// The handle given to the host; Resize stays null when the host offered no ui:resize.
struct TUiInstance {
  std::unique_ptr<TLv2Ui> Ui;
  const LV2UI_Resize* Resize = nullptr;
};

// Walks the null-terminated feature list and gives the first match's data. A null list or an
// absent URI gives null, so every optional feature reads as not offered and callers test for null
// before use.
const void* Feature(const LV2_Feature* const* Features, const char* Uri) {
  for (const LV2_Feature* const* f = Features; f != nullptr && *f != nullptr; ++f) {
    if (std::strcmp((*f)->URI, Uri) == 0) return (*f)->data;
  }
  return nullptr;
}

// XQueryTree's list is copied and then freed with XFree; a failed query or a window without
// children gives an empty vector.
std::vector<Window> Children(Display* Connection, Window Parent) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(Connection, Parent, &root, &parent, &children, &count) != 0 && children != nullptr) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

// Opens the form in Parent and gives the window it made there.
Window OpenIn(TLv2Ui& Ui, Window Parent) {
  // A connection of its own, used only to compare Parent's children before and after the form
  // opens. Without one the form still opens, but the widget given back is 0.
  Display* connection = XOpenDisplay(nullptr);
  const std::vector<Window> before = connection ? Children(connection, Parent) : std::vector<Window>{};
  Ui.OpenIn(Parent);
  Window made = 0;
  if (connection != nullptr) {
    for (Window child : Children(connection, Parent)) {
      // A child that was not in the earlier list is the form's window; if several appeared, the
      // last one listed is taken.
      if (std::find(before.begin(), before.end(), child) == before.end()) made = child;
    }
    XCloseDisplay(connection);
  }
  return made;
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* PluginUri, const char*,
                         LV2UI_Write_Function Write, LV2UI_Controller Controller, LV2UI_Widget* Widget,
                         const LV2_Feature* const* Features) {
  try {
    // Only this plug-in's URI is served; a null or different URI gives no instance.
    if (PluginUri == nullptr || std::strcmp(PluginUri, kPluginUri) != 0) return nullptr;
    auto self = std::make_unique<TUiInstance>();
    const auto* touch = static_cast<const LV2UI_Touch*>(Feature(Features, LV2_UI__touch));
    self->Resize = static_cast<const LV2UI_Resize*>(Feature(Features, LV2_UI__resize));
    self->Ui = std::make_unique<TLv2Ui>(Write, Controller, touch);
    // With no ui:parent the widget stays null and the form waits for Show.
    if (Widget != nullptr) *Widget = nullptr;
    // ui:parent carries the window id itself in the pointer, so 0 means no parent was offered.
    const auto parent = reinterpret_cast<std::uintptr_t>(Feature(Features, LV2_UI__parent));
    if (parent != 0) {
      const Window made = OpenIn(*self->Ui, static_cast<Window>(parent));
      if (Widget != nullptr) *Widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(made));
      if (self->Resize != nullptr) {
        // Tells the host the form's fixed client size so it can fit the parent window to it.
        self->Resize->ui_resize(self->Resize->handle, TWndGUI::kClientWidth, TWndGUI::kClientHeight);
      }
    }
    // Released only once every step has succeeded; an exception before this point lets the
    // unique_ptr delete the half-made instance.
    return self.release();
  } catch (...) {
    return nullptr;
  }
}

void Cleanup(LV2UI_Handle Handle) {
  try {
    // Every entry catches everything, so no exception crosses back into the host's C code.
    delete static_cast<TUiInstance*>(Handle);
  } catch (...) {
  }
}

void PortEvent(LV2UI_Handle Handle, std::uint32_t Port, std::uint32_t BufferSize, std::uint32_t Format,
               const void* Buffer) {
  try {
    static_cast<TUiInstance*>(Handle)->Ui->PortEvent(Port, BufferSize, Format, Buffer);
  } catch (...) {
  }
}

int Idle(LV2UI_Handle Handle) {
  try {
    static_cast<TUiInstance*>(Handle)->Ui->Idle();
    return 0;
  } catch (...) {
    // A nonzero return from the idle interface tells the host the UI has closed.
    return 1;
  }
}

int Show(LV2UI_Handle Handle) {
  try {
    TLv2Ui& ui = *static_cast<TUiInstance*>(Handle)->Ui;
    // Already open, in a parent or through an earlier Show: nothing to do.
    if (ui.IsOpen()) return 0;
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) return 1;
    // Only the root window's id is needed, so the connection closes at once; the form then opens
    // as a top-level window under the root.
    const Window root = DefaultRootWindow(connection);
    XCloseDisplay(connection);
    ui.OpenIn(root);
    return 0;
  } catch (...) {
    return 1;
  }
}

int Hide(LV2UI_Handle Handle) {
  try {
    // Close swaps in a fresh, unopened form, so a later Show opens it again and it takes the held
    // values.
    static_cast<TUiInstance*>(Handle)->Ui->Close();
    return 0;
  } catch (...) {
    return 1;
  }
}

const LV2UI_Idle_Interface kIdle = {Idle};
const LV2UI_Show_Interface kShow = {Show, Hide};

// Only the idle and show interfaces are offered; any other URI gets null.
const void* ExtensionData(const char* Uri) {
  if (Uri == nullptr) return nullptr;
  if (std::strcmp(Uri, LV2_UI__idleInterface) == 0) return &kIdle;
  if (std::strcmp(Uri, LV2_UI__showInterface) == 0) return &kShow;
  return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, Instantiate, Cleanup, PortEvent, ExtensionData};

}  // namespace
}  // namespace grimlift::lv2

// There is one UI, at index 0; a host asks for rising indices until it gets null.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t Index) {
  return Index == 0 ? &grimlift::lv2::kDescriptor : nullptr;
}
