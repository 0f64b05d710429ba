/*
 * Loads a CLAP library, checks its entry and fetches its factory, then plays host for the
 * instances it creates. The host record and its extensions are tables of captureless lambdas that
 * find their TTestHost again through host_data; they count each request and keep the registered
 * timers and descriptors. Event lists and streams find their objects the same way, through ctx.
 * TClapInstance drives the plug-in's lifecycle, process, params and state calls, and Blocks with
 * Render cut a signal into blocks and feed parameter changes in as timed events. Every instance
 * holds a pointer to the host's record, so the host must outlive it.
 */
#include "tests/clap/ClapTestHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#endif

namespace clap_test {

// --- library -------------------------------------------------------------------

TClapLibrary::TClapLibrary(const std::string& Path) : FLibrary(Path) {
  // Each failed step records its reason in FError and returns early, leaving FFactory null; each
  // step needs the one before it.
  if (!FLibrary.Loaded()) {
    FError = FLibrary.Error();
    return;
  }
  FEntry = static_cast<const TPluginEntry*>(FLibrary.Symbol("clap_entry"));
  if (FEntry == nullptr) {
    FError = "no clap_entry";
    return;
  }
  // The version is checked before init, so no function of an incompatible entry is ever called.
  if (!IsVersionCompatible(FEntry->clap_version)) {
    FError = "incompatible CLAP version";
    return;
  }
  // FInitialised keeps init's answer so that deinit is called only after a successful init.
  FInitialised = FEntry->init(Path.c_str());
  if (!FInitialised) {
    FError = "init said false";
    return;
  }
  FFactory = static_cast<const TPluginFactory*>(FEntry->get_factory(kPluginFactoryId));
  // A missing factory still leaves FInitialised true, so deinit runs in the destructor.
  if (FFactory == nullptr) FError = "no plug-in factory";
}

TClapLibrary::~TClapLibrary() {
  // The destructor body runs before members are destroyed, so deinit is called while FLibrary is
  // still in place.
  if (FInitialised) FEntry->deinit();
}

// --- host ------------------------------------------------------------------------

TTestHost::TTestHost(bool OfferExtensions) : FOffer(OfferExtensions) {
  FRecord.clap_version = kVersion;
  // Every callback gets back to this object through host_data, by way of From, which is why
  // copying is deleted.
  FRecord.host_data = this;
  FRecord.name = "Grimlift test host";
  FRecord.vendor = "Velmo";
  FRecord.url = "";
  FRecord.version = "1";
  FRecord.get_extension = &GetExtension;
  FRecord.request_restart = [](const THost* H) { ++From(H).RestartRequests; };
  FRecord.request_process = [](const THost* H) { ++From(H).ProcessRequests; };
  FRecord.request_callback = [](const THost* H) { ++From(H).CallbackRequests; };
  FParams.rescan = [](const THost* H, std::uint32_t Flags) {
    ++From(H).ParamsRescans;
    From(H).LastRescanFlags = Flags;
  };
  // clear, latency changed and log calls are accepted and ignored.
  FParams.clear = [](const THost*, TId, std::uint32_t) {};
  FParams.request_flush = [](const THost* H) { ++From(H).FlushRequests; };
  FState.mark_dirty = [](const THost* H) { ++From(H).DirtyMarks; };
  FLatency.changed = [](const THost*) {};
  FLog.log = [](const THost*, TLogSeverity, const char*) {};
  // The test thread serves as both main and audio thread, so both checks always say true.
  FThreadCheck.is_main_thread = [](const THost*) { return true; };
  FThreadCheck.is_audio_thread = [](const THost*) { return true; };
  // A null Id is refused before anything is counted. Ids count up from 100, and periods are raised
  // to at least 10 ms: a 1 ms request is stored as 10.
  FTimerSupport.register_timer = [](const THost* H, std::uint32_t PeriodMs, TId* Id) {
    TTestHost& self = From(H);
    if (Id == nullptr) return false;
    ++self.TimerRegistrations;
    *Id = self.FNextTimer++;
    self.Timers.push_back({*Id, std::max<std::uint32_t>(PeriodMs, 10)});
    return true;
  };
  // An unknown id, such as a second unregister of the same timer, answers false.
  FTimerSupport.unregister_timer = [](const THost* H, TId Id) {
    auto& timers = From(H).Timers;
    const auto at = std::find_if(timers.begin(), timers.end(), [&](const TTimer& t) { return t.Id == Id; });
    if (at == timers.end()) return false;
    timers.erase(at);
    return true;
  };
  FFdSupport.register_fd = [](const THost* H, int Fd, std::uint32_t Flags) {
    TTestHost& self = From(H);
    // Every attempt is counted, even one refused as a duplicate; a refused duplicate keeps its
    // first flags.
    ++self.FdRegistrations;
    for (const TWatchedFd& w : self.Fds) {
      if (w.Fd == Fd) return false;  // once only
    }
    self.Fds.push_back({Fd, Flags});
    return true;
  };
  // Only a descriptor already registered can have its flags changed.
  FFdSupport.modify_fd = [](const THost* H, int Fd, std::uint32_t Flags) {
    for (TWatchedFd& w : From(H).Fds) {
      if (w.Fd == Fd) {
        w.Flags = Flags;
        return true;
      }
    }
    return false;
  };
  FFdSupport.unregister_fd = [](const THost* H, int Fd) {
    auto& fds = From(H).Fds;
    const auto at = std::find_if(fds.begin(), fds.end(), [&](const TWatchedFd& w) { return w.Fd == Fd; });
    if (at == fds.end()) return false;
    fds.erase(at);
    return true;
  };
}

void TTestHost::RunMainLoop(const TPlugin* Plugin, int Ms) {
  using TClock = std::chrono::steady_clock;
  // Both extensions are fetched once per run. Without them, due timers and ready descriptors are
  // still counted but not delivered.
  const auto* timerSupport = static_cast<const TPluginTimerSupport*>(Plugin->get_extension(Plugin, kExtTimerSupport));
  [[maybe_unused]] const auto* fdSupport =
      static_cast<const TPluginPosixFdSupport*>(Plugin->get_extension(Plugin, kExtPosixFdSupport));
  const auto start = TClock::now();
  const auto end = start + std::chrono::milliseconds(Ms);
  // Each timer first fires a period after the loop starts, then every period.
  std::vector<std::pair<TId, TClock::time_point>> due;
  // A timer is first seen lazily and given start plus its period. A 10 ms timer registered 25 ms
  // into the run is therefore already due and fires on the next pass.
  const auto dueOf = [&](const TTimer& Timer) {
    for (auto& [id, at] : due) {
      if (id == Timer.Id) return at;
    }
    due.emplace_back(Timer.Id, start + std::chrono::milliseconds(Timer.PeriodMs));
    return due.back().second;
  };
  for (;;) {
    const auto now = TClock::now();
    // Several requests made before one pass are served by a single on_main_thread call, because
    // the served count jumps straight to the request count.
    if (CallbackRequests > FCallbacksServed) {
      FCallbacksServed = CallbackRequests;
      Plugin->on_main_thread(Plugin);
    }
    auto next = end;
    // The loop runs over a copy because on_timer may register or unregister timers, which would
    // change Timers during the loop.
    for (const TTimer& t : std::vector<TTimer>(Timers)) {
      const auto at = dueOf(t);
      if (at <= now) {
        for (auto& d : due) {
          // The next due time counts from now, not from the missed due time. A 50 ms timer due at
          // 100 but served at 130 next fires at 180, with no catch-up burst.
          if (d.first == t.Id) d.second = now + std::chrono::milliseconds(t.PeriodMs);
        }
        ++TimerCalls;
        if (timerSupport != nullptr) timerSupport->on_timer(Plugin, t.Id);
      } else {
        // next ends up as the earliest pending due time, or the end of the run, and bounds the
        // wait.
        next = std::min(next, at);
      }
    }
    // The end is checked after serving, so one pass always runs, even with Ms 0, and timers due at
    // the end still fire.
    if (now >= end) return;
    // Rounding up keeps the wait from ending just short of a due time: 2.3 ms left waits 3. A time
    // already past gives a negative wait, which is clamped to 0 below.
    int wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - TClock::now()).count());
    // A callback requested during the timer calls cuts the wait to zero, so it is served on the
    // next pass.
    if (CallbackRequests > FCallbacksServed) wait = 0;
#ifndef _WIN32
    // The poll set is rebuilt on every pass because the plug-in may register or drop descriptors
    // between passes.
    std::vector<pollfd> polled;
    for (const TWatchedFd& w : Fds) {
      short events = 0;
      if (w.Flags & kPosixFdRead) events |= POLLIN;
      if (w.Flags & kPosixFdWrite) events |= POLLOUT;
      polled.push_back({w.Fd, events, 0});
    }
    // With no descriptors, poll just sleeps for the wait. A descriptor that stays ready is
    // reported again on every pass.
    if (poll(polled.data(), polled.size(), std::max(wait, 0)) > 0) {
      for (const pollfd& p : polled) {
        if (p.revents == 0) continue;
        std::uint32_t flags = 0;
        if (p.revents & POLLIN) flags |= kPosixFdRead;
        if (p.revents & POLLOUT) flags |= kPosixFdWrite;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= kPosixFdError;
        // Still registered (an earlier call may have given it back)?
        if (std::none_of(Fds.begin(), Fds.end(), [&](const TWatchedFd& w) { return w.Fd == p.fd; })) continue;
        ++FdCalls;
        // The call is counted even when the plug-in offers no fd support.
        if (fdSupport != nullptr) fdSupport->on_fd(Plugin, p.fd, flags);
      }
    }
#else
    // On Windows there is no poll; the loop only sleeps until the next due time.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(wait, 0)));
#endif
  }
}

