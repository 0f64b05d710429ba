#pragma once
// The test host's side of an editor view: a plug frame and a Linux run
// loop of the host's own. The loop watches the descriptors registered with
// it and fires the timers, as a host's main loop does; the frame answers
// queryInterface for the loop (when it has one).
#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {

class TRunLoop final : public THostObject<Linux::IRunLoop> {
 public:
  tresult registerEventHandler(Linux::IEventHandler* Handler, Linux::FileDescriptor Fd) noexcept override;
  tresult unregisterEventHandler(Linux::IEventHandler* Handler) noexcept override;
  tresult registerTimer(Linux::ITimerHandler* Handler, Linux::TimerInterval Milliseconds) noexcept override;
  tresult unregisterTimer(Linux::ITimerHandler* Handler) noexcept override;

  // Runs the loop for about Time: handlers of ready descriptors and due
  // timers, each called only while it is still registered.
  void RunFor(std::chrono::milliseconds Time);

  std::size_t Handlers() const { return FHandlers.size(); }
  std::size_t Timers() const { return FTimers.size(); }
  int DescriptorCalls = 0;
  int TimerCalls = 0;
  std::vector<Linux::TimerInterval> Periods;  // of every registration

 private:
  using TClock = std::chrono::steady_clock;
  struct THandler {
    Linux::IEventHandler* Handler;
    int Fd;
  };
  struct TTimer {
    Linux::ITimerHandler* Handler;
    std::chrono::milliseconds Period;
    TClock::time_point Due;
  };
  bool Registered(Linux::IEventHandler* Handler) const;
  bool Registered(Linux::ITimerHandler* Handler) const;

  std::vector<THandler> FHandlers;
  std::vector<TTimer> FTimers;
};

class TPlugFrame final : public THostObject<IPlugFrame> {
 public:
  // Loop: the run loop the frame offers (null: none).
  explicit TPlugFrame(TRunLoop* Loop) : FLoop(Loop) {}
  tresult queryInterface(const uint8* Iid, void** Object) noexcept override;
  tresult resizeView(IPlugView* View, ViewRect* NewSize) noexcept override;
  int ResizeRequests = 0;

 private:
  TRunLoop* FLoop;
};

}  // namespace vst3_test
