// The plug-in as the screenshot host holds it: the library loaded with
// dlopen, one instance made through VSTPluginMain (else main) with a host
// callback that answers the version query, opened; closed and unloaded at
// the end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/vst/Vst2Interface.h"

namespace hostshot {

class TPluginLoader {
 public:
  // Throws std::runtime_error when the library or its instance cannot be made.
  explicit TPluginLoader(const std::string& Path);
  ~TPluginLoader();
  TPluginLoader(const TPluginLoader&) = delete;
  TPluginLoader& operator=(const TPluginLoader&) = delete;

  std::intptr_t Dispatch(std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                         void* Ptr = nullptr, float Opt = 0.0f) const;
  // A text answer (effGetEffectName and the like) into a generous buffer.
  std::string Text(std::int32_t Opcode) const;
  void SetParameter(std::int32_t Index, float HostValue) const;
  std::int32_t NumParams() const { return FEffect->numParams; }

 private:
  void* FLibrary = nullptr;
  vst2::AEffect* FEffect = nullptr;
};

}  // namespace hostshot
