#pragma once
// The functions the effect record points the host to, and the entry helper
// that a plug-in's exported VSTPluginMain calls.
//
// Every entry catches everything and answers something defined; no error
// ever reaches the host. The audio entries run in flush-to-zero mode and do
// nothing before effOpen, for a frame count of 0 or less, or when a buffer
// list or one of its channel pointers is null.
#include "formats/vst2/Vst2Interface.h"

namespace vst2binding {

class TVSTModule;

// The record's User and entry fields: a close writes them while other
// threads may read them, so both sides use atomic accesses (the host's
// record is a plain structure, hence the builtins in place of std::atomic).
inline void* RecordUser(const vst2::AEffect& Effect) noexcept {
  return __atomic_load_n(&Effect.user, __ATOMIC_RELAXED);
}
inline void StoreRecordUser(vst2::AEffect& Effect, void* User) noexcept {
  __atomic_store_n(&Effect.user, User, __ATOMIC_RELEASE);
}

// The live entries (dispatcher, parameters, the three audio entries).
void InstallHostEntries(vst2::AEffect& Effect) noexcept;
// Entries that do nothing, for a closed record (the parameter read gives
// 0.0); stored atomically, as hosts may read them meanwhile.
void InstallClosedEntries(vst2::AEffect& Effect) noexcept;

// Creates a module with Factory inside a guard that catches every error,
// runs its creation handler, connects the host and returns the record, or
// null when any step failed (a null callback, a host that answers 0 to the
// version query, or one that closed the record from inside that query or
// the product query). Modules the host never closes are left alone when
// the library is unloaded (a host thread may still be inside one).
using TModuleFactory = TVSTModule* (*)();
vst2::AEffect* CreateVstEffect(vst2::HostCallback AudioMaster, TModuleFactory Factory) noexcept;

}  // namespace vst2binding
