// The exported entry of Grimlift.clap, the plug-in factory and its one
// descriptor. Nothing global is made or kept: init and deinit only answer,
// so that repeated pairs, or calls that come without them, cost nothing.
#include <cstring>

#include "formats/clap/ClapIdentity.h"
#include "formats/clap/ClapPlugin.h"
#include "formats/common/EntryFpGuard.h"

namespace grimlift::clap {
namespace {

bool EntryInit(const char*) { return true; }

void EntryDeinit() {}

std::uint32_t FactoryPluginCount(const TPluginFactory*) { return 1; }

const TPluginDescriptor* FactoryDescriptor(const TPluginFactory*, std::uint32_t Index) {
  return Index == 0 ? &kDescriptor : nullptr;
}

const TPlugin* FactoryCreate(const TPluginFactory*, const THost* Host, const char* PluginId) {
  if (PluginId == nullptr || std::strcmp(PluginId, kPluginId) != 0) return nullptr;
  const fpu::TEntryFpGuard fp;
  const TClapPlugin* plugin = TClapPlugin::Create(Host);
  return plugin != nullptr ? plugin->Table() : nullptr;
}

constinit const TPluginFactory kFactory{&FactoryPluginCount, &FactoryDescriptor, &FactoryCreate};

const void* EntryGetFactory(const char* FactoryId) {
  return FactoryId != nullptr && std::strcmp(FactoryId, kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace
}  // namespace grimlift::clap

extern "C" __attribute__((visibility("default"))) constinit const grimlift::clap::TPluginEntry clap_entry{
    grimlift::clap::kVersion, &grimlift::clap::EntryInit, &grimlift::clap::EntryDeinit,
    &grimlift::clap::EntryGetFactory};
