#include "tools/render/PluginHost.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "tools/render/RenderError.h"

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

const PluginHost* hostOf(vst2::AEffect* effect) {
  if (effect != nullptr && effect->resvd1 != 0) {
    return reinterpret_cast<const PluginHost*>(effect->resvd1);
  }
  return creating;
}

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

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

// The platform's loader: dlopen on Linux, LoadLibraryW on Windows (the
// path is UTF-8 on both).
#ifdef _WIN32
std::string lastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string why = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
  return why;
}

void* openLibrary(const std::string& path, std::string& why) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
  HMODULE module = LoadLibraryW(wide.c_str());
  if (module == nullptr) why = lastErrorText();
  return reinterpret_cast<void*>(module);
}

void* findSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* openLibrary(const std::string& path, std::string& why) {
  // A bare file name would make dlopen search the library path instead.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : "dlopen failed";
  }
  return library;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }
#endif

}  // namespace

PluginHost::PluginHost(const std::string& path) : path_(path), folder_(folderOf(path)) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    throw RenderError("plug-in not found: " + path);
  }
  std::string why;
  library_ = openLibrary(path, why);
  if (library_ == nullptr) {
    throw RenderError("cannot load plug-in " + path + ": " + why);
  }
  void* entry = findSymbol(library_, "VSTPluginMain");
  if (entry == nullptr) entry = findSymbol(library_, "main");
  if (entry == nullptr) {
    unload();
    throw RenderError("not a VST 2.x plug-in: " + path + " exports neither VSTPluginMain nor main");
  }
  const auto entryProc = reinterpret_cast<vst2::EntryProc>(entry);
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
  vstVersion_ = static_cast<int32_t>(dispatch(vst2::effGetVstVersion));
  dispatch(vst2::effOpen);
  open_ = true;
}

PluginHost::~PluginHost() { unload(); }

void PluginHost::unload() noexcept {
  if (effect_ != nullptr) {
    if (running_) stop();
    if (open_) effect_->dispatcher(effect_, vst2::effClose, 0, 0, nullptr, 0.0f);
    effect_ = nullptr;
    open_ = false;
  }
  if (library_ != nullptr) {
    closeLibrary(library_);
    library_ = nullptr;
  }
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
  sampleRate_ = sampleRate;
  blockSize_ = blockSize;
  dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  dispatch(vst2::effSetBlockSize, 0, blockSize);
  dispatch(vst2::effSetProcessPrecision, 0, doublePrecision ? 1 : 0);
}

void PluginHost::start() {
  dispatch(vst2::effMainsChanged, 0, 1);
  dispatch(vst2::effStartProcess);
  running_ = true;
}

void PluginHost::stop() {
  if (!running_) return;
  dispatch(vst2::effStopProcess);
  dispatch(vst2::effMainsChanged, 0, 0);
  running_ = false;
}

void PluginHost::process(float** inputs, float** outputs, int32_t frames) const {
  if ((effect_->flags & vst2::effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
    return;
  }
  for (int32_t ch = 0; ch < effect_->numOutputs; ++ch) {
    std::fill(outputs[ch], outputs[ch] + frames, 0.0f);
  }
  effect_->process(effect_, inputs, outputs, frames);
}

void PluginHost::process(double** inputs, double** outputs, int32_t frames) const {
  effect_->processDoubleReplacing(effect_, inputs, outputs, frames);
}

}  // namespace render
