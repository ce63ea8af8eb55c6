// A batch run allocates nearly all its working memory from the main heap,
// which the C library grows page by page as it is first touched. Each such
// page fault is cheap on bare metal but costs about 11 µs under a
// virtualised kernel, a tenth of a small job's CPU (jakobs1: some 210 faults
// of its heap). A transparent huge page takes one fault for 2 MiB.
//
// The heap is grown once by a block that spans an aligned 2 MiB range; the
// part of the block below the range stays allocated (its pages are never
// touched, so it costs address space only) and the rest is freed again, so
// that the next allocations start at the range. The C library keeps up to
// 64 MiB free at the heap's top, the value its own sliding threshold reaches
// after the first large block: the reserve is not handed back.
//
// MapLargeBlocks: blocks of 1 MiB and more (the slide memos' tables, which
// double as they fill) come from the system and go back to it when freed.
// Kept in the heaps, each worker thread's heap held every size its memo had
// passed through, and a run on 2 threads peaked at nearly twice the memory
// it used (2400-point hides: 110 MiB resident for 66 MiB in use).
#include "app/shell/heap_reserve.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

std::size_t ReserveHugeHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  bytes = (bytes + kHuge - 1) & ~(kHuge - 1);
  if (bytes == 0) return 0;
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 64 << 20) == 0) return 0;
  // Where the heap's free top begins: a block as large as the reserve plus
  // the alignment comes from there (no free block of that size exists yet).
  void* probe = std::malloc(bytes + kHuge);
  if (probe == nullptr) return 0;
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  const std::uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
  std::free(probe);
  // The block below the aligned range, kept for good; the next blocks start
  // at the range (a block's header lies in the 16 bytes before it).
  const std::size_t below = aligned - start;
  if (below >= 64 && std::malloc(below - 32) == nullptr) return 0;
  if (madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE) != 0) return 0;
  return bytes;
#else
  (void)bytes;
  return 0;
#endif
}

void MapLargeBlocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
