#pragma once
// The classes the factory offers, as both the factory and the module
// description file (moduleinfo.json) describe them: the audio processor and
// its edit controller, a split plug-in (the form every host must support).
// The processor is not marked distributable: both halves run in one process.
#include <array>

#include "formats/vst3/Vst3Abi.h"
#include "formats/vst3/Vst3Identity.h"

namespace grimlift::vst3 {

struct TClassEntry {
  Uid ClassId;
  std::array<uint32, 4> IdWords;  // the id's text form
  const char8* Category;
  const char8* Name;
  uint32 ClassFlags;
  const char8* SubCategories;
};

inline constexpr int32 kFactoryFlags = kUnicode;

inline constexpr std::array<TClassEntry, 2> kClasses{{
    {kProcessorClassId, ClassIdWords(kProcessorIdName), kVstAudioEffectClass, kPluginName, 0, kSubCategories},
    // A controller has no sub-categories.
    {kControllerClassId, ClassIdWords(kControllerIdName), kVstComponentControllerClass, kControllerName, 0, ""},
}};

}  // namespace grimlift::vst3
