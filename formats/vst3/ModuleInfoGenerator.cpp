// Writes the bundle's module description (Contents/Resources/moduleinfo.json)
// from the factory's own class table, so that a host that reads it knows
// the classes without loading the binary, and knows them as the factory
// describes them.
//
//   grimlift-vst3-moduleinfo FILE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "formats/vst3/Vst3Classes.h"

namespace {

using namespace grimlift::vst3;

// Puts a backslash before each quote and backslash, then wraps the text in quotes. For example,
// a"b becomes "a\"b".
std::string Quoted(std::string_view Text) {
  std::string out = "\"";
  for (const char c : Text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string IdText(const TClassEntry& Entry) {
  // 33 bytes hold 32 hex digits and the terminator. Each of the four 32-bit id words is written as
  // 8 uppercase digits.
  char text[33];
  std::snprintf(text, sizeof text, "%08X%08X%08X%08X", Entry.IdWords[0], Entry.IdWords[1], Entry.IdWords[2],
                Entry.IdWords[3]);
  return text;
}

// "Fx|Distortion" as a list of its words.
std::string SubCategoryList(std::string_view Text) {
  std::string out = "[";
  // "Fx|Distortion": bar is 2, so "Fx" is added and 3 characters are removed. Next, bar is npos,
  // so all of "Distortion" is added and removed. The result is ["Fx", "Distortion"], and empty
  // text gives [].
  while (!Text.empty()) {
    const std::size_t bar = Text.find('|');
    // A size above 1 means an item already follows the "[", so a separator is needed.
    if (out.size() > 1) out += ", ";
    out += Quoted(Text.substr(0, bar));
    Text.remove_prefix(bar == std::string_view::npos ? Text.size() : bar + 1);
  }
  return out + "]";
}

const char* Flag(bool Set) { return Set ? "true" : "false"; }

std::string ModuleInfo() {
  // The JSON is written by hand in a fixed layout. Only the strings pass through Quoted.
  std::ostringstream out;
  out << "{\n"
      << "  \"Name\": " << Quoted(kPluginName) << ",\n"
      << "  \"Version\": " << Quoted(kVersion) << ",\n"
      << "  \"Factory Info\": {\n"
      << "    \"Vendor\": " << Quoted(kVendor) << ",\n"
      << "    \"URL\": " << Quoted(kVendorUrl) << ",\n"
      << "    \"E-Mail\": " << Quoted(kVendorEmail) << ",\n"
      << "    \"Flags\": {\n"
      << "      \"Unicode\": " << Flag(kFactoryFlags & kUnicode) << ",\n"
      << "      \"Classes Discardable\": " << Flag(kFactoryFlags & kClassesDiscardable) << ",\n"
      << "      \"Component Non Discardable\": " << Flag(kFactoryFlags & kComponentNonDiscardable) << "\n"
      << "    }\n"
      << "  },\n"
      << "  \"Classes\": [\n";
  for (std::size_t i = 0; i < kClasses.size(); ++i) {
    const TClassEntry& c = kClasses[i];
    out << "    {\n"
        << "      \"CID\": " << Quoted(IdText(c)) << ",\n"
        << "      \"Category\": " << Quoted(c.Category) << ",\n"
        << "      \"Name\": " << Quoted(c.Name) << ",\n"
        << "      \"Vendor\": " << Quoted(kVendor) << ",\n"
        << "      \"Version\": " << Quoted(kVersion) << ",\n"
        << "      \"SDKVersion\": " << Quoted(kSdkVersionText) << ",\n"
        << "      \"Sub Categories\": " << SubCategoryList(c.SubCategories) << ",\n"
        << "      \"Class Flags\": " << c.ClassFlags << ",\n"
        << "      \"Cardinality\": " << kManyInstances << ",\n"
        << "      \"Snapshots\": []\n"
        << "    }" << (i + 1 < kClasses.size() ? "," : "") << "\n";
  }
  out << "  ],\n"
      << "  \"Compatibility\": []\n"
      << "}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, and a failed write with 1.
  if (argc != 2) {
    std::cerr << "usage: grimlift-vst3-moduleinfo FILE\n";
    return 2;
  }
  // Binary mode keeps the "\n" line endings unchanged on every platform.
  std::ofstream file(argv[1], std::ios::binary);
  file << ModuleInfo();
  file.close();
  // Checked after close, which flushes, so a failed open, write or flush all show up here.
  if (!file) {
    std::cerr << "grimlift-vst3-moduleinfo: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
