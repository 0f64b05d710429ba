// Made-up plug-in DLLs that CheckDll.cmake must turn down: one that exports
// a third name, one that needs the C++ runtime's DLL.
#include <string>

extern "C" __declspec(dllexport) void* VSTPluginMain(void* Host) {
#ifdef FIXTURE_RUNTIME_DLL
  static std::string name = "fixture";  // the runtime comes from libstdc++-6.dll
  name += static_cast<char>(Host != nullptr ? 'x' : 'y');
  return name.size() > 100 ? nullptr : Host;
#else
  return Host;
#endif
}
extern "C" __declspec(dllexport) void* FixtureMainEntry(void* Host) __asm__("main");
extern "C" void* FixtureMainEntry(void* Host) { return VSTPluginMain(Host); }

#ifdef FIXTURE_EXTRA_EXPORT
extern "C" __declspec(dllexport) int ExtraEntry() { return 1; }
#endif
