// The plug-in's exported entry point and its composition root: the one
// place that decides which module, and which editor, a host gets.
//
// The module library does not link the editor: the Grimlift target links
// the editor's library and defines GRIMLIFT_WITH_EDITOR, and the module
// then hands its factory to the host binding.
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/Process.h"

#ifdef GRIMLIFT_WITH_EDITOR
#include "formats/vst2/VstEditor.h"
#endif

namespace {

vst2binding::TVSTModule* NewProcessModule() {
#ifdef GRIMLIFT_WITH_EDITOR
  // Registered once, on the first creation (thread-safe static initialisation).
  [[maybe_unused]] static const bool registered =
      (grimlift::TProcessModule::EditorFormClass = &grimlift::CreateWndGUI, true);
#endif
  return new grimlift::TProcessModule;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback AudioMaster) {
  return vst2binding::CreateVstEffect(AudioMaster, &NewProcessModule);
}

// Older hosts look for the same entry under the name "main".
extern "C" __attribute__((visibility("default"))) vst2::AEffect* GrimliftMainEntry(vst2::HostCallback AudioMaster) __asm__("main");
extern "C" vst2::AEffect* GrimliftMainEntry(vst2::HostCallback AudioMaster) {
  return VSTPluginMain(AudioMaster);
}
