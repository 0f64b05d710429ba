// The parameter bank with several threads: writers setting values and the
// sample rate at once while another locks the handlers (as an editor's
// teardown does). Handlers never overlap (the record they write is plain
// memory, so ThreadSanitizer also sees any overlap), every last value is
// applied once the writers have returned, a writer never waits for the
// handler at work, which applies its change before it lets go, and a lock
// waits for a running handler.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/ParameterBank.h"

namespace core_test {
namespace {

using grimlift::kParameterCount;
using grimlift::TParameterBank;

bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Keeps the last value each handler applied, in plain memory.
class TLastApplied final : public TParameterBank::IHandlers {
 public:
  std::array<float, kParameterCount> Values{};
  double Rate = 0.0;
  std::atomic<int> Inside{0};
  std::atomic<bool> Overlapped{false};

  void ApplySampleRate(double SampleRate) override {
    Enter();
    Rate = SampleRate;
    Leave();
  }
  void ApplyParameter(int Index, float& Value) override {
    Enter();
    Values[static_cast<std::size_t>(Index)] = Value;
    std::this_thread::yield();  // other writers come in while this one works
    Leave();
  }

 private:
  void Enter() {
    if (Inside.fetch_add(1) != 0) Overlapped = true;
  }
  void Leave() { Inside.fetch_sub(1); }
};

// Every thread of a round waits here for all the others, spinning, so that
// those on a processor go on at once. (Not std::barrier: the one of
// mingw-w64's C++ runtime here hangs.)
class TRoundGate {
 public:
  explicit TRoundGate(int Threads) noexcept : FThreads(Threads) {}
  void ArriveAndWait() noexcept {
    const int generation = FGeneration.load();
    if (FArrived.fetch_add(1) + 1 == FThreads) {
      FArrived.store(0);
      FGeneration.fetch_add(1);
      return;
    }
    for (int spins = 0; FGeneration.load() == generation; ++spins) {
      if (spins > 1000) std::this_thread::yield();
    }
  }

 private:
  const int FThreads;
  std::atomic<int> FArrived{0};
  std::atomic<int> FGeneration{0};
};

TEST(ParameterBankThreads, OnceTheWritersHaveReturnedEveryLastValueIsApplied) {
  // Rounds: one writer per parameter and one for the sample rate set a few
  // values each, all at once, while another thread locks the handlers; then
  // each sets its last value, all at once again. Once all have returned,
  // each handler's last value is the last one stored.
  constexpr int kRounds = 2000;
  TLastApplied handlers;
  TParameterBank bank(handlers);
  TRoundGate sync(kParameterCount + 3);
  const auto writer = [&](auto Write) {
    return [&, Write] {
      for (int round = 0; round < kRounds; ++round) {
        sync.ArriveAndWait();
        for (int k = 3; k >= 1; --k) Write(round * 10 + k);
        sync.ArriveAndWait();
        Write(round * 10);
        sync.ArriveAndWait();
      }
    };
  };
  std::vector<std::thread> threads;
  for (int index = 0; index < kParameterCount; ++index) {
    threads.emplace_back(writer([&bank, index](int Value) { bank.Set(index, static_cast<float>(Value)); }));
  }
  threads.emplace_back(writer([&bank](int Value) { bank.SetSampleRate(4000.0 + Value); }));
  threads.emplace_back([&] {
    for (int round = 0; round < kRounds; ++round) {
      sync.ArriveAndWait();
      bank.LockHandlers();
      std::this_thread::yield();
      bank.UnlockHandlers();
      sync.ArriveAndWait();
      sync.ArriveAndWait();
    }
  });
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    sync.ArriveAndWait();
    sync.ArriveAndWait();
    sync.ArriveAndWait();
    for (int index = 0; index < kParameterCount; ++index) {
      const float last = static_cast<float>(round * 10);
      if (!SameBits(bank.Value(index), last) || !SameBits(handlers.Values[static_cast<std::size_t>(index)], last)) {
        if (lost++ < 5) ADD_FAILURE() << "round " << round << ", parameter " << index << ": stored " << bank.Value(index)
                                      << ", applied " << handlers.Values[static_cast<std::size_t>(index)];
      }
    }
    if (handlers.Rate != 4000.0 + round * 10) {
      if (lost++ < 5) ADD_FAILURE() << "round " << round << ": rate applied " << handlers.Rate;
    }
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(lost, 0);
  EXPECT_FALSE(handlers.Overlapped.load());
}

// A handler for parameter 0 that holds on until told to go.
class THeldHandler final : public TParameterBank::IHandlers {
 public:
  std::atomic<bool> Holding{false};
  std::atomic<bool> Go{false};
  std::atomic<int> Applied[kParameterCount] = {};
  std::atomic<std::thread::id> AppliedOn[kParameterCount] = {};

  void ApplySampleRate(double) override {}
  void ApplyParameter(int Index, float&) override {
    if (Index == 0) {
      Holding = true;
      while (!Go.load()) std::this_thread::yield();
    }
    AppliedOn[Index] = std::this_thread::get_id();
    Applied[Index].fetch_add(1);
  }
};

TEST(ParameterBankThreads, AWriterLeavesItsChangeToTheHandlerAtWork) {
  THeldHandler handlers;
  TParameterBank bank(handlers);
  std::thread holder([&] { bank.Set(0, 1.0f); });
  while (!handlers.Holding.load()) std::this_thread::yield();

  bank.Set(3, 5.0f);  // returns at once, though a handler is at work
  EXPECT_EQ(handlers.Applied[3].load(), 0);
  EXPECT_EQ(bank.Value(3), 5.0f);

  const std::thread::id holderId = holder.get_id();
  handlers.Go = true;
  holder.join();
  EXPECT_EQ(handlers.Applied[0].load(), 1);
  EXPECT_EQ(handlers.Applied[3].load(), 1);
  EXPECT_EQ(handlers.AppliedOn[3].load(), holderId) << "the thread at work applies the change it found";
}

TEST(ParameterBankThreads, ALockWaitsForTheHandlerAtWork) {
  THeldHandler handlers;
  TParameterBank bank(handlers);
  std::thread holder([&] { bank.Set(0, 1.0f); });
  while (!handlers.Holding.load()) std::this_thread::yield();
  std::atomic<bool> locked{false};
  std::thread locker([&] {
    bank.LockHandlers();
    locked = true;
    bank.UnlockHandlers();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked.load()) << "the lock was taken while a handler ran";
  handlers.Go = true;
  holder.join();
  locker.join();
  EXPECT_TRUE(locked.load());
  EXPECT_EQ(handlers.Applied[0].load(), 1);
}

}  // namespace
}  // namespace core_test
