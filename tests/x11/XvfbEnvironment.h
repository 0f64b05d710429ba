// Starts a private Xvfb server for the test binary and points DISPLAY at
// it; stops it at the end. Tests skip when the Xvfb binary is missing.
#pragma once

#include <sys/types.h>

#include <string>

#include <gtest/gtest.h>

namespace x11::test {

// One Xvfb server of a test's own (for a test that kills its server).
class TXvfbServer {
 public:
  TXvfbServer() = default;
  ~TXvfbServer() { Stop(); }
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  // Starts the server; false when it did not report a display in time.
  bool Start();
  // ":N", the server's display name.
  const std::string& Display() const { return FDisplay; }
  // Ends the server at once (SIGKILL) or orderly, and reaps it.
  void Kill();
  void Stop();

 private:
  pid_t FServer = -1;
  std::string FDisplay;
};

class TXvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // Xvfb is installed (if it is, it must also start).
  static bool Available();

 private:
  TXvfbServer FServer;
};

}  // namespace x11::test
