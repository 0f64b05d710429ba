// The maker's page goes to the Windows shell: the address converted from
// UTF-8 to UTF-16 and opened with the "open" verb. A copy of a small
// program under a non-ASCII name stands in for the page; when it runs it
// leaves a file that tells where it was started from and its process id.
// It has no window: a console window here would take the keyboard from the
// host's window of the tests that follow, and keep it after it closes.
#include <string>

#include "toolkit/window/PlatformWindow.h"
#include "toolkit/win32/Utf16.h"
#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

std::wstring ReadText(const std::wstring& Path) {
  const HANDLE file =
      CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr)) read = 0;
  CloseHandle(file);
  text.resize(read / sizeof(wchar_t));
  return text;
}

TEST(OpenURL, HandsTheAddressToTheShellAsUtf16) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring dir = std::wstring(temp) + L"grimlift-open-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring marker = dir + L"opened.txt";
  DeleteFileW(marker.c_str());
  // "öffne ü.exe"
  const std::string page = win32::Utf8(dir) + "\xC3\xB6" "ffne \xC3\xBC.exe";
  ASSERT_TRUE(CopyFileW(GRIMLIFT_OPEN_TARGET, win32::Utf16(page).c_str(), FALSE));

  const HANDLE change = FindFirstChangeNotificationW(dir.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  window::OpenURL(page);
  // Each look comes after the watch is set again: a change in between is
  // seen by the look, one after it wakes the wait.
  bool opened = false;
  while (!(opened = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) &&
         WaitForSingleObject(change, 20000) == WAIT_OBJECT_0)
    FindNextChangeNotification(change);
  FindCloseChangeNotification(change);
  EXPECT_TRUE(opened) << "the shell did not run " << page;

  if (opened) {
    // The file may still be held for a moment after it appears (Wine's
    // rename is not one step): read until the whole text is there.
    std::wstring text = ReadText(marker);
    for (const ULONGLONG deadline = GetTickCount64() + 20000;
         text.find(L'\n') == std::wstring::npos && GetTickCount64() < deadline; text = ReadText(marker))
      Sleep(20);
    const std::size_t newline = text.find(L'\n');
    ASSERT_NE(newline, std::wstring::npos);
    EXPECT_EQ(win32::Utf8(text.substr(newline + 1)), page);
    // The program has ended before the next test opens its window (and
    // before its file can go).
    const DWORD id = static_cast<DWORD>(std::stoul(text.substr(0, newline)));
    if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id)) {
      EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
      CloseHandle(process);
    }
  }
  DeleteFileW(marker.c_str());
  EXPECT_TRUE(DeleteFileW(win32::Utf16(page).c_str()));
  EXPECT_TRUE(RemoveDirectoryW(dir.c_str()));
}

}  // namespace
}  // namespace win32_editor_test
