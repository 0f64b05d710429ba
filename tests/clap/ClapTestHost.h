#pragma once
// A small CLAP host of the project's own, for the tests (and later for a
// tool): loads a .clap as a host does (tools/loader),
// reads clap_entry, makes instances through the factory with a host record
// whose extensions are each optional, and runs them with input and output
// event lists of its own. Nothing here asserts: the tests judge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/clap/ClapAbi.h"
#include "tools/loader/LoadedLibrary.h"

namespace clap_test {

using namespace grimlift::clap;

// The library, initialised on loading; deinitialised and unloaded when it goes.
class TClapLibrary {
 public:
  explicit TClapLibrary(const std::string& Path);
  ~TClapLibrary();
  TClapLibrary(const TClapLibrary&) = delete;
  TClapLibrary& operator=(const TClapLibrary&) = delete;

  const TPluginEntry* Entry() const { return FEntry; }
  // Null when the library did not load or init said false.
  const TPluginFactory* Factory() const { return FFactory; }
  const std::string& Error() const { return FError; }

 private:
  loader::TLoadedLibrary FLibrary;
  const TPluginEntry* FEntry = nullptr;
  const TPluginFactory* FFactory = nullptr;
  bool FInitialised = false;
  std::string FError;
};

// The host record and what the plug-in asked of it. Offers the params,
// state, latency, log, thread-check, timer-support and posix-fd-support
// extensions unless told to offer none (or told to leave out the pumps).
class TTestHost {
 public:
  explicit TTestHost(bool OfferExtensions = true);
  TTestHost(const TTestHost&) = delete;
  TTestHost& operator=(const TTestHost&) = delete;

  const THost* Record() const { return &FRecord; }
  THost* MutableRecord() { return &FRecord; }

  // Which of the editor's pumps the host offers.
  void OfferPumps(bool OfferTimers, bool OfferFds) {
    FOfferTimers = OfferTimers;
    FOfferFds = OfferFds;
  }
  struct TTimer {
    TId Id;
    std::uint32_t PeriodMs;
  };
  struct TWatchedFd {
    int Fd;
    std::uint32_t Flags;
  };
  // What the plug-in has registered now, and all it has asked for.
  std::vector<TTimer> Timers;
  std::vector<TWatchedFd> Fds;
  int TimerRegistrations = 0;
  int FdRegistrations = 0;
  // The host's main loop for Ms milliseconds, as a host runs it between
  // its own work: fires the timers that come due, calls on_fd while a
  // registered descriptor is ready (poll, level-triggered), and
  // on_main_thread after request_callback. Counts what it delivered.
  void RunMainLoop(const TPlugin* Plugin, int Ms);
  int TimerCalls = 0;
  int FdCalls = 0;

  std::vector<std::string> ExtensionsAsked;
  int ParamsRescans = 0;
  std::uint32_t LastRescanFlags = 0;
  int FlushRequests = 0;
  int ProcessRequests = 0;
  int CallbackRequests = 0;
  int RestartRequests = 0;
  int DirtyMarks = 0;

 private:
  static TTestHost& From(const THost* Host);
  static const void* GetExtension(const THost* Host, const char* Id);

  THost FRecord{};
  bool FOffer;
  bool FOfferTimers = true;
  bool FOfferFds = true;
  TId FNextTimer = 100;
  int FCallbacksServed = 0;
  THostTimerSupport FTimerSupport{};
  THostPosixFdSupport FFdSupport{};
  THostParams FParams{};
  THostState FState{};
  THostLatency FLatency{};
  THostLog FLog{};
  THostThreadCheck FThreadCheck{};
};

// An input event list of parameter values, in the order added.
class TInputEventList {
 public:
  TInputEventList();
  TInputEventList(const TInputEventList&) = delete;
  TInputEventList& operator=(const TInputEventList&) = delete;
  void AddValue(std::uint32_t Time, TId ParamId, double Value);
  // Any event, as the host would copy it (Size bytes from Event).
  void AddRaw(const void* Event, std::size_t Size);
  void Clear() { FEvents.clear(); }
  const TInputEvents* List() const { return &FList; }

 private:
  std::vector<std::vector<unsigned char>> FEvents;
  TInputEvents FList{};
};

// What the plug-in sends: a copy of each event it pushes, until Capacity
// events are held (then try_push says false).
struct TSentEvent {
  std::uint16_t Type;
  std::uint32_t Time;
  std::uint32_t Flags;
  TId ParamId;
  double Value;  // kEventParamValue only
  bool operator==(const TSentEvent&) const = default;
};

class TOutputEventList {
 public:
  explicit TOutputEventList(std::size_t Capacity = 1024);
  TOutputEventList(const TOutputEventList&) = delete;
  TOutputEventList& operator=(const TOutputEventList&) = delete;
  const TOutputEvents* List() const { return &FList; }
  std::vector<TSentEvent> Events;

 private:
  std::size_t FCapacity;
  TOutputEvents FList{};
};

// One instance: made and initialised on construction, destroyed (after
// deactivation) when it goes.
class TClapInstance {
 public:
  TClapInstance(const TPluginFactory* Factory, const TTestHost& Host, const char* PluginId = nullptr);
  // An instance made otherwise (a binding linked in), initialised here.
  explicit TClapInstance(const TPlugin* Plugin);
  ~TClapInstance();
  TClapInstance(const TClapInstance&) = delete;
  TClapInstance& operator=(const TClapInstance&) = delete;

  const TPlugin* Plugin() const { return FPlugin; }
  bool Initialised() const { return FInitialised; }
  template <typename T>
  const T* Extension(const char* Id) const {
    return static_cast<const T*>(FPlugin->get_extension(FPlugin, Id));
  }
  // Activates and starts processing.
  bool Start(double SampleRate, std::uint32_t MaxFrames = 4096);
  void Stop();

  // One block, 32 or 64 bits, two channels each side (in place when the
  // pointers are the same).
  template <typename T>
  TProcessStatus Process(const T* const* Inputs, T* const* Outputs, std::uint32_t Frames,
                         const TInputEvents* In = nullptr, const TOutputEvents* Out = nullptr);

  double Value(TId Id) const;
  bool SetByFlush(TId Id, double Value);  // one value event through params.flush
  std::vector<unsigned char> SaveState() const;
  bool LoadState(const std::vector<unsigned char>& Bytes, std::size_t BytesPerRead = 1 << 20);

 private:
  const TPlugin* FPlugin = nullptr;
  bool FInitialised = false;
  bool FActive = false;
  bool FProcessing = false;
};

// A stereo signal, one vector per channel.
template <typename T>
using TStereo = std::vector<std::vector<T>>;

// A change of a parameter at a frame of the whole render.
struct TParamChange {
  std::uint32_t Frame;
  TId ParamId;
  double Value;
};

// Block lengths: Total frames in blocks of Size, each block also ending
// at every frame of Cuts.
std::vector<std::uint32_t> Blocks(std::uint32_t Total, std::uint32_t Size, std::vector<std::uint32_t> Cuts = {});

// Renders Input through a started instance block by block, each change an
// event at its frame within its block (changes in frame order). Also
// collects the status of every block.
template <typename T>
TStereo<T> Render(TClapInstance& Instance, const TStereo<T>& Input, const std::vector<std::uint32_t>& BlockLengths,
                  const std::vector<TParamChange>& Changes, std::vector<TProcessStatus>* Statuses = nullptr);

}  // namespace clap_test
