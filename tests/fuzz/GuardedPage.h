#pragma once
// One page of buffer space in front of an unreadable page, for the
// fuzzers' buffers: reading or writing past a buffer's end crashes at once.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

class TGuardedPage {
 public:
  TGuardedPage() {
    FPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* base = mmap(nullptr, 2 * FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) std::abort();
    FBase = static_cast<unsigned char*>(base);
    if (mprotect(FBase + FPage, FPage, PROT_NONE) != 0) std::abort();
  }
  // Size bytes that end where the unreadable page begins (Size 0: a pointer
  // at the unreadable page itself).
  unsigned char* Tail(std::size_t Size) const { return FBase + FPage - Size; }
  std::size_t Size() const { return FPage; }

 private:
  std::size_t FPage = 0;
  unsigned char* FBase = nullptr;
};
