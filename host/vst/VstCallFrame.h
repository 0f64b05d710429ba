#pragma once
// One host call into a module, as the thread making it sees it.
//
// A host may call the plug-in again from inside any callback the plug-in
// makes (an automation notice, the version or product query, the MIDI
// request), on the same thread, while the editor form or the module that
// made the callback is still on that thread's stack. So what such a nested
// call would free is only set aside: closing the editor detaches the form,
// closing the module detaches the record (the host sees both gone at once),
// and the freeing is done when this thread's outermost call into the module
// ends. Nothing waits for its own thread.
//
// Every host entry that may lead to a callback opens a frame (the
// dispatcher, the parameter write, the connection at creation). A platform
// window that delivers events to the editor outside those entries must open
// one around its delivery too.
namespace vsthost {

class TVSTModule;

class TVstCallFrame {
 public:
  explicit TVstCallFrame(TVSTModule& Module) noexcept;
  ~TVstCallFrame() { Leave(); }
  TVstCallFrame(const TVstCallFrame&) = delete;
  TVstCallFrame& operator=(const TVstCallFrame&) = delete;

  // This thread was already inside the module when the frame began.
  bool Nested() const noexcept { return FDepth > 1; }

  // Ends the frame (only the first call counts). When it was this thread's
  // outermost call into the module, the work set aside meanwhile is done:
  // editors closed meanwhile are freed, and a module the host closed
  // meanwhile is closed and destroyed. False only when that close failed.
  bool Leave() noexcept;

 private:
  TVSTModule* FModule;
  int FSlot = -1;
  int FDepth = 0;
  bool FLeft = false;
};

}  // namespace vsthost
