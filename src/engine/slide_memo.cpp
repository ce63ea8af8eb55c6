#include "engine/slide_memo.h"

#include <algorithm>
#include <bit>
#include <string>


namespace {

// Two independent 64-bit lanes, each word folded in through the splitmix64 finisher.
struct Digest {
  std::uint64_t a = 0x243F6A8885A308D3ULL, b = 0x13198A2E03707344ULL;

  // Each step can be inverted, so two different words never mix to the same value.
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
  }
  void Add(std::uint64_t w) {
    a = Mix(a ^ w);
    b = Mix(b + w + 0x9E3779B97F4A7C15ULL);
  }
  // Hashes the bit pattern, so 0.0 and -0.0 give different keys. That costs at most a repeated
  // search.
  void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
  void Add(const TH_XPOINT& p) {
    Add(p.X);
    Add(p.Y);
  }
  // Eight bytes go into a word, the rest into a last shorter one: ten characters add the length
  // 10, a full word and a word of two bytes. The length in front keeps strings apart whose packed
  // words would be equal.
  void Add(const std::string& s) {
    Add(static_cast<std::uint64_t>(s.size()));
    std::uint64_t w = 0;
    int n = 0;
    for (const char c : s) {
      w = (w << 8) | static_cast<unsigned char>(c);
      if (++n == 8) {
        Add(w);
        w = 0;
        n = 0;
      }
    }
    if (n > 0) Add(w);
  }
  // The counts mark where each contour ends, so contours of 3 and 1 edges differ from 2 and 2 with
  // the same edges in a row.
  void Add(const TH_1Polys& set) {
    Add(static_cast<std::uint64_t>(set.polys.size()));
    for (const TH_1Poly& c : set.polys) {
      Add(static_cast<std::uint64_t>(c.atoms.size()));
      for (const TH_ATOM& e : c.atoms) {
        Add(static_cast<std::uint64_t>(e.line_type));
        Add(e.pt1);
        Add(e.pt2);
        Add(e.distance);
      }
    }
  }
  TSlideKey Key() const { return TSlideKey{a, b}; }
};

// At most 2^19 slots of 24 bytes (12 MiB), filled to three quarters at most
// (linear probing stays short there, and a small job's memo fits in the
// first table without growing it, whose fresh pages each cost a fault): each
// worker slot of a run has its own memo, and so has each work unit of the
// improvement phase while it runs (one per core); the whole process stays
// well below 100 MiB.
constexpr size_t MIN_SLOTS = size_t{1} << 12;
constexpr size_t MAX_SLOTS = size_t{1} << 19;

void AddAtom(Digest& d, const TH_ATOM& e) {
  d.Add(static_cast<std::uint64_t>(e.line_type));
  d.Add(e.pt1);
  d.Add(e.pt2);
  d.Add(e.distance);
}

}  // namespace

TSlideKey LayoutSlideKey(const TH_Layout& layout) {
  Digest d;
  d.Add(layout.container_profile.lines_set);
  d.Add(static_cast<std::uint64_t>(layout.profiles.profiles.size()));
  for (const TH_Profile& p : layout.profiles.profiles) {
    d.Add(p.GUID);
    d.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(p.no_found_range)));
    d.Add(p.hold_origin);
    d.Add(p.hold_radius);
    d.Add(p.lines_set);
  }
  return d.Key();
}

// Memos are held by pointer, so a returned reference survives growth of the list and ends with
// Clear. A negative slot shares memo 0.
TSlideMemo& TSlideMemos::Slot(int slot) {
  const size_t i = static_cast<size_t>(slot < 0 ? 0 : slot);
  if (slots_.size() <= i) slots_.resize(i + 1);
  if (!slots_[i]) slots_[i] = std::make_unique<TSlideMemo>();
  return *slots_[i];
}

void TSlideMemos::Clear() { slots_.clear(); }

long long TSlideMemos::SlidesMade() const {
  long long n = 0;
  for (const auto& m : slots_) n += m ? m->slides_made : 0;
  return n;
}

long long TSlideMemos::SlidesReplayed() const {
  long long n = 0;
  for (const auto& m : slots_) n += m ? m->slides_replayed : 0;
  return n;
}

std::vector<TSlideKey> SeedSlideKeys(const TH_Schemes& seeds) {
  std::vector<TSlideKey> keys;
  keys.reserve(seeds.schemes.size());
  // An empty entry still gets a key, so that keys and seeds keep the same indices.
  for (const auto& s : seeds.schemes) keys.push_back(s ? LayoutSlideKey(*s) : TSlideKey{});
  return keys;
}

void TSlideMemo::Clear() {
  slots_ = std::vector<Slot>();
  used_ = 0;
  found_ = std::vector<Found>();
}

void TSlideMemo::Forget() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  used_ = 0;
  found_.clear();
}

// Needs a table whose size is a power of two (4096 slots give the mask 4095) and at least one free
// slot, or the probe for an absent key would never end.
size_t TSlideMemo::SlotOf(const TSlideKey& key) const {
  const size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>(key.a) & mask;
  while ((slots_[i].a != 0 || slots_[i].b != 0) && (slots_[i].a != key.a || slots_[i].b != key.b)) i = (i + 1) & mask;
  return i;
}

// Slots move because the mask changes, but they refer to results by index, so found_ stays as it
// is.
void TSlideMemo::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? MIN_SLOTS : old.size() * 2, Slot{});
  for (const Slot& s : old) {
    if (s.a != 0 || s.b != 0) slots_[SlotOf(TSlideKey{s.a, s.b})] = s;
  }
}

