#pragma once
// The reference count of an object the plug-in hands out: it starts at 1
// (the creator's reference) and the owner frees the object when Release
// answers 0. A host that releases more often than it counted is past help;
// one that still holds a counted reference always finds the object whole.
#include <atomic>
#include <new>

#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

class TRefCount {
 public:
  uint32 AddRef() noexcept { return FCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The count after the release; 0 means the caller frees the object.
  uint32 Release() noexcept { return FCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<uint32> FCount{1};
};

// Answers a queryInterface with Object, adding the reference that the
// caller now holds.
template <class I, class TOwner>
tresult Answer(TOwner* Owner, I* Object, void** Out) noexcept {
  Owner->addRef();
  *Out = Object;
  return kResultOk;
}

// Makes a T for the factory and answers it as the interface Iid asks for:
// the creator's reference is given back once the answer holds its own.
template <class T>
tresult CreateInstance(const uint8* Iid, void** Object) noexcept {
  T* made = new (std::nothrow) T;
  if (made == nullptr) return kOutOfMemory;
  const tresult result = made->queryInterface(Iid, Object);
  made->release();
  return result;
}

// A host object the plug-in keeps: counted while held, released when it
// is replaced or dropped.
template <class I>
class THostRef {
 public:
  THostRef() = default;
  ~THostRef() { Reset(); }
  THostRef(const THostRef&) = delete;
  THostRef& operator=(const THostRef&) = delete;

  void Reset(I* Object = nullptr) noexcept {
    if (Object == FObject) return;
    if (Object != nullptr) Object->addRef();
    I* old = FObject;
    FObject = Object;
    if (old != nullptr) old->release();
  }
  I* Get() const noexcept { return FObject; }
  explicit operator bool() const noexcept { return FObject != nullptr; }

 private:
  I* FObject = nullptr;
};

// queryInterface on a host object for I; the answer holds a reference.
template <class I>
I* QueryHost(FUnknown* Object) noexcept {
  if (Object == nullptr) return nullptr;
  void* out = nullptr;
  if (Object->queryInterface(I::iid.data(), &out) != kResultOk) return nullptr;
  return static_cast<I*>(out);
}

}  // namespace grimlift::vst3
