/*
 * Answers the host's factory calls from the static class table kClasses. ClassAt checks an index
 * against the table, and FillCommon writes the class id, cardinality and category that all three
 * info structures share. Each getClassInfo variant then adds its own fields: 8-bit text for the
 * first two and UTF-16 for the Unicode one. createInstance chooses the processor or the controller
 * by class id and leaves construction and the interface lookup to that class's Create. The one
 * factory object is built at compile time, and its addRef and release return 1 without counting.
 */
#include "formats/vst3/Factory.h"

#include <cstring>

#include "formats/vst3/Controller.h"
#include "formats/vst3/Processor.h"
#include "formats/vst3/Utf16Text.h"
#include "formats/vst3/Vst3Classes.h"

namespace grimlift::vst3 {

namespace {

const TClassEntry* ClassAt(int32 Index) noexcept {
  // A negative or too-large index gives null, which every info call turns into kInvalidArgument.
  return Index >= 0 && Index < static_cast<int32>(kClasses.size()) ? &kClasses[static_cast<std::size_t>(Index)]
                                                                   : nullptr;
}

template <class TInfo>
void FillCommon(const TClassEntry& Entry, TInfo& Info) noexcept {
  // Copies exactly the size of the cid field from the entry's id bytes.
  std::memcpy(Info.cid, Entry.ClassId.bytes, sizeof Info.cid);
  Info.cardinality = kManyInstances;
  CopyText(Info.category, sizeof Info.category, Entry.Category);
}

class TFactory final : public IPluginFactory3 {
 public:
  constexpr TFactory() = default;

  tresult queryInterface(const uint8* Iid, void** Object) noexcept override {
    if (Object == nullptr) return kInvalidArgument;
    // Each newer factory interface extends the older one, so all four ids are answered by the same
    // IPluginFactory3 pointer.
    if (FUnknown::iid.matches(Iid) || IPluginFactory::iid.matches(Iid) || IPluginFactory2::iid.matches(Iid) ||
        IPluginFactory3::iid.matches(Iid)) {
      *Object = static_cast<IPluginFactory3*>(this);
      return kResultOk;
    }
    *Object = nullptr;
    return kNoInterface;
  }
  // The object is static and never deleted, so there is nothing to count.
  uint32 addRef() noexcept override { return 1; }
  uint32 release() noexcept override { return 1; }

  tresult getFactoryInfo(PFactoryInfo* Info) noexcept override {
    if (Info == nullptr) return kInvalidArgument;
    *Info = PFactoryInfo{};
    CopyText(Info->vendor, sizeof Info->vendor, kVendor);
    CopyText(Info->url, sizeof Info->url, kVendorUrl);
    CopyText(Info->email, sizeof Info->email, kVendorEmail);
    Info->flags = kFactoryFlags;
    return kResultOk;
  }
  int32 countClasses() noexcept override { return static_cast<int32>(kClasses.size()); }

  tresult getClassInfo(int32 Index, PClassInfo* Info) noexcept override {
    const TClassEntry* entry = ClassAt(Index);
    if (entry == nullptr || Info == nullptr) return kInvalidArgument;
    *Info = PClassInfo{};
    FillCommon(*entry, *Info);
    CopyText(Info->name, sizeof Info->name, entry->Name);
    return kResultOk;
  }

  tresult createInstance(FIDString ClassId, FIDString Iid, void** Object) noexcept override {
    if (Object == nullptr) return kInvalidArgument;
    *Object = nullptr;
    if (ClassId == nullptr || Iid == nullptr) return kInvalidArgument;
    const auto* interfaceId = reinterpret_cast<const uint8*>(Iid);
    // Only the processor and controller class ids are known. Any other id returns kNoInterface.
    if (kProcessorClassId.matches(ClassId)) return TProcessor::Create(interfaceId, Object);
    if (kControllerClassId.matches(ClassId)) return TController::Create(interfaceId, Object);
    return kNoInterface;
  }

  tresult getClassInfo2(int32 Index, PClassInfo2* Info) noexcept override {
    const TClassEntry* entry = ClassAt(Index);
    if (entry == nullptr || Info == nullptr) return kInvalidArgument;
    *Info = PClassInfo2{};
    FillCommon(*entry, *Info);
    CopyText(Info->name, sizeof Info->name, entry->Name);
    Info->classFlags = entry->ClassFlags;
    CopyText(Info->subCategories, sizeof Info->subCategories, entry->SubCategories);
    CopyText(Info->vendor, sizeof Info->vendor, kVendor);
    CopyText(Info->version, sizeof Info->version, kVersion);
    CopyText(Info->sdkVersion, sizeof Info->sdkVersion, kSdkVersionText);
    return kResultOk;
  }

  tresult getClassInfoUnicode(int32 Index, PClassInfoW* Info) noexcept override {
    const TClassEntry* entry = ClassAt(Index);
    if (entry == nullptr || Info == nullptr) return kInvalidArgument;
    *Info = PClassInfoW{};
    FillCommon(*entry, *Info);
    // Name, vendor and versions go out as UTF-16 within the structure's size constants.
    // Subcategories stay 8-bit, as in getClassInfo2.
    CopyUtf16(Info->name, PClassInfoW::kNameSize, entry->Name);
    Info->classFlags = entry->ClassFlags;
    CopyText(Info->subCategories, sizeof Info->subCategories, entry->SubCategories);
    CopyUtf16(Info->vendor, PClassInfoW::kVendorSize, kVendor);
    CopyUtf16(Info->version, PClassInfoW::kVersionSize, kVersion);
    CopyUtf16(Info->sdkVersion, PClassInfoW::kVersionSize, kSdkVersionText);
    return kResultOk;
  }

  // Nothing of the host's context is needed before an instance exists.
  tresult setHostContext(FUnknown*) noexcept override { return kResultOk; }
};

// constinit makes the object exist before any dynamic initialisation, so Factory is usable as soon
// as the binary is loaded.
constinit TFactory gFactory;

}  // namespace

IPluginFactory3* Factory() noexcept { return &gFactory; }

}  // namespace grimlift::vst3
