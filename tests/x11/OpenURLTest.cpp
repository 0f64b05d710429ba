// The web page opener: xdg-open started without a shell, the address its
// one argument whatever characters it holds, the call returning at once
// and no child left behind to become a zombie.
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <thread>

#include "toolkit/window/PlatformWindow.h"

namespace {

namespace fs = std::filesystem;

// The processes whose parent is this one, zombies included (the test
// binary also has its Xvfb server as a child).
std::set<int> Children() {
  std::set<int> result;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so start after ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) result.insert(std::stoi(name));
  }
  return result;
}

class OpenURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("grimlift-openurl-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stand-in opener records its arguments and then stays a while, as
    // a browser started in the foreground would.
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\n"
              "ls /proc/$$/fd > \"$GRIMLIFT_OPENED.fds\"\n"
              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$GRIMLIFT_OPENED.tmp\"\n"
              "mv \"$GRIMLIFT_OPENED.tmp\" \"$GRIMLIFT_OPENED\"\n"
              "sleep 1\n";
    script.close();
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("GRIMLIFT_OPENED", (dir / "opened").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("GRIMLIFT_OPENED");
    fs::remove_all(dir);
  }
  std::string Opened() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(dir / "opened") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "opened");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
  std::string oldPath;
};

TEST_F(OpenURLTest, AddressIsTheOpenersOnlyArgumentAndNoChildIsLeft) {
  const std::string address = "https://example.com/a b;c'$(touch x)\"&|*";
  const std::set<int> before = Children();
  const auto start = std::chrono::steady_clock::now();
  window::OpenURL(address);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800))
      << "waited for the opener";
  EXPECT_EQ(Opened(), "1\n[" + address + "]\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  // The opener, still running, is not our child, and the middle one has
  // been reaped: no new child, no zombie.
  EXPECT_EQ(Children(), before);
}

TEST_F(OpenURLTest, TheOpenerInheritsNoDescriptorOfTheHost) {
  // A descriptor a host left inheritable (no close-on-exec), far above
  // anything the shell running the stand-in opens itself.
  constexpr int kHostDescriptor = 250;
  ASSERT_EQ(dup2(STDERR_FILENO, kHostDescriptor), kHostDescriptor);
  window::OpenURL("https://example.com/");
  Opened();
  close(kHostDescriptor);
  std::ifstream in(dir / "opened.fds");
  std::set<int> inherited;
  for (int fd; in >> fd;) inherited.insert(fd);
  EXPECT_TRUE(inherited.count(0)) << "standard input";
  EXPECT_FALSE(inherited.count(kHostDescriptor));
}

int gForks = 0;
void CountFork() { ++gForks; }

TEST_F(OpenURLTest, TheHostProcessIsNeverForked) {
  // fork() runs the process's fork handlers (a large host's would copy its
  // page tables and may deadlock in the child); spawning does not.
  static const bool registered = pthread_atfork(&CountFork, nullptr, nullptr) == 0;
  ASSERT_TRUE(registered);
  gForks = 0;
  window::OpenURL("https://example.com/");
  EXPECT_EQ(Opened(), "1\n[https://example.com/]\n");
  EXPECT_EQ(gForks, 0);
}

TEST_F(OpenURLTest, AMissingOpenerIsNoError) {
  const std::set<int> before = Children();
  setenv("PATH", "/nonexistent", 1);
  window::OpenURL("https://example.com/");
  EXPECT_EQ(Children(), before);
}

}  // namespace
