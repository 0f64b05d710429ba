// The test host's plug frame and run loop.
#include "tests/vst3/Vst3HostFrame.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>
#include <thread>

namespace vst3_test {

// A null handler or a negative descriptor is refused. Each call adds its own entry, so a handler
// registered twice is polled once per entry.
tresult TRunLoop::registerEventHandler(Linux::IEventHandler* Handler, Linux::FileDescriptor Fd) noexcept {
  if (Handler == nullptr || Fd < 0) return kInvalidArgument;
  FHandlers.push_back(THandler{Handler, Fd});
  return kResultOk;
}

tresult TRunLoop::unregisterEventHandler(Linux::IEventHandler* Handler) noexcept {
  const auto before = FHandlers.size();
  // Removes every entry for that handler, so one call undoes all of its registrations;
  // kResultFalse tells the caller it had none.
  std::erase_if(FHandlers, [&](const THandler& h) { return h.Handler == Handler; });
  return FHandlers.size() != before ? kResultOk : kResultFalse;
}

tresult TRunLoop::registerTimer(Linux::ITimerHandler* Handler, Linux::TimerInterval Milliseconds) noexcept {
  // A zero period is refused, since such a timer would be due on every pass. Periods keeps each
  // accepted registration and is not trimmed by unregisterTimer.
  if (Handler == nullptr || Milliseconds == 0) return kInvalidArgument;
  Periods.push_back(Milliseconds);
  const std::chrono::milliseconds period(Milliseconds);
  // The first firing comes one period after registration: 16 ms registered at time t is first due
  // at t + 16 ms.
  FTimers.push_back(TTimer{Handler, period, TClock::now() + period});
  return kResultOk;
}

tresult TRunLoop::unregisterTimer(Linux::ITimerHandler* Handler) noexcept {
  const auto before = FTimers.size();
  std::erase_if(FTimers, [&](const TTimer& t) { return t.Handler == Handler; });
  return FTimers.size() != before ? kResultOk : kResultFalse;
}

bool TRunLoop::Registered(Linux::IEventHandler* Handler) const {
  return std::any_of(FHandlers.begin(), FHandlers.end(), [&](const THandler& h) { return h.Handler == Handler; });
}

bool TRunLoop::Registered(Linux::ITimerHandler* Handler) const {
  return std::any_of(FTimers.begin(), FTimers.end(), [&](const TTimer& t) { return t.Handler == Handler; });
}

void TRunLoop::RunFor(std::chrono::milliseconds Time) {
  const TClock::time_point end = TClock::now() + Time;
  // Each pass waits until the earliest timer's due time or the end of the run, whichever comes
  // first.
  for (TClock::time_point now = TClock::now(); now < end; now = TClock::now()) {
    TClock::time_point wake = end;
    for (const TTimer& t : FTimers) wake = std::min(wake, t.Due);
    // An overdue timer gives a negative wait, and one due in under a millisecond truncates to 0;
    // both are clamped to 0 below, so the wait returns at once.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
#ifdef _WIN32
    // Windows hosts have no run loop of descriptors: timers alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max<long long>(0, wait)));
#else
    // The descriptors are built in the order of FHandlers, so fds[i] and handlers[i] below
    // describe the same registration.
    std::vector<pollfd> fds;
    for (const THandler& h : FHandlers) fds.push_back(pollfd{h.Fd, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
    // Copies: a handler may unregister itself or others.
    const std::vector<THandler> handlers = FHandlers;
    for (std::size_t i = 0; ready > 0 && i < fds.size() && i < handlers.size(); ++i) {
      // A handler that an earlier handler unregistered in this pass is skipped, even if its
      // descriptor was ready.
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || !Registered(handlers[i].Handler)) continue;
      ++DescriptorCalls;
      handlers[i].Handler->onFDIsSet(handlers[i].Fd);
    }
#endif
    const std::vector<TTimer> timers = FTimers;
    for (const TTimer& t : timers) {
      if (t.Due > TClock::now() || !Registered(t.Handler)) continue;
      // Due is moved on before onTimer is called, and it counts from now rather than from the old
      // due time, so a late timer fires once instead of catching up.
      for (TTimer& held : FTimers)
        if (held.Handler == t.Handler) held.Due = TClock::now() + held.Period;
      ++TimerCalls;
      t.Handler->onTimer();
    }
  }
}

tresult TPlugFrame::queryInterface(const uint8* Iid, void** Object) noexcept {
  // The run loop is offered only when the frame was given one, with an added reference the caller
  // must release; any other interface goes to the base.
  if (Object != nullptr && FLoop != nullptr && Linux::IRunLoop::iid.matches(Iid)) {
    FLoop->addRef();
    *Object = static_cast<Linux::IRunLoop*>(FLoop);
    return kResultOk;
  }
  return THostObject<IPlugFrame>::queryInterface(Iid, Object);
}

tresult TPlugFrame::resizeView(IPlugView* View, ViewRect* NewSize) noexcept {
  ++ResizeRequests;
  // Every request is counted, and a well-formed one is refused, so the frame never resizes a view.
  return View != nullptr && NewSize != nullptr ? kResultFalse : kInvalidArgument;
}

}  // namespace vst3_test
