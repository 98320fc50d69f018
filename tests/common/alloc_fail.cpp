/*
 * Replaces the nothrow forms of operator new so that one chosen allocation returns null; the
 * others go to the throwing form, whose exception becomes null.
 */
#include "alloc_fail.h"

#include <cstddef>
#include <new>

namespace {

int countdown = 0;

// Armed with 2, the first call leaves 1 and passes, the second reaches 0 and fails, and later
// calls pass because 0 stays disarmed.
bool due() {
  return countdown > 0 && --countdown == 0;
}

}  // namespace

void fail_nothrow_alloc(int n) {
  countdown = n;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (due()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (due()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
