// The maker's page goes to the Windows shell: the address converted from
// UTF-8 to UTF-16 and opened with the "open" verb. A command script with a
// non-ASCII name stands in for the page; it leaves a file when it runs.
#include <string>

#include "host/window/PlatformWindow.h"
#include "host/win32/Utf16.h"
#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

TEST(OpenURL, HandsTheAddressToTheShellAsUtf16) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring dir = std::wstring(temp) + L"grimlift-open-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring marker = dir + L"opened.txt";
  DeleteFileW(marker.c_str());
  // "öffne ü.cmd"
  const std::string script = win32::Utf8(dir) + "\xC3\xB6" "ffne \xC3\xBC.cmd";
  {
    const std::string text = "@echo opened>\"" + win32::Utf8(marker) + "\"\r\n";
    const HANDLE file = CreateFileW(win32::Utf16(script).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }
  const HANDLE change = FindFirstChangeNotificationW(dir.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  window::OpenURL(script);
  bool opened = false;
  while (!opened && WaitForSingleObject(change, 20000) == WAIT_OBJECT_0) {
    opened = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
  EXPECT_TRUE(opened) << "the shell did not run " << script;
  DeleteFileW(marker.c_str());
  DeleteFileW(win32::Utf16(script).c_str());
  RemoveDirectoryW(dir.c_str());
}

}  // namespace
}  // namespace win32_editor_test
