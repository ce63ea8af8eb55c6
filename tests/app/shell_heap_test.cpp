#include "app/shell/heap_reserve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The flags and huge-page kilobytes of the mapping of this process that
// holds `address`, from /proc/self/smaps; false when none does.
bool MappingOf(const void* address, std::string& flags, long& huge_kb) {
  std::ifstream smaps("/proc/self/smaps");
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t lo = 0, hi = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') > line.find(' ') && head >> std::hex >> lo >> dash >> hi && dash == '-') {
      if (inside) return true;
      inside = lo <= a && a < hi;
      continue;
    }
    if (!inside) continue;
    if (line.rfind("AnonHugePages:", 0) == 0) huge_kb = std::stol(line.substr(14));
    if (line.rfind("VmFlags:", 0) == 0) flags = line.substr(8);
  }
  return inside;
}

}  // namespace

// The memory asked for after the reserve lies in the range marked for huge
// pages, and the kernel gives it one when it is touched.
TEST(HeapReserve, NextAllocationsLieOnHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's allocator keeps its own heap apart from the one the
  // reserve lays on huge pages.
  GTEST_SKIP() << "AddressSanitizer serves the allocations from its own heap";
#endif
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(thp, modes);
  if (modes.empty() || modes.find("[never]") != std::string::npos) {
    GTEST_SKIP() << "this kernel offers no transparent huge pages";
  }
  const std::size_t reserved = ReserveHugeHeap(1);
  ASSERT_EQ(reserved, std::size_t{2} << 20);  // rounded up to one huge page

  std::vector<char> working(std::size_t{1} << 20, 1);
  std::string flags;
  long huge_kb = 0;
  ASSERT_TRUE(MappingOf(working.data() + working.size() / 2, flags, huge_kb));
  EXPECT_NE((" " + flags + " ").find(" hg "), std::string::npos) << flags;
  EXPECT_GE(huge_kb, 2048);
}
