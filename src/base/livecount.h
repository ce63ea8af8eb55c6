// Live-instance counters of the model classes (diagnostics only).
#pragma once

#include <atomic>

enum class LiveClass : int {
  Atom, Poly, Polys, PiecesCutter, Pieces, Profile, Profiles, Numbers, Layout, Schemes, Project,
  Count_
};

namespace livecount_detail {
extern std::atomic<int> counters[static_cast<int>(LiveClass::Count_)];
}

inline int LiveCount(LiveClass c) {
  return livecount_detail::counters[static_cast<int>(c)].load(std::memory_order_relaxed);
}

// Base class that counts the live instances of the class deriving from it.
// Copies and moves count as new instances; assignment changes nothing.
template <LiveClass C>
class TH_LiveCounter {
 protected:
  TH_LiveCounter() noexcept { Inc(); }
  TH_LiveCounter(const TH_LiveCounter&) noexcept { Inc(); }
  TH_LiveCounter(TH_LiveCounter&&) noexcept { Inc(); }
  TH_LiveCounter& operator=(const TH_LiveCounter&) noexcept = default;
  TH_LiveCounter& operator=(TH_LiveCounter&&) noexcept = default;
  ~TH_LiveCounter() { livecount_detail::counters[static_cast<int>(C)].fetch_sub(1, std::memory_order_relaxed); }

 private:
  static void Inc() noexcept { livecount_detail::counters[static_cast<int>(C)].fetch_add(1, std::memory_order_relaxed); }
};
