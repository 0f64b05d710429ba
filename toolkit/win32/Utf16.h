// UTF-8 texts of the form and the editor turned into the UTF-16 the Windows
// API takes, and back.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Invalid sequences become U+FFFD.
std::wstring Utf16(std::string_view Text);
std::string Utf8(std::wstring_view Text);

}  // namespace win32
