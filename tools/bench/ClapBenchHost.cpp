/*
 * Hosts one CLAP plug-in from a shared library for benchmarking. The constructor loads the
 * library, checks and initialises clap_entry and creates the factory's first plug-in with a host
 * record that offers no extensions. It then runs init, activate and start_processing, undoing the
 * steps already done when one fails. The constructor also wires the fixed process record (one
 * two-channel port each way, no input events, dropped output events), so Process only swaps
 * buffers and the frame count. The destructor undoes start-up in reverse; SetParameter sends one
 * parameter event through the params extension's flush.
 */
#include <stdexcept>

#include "tools/bench/FormatBenchHosts.h"

namespace bench {

using namespace grimlift::clap;

// The buffers of each call say the sample size: CLAP sets no size ahead.
TClapBenchHost::TClapBenchHost(const std::string& Path, double SampleRate, bool) : FLibrary(Path) {
  if (!FLibrary.Loaded()) throw std::runtime_error(FLibrary.Error());
  const auto* entry = static_cast<const TPluginEntry*>(FLibrary.Symbol("clap_entry"));
  if (entry == nullptr || !IsVersionCompatible(entry->clap_version)) throw std::runtime_error("no usable clap_entry");
  if (!entry->init(Path.c_str())) throw std::runtime_error("clap_entry init said false");
  // FEntry is set only after init succeeded, so the destructor's deinit always matches a
  // successful init.
  FEntry = entry;
  const auto* factory = static_cast<const TPluginFactory*>(FEntry->get_factory(kPluginFactoryId));
  // Only the factory's first descriptor, index 0, is used.
  const TPluginDescriptor* descriptor = factory != nullptr ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (descriptor == nullptr) throw std::runtime_error("no CLAP plug-in in " + Path);
  // A host record with no extensions.
  FHost.clap_version = kVersion;
  FHost.name = "grimlift-bench-plugin";
  FHost.vendor = "Velmo";
  FHost.url = "";
  FHost.version = "1";
  FHost.get_extension = [](const THost*, const char*) -> const void* { return nullptr; };
  FHost.request_restart = [](const THost*) {};
  FHost.request_process = [](const THost*) {};
  FHost.request_callback = [](const THost*) {};
  FPlugin = factory->create_plugin(factory, &FHost, descriptor->id);
  if (FPlugin == nullptr) throw std::runtime_error("the CLAP plug-in was not created");
  // Activates for blocks of 1 to 4096 frames; if init or activate fails, the instance was never
  // started and is only destroyed.
  if (!FPlugin->init(FPlugin) || !FPlugin->activate(FPlugin, SampleRate, 1, 4096)) {
    FPlugin->destroy(FPlugin);
    FPlugin = nullptr;
    throw std::runtime_error("the CLAP plug-in did not start");
  }
  // Here the instance is active, so it is deactivated before being destroyed.
  if (!FPlugin->start_processing(FPlugin)) {
    FPlugin->deactivate(FPlugin);
    FPlugin->destroy(FPlugin);
    FPlugin = nullptr;
    throw std::runtime_error("the CLAP plug-in did not start processing");
  }
  // Capture-free lambdas, so they convert to the plain function pointers the ABI structures hold.
  FNoEvents.size = [](const TInputEvents*) -> std::uint32_t { return 0; };
  FNoEvents.get = [](const TInputEvents*, std::uint32_t) -> const TEventHeader* { return nullptr; };
  FDropEvents.try_push = [](const TOutputEvents*, const TEventHeader*) { return true; };
  // Only the channel counts are fixed here; Process sets data32 or data64 on each call.
  FIn.channel_count = FOut.channel_count = 2;
  FProcess.steady_time = kSteadyTimeUnknown;
  FProcess.audio_inputs = &FIn;
  FProcess.audio_outputs = &FOut;
  FProcess.inputs_count = FProcess.outputs_count = 1;
  FProcess.in_events = &FNoEvents;
  FProcess.out_events = &FDropEvents;
}

// Reverse of start-up; the entry is deinitialised last, after the instance is gone.
TClapBenchHost::~TClapBenchHost() {
  if (FPlugin != nullptr) {
    FPlugin->stop_processing(FPlugin);
    FPlugin->deactivate(FPlugin);
    FPlugin->destroy(FPlugin);
  }
  if (FEntry != nullptr) FEntry->deinit();
}

void TClapBenchHost::SetParameter(std::uint32_t Id, double Plain) {
  const auto* params = static_cast<const TPluginParams*>(FPlugin->get_extension(FPlugin, kExtParams));
  if (params == nullptr) throw std::runtime_error("the CLAP plug-in has no parameters");
  TEventParamValue event{};
  // Size, time 0, core event space, param-value type, no flags.
  event.header = {sizeof event, 0, kCoreEventSpaceId, kEventParamValue, 0};
  event.param_id = Id;
  event.note_id = -1;
  // -1 is CLAP's wildcard, so the value applies to every note, port, channel and key.
  event.port_index = event.channel = event.key = -1;
  event.value = Plain;
  // A one-event list whose ctx points at the event; get hands out its header for index 0 only.
  TInputEvents one{&event, [](const TInputEvents*) -> std::uint32_t { return 1; },
                   [](const TInputEvents* List, std::uint32_t Index) -> const TEventHeader* {
                     return Index == 0 ? &static_cast<const TEventParamValue*>(List->ctx)->header : nullptr;
                   }};
  // flush delivers the event outside process; anything the plug-in emits is accepted and dropped.
  params->flush(FPlugin, &one, &FDropEvents);
}

}  // namespace bench
