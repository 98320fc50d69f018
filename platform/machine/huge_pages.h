// Memory for the large buffers that every frame touches all over, such as
// VRAM: in 2 MB pages where the OS gives them. A frame's pixels are spread
// over hundreds of 4 KB pages, and after a sleep each one costs a page walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

void* huge_pages_alloc(size_t bytes);
void huge_pages_free(void* p, size_t bytes);

template <class T>
struct HugePages {
  using value_type = T;
  HugePages() = default;
  template <class U>
  HugePages(const HugePages<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(huge_pages_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { huge_pages_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const HugePages<U>&) const {
    return true;
  }
};

using HugeBytes = std::vector<uint8_t, HugePages<uint8_t>>;

}  // namespace pc
