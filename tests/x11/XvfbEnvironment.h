// Starts a private Xvfb server for the test binary and points DISPLAY at
// it; stops it at the end. Tests skip when the Xvfb binary is missing.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

namespace x11::test {

class TXvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // Xvfb is installed (if it is, it must also start).
  static bool Available();

 private:
  pid_t FServer = -1;
};

}  // namespace x11::test
