// The module's exported entry points: the factory, and the calls a host
// makes after loading and before unloading the binary. The factory is a
// static object, so entering and leaving the module (any number of times,
// as hosts count them) has nothing to set up or tear down.
#include "formats/vst3/Factory.h"

#define GRIMLIFT_VST3_EXPORT extern "C" __attribute__((visibility("default")))

GRIMLIFT_VST3_EXPORT grimlift::vst3::IPluginFactory* GetPluginFactory() { return grimlift::vst3::Factory(); }

#ifdef _WIN32
GRIMLIFT_VST3_EXPORT bool InitDll() { return true; }
GRIMLIFT_VST3_EXPORT bool ExitDll() { return true; }
#else
GRIMLIFT_VST3_EXPORT bool ModuleEntry(void*) { return true; }
GRIMLIFT_VST3_EXPORT bool ModuleExit() { return true; }
#endif
