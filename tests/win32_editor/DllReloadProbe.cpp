// Loads and unloads Grimlift.dll many times in one process, as hosts that
// rescan plug-ins and test runners do: each cycle loads the library, makes
// an instance, opens its editor in a window of this host, pumps, closes the
// editor and the instance, and unloads the library. After a warm-up it
// measures what the process holds (TLS slots, kernel handles, GDI and USER
// objects, heap bytes in use) and fails when anything grows.
//   DllReloadProbe.exe [cycles [steps]]   (10000 cycles by default; steps
//   "load", "instance" or "editor", the default, end the cycle early)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/vst2/Vst2Interface.h"
#include "toolkit/win32/Win32Api.h"

namespace {

std::intptr_t HostCallback(vst2::AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// TLS slots still free: taken one by one until none is left, then given back.
long FreeTlsSlots() {
  std::vector<DWORD> taken;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
  for (const DWORD slot : taken) TlsFree(slot);
  return static_cast<long>(taken.size());
}

// Bytes in use in every heap of the process.
long long HeapBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  long long bytes = 0;
  for (const HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heap);
  }
  return bytes;
}

struct TCounts {
  long TlsInUse;
  long Handles;
  long Gdi;
  long User;
  long long Heap;
};

TCounts Measure() {
  TCounts c{};
  c.TlsInUse = -FreeTlsSlots();
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  c.Handles = static_cast<long>(handles);
  c.Gdi = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  c.User = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  c.Heap = HeapBytes();
  return c;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

enum class TSteps { Load, Instance, Editor };
TSteps gSteps = TSteps::Editor;

bool Cycle(HWND Host) {
  const HMODULE library = LoadLibraryW(GRIMLIFT_DLL_PATH);
  if (library == nullptr) return false;
  if (gSteps == TSteps::Load) return FreeLibrary(library) != FALSE;
  const auto entry = reinterpret_cast<vst2::EntryProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "VSTPluginMain")));
  vst2::AEffect* effect = entry ? entry(&HostCallback) : nullptr;
  if (effect == nullptr) {
    FreeLibrary(library);
    return false;
  }
  effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
  if (gSteps == TSteps::Instance) {
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    return FreeLibrary(library) != FALSE;
  }
  const bool opened = effect->dispatcher(effect, vst2::effEditOpen, 0, 0, Host, 0.0f) == 1;
  Pump();
  effect->dispatcher(effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  Pump();
  FreeLibrary(library);
  return opened;
}

}  // namespace

int main(int argc, char** argv) {
  const long cycles = argc > 1 ? std::atol(argv[1]) : 10000;
  if (argc > 2) gSteps = argv[2][0] == 'l' ? TSteps::Load : argv[2][0] == 'i' ? TSteps::Instance : TSteps::Editor;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GrimliftReloadHost";
  RegisterClassExW(&wc);
  const HWND host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                    340, nullptr, nullptr, wc.hInstance, nullptr);
  if (host == nullptr) {
    std::printf("cannot make the host's window\n");
    return 2;
  }
  // The first cycles settle what the process keeps for good (the first
  // load of the system DLLs the plug-in needs, Wine's caches).
  for (int i = 0; i < 20; ++i) {
    if (!Cycle(host)) {
      std::printf("cycle %d failed\n", i);
      return 2;
    }
  }
  const TCounts before = Measure();
  for (long i = 0; i < cycles; ++i) {
    if (!Cycle(host)) {
      std::printf("cycle %ld failed\n", i);
      return 1;
    }
  }
  const TCounts after = Measure();
  const double perCycle = static_cast<double>(after.Heap - before.Heap) / static_cast<double>(cycles);
  std::printf("after %ld cycles: TLS slots %+ld, handles %+ld, GDI objects %+ld, USER objects %+ld, "
              "heap %+lld bytes (%.1f per cycle)\n",
              cycles, after.TlsInUse - before.TlsInUse, after.Handles - before.Handles, after.Gdi - before.Gdi,
              after.User - before.User, after.Heap - before.Heap, perCycle);
  // A few objects of jitter (Wine's own caches); a leak per cycle shows
  // as at least `cycles` of them. The heap may move by a few kilobytes and
  // 2 bytes a cycle: the smallest block the heap hands out (16 bytes) lost
  // each cycle is several times that from 1,000 cycles on.
  const long slack = 4;
  const long long heapSlack = 4096 + 2LL * cycles;
  const bool grew = after.TlsInUse - before.TlsInUse > 0 || after.Handles - before.Handles > slack ||
                    after.Gdi - before.Gdi > slack || after.User - before.User > slack ||
                    after.Heap - before.Heap > heapSlack;
  DestroyWindow(host);
  return grew ? 1 : 0;
}