TTestHost& TTestHost::From(const THost* Host) { return *static_cast<TTestHost*>(Host->host_data); }

const void* TTestHost::GetExtension(const THost* Host, const char* Id) {
  TTestHost& self = From(Host);
  // Every query is recorded, a null id as "(null)", before the offer check, so tests see what was
  // asked even when nothing is offered.
  self.ExtensionsAsked.emplace_back(Id != nullptr ? Id : "(null)");
  if (!self.FOffer || Id == nullptr) return nullptr;
  const std::string id = Id;
  if (id == kExtParams) return &self.FParams;
  if (id == kExtState) return &self.FState;
  if (id == kExtLatency) return &self.FLatency;
  if (id == kExtLog) return &self.FLog;
  if (id == kExtThreadCheck) return &self.FThreadCheck;
  // The pumps are served only while OfferPumps allows them.
  if (id == kExtTimerSupport && self.FOfferTimers) return &self.FTimerSupport;
  if (id == kExtPosixFdSupport && self.FOfferFds) return &self.FFdSupport;
  return nullptr;
}

// --- event lists -------------------------------------------------------------------

TInputEventList::TInputEventList() {
  // ctx points at this object, so the list must not move; copying is deleted.
  FList.ctx = this;
  FList.size = [](const TInputEvents* L) {
    return static_cast<std::uint32_t>(static_cast<const TInputEventList*>(L->ctx)->FEvents.size());
  };
  FList.get = [](const TInputEvents* L, std::uint32_t Index) -> const TEventHeader* {
    const auto& events = static_cast<const TInputEventList*>(L->ctx)->FEvents;
    if (Index >= events.size()) return nullptr;
    // Each event keeps its own byte copy, so get returns exactly the bytes that were added.
    return reinterpret_cast<const TEventHeader*>(events[Index].data());
  };
}

