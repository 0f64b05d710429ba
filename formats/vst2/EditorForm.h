#pragma once
// What the host binding needs of an editor window: its client size, a way to
// become a child of the host's window, and a periodic idle call on the host's
// user-interface thread. The module owns the form while the editor is open,
// and tears it down on the thread that created it.
#include <cstdint>

namespace vst2binding {

class TVSTModule;

class TCustomEditorForm {
 public:
  virtual ~TCustomEditorForm() = default;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Makes the form a borderless child of the host's window at 0, 0 and shows it.
  virtual void OpenInParent(void* ParentWindow) = 0;
  virtual void Idle() {}
  // Takes the form's window out of sight; callable on any thread (the host
  // closed the editor on another thread than the one that created it).
  virtual void HideFromAnyThread() noexcept {}
  // Whether another thread may destroy the form while its own thread is
  // nowhere inside it (false where a window belongs to its thread).
  virtual bool FreeableOnAnyThread() const noexcept { return true; }
  // The library is being unloaded with the form still open: its window
  // must become inert without being destroyed (any thread).
  virtual void OrphanAtUnload() noexcept {}
};

// Creates an editor form owned by the given module; null when none is made.
using TEditorFormClass = TCustomEditorForm* (*)(TVSTModule& Owner);

}  // namespace vst2binding
