/*
 * Loads a plug-in library, resolves its entry point and drives the AEffect record that entry
 * returns, while one callback answers every request the plug-in makes of the host. The record is
 * tied to its PluginHost through effect->resvd1 once the magic number checks out. Before that,
 * while the entry point runs, the thread_local creating pointer stands in. configure comes before
 * start, and stop before close; unload keeps that order and drops the library only after the
 * instance is closed.
 */
#include "tools/render/PluginHost.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "tools/render/RenderError.h"
#include "tools/loader/LoadedLibrary.h"

namespace render {
namespace {

constexpr intptr_t kHostVstVersion = 2400;
constexpr intptr_t kProcessLevelOffline = 4;
constexpr intptr_t kAutomationOff = 1;
constexpr intptr_t kLanguageEnglish = 1;
constexpr char kHostVendor[] = "Grimlift project";
constexpr char kHostProduct[] = "grimlift-render";

// The instance being created: the plug-in may call back from inside its
// entry point, before the host knows the record's address.
thread_local PluginHost* creating = nullptr;

// resvd1 is set only after the magic check, so a callback made earlier, or with a null effect,
// falls back to creating, which is null outside construction.
const PluginHost* hostOf(vst2::AEffect* effect) {
  if (effect != nullptr && effect->resvd1 != 0) {
    return reinterpret_cast<const PluginHost*>(effect->resvd1);
  }
  return creating;
}

// Writes the text cut to capacity and terminated; a null buffer gets 0, meaning no answer.
intptr_t copyHostText(void* ptr, const char* text, size_t capacity) {
  if (ptr == nullptr) return 0;
  std::snprintf(static_cast<char*>(ptr), capacity, "%s", text);
  return 1;
}

extern "C" intptr_t hostCallback(vst2::AEffect* effect, int32_t opcode, int32_t /*index*/,
                                 intptr_t /*value*/, void* ptr, float /*opt*/) {
  const PluginHost* host = hostOf(effect);
  switch (opcode) {
    case vst2::audioMasterVersion: return kHostVstVersion;
    case vst2::audioMasterCurrentId: return effect != nullptr ? effect->uniqueID : 0;
    case vst2::audioMasterGetSampleRate:
      // With no host found, the defaults 44100 and 512 match the members' initial values.
      return host != nullptr ? static_cast<intptr_t>(host->sampleRate()) : 44100;
    case vst2::audioMasterGetBlockSize: return host != nullptr ? host->blockSize() : 512;
    case vst2::audioMasterGetCurrentProcessLevel: return kProcessLevelOffline;
    case vst2::audioMasterGetAutomationState: return kAutomationOff;
    case vst2::audioMasterWillReplaceOrAccumulate: return 1;
    case vst2::audioMasterGetLanguage: return kLanguageEnglish;
    case vst2::audioMasterGetVendorString: return copyHostText(ptr, kHostVendor, vst2::kMaxVendorStrLen);
    case vst2::audioMasterGetProductString:
      return copyHostText(ptr, kHostProduct, vst2::kMaxProductStrLen);
    case vst2::audioMasterGetVendorVersion: return 1;
    case vst2::audioMasterGetDirectory:
      // Returns a pointer into folder_, valid for as long as the PluginHost lives.
      return host != nullptr ? reinterpret_cast<intptr_t>(host->folder().c_str()) : 0;
    case vst2::audioMasterCanDo:
      return -1;  // no optional host feature: no time info, no events, no windows
    default:
      return 0;  // automation, MIDI requests, idle and the rest need no answer offline
  }
}

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// Examples: "/usr/lib/vst/x.so" gives "/usr/lib/vst", "/x.so" keeps the root "/" through the max
// with 1, and "x.so" gives ".".
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

}  // namespace

PluginHost::PluginHost(const std::string& path) : path_(path), folder_(folderOf(path)) {
  struct stat st {};
  // Checked first, so a missing file gets its own message instead of the loader's.
  if (stat(path.c_str(), &st) != 0) {
    throw RenderError("plug-in not found: " + path);
  }
  library_ = std::make_unique<loader::TLoadedLibrary>(path);
  if (!library_->Loaded()) {
    // The message is copied before the library object it came from is destroyed.
    const std::string why = library_->Error();
    library_.reset();
    throw RenderError("cannot load plug-in " + path + ": " + why);
  }
  void* entry = library_->Symbol("VSTPluginMain");
  if (entry == nullptr) entry = library_->Symbol("main");
  if (entry == nullptr) {
    // effect_ is still null here, so unload only drops the library.
    unload();
    throw RenderError("not a VST 2.x plug-in: " + path + " exports neither VSTPluginMain nor main");
  }
  const auto entryProc = reinterpret_cast<vst2::EntryProc>(entry);
  // Set around the entry call so callbacks made from inside it find this host.
  creating = this;
  effect_ = entryProc(&hostCallback);
  creating = nullptr;
  if (effect_ == nullptr) {
    unload();
    throw RenderError("plug-in " + path + " refused to start: its entry point answered null");
  }
  if (effect_->magic != vst2::kEffectMagic) {
    char magic[16];
    std::snprintf(magic, sizeof magic, "0x%08X", static_cast<uint32_t>(effect_->magic));
    effect_ = nullptr;  // not a record we may call into
    unload();
    throw RenderError("not a VST 2.x plug-in: " + path + " returned a record with magic " + magic);
  }
  effect_->resvd1 = reinterpret_cast<intptr_t>(this);
  // The version is asked before effOpen, and open_ becomes true only after it, so unload sends
  // effClose only to an opened instance.
  vstVersion_ = static_cast<int32_t>(dispatch(vst2::effGetVstVersion));
  dispatch(vst2::effOpen);
  open_ = true;
}

PluginHost::~PluginHost() { unload(); }

void PluginHost::unload() noexcept {
  if (effect_ != nullptr) {
    if (running_) stop();
    // Processing is stopped before the instance is closed, and the library is released last, after
    // the final call into its code.
    if (open_) effect_->dispatcher(effect_, vst2::effClose, 0, 0, nullptr, 0.0f);
    effect_ = nullptr;
    open_ = false;
  }
  library_.reset();
}

bool PluginHost::canProcess32() const {
  return effect_->processReplacing != nullptr || effect_->process != nullptr;
}

bool PluginHost::canDoubleReplacing() const {
  return (effect_->flags & vst2::effFlagsCanDoubleReplacing) != 0 &&
         effect_->processDoubleReplacing != nullptr;
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) const {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginHost::text(int32_t opcode, int32_t index) const {
  std::array<char, 512> buffer{};
  dispatch(opcode, index, 0, buffer.data());
  // The last byte is forced to zero in case the plug-in fills the whole buffer without a
  // terminator.
  buffer.back() = '\0';
  return buffer.data();
}

float PluginHost::getParameter(int32_t index) const {
  return effect_->getParameter(effect_, index);
}

void PluginHost::setParameter(int32_t index, float normalized) const {
  effect_->setParameter(effect_, index, normalized);
}

void PluginHost::configure(double sampleRate, int32_t blockSize, bool doublePrecision) {
  // Stored before the dispatches, so a plug-in asking the host for sample rate or block size
  // during them already gets the new values.
  sampleRate_ = sampleRate;
  blockSize_ = blockSize;
  dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  dispatch(vst2::effSetBlockSize, 0, blockSize);
  // 1 asks for 64-bit processing, 0 for 32-bit.
  dispatch(vst2::effSetProcessPrecision, 0, doublePrecision ? 1 : 0);
}

void PluginHost::start() {
  dispatch(vst2::effMainsChanged, 0, 1);
  dispatch(vst2::effStartProcess);
  running_ = true;
}

void PluginHost::stop() {
  // Returns at once when not running, so a second stop, or unload after stop, sends nothing more.
  if (!running_) return;
  dispatch(vst2::effStopProcess);
  dispatch(vst2::effMainsChanged, 0, 0);
  running_ = false;
}

void PluginHost::process(float** inputs, float** outputs, int32_t frames) const {
  // The replacing entry is used only when both the flag and the pointer are present.
  if ((effect_->flags & vst2::effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
    return;
  }
  // The accumulating entry adds into outputs, so they are zeroed first; numOutputs channels are
  // cleared, so the caller's arrays must hold at least that many.
  for (int32_t ch = 0; ch < effect_->numOutputs; ++ch) {
    std::fill(outputs[ch], outputs[ch] + frames, 0.0f);
  }
  effect_->process(effect_, inputs, outputs, frames);
}

void PluginHost::process(double** inputs, double** outputs, int32_t frames) const {
  // Has no check of its own: callers must first see canDoubleReplacing() return true.
  effect_->processDoubleReplacing(effect_, inputs, outputs, frames);
}

}  // namespace render
