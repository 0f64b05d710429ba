/*
 * Provides the helpers the renderer tests share: a scratch folder, a way to run a program, audio
 * file reading and writing, a test signal and line splitting. TempFolder makes a unique directory
 * under the system temp folder with a "work" subfolder, and its destructor deletes the whole tree.
 * run starts the program in work() with stdin empty and stdout and stderr sent to files one level
 * up, waits for it, then reads those files back. readAudio and writeAudio go through libsndfile,
 * scaling integer PCM by 2^31 so samples land in [-1, 1). testSignal makes samples that lie
 * exactly on the target format's grid, so a write and read-back returns identical values.
 */
#include "RenderTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <sndfile.h>

extern char** environ;

namespace rendertest {
namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TempFolder::TempFolder() {
  // mkdtemp overwrites the trailing XXXXXX in place; since C++17 the string's data() is writable,
  // so pattern then holds the created path.
  std::string pattern = (fs::temp_directory_path() / "grimlift-render-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  work_ = root_ / "work";
  fs::create_directory(work_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::set<std::string> TempFolder::names() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_)) names.insert(entry.path().filename().string());
  return names;
}

RunResult TempFolder::run(const std::vector<std::string>& args, const std::string& program,
                          const std::vector<std::string>& extraEnv) const {
  // The capture files sit in root_, outside work_, so names() lists only what the program itself
  // created.
  const fs::path outPath = root_ / "stdout.txt";
  const fs::path errPath = root_ / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes into work_ before exec, so relative output names such as "boosted.wav" land
  // there.
  posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // argv[0] is the program path itself, and argvStore owns the strings that argv points into until
  // the spawn.
  std::vector<std::string> argvStore{program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  // Every inherited variable is copied unless an extraEnv entry has the same name before its '='.
  // With extraEnv {"HOME=/x"}, the inherited HOME is dropped and "HOME=/x" is appended after the
  // loop.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& extra : extraEnv) replaced |= extra.substr(0, extra.find('=')) == name;
    if (!replaced) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn does not search PATH, so program must be a path to the file.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  RunResult result;
  // On a failed start the test is marked failed and the result keeps exitCode -1 with empty
  // output.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal is reported shell-style as 128 plus the signal number, e.g. SIGSEGV
  // (11) gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

int pcmBits(int format) {
  // SF_FORMAT_SUBMASK isolates the encoding from the container bits; float and double encodings
  // fall to the default and give 0.
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32: return 32;
    default: return 0;
  }
}

Audio readAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    throw std::runtime_error("unreadable audio file");
  }
  Audio a{info.format, info.samplerate, info.channels, info.frames, {}};
  // The buffer holds every channel of every frame, interleaved.
  const auto count = static_cast<size_t>(info.frames * info.channels);
  a.samples.resize(count);
  if (pcmBits(info.format) != 0) {
    std::vector<int> ints(count);
    // libsndfile left-justifies integer reads to 32 bits, so a 16-bit sample of 1 arrives as
    // 65536. Dividing by 2^31 then gives 2^-15 exactly, matching the scale writeAudio uses.
    sf_readf_int(file, ints.data(), info.frames);
    for (size_t i = 0; i < count; ++i) a.samples[i] = ints[i] / 2147483648.0;
  } else {
    // Float encodings are read as doubles with no extra scaling.
    sf_readf_double(file, a.samples.data(), info.frames);
  }
  sf_close(file);
  return a;
}

void writeAudio(const fs::path& path, int format, int sampleRate, int channels,
                const std::vector<double>& interleaved) {
  SF_INFO info{};
  info.format = format;
  info.samplerate = sampleRate;
  info.channels = channels;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // ASSERT_NE returns from this void function on failure, so nothing is written.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // Frames are the interleaved count divided by channels.
  const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
  if (pcmBits(format) != 0) {
    std::vector<int> ints(interleaved.size());
    for (size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<int>(std::lround(interleaved[i] * 2147483648.0));
    sf_writef_int(file, ints.data(), frames);
  } else {
    sf_writef_double(file, interleaved.data(), frames);
  }
  sf_close(file);
}

std::vector<double> testSignal(int64_t frames, int channels, int bits) {
  std::vector<double> s(static_cast<size_t>(frames * channels));
  // For 16 bits the grid is 2^15 = 32768 steps per unit; 0 means a float target.
  const double grid = bits != 0 ? std::ldexp(1.0, bits - 1) : 0.0;
  for (int64_t n = 0; n < frames; ++n) {
    for (int ch = 0; ch < channels; ++ch) {
      const double t = static_cast<double>(n) / 44100.0;
      // Each channel gets its own tone (220 Hz, 330 Hz, ...) plus a shared 3001 Hz tone. The
      // amplitudes 0.3 + 0.1 keep the peak at or below 0.4.
      double v = 0.3 * std::sin(2 * M_PI * (220.0 + 110.0 * ch) * t) + 0.1 * std::sin(2 * M_PI * 3001.0 * t);
      // Integer targets round to the nearest grid step. Float targets round through float, so a
      // 32-bit float file stores the value exactly.
      v = bits != 0 ? std::nearbyint(v * grid) / grid : static_cast<double>(static_cast<float>(v));
      s[static_cast<size_t>(n * channels + ch)] = v;
    }
  }
  return s;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // getline strips each newline; a trailing newline adds no empty last line, while a final line
  // without one is still kept.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

}  // namespace rendertest
