// The bundle as a host's scanner sees it: the files where hosts look for
// them, the module's entries, the factory's identity and classes, and the
// module description agreeing with the factory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

// Narrows each UTF-16 unit to one char by keeping its low byte, stopping at the first zero unit,
// so it reads back only ASCII text as written.
std::string Utf8(const char16* Text) {
  std::string out;
  for (; *Text != 0; ++Text) out += static_cast<char>(*Text);
  return out;
}

// Builds 32 hex digits from 16 id bytes. On Windows the first eight bytes are read in the order
// 3,2,1,0,5,4,7,6 (bytes 01 02 03 04 give "04030201"); elsewhere they are read as stored. The last
// eight bytes are always read as stored.
std::string TextForm(const uint8* Bytes) {
  // The words' bytes in this platform's order, read back as %08X each.
  const int order[16] = {
#ifdef _WIN32
      3, 2, 1, 0, 5, 4, 7, 6,
#else
      0, 1, 2, 3, 4, 5, 6, 7,
#endif
      8, 9, 10, 11, 12, 13, 14, 15};
  std::string text;
  for (int i : order) {
    // Two digits and the terminator: a uint8 printed as %02X never needs more.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", Bytes[i]);
    text += digits;
  }
  return text;
}

// Every test starts from the factory of the loaded module. When there is none, the assertion stops
// the test and prints the module's error.
class Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    factory = TModule::Instance().Factory();
    ASSERT_NE(factory, nullptr) << TModule::Instance().Error();
  }
  IPluginFactory* factory = nullptr;
};

TEST_F(Factory, BundleHoldsTheBinaryAndTheModuleDescription) {
  // The bundle's path comes from the build's GRIMLIFT_VST3_BUNDLE, and each check is made against
  // files inside it.
  const std::filesystem::path bundle = GRIMLIFT_VST3_BUNDLE;
  EXPECT_EQ(bundle.filename(), "Grimlift.vst3");
#ifdef _WIN32
  EXPECT_TRUE(std::filesystem::is_regular_file(bundle / "Contents/x86_64-win/Grimlift.vst3"));
#else
  EXPECT_TRUE(std::filesystem::is_regular_file(bundle / "Contents/x86_64-linux/Grimlift.so"));
#endif
  EXPECT_TRUE(std::filesystem::is_regular_file(bundle / "Contents/Resources/moduleinfo.json"));
}

TEST_F(Factory, IsOneObjectAskedForAnyNumberOfTimes) {
  // Asks the module's exported entry again: the factory must be the same object, and the reference
  // that call added is given back.
  const auto get = reinterpret_cast<GetPluginFactoryProc>(TModule::Instance().Symbol(kGetPluginFactoryName));
  ASSERT_NE(get, nullptr);
  IPluginFactory* again = get();
  EXPECT_EQ(again, factory);
  again->release();
  // Each successful queryInterface adds a reference, so each object it hands out is released.
  for (const Uid* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid}) {
    void* object = nullptr;
    ASSERT_EQ(factory->queryInterface(iid->data(), &object), kResultOk);
    EXPECT_EQ(object, factory);
    static_cast<FUnknown*>(object)->release();
  }
  // The pointer starts out pointing at itself, so a queryInterface that leaves it unwritten shows
  // as non-null. A refused interface must set it to nullptr.
  void* object = &object;
  EXPECT_EQ(factory->queryInterface(IComponent::iid.data(), &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_F(Factory, NamesTheMaker) {
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Velmo");
  EXPECT_STREQ(info.url, "https://velmo.example/grimlift");
  EXPECT_STREQ(info.email, "grimlift@velmo.example");
  EXPECT_EQ(info.flags, kUnicode);
}

// The processor and its controller, in every form of class info, with the
// ids that hosts remember them by (they never change).
TEST_F(Factory, DescribesProcessorAndControllerAlike) {
  struct TExpected {
    const char* Id;
    const char* Category;
    const char* Name;
    const char* SubCategories;
  };
  const TExpected expected[] = {
      {"74C55BB5D9ACB8E3A9FDA0D618E663DA", "Audio Module Class", "Grimlift", "Fx|Distortion"},
      {"29F054EF60FEE90748800DF82CD7258E", "Component Controller Class", "Grimlift Controller", ""},
  };
  // Exactly two classes: index 0 is the processor and index 1 is the controller, matching the rows
  // of expected.
  ASSERT_EQ(factory->countClasses(), 2);
  void* object = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.data(), &object), kResultOk);
  auto* factory3 = static_cast<IPluginFactory3*>(object);
  // The plain, second and Unicode class info must agree field for field for the same index.
  for (int32 i = 0; i < 2; ++i) {
    const TExpected& e = expected[i];
    PClassInfo info{};
    PClassInfo2 info2{};
    PClassInfoW infoW{};
    ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
    ASSERT_EQ(factory3->getClassInfo2(i, &info2), kResultOk);
    ASSERT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
    EXPECT_EQ(TextForm(info.cid), e.Id);
    EXPECT_EQ(TextForm(info2.cid), e.Id);
    EXPECT_EQ(TextForm(infoW.cid), e.Id);
    for (const char* category : {info.category, info2.category, infoW.category}) EXPECT_STREQ(category, e.Category);
    EXPECT_STREQ(info.name, e.Name);
    EXPECT_STREQ(info2.name, e.Name);
    EXPECT_EQ(Utf8(infoW.name), e.Name);
    EXPECT_EQ(info.cardinality, kManyInstances);
    EXPECT_STREQ(info2.subCategories, e.SubCategories);
    EXPECT_STREQ(infoW.subCategories, e.SubCategories);
    EXPECT_EQ(info2.classFlags, 0u);
    EXPECT_STREQ(info2.vendor, "Velmo");
    EXPECT_EQ(Utf8(infoW.vendor), "Velmo");
    EXPECT_STREQ(info2.version, GRIMLIFT_VERSION);
    EXPECT_EQ(Utf8(infoW.version), GRIMLIFT_VERSION);
    // The wide SDK version, narrowed, must equal the narrow one.
    EXPECT_EQ(Utf8(infoW.sdkVersion), info2.sdkVersion);
  }
  PClassInfo beyond{};
  // Indices past the end and below zero must both be refused.
  EXPECT_NE(factory->getClassInfo(2, &beyond), kResultOk);
  EXPECT_NE(factory->getClassInfo(-1, &beyond), kResultOk);
  // Gives back the reference the IPluginFactory3 query added.
  factory3->release();
}

