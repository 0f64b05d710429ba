// The plug-in's exported entry point and its composition root: the one
// place that decides which module (and, once built in, which editor) a
// host gets.
#include "host/vst/VstEntries.h"
#include "plugin/Process.h"

namespace {

vsthost::TVSTModule* NewProcessModule() { return new grimlift::TProcessModule; }

}  // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback AudioMaster) {
  return vsthost::CreateVstEffect(AudioMaster, &NewProcessModule);
}

// Older hosts look for the same entry under the name "main".
extern "C" __attribute__((visibility("default"))) vst2::AEffect* GrimliftMainEntry(vst2::HostCallback AudioMaster) __asm__("main");
extern "C" vst2::AEffect* GrimliftMainEntry(vst2::HostCallback AudioMaster) {
  return VSTPluginMain(AudioMaster);
}