void TInputEventList::AddValue(std::uint32_t Time, TId ParamId, double Value) {
  // The event starts zeroed; its header carries its own size, the core space, the value type and
  // no flags. A -1 in note_id, port, channel and key means any, so the value applies to the
  // parameter as a whole.
  TEventParamValue e{};
  e.header = {sizeof e, Time, kCoreEventSpaceId, kEventParamValue, 0};
  e.param_id = ParamId;
  e.note_id = -1;
  e.port_index = e.channel = e.key = -1;
  e.value = Value;
  AddRaw(&e, sizeof e);
}

void TInputEventList::AddRaw(const void* Event, std::size_t Size) {
  const auto* bytes = static_cast<const unsigned char*>(Event);
  // The bytes are copied, so the caller's event may go out of scope right after.
  FEvents.emplace_back(bytes, bytes + Size);
}

TOutputEventList::TOutputEventList(std::size_t Capacity) : FCapacity(Capacity) {
  FList.ctx = this;
  FList.try_push = [](const TOutputEvents* L, const TEventHeader* Event) {
    auto& self = *static_cast<TOutputEventList*>(L->ctx);
    // A null event is refused, and so is every push once Capacity events are held: with Capacity
    // 1, the second push answers false.
    if (Event == nullptr || self.Events.size() >= self.FCapacity) return false;
    // The defaults kInvalidId and 0.0 stay for events that are not decoded.
    TSentEvent sent{Event->type, Event->time, Event->flags, kInvalidId, 0.0};
    // Events are copied out with memcpy rather than read through a cast. Any other event at least
    // the size of a gesture event has its param_id read in the gesture layout.
    if (Event->type == kEventParamValue && Event->size >= sizeof(TEventParamValue)) {
      TEventParamValue e;
      std::memcpy(&e, Event, sizeof e);
      sent.ParamId = e.param_id;
      sent.Value = e.value;
    } else if (Event->size >= sizeof(TEventParamGesture)) {
      TEventParamGesture e;
      std::memcpy(&e, Event, sizeof e);
      sent.ParamId = e.param_id;
    }
    self.Events.push_back(sent);
    return true;
  };
}

