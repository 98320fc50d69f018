#include "platform/machine/huge_pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define KELPC_HUGE_PAGES 1
#endif

namespace pc {

#ifdef KELPC_HUGE_PAGES
namespace {
constexpr size_t kHugeBytes = size_t(2) << 20;
// Smaller buffers are not worth a page of their own.
constexpr size_t kSmallest = kHugeBytes / 8;
size_t whole_pages(size_t bytes) {
  return (bytes + kHugeBytes - 1) & ~(kHugeBytes - 1);
}
}  // namespace

void* huge_pages_alloc(size_t bytes) {
  if (bytes < kSmallest) return ::operator new(bytes);
  // Mapped a page over, so that an aligned run of whole pages fits inside.
  const size_t len = whole_pages(bytes);
  void* p =
      mmap(nullptr, len + kHugeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = uintptr_t(p), at = (start + kHugeBytes - 1) & ~(kHugeBytes - 1);
  if (at > start) munmap(p, at - start);
  if (const size_t tail = start + len + kHugeBytes - (at + len))
    munmap(reinterpret_cast<void*>(at + len), tail);
  madvise(reinterpret_cast<void*>(at), len, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(at);
}

void huge_pages_free(void* p, size_t bytes) {
  if (bytes < kSmallest) return ::operator delete(p);
  munmap(p, whole_pages(bytes));
}
#else
void* huge_pages_alloc(size_t bytes) {
  return ::operator new(bytes);
}

void huge_pages_free(void* p, size_t) {
  ::operator delete(p);
}
#endif

}  // namespace pc
