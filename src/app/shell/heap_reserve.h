// The process heap's setup: a batch run's working memory on huge pages where
// the system offers them, large blocks from the system (see heap_reserve.cpp).
#pragma once

#include <cstddef>

// Lays the next few MiB of the process heap on 2 MiB boundaries and asks the
// system for transparent huge pages there, so that a run's first touch of
// its working memory costs a handful of page faults instead of hundreds.
// Returns the bytes marked, 0 where the C library or the kernel refused
// (the heap then grows page by page as before). Call once, early, before
// the run.
std::size_t ReserveHugeHeap(std::size_t bytes);

// Blocks of 1 MiB and more are mapped from the system one by one and handed
// back when freed, instead of staying in the heap of the thread that freed
// them. Call early, after ReserveHugeHeap where that is called.
void MapLargeBlocks();