// --- instance ------------------------------------------------------------------------

TClapInstance::TClapInstance(const TPluginFactory* Factory, const TTestHost& Host, const char* PluginId) {
  // With no factory there is no plug-in, and the destructor then does nothing.
  if (Factory == nullptr) return;
  const TPluginDescriptor* descriptor = Factory->get_plugin_descriptor(Factory, 0);
  // A null PluginId takes the id of the factory's first descriptor.
  if (PluginId == nullptr && descriptor != nullptr) PluginId = descriptor->id;
  FPlugin = Factory->create_plugin(Factory, Host.Record(), PluginId);
  if (FPlugin != nullptr) FInitialised = FPlugin->init(FPlugin);
}

TClapInstance::TClapInstance(const TPlugin* Plugin) : FPlugin(Plugin) {
  if (FPlugin != nullptr) FInitialised = FPlugin->init(FPlugin);
}

TClapInstance::~TClapInstance() {
  if (FPlugin == nullptr) return;
  // Stop runs first so the plug-in is deactivated before destroy.
  Stop();
  FPlugin->destroy(FPlugin);
}

bool TClapInstance::Start(double SampleRate, std::uint32_t MaxFrames) {
  // The activation allows blocks of 1 to MaxFrames frames. start_processing is tried only when
  // activation succeeded, and the result says whether the instance is processing.
  FActive = FPlugin->activate(FPlugin, SampleRate, 1, MaxFrames);
  FProcessing = FActive && FPlugin->start_processing(FPlugin);
  return FProcessing;
}

