/*
 * Holds one VST 2 instance. The constructor dlopens the library, calls VSTPluginMain or else main
 * with HostCallback, checks the magic and sends effOpen; the destructor sends effClose and then
 * unloads. Dispatch, Text and SetParameter call the AEffect's function pointers directly.
 */
#include "tools/hostshot/PluginLoader.h"

#include <dlfcn.h>

namespace hostshot {

namespace {

std::intptr_t HostCallback(vst2::AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*,
                           float) {
  // The version query is answered with 2400; every other opcode gets 0.
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

}  // namespace

TPluginLoader::TPluginLoader(const std::string& Path) {
  FLibrary = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FLibrary == nullptr) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
  auto entry = reinterpret_cast<vst2::EntryProc>(dlsym(FLibrary, "VSTPluginMain"));
  if (entry == nullptr) entry = reinterpret_cast<vst2::EntryProc>(dlsym(FLibrary, "main"));
  if (entry != nullptr) FEffect = entry(&HostCallback);
  if (FEffect == nullptr || FEffect->magic != vst2::kEffectMagic) {
    // The destructor does not run when the constructor throws, so the library is closed here.
    dlclose(FLibrary);
    throw std::runtime_error(Path + " is not a VST 2.x plug-in");
  }
  Dispatch(vst2::effOpen);
}

TPluginLoader::~TPluginLoader() {
  Dispatch(vst2::effClose);
  dlclose(FLibrary);
}

std::intptr_t TPluginLoader::Dispatch(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value,
                                      void* Ptr, float Opt) const {
  return FEffect->dispatcher(FEffect, Opcode, Index, Value, Ptr, Opt);
}

std::string TPluginLoader::Text(std::int32_t Opcode) const {
  char buffer[256] = {};
  Dispatch(Opcode, 0, 0, buffer);
  // The last byte is forced to zero so that an overlong answer still ends the string.
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

void TPluginLoader::SetParameter(std::int32_t Index, float HostValue) const {
  FEffect->setParameter(FEffect, Index, HostValue);
}

}  // namespace hostshot
