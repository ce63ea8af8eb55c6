// Makes the program's next allocation fail, to test the exhausted-storage paths.
// (The global operator new of the geometry test executable is replaced in
// alloc_fail.cpp; it allocates normally unless a failure was asked for.)
#pragma once

namespace alloc_fail {
// The allocation after `skip` further successful ones throws std::bad_alloc.
void FailAfter(int skip = 0);
// Cancels a pending failure; true when it had not happened yet.
bool Cancel();
}  // namespace alloc_fail
