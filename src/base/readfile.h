// What the program reads as input (drawings, lists, tables, the options
// file, job files) is a regular file: a named pipe would block the reading
// forever, a device such as /dev/zero would never end. Drawings, lists and
// job files also have a size limit, far above any real file, so that a
// wrong file is refused with a message instead of filling the memory.
#pragma once

#include <cstdint>
#include <string>

// Drawings and lists: 1 GiB.
inline constexpr std::uint64_t INPUT_FILE_SIZE_LIMIT = std::uint64_t{1} << 30;

// Why the file at path (a symbolic link followed) cannot be read as input:
// "" when it is a regular file of at most limit bytes, or when it does not
// exist, cannot be looked at or is a folder (the opening then says why);
// else "not a regular file (a named pipe)", "... (a device)", "... (a
// socket)", or "larger than 1 GiB, the limit of an input file". Never opens
// the file, so it never blocks.
std::string InputFileProblem(const std::string& path, std::uint64_t limit = INPUT_FILE_SIZE_LIMIT);

// The same for a file already open (fd), by its status: "" when it is a
// regular file within the limit (or a folder, which the caller names).
std::string OpenInputFileProblem(int fd, std::uint64_t limit = INPUT_FILE_SIZE_LIMIT);

// "1 GiB", "64 MiB", "1000 bytes": a size limit for a message.
std::string SizeText(std::uint64_t bytes);
