#include "host/vst/VstCallFrame.h"

#include "host/vst/VstModule.h"

namespace vsthost {

TVstCallFrame::TVstCallFrame(TVSTModule& Module) noexcept : FModule(&Module) {
  FSlot = FModule->EnterHostCall(FDepth);
}

bool TVstCallFrame::Leave() noexcept {
  if (FLeft) return true;
  FLeft = true;
  if (FDepth > 1) {  // an outer call of this thread goes on
    FModule->LeaveHostCall(FSlot);
    return true;
  }
  // Still counted as inside while the work is done: freeing waits for
  // handlers of other threads, and changes they left pending run here and
  // may call the host, which may call in again.
  FModule->FreeRetiredEditors();
  if (!FModule->CloseRequested()) {
    FModule->LeaveHostCall(FSlot);
    return true;
  }
  bool closed = true;
  try {
    FModule->Close();
  } catch (...) {
    closed = false;
  }
  FModule->LeaveHostCall(FSlot);
  delete FModule;
  return closed;
}

}  // namespace vsthost
