// What the pair slides of the scheme generation found, kept so that the same
// slide is not made twice in a run.
//
// A pair slide is a function of the two edges, the moving layout, the panel's
// outline and those stationary profiles whose hold circles reach the moving
// one (with the panel flag, the closed-nesting flag and the tolerance). The
// generation makes the same slide many times over: the newest profile of a
// layout is an anchor again in the next generation, when a profile placed
// out of reach has changed nothing around it; a widened scan range repeats
// the edges of the narrow one; the selection's fallback searches the panels
// again after every round of picks. The memo keeps, per slide, the offsets
// it found (or that it found none); a repeated slide builds its result
// layouts from the live layouts at those offsets, by the same transforms.
// The results are those of the plain slides, bit for bit.
//
// Slides are keyed by a 128-bit digest of everything the slide reads. A run
// owns one memo per worker slot of its scheme generation (TSlideMemos): a
// worker uses only the memo of the slot it was given, so no locking is
// needed. A memo is emptied when it is full and at the start of every run;
// what it holds changes how fast a slide is answered, never the answer.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/layout.h"
#include "engine/pair_slide.h"

struct TSlideKey {
  std::uint64_t a = 0, b = 0;
  bool operator==(const TSlideKey&) const = default;
};

// The digest of a seed: per profile its GUID, search memo
// (no_found_range), hold circle and outline, and its panel's outline.
TSlideKey LayoutSlideKey(const TH_Layout& layout);

class TSlideMemo {
 public:
  // What one slide found: the number of results and their offsets.
  struct Found {
    int count = 0;
    double offsets[2] = {0, 0};
  };

  // Empties the memo and gives its storage back.
  void Clear();
  // The slide of `key` when it was kept, else nullptr.
  const Found* Lookup(const TSlideKey& key) const;
  // Keeps a slide; the memo is emptied first when it is full.
  void Keep(const TSlideKey& key, const Found& found);

  // Statistics of this memo (for measurements).
  long long slides_made = 0, slides_replayed = 0;

 private:
  struct Slot {
    std::uint64_t a = 0, b = 0;  // both 0: empty
    int found = -1;              // index in found_, or -1 for a slide without results
  };
  size_t SlotOf(const TSlideKey& key) const;
  // Empties the memo and keeps its storage.
  void Forget();
  void Grow();
  std::vector<Slot> slots_;  // open addressing, a power of two
  size_t used_ = 0;
  std::vector<Found> found_;
};

// The memos of one run, one per worker slot. A copy of the set (a copy of
// its project) starts empty: memos are never shared between runs.
class TSlideMemos {
 public:
  TSlideMemos() = default;
  TSlideMemos(const TSlideMemos&) {}
  TSlideMemos& operator=(const TSlideMemos&) {
    Clear();
    return *this;
  }
  TSlideMemos(TSlideMemos&&) = default;
  TSlideMemos& operator=(TSlideMemos&&) = default;

  // The memo of slot `slot`, made on first use. Only the thread that starts
  // the workers calls this; each worker then keeps to its own memo.
  TSlideMemo& Slot(int slot);
  // Drops every memo and its storage.
  void Clear();
  // Slides made and replayed, summed over the slots.
  long long SlidesMade() const;
  long long SlidesReplayed() const;

 private:
  std::vector<std::unique_ptr<TSlideMemo>> slots_;
};

// The keys of a seed list, in list order (an empty slot gets the zero key).
std::vector<TSlideKey> SeedSlideKeys(const TH_Schemes& seeds);

// What the slides of one generation go through: the memo of the worker's
// slot and the keys of the seed list it slides. Both null: every slide is
// made for real.
struct TSlideUse {
  TSlideMemo* memo = nullptr;
  const std::vector<TSlideKey>* seed_keys = nullptr;
};

// The slides of one NestLayouts call on a layout, through the memo.
class TSlideSession {
 public:
  // Inactive (every slide made for real) when `use` names no memo or keys
  // of another number of seeds.
  TSlideSession(const TH_Layout& layout1, const TSlideUse& use, int seeds);
  // The slide of `layout2` (the seed at `seed`) along e2 against e1 of
  // `layout1`. An e2 that is no element of `layout2` (made for this slide
  // alone) keeps no turned copy of the moving layout: its address means
  // nothing. holes: as PairSlide's.
  void Slide(int seed, const TH_Layout& layout1, const TH_Layout& layout2, bool container, const TH_ATOM& e1,
             const TH_ATOM& e2, bool nest_in_closed, const SlideHoleUse& holes, double tol, TH_Schemes& dest,
             bool e2_of_layout2 = true);

 private:
  const TSlideKey& ProfileKey(const TH_Layout& layout1, int k);
  SlideMovingTurn& TurnOf(int seed, const TH_ATOM* e2);
  TSlideMemo* memo_ = nullptr;
  const std::vector<TSlideKey>* seed_keys_ = nullptr;
  bool have_panel_key_ = false;
  TSlideKey panel_key_;
  std::vector<char> have_profile_key_;
  std::vector<TSlideKey> profile_keys_;
  // The moving layouts turned for their edges, per seed: kept for the
  // stationary edges after the first.
  std::vector<std::vector<std::pair<const TH_ATOM*, std::unique_ptr<SlideMovingTurn>>>> turns_;
  // The stationary layout turned for the edge slid along last.
  SlideStationaryTurn fixed_turn_;
};
