// What the shell opens in place of the maker's page when the editor's
// address goes to it under test: a program with no window and no console,
// so that it takes the keyboard from no one. It writes its process id and
// the path it was started from into "opened.txt" beside itself, and ends.
#include <string>

#include "toolkit/win32/Win32Api.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  const std::wstring path(self, length);
  const std::wstring dir = path.substr(0, path.find_last_of(L'\\') + 1);
  const std::wstring text = std::to_wstring(GetCurrentProcessId()) + L"\n" + path;
  // Written under another name and then renamed: the file is whole once
  // it appears under its own.
  const std::wstring part = dir + L"opened.part", done = dir + L"opened.txt";
  const HANDLE file =
      CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  const bool whole = WriteFile(file, text.data(), size, &written, nullptr) && written == size;
  CloseHandle(file);
  return whole && MoveFileW(part.c_str(), done.c_str()) ? 0 : 1;
}