TEST_F(Factory, CreatesEachClassWithItsOwnInterfacesOnly) {
  PClassInfo processor{}, controller{};
  ASSERT_EQ(factory->getClassInfo(0, &processor), kResultOk);
  ASSERT_EQ(factory->getClassInfo(1, &controller), kResultOk);
  // Passes the id's first byte as the FIDString the factory takes, for both class ids and
  // interface ids.
  const auto id = [](const auto& Bytes) { return reinterpret_cast<FIDString>(&Bytes[0]); };
  struct TCase {
    FIDString ClassId;
    const Uid& Iid;
    bool Made;
  };
  // A class id the factory does not describe, so no interface can be made from it.
  const Uid unknown = MakeUid(1, 2, 3, 4);
  const TCase cases[] = {
      {id(processor.cid), IComponent::iid, true},       {id(processor.cid), IAudioProcessor::iid, true},
      {id(processor.cid), FUnknown::iid, true},         {id(processor.cid), IEditController::iid, false},
      {id(controller.cid), IEditController::iid, true}, {id(controller.cid), IComponent::iid, false},
      {id(unknown.bytes), FUnknown::iid, false},
  };
  for (const TCase& c : cases) {
    // Same self-pointing start as above: a refused create must write nullptr.
    void* object = &object;
    const tresult result = factory->createInstance(c.ClassId, id(c.Iid.bytes), &object);
    EXPECT_EQ(result == kResultOk, c.Made);
    EXPECT_EQ(object != nullptr, c.Made);
    // Only made objects hold a reference to give back.
    if (object != nullptr) static_cast<FUnknown*>(object)->release();
  }
}

// Hosts that read the description learn what the factory says.
TEST_F(Factory, ModuleDescriptionAgreesWithTheFactory) {
  std::ifstream file(std::filesystem::path(GRIMLIFT_VST3_BUNDLE) / "Contents/Resources/moduleinfo.json");
  std::stringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  // Captures id, category, name, vendor and version in that order. The keys must follow one
  // another exactly as written, with any whitespace between entries.
  const std::regex classPattern(
      "\"CID\": \"([0-9A-F]{32})\",\\s*\"Category\": \"([^\"]*)\",\\s*\"Name\": \"([^\"]*)\",\\s*\"Vendor\": "
      "\"([^\"]*)\",\\s*\"Version\": \"([^\"]*)\"");
  // The n-th matched entry is checked against the factory's class n, so the description must list
  // its classes in the factory's order.
  int32 index = 0;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), classPattern); it != std::sregex_iterator();
       ++it, ++index) {
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk) << "class " << index;
    EXPECT_EQ((*it)[1], TextForm(info.cid));
    EXPECT_EQ((*it)[2], info.category);
    EXPECT_EQ((*it)[3], info.name);
    EXPECT_EQ((*it)[4], "Velmo");
    EXPECT_EQ((*it)[5], GRIMLIFT_VERSION);
  }
  // Catches a description with fewer entries than the factory has classes. With more entries, the
  // getClassInfo assertion above fails first.
  EXPECT_EQ(index, factory->countClasses());
  EXPECT_NE(json.find("\"Sub Categories\": [\"Fx\", \"Distortion\"]"), std::string::npos);
  // Also pins the layout: the URL must follow the vendor on the next line, indented four spaces.
  EXPECT_NE(json.find("\"Vendor\": \"Velmo\",\n    \"URL\": \"https://velmo.example/grimlift\""), std::string::npos);
}

}  // namespace
}  // namespace vst3_test