void TClapInstance::Stop() {
  // Steps are undone in reverse order, each only if it was taken. Clearing the flags makes a
  // second Stop, such as the destructor's after a test's own Stop, do nothing.
  if (FProcessing) FPlugin->stop_processing(FPlugin);
  if (FActive) FPlugin->deactivate(FPlugin);
  FProcessing = FActive = false;
}

template <typename T>
TProcessStatus TClapInstance::Process(const T* const* Inputs, T* const* Outputs, std::uint32_t Frames,
                                      const TInputEvents* In, const TOutputEvents* Out) {
  // Empty lists stand in when the caller passes none; they live until process returns.
  TInputEventList none;
  TOutputEventList ignored;
  // TAudioBuffer holds non-const channel pointers, hence the cast. Passing the same pointers as
  // input and output gives in-place processing.
  T* in[2] = {const_cast<T*>(Inputs[0]), const_cast<T*>(Inputs[1])};
  T* out[2] = {Outputs[0], Outputs[1]};
  TAudioBuffer input{}, output{};
  input.channel_count = output.channel_count = 2;
  // The element size picks the buffer field; the other one stays null from value-initialisation.
  if constexpr (sizeof(T) == sizeof(double)) {
    input.data64 = in;
    output.data64 = out;
  } else {
    input.data32 = in;
    output.data32 = out;
  }
  TProcess data{};
  // Steady time is unknown, and every field not set here stays zeroed.
  data.steady_time = kSteadyTimeUnknown;
  data.frames_count = Frames;
  data.audio_inputs = &input;
  data.audio_outputs = &output;
  data.inputs_count = data.outputs_count = 1;
  data.in_events = In != nullptr ? In : none.List();
  data.out_events = Out != nullptr ? Out : ignored.List();
  return FPlugin->process(FPlugin, &data);
}

// Both widths are instantiated explicitly because the template is defined in this file.
template TProcessStatus TClapInstance::Process<float>(const float* const*, float* const*, std::uint32_t,
                                                      const TInputEvents*, const TOutputEvents*);
template TProcessStatus TClapInstance::Process<double>(const double* const*, double* const*, std::uint32_t,
                                                       const TInputEvents*, const TOutputEvents*);

double TClapInstance::Value(TId Id) const {
  const auto* params = Extension<TPluginParams>(kExtParams);
  // -1e300 stands for no params extension or a failed get_value.
  double value = -1e300;
  if (params == nullptr || !params->get_value(FPlugin, Id, &value)) return -1e300;
  return value;
}

bool TClapInstance::SetByFlush(TId Id, double Value) {
  const auto* params = Extension<TPluginParams>(kExtParams);
  if (params == nullptr) return false;
  TInputEventList in;
  TOutputEventList out;
  // The single event sits at time 0. Output events are dropped, and true means only that the
  // params extension exists.
  in.AddValue(0, Id, Value);
  params->flush(FPlugin, in.List(), out.List());
  return true;
}

std::vector<unsigned char> TClapInstance::SaveState() const {
  struct TSink {
    std::vector<unsigned char> Bytes;
  } sink;
  // The sink takes every byte offered and reports the full Size.
  TOutputStream stream{&sink, [](const TOutputStream* S, const void* Data, std::uint64_t Size) -> std::int64_t {
                         auto& bytes = static_cast<TSink*>(S->ctx)->Bytes;
                         const auto* p = static_cast<const unsigned char*>(Data);
                         bytes.insert(bytes.end(), p, p + Size);
                         return static_cast<std::int64_t>(Size);
                       }};
  const auto* state = Extension<TPluginState>(kExtState);
  if (state == nullptr || !state->save(FPlugin, &stream)) return {};
  return sink.Bytes;
}

