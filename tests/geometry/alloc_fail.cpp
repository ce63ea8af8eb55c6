/*
 * Replaces the global allocation operators so that a test can make one chosen allocation on its
 * own thread throw; FailAfter arms the countdown that operator new uses up.
 */
#include "alloc_fail.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int countdown = -1;  // -1: never fail
}

namespace alloc_fail {
void FailAfter(int skip) { countdown = skip; }
bool Cancel() {
  const bool pending = countdown >= 0;
  countdown = -1;
  return pending;
}
}  // namespace alloc_fail

void* operator new(std::size_t size) {
  if (countdown == 0) {
    // Disarmed before the throw, so later allocations succeed. FailAfter(2) lets two through and
    // fails the third.
    countdown = -1;
    throw std::bad_alloc();
  }
  if (countdown > 0) --countdown;
  // malloc may return null for size 0, which would read as exhausted storage.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
