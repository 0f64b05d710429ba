#pragma once
// A plug-in binary loaded the way hosts load one: dlopen on Linux,
// LoadLibraryW on Windows (the path is UTF-8 on both), closed when the
// object goes. The renderer, the screenshot tool and the tests' hosts of
// every format share it.
#include <string>

namespace loader {

class TLoadedLibrary {
 public:
  // Loads Path; on failure Loaded() is false and Error() says why.
  explicit TLoadedLibrary(const std::string& Path);
  ~TLoadedLibrary();
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

  bool Loaded() const noexcept { return FHandle != nullptr; }
  const std::string& Error() const noexcept { return FError; }
  // The system's handle of the library (what some entries are handed).
  void* Handle() const noexcept { return FHandle; }
  // The exported symbol Name (a function or a data object), or null.
  void* Symbol(const char* Name) const noexcept;
  // The symbol as a function pointer of type F, or null.
  template <typename F>
  F Function(const char* Name) const noexcept {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(Symbol(Name)));
  }
  // Unloads now (the destructor then does nothing).
  void Close() noexcept;

 private:
  void* FHandle = nullptr;
  std::string FError;
};

}  // namespace loader
