/*
 * Loads a shared library with LoadLibraryW on Windows or dlopen elsewhere, without throwing: a
 * failed load leaves the handle null and keeps the system's message in FError. Symbol returns null
 * while nothing is loaded. Close unloads and nulls the handle, so a second Close, or the
 * destructor after Close, does nothing.
 */
#include "tools/loader/LoadedLibrary.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace loader {

#ifdef _WIN32
namespace {

std::string LastErrorText() {
  // GetLastError is read before any other call can replace it. FormatMessageA allocates the text,
  // which LocalFree releases; without it the message is "error" followed by the code. Trailing
  // newlines and spaces are trimmed.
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

}  // namespace

TLoadedLibrary::TLoadedLibrary(const std::string& Path) {
  // With -1 the length counts the terminator; a failed conversion gives 0, so the buffer is one
  // character and the path comes out empty.
  const int length = MultiByteToWideChar(CP_UTF8, 0, Path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Path.c_str(), -1, wide.data(), length);
  FHandle = reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
  if (FHandle == nullptr) FError = LastErrorText();
}

void* TLoadedLibrary::Symbol(const char* Name) const noexcept {
  if (FHandle == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(FHandle), Name));
}

void TLoadedLibrary::Close() noexcept {
  if (FHandle != nullptr) FreeLibrary(static_cast<HMODULE>(FHandle));
  FHandle = nullptr;
}
#else
TLoadedLibrary::TLoadedLibrary(const std::string& Path) {
  // A bare file name would make dlopen search the library path instead.
  const std::string loadPath = Path.find('/') == std::string::npos ? "./" + Path : Path;
  FHandle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    const char* error = dlerror();
    FError = error != nullptr ? error : "dlopen failed";
  }
}

void* TLoadedLibrary::Symbol(const char* Name) const noexcept {
  return FHandle == nullptr ? nullptr : dlsym(FHandle, Name);
}

void TLoadedLibrary::Close() noexcept {
  if (FHandle != nullptr) dlclose(FHandle);
  FHandle = nullptr;
}
#endif

TLoadedLibrary::~TLoadedLibrary() { Close(); }

}  // namespace loader