bool TClapInstance::LoadState(const std::vector<unsigned char>& Bytes, std::size_t BytesPerRead) {
  struct TSource {
    const std::vector<unsigned char>* Bytes;
    std::size_t At;
    std::size_t PerRead;
  } source{&Bytes, 0, BytesPerRead};
  // Each read gives the smallest of what was asked, what is left and PerRead. With stride 3, a
  // 4-byte ask gets 3. At the end it returns 0, the end of the stream.
  TInputStream stream{&source, [](const TInputStream* S, void* Data, std::uint64_t Size) -> std::int64_t {
                        auto& src = *static_cast<TSource*>(S->ctx);
                        const std::size_t n =
                            std::min({static_cast<std::size_t>(Size), src.Bytes->size() - src.At, src.PerRead});
                        if (n > 0) std::memcpy(Data, src.Bytes->data() + src.At, n);
                        src.At += n;
                        return static_cast<std::int64_t>(n);
                      }};
  const auto* state = Extension<TPluginState>(kExtState);
  // Without a state extension the load answers false.
  return state != nullptr && state->load(FPlugin, &stream);
}

// --- rendering ------------------------------------------------------------------------

std::vector<std::uint32_t> Blocks(std::uint32_t Total, std::uint32_t Size, std::vector<std::uint32_t> Cuts) {
  // Regular cuts at multiples of Size below Total are added, plus Total itself, then sorted
  // together with the caller's cuts.
  for (std::uint32_t at = Size; at < Total; at += Size) Cuts.push_back(at);
  Cuts.push_back(Total);
  std::sort(Cuts.begin(), Cuts.end());
  std::vector<std::uint32_t> lengths;
  std::uint32_t done = 0;
  for (std::uint32_t cut : Cuts) {
    // Repeated cuts, cut 0 and cuts past Total are skipped. For Total 10, Size 4 and Cuts {6}, the
    // points are 4, 6, 8, 10, giving lengths 4, 2, 2, 2.
    if (cut <= done || cut > Total) continue;
    lengths.push_back(cut - done);
    done = cut;
  }
  return lengths;
}

template <typename T>
TStereo<T> Render(TClapInstance& Instance, const TStereo<T>& Input, const std::vector<std::uint32_t>& BlockLengths,
                  const std::vector<TParamChange>& Changes, std::vector<TProcessStatus>* Statuses) {
  // The output has the input's length; frames beyond the sum of the blocks stay zero.
  TStereo<T> output(2, std::vector<T>(Input[0].size()));
  std::size_t next = 0;
  std::uint32_t start = 0;
  for (std::uint32_t length : BlockLengths) {
    TInputEventList events;
    // Changes are taken in order while their frame falls before the block's end, so they must be
    // sorted by frame.
    for (; next < Changes.size() && Changes[next].Frame < start + length; ++next) {
      // Times are relative to the block. A change at frame 600 in a block starting at 512 lands at
      // 88. One whose frame is before the block start lands at 0, since the min keeps the
      // subtraction from wrapping.
      events.AddValue(Changes[next].Frame - std::min(Changes[next].Frame, start), Changes[next].ParamId,
                      Changes[next].Value);
    }
    // Per-block pointers are offsets into the whole-signal buffers, so blocks write their output
    // back to back.
    const T* in[2] = {Input[0].data() + start, Input[1].data() + start};
    T* out[2] = {output[0].data() + start, output[1].data() + start};
    // No output list is passed, so events the plug-in sends are dropped.
    const TProcessStatus status = Instance.Process<T>(in, out, length, events.List());
    if (Statuses != nullptr) Statuses->push_back(status);
    start += length;
  }
  return output;
}

// Both widths are instantiated explicitly for the tests that link against this file.
template TStereo<float> Render(TClapInstance&, const TStereo<float>&, const std::vector<std::uint32_t>&,
                               const std::vector<TParamChange>&, std::vector<TProcessStatus>*);
template TStereo<double> Render(TClapInstance&, const TStereo<double>&, const std::vector<std::uint32_t>&,
                                const std::vector<TParamChange>&, std::vector<TProcessStatus>*);

}  // namespace clap_test