// Null means the slide is not known, while a pointer to none means it is known to have found
// nothing. Other pointers lead into found_ and hold only until the next Keep or Clear.
const TSlideMemo::Found* TSlideMemo::Lookup(const TSlideKey& key) const {
  static const Found none;
  if (slots_.empty()) return nullptr;
  const Slot& s = slots_[SlotOf(key)];
  if (s.a == 0 && s.b == 0) return nullptr;
  return s.found < 0 ? &none : &found_[static_cast<size_t>(s.found)];
}

void TSlideMemo::Keep(const TSlideKey& key, const Found& found) {
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    // A full memo starts again empty in the table it has: growing it anew
    // from the smallest table would leave each of its sizes behind as a
    // hole in the worker's heap.
    if (slots_.size() >= MAX_SLOTS) Forget();
    else Grow();
  }
  Slot& s = slots_[SlotOf(key)];
  if (s.a == 0 && s.b == 0) ++used_;
  s.a = key.a;
  s.b = key.b;
  s.found = -1;
  if (found.count > 0) {
    s.found = static_cast<int>(found_.size());
    found_.push_back(found);
  }
}

// If the memo or a matching set of seed keys is absent, the session stays without a memo and Slide
// runs each search plainly.
TSlideSession::TSlideSession(const TH_Layout& layout1, const TSlideUse& use, int seeds) {
  if (use.memo == nullptr || use.seed_keys == nullptr || static_cast<int>(use.seed_keys->size()) != seeds) return;
  memo_ = use.memo;
  seed_keys_ = use.seed_keys;
  have_profile_key_.assign(layout1.profiles.profiles.size(), 0);
  profile_keys_.resize(layout1.profiles.profiles.size());
  turns_.resize(static_cast<size_t>(seeds));
}

// Turns are told apart by the address of the edge, so the seeds' edges must stay in place and
// unchanged during a session.
SlideMovingTurn& TSlideSession::TurnOf(int seed, const TH_ATOM* e2) {
  auto& of = turns_[static_cast<size_t>(seed)];
  for (auto& t : of) {
    if (t.first == e2) return *t.second;
  }
  of.emplace_back(e2, std::make_unique<SlideMovingTurn>());
  return *of.back().second;
}

// Computed once per index, so layout1's profiles must not change during a session. The GUID is
// left out, which lets different parts of the same geometry share results.
const TSlideKey& TSlideSession::ProfileKey(const TH_Layout& layout1, int k) {
  const size_t i = static_cast<size_t>(k);
  if (!have_profile_key_[i]) {
    const TH_Profile& p = layout1.profiles[k];
    Digest d;
    d.Add(p.hold_origin);
    d.Add(p.hold_radius);
    d.Add(p.lines_set);
    profile_keys_[i] = d.Key();
    have_profile_key_[i] = 1;
  }
  return profile_keys_[i];
}

void TSlideSession::Slide(int seed, const TH_Layout& layout1, const TH_Layout& layout2, bool container,
                          const TH_ATOM& e1, const TH_ATOM& e2, bool nest_in_closed, const SlideHoleUse& holes,
                          double tol, TH_Schemes& dest, bool e2_of_layout2) {
  PairSlide slide(layout1, layout2, container, e1, e2, nest_in_closed, tol, holes);
  if (memo_ == nullptr || layout1.profiles.profiles.size() != profile_keys_.size()) {
    slide.Run(dest);
    return;
  }
  if (e2_of_layout2) slide.UseMovingTurn(&TurnOf(seed, &e2));
  slide.UseStationaryTurn(&fixed_turn_);
  if (!slide.Begin()) return;
  // Everything the search reads: the flags, the two edges, the moving
  // layout, the panel's outline when it counts, and the stationary profiles
  // that can touch the moving layout, in their order.
  Digest d;
  d.Add(static_cast<std::uint64_t>(container) | (static_cast<std::uint64_t>(nest_in_closed) << 1));
  d.Add(tol);
  // The holes taken as solid: a function of the two layouts, of the
  // stationary one as a whole (not only of its profiles near the slide).
  d.Add(nest_in_closed && holes.moving_area > 0 ? holes.moving_area : 0.0);
  d.Add(nest_in_closed && holes.fixed_area > 0 ? holes.fixed_area : 0.0);
  AddAtom(d, e1);
  AddAtom(d, e2);
  const TSlideKey& s = (*seed_keys_)[static_cast<size_t>(seed)];
  d.Add(s.a);
  d.Add(s.b);
  if (container) {
    if (!have_panel_key_) {
      Digest p;
      p.Add(layout1.container_profile.lines_set);
      panel_key_ = p.Key();
      have_panel_key_ = true;
    }
    d.Add(panel_key_.a);
    d.Add(panel_key_.b);
  }
  std::uint64_t near = 0;
  for (int k = 0; k < layout1.profiles.length(); ++k) {
    if (!slide.Near(layout1.profiles[k])) continue;
    const TSlideKey& pk = ProfileKey(layout1, k);
    d.Add(pk.a);
    d.Add(pk.b);
    ++near;
  }
  d.Add(near);
  TSlideKey key = d.Key();
  if (key.a == 0 && key.b == 0) key.a = 1;  // the empty slot's mark
  if (const TSlideMemo::Found* f = memo_->Lookup(key)) {
    ++memo_->slides_replayed;
    slide.AddResults(f->offsets, f->count, dest);
    return;
  }
  ++memo_->slides_made;
  TSlideMemo::Found f;
  f.count = slide.Search(f.offsets);
  memo_->Keep(key, f);
  slide.AddResults(f.offsets, f.count, dest);
}
