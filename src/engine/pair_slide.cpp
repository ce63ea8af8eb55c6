#include "engine/pair_slide.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/slide_scratch.h"
#include "engine/slide_strips.h"
#include "geometry/exchange_sort.h"

namespace {

SlideScratch& Scratch() {
  thread_local SlideScratch s;
  return s;
}

// How far a strip's pieces spread along the edge, summed at both borders (in
// any order; NaN counts as nothing).
double Spread(const StripPiece* b, int nb) {
  if (nb < 2) return 0;
  double l0 = b[0].yl, l1 = b[0].yl, r0 = b[0].yr, r1 = b[0].yr;
  for (int k = 1; k < nb; ++k) {
    l0 = std::min(l0, b[k].yl);
    l1 = std::max(l1, b[k].yl);
    r0 = std::min(r0, b[k].yr);
    r1 = std::max(r1, b[k].yr);
  }
  return (l1 - l0) + (r1 - r0);
}

// The room a hole offers: its area (of its pieces' ends, as the scheme
// generation measures outlines) with a margin far above the rounding of the
// turns a slide makes. A part whose outline covers more cannot lie in it.
double HoleRoom(const TH_1Poly& hole, double tol) {
  double a = 0;
  for (const TH_ATOM& e : hole.atoms) a += e.pt1.X * e.pt2.Y - e.pt2.X * e.pt1.Y;
  return std::fabs(a / 2) * (1 + 1e-9) + tol;
}

}  // namespace

PairSlide::PairSlide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                     const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, bool be_nest_in_closed, double tol,
                     SlideHoleUse holes)
    : layout1_(p_layout1),
      layout2_(p_layout2),
      container_(b_container1),
      atom1_(p_atom1),
      atom2_(p_atom2),
      nest_(be_nest_in_closed),
      tol_(tol),
      holes_(be_nest_in_closed ? SlideHoleUse{holes.moving_area > 0 ? holes.moving_area : 0,
                                              holes.fixed_area > 0 ? holes.fixed_area : 0}
                               : SlideHoleUse{}),
      l1_(p_atom1.distance),
      l2_(p_atom2.distance),
      w_(Scratch()) {}

void PairSlide::Run(TH_Schemes& p_layouts_dest) {
  double t[2];
  const int n = Find(t);
  for (int i = 0; i < n; ++i) p_layouts_dest.AddScheme(ResultAt(t[i]));  // moved, not copied
}

int PairSlide::Find(double offsets[2]) { return Begin() ? Search(offsets) : 0; }

bool PairSlide::Begin() {
  if (!container_ && (atom1_.line_type == SHAPE_TANGENT_HALF || atom2_.line_type == SHAPE_TANGENT_HALF)) return false;
  MakeFrame();
  FindHoldCircle();
  return true;
}

bool PairSlide::Near(const TH_Profile& p) const {
  const TH_XPOINT h = SlideConv(frame_.r1, p.hold_origin);
  return GetDistance(hold_.origin, h) <= reach_ + p.hold_radius + tol_;
}

int PairSlide::Search(double offsets[2]) {
  if (!GatherMovingBorders()) return 0;  // nothing to move
  near_picked_ = false;
  const HoldCheck quick = container_ && fixed_ != nullptr ? HoldCheckFromRuns() : HoldCheck::kUnknown;
  if (quick == HoldCheck::kFails) return 0;
  GatherStationaryBorders();
  FindStripRange();
  if (container_ && quick == HoldCheck::kUnknown && !FitsUnderHoldCentre()) return 0;
  const int deepest = BuildMovingPieces();
  if (container_ && deepest >= 0 && !FitsInStrip(deepest)) return 0;
  if (container_ && !FitsWhereLastFailed(deepest, w_.failed_x)) return 0;
  if (container_ && !FitsWhereLastFailed(deepest, w_.failed_x2)) return 0;
  if (!BuildStationaryPieces()) return 0;
  CollectCandidateOffsets();
  SortAndThinOffsets();
  int lo = 0, hi = 0;
  if (!FindLowAndHighFree(lo, hi)) return 0;
  offsets[0] = w_.offsets[static_cast<size_t>(lo)];
  if (hi == lo) return 1;
  offsets[1] = w_.offsets[static_cast<size_t>(hi)];
  return 2;
}

void PairSlide::AddResults(const double* offsets, int count, TH_Schemes& p_layouts_dest) {
  if (count <= 0) return;
  MakeFrame();
  for (int i = 0; i < count; ++i) p_layouts_dest.AddScheme(ResultAt(offsets[i]));
}

// ---- frame --------------------------------------------------------------------

// The stationary layout turned so that its edge points up from p1, the moving
// one so that its edge points down, its end laid on p1.
void PairSlide::MakeFrame() {
  Frame& f = frame_;
  f.p1 = atom1_.pt1;
  SlideEdgeTurn fixed_frame, moving_frame;
  const SlideEdgeTurn& t1 = TurnAbout(fixed_ ? fixed_->frame : fixed_frame, atom1_, false);
  f.theta1 = t1.theta;
  f.r1 = t1.turn;
  const SlideEdgeTurn& t2 = TurnAbout(turn_ ? turn_->frame : moving_frame, atom2_, true);
  f.r2 = t2.turn;
  MatrixInit(f.lay);
  MatrixMove(f.lay, t1.end.X - t2.end.X, t1.end.Y - t2.end.Y);
}

// The stationary edge turned to point up from its start, or the moving one
// to point down, kept in t for the next slide along the same edge.
const SlideEdgeTurn& PairSlide::TurnAbout(SlideEdgeTurn& t, const TH_ATOM& a, bool moving) const {
  const std::uint64_t key[5] = {std::bit_cast<std::uint64_t>(a.pt1.X), std::bit_cast<std::uint64_t>(a.pt1.Y),
                                std::bit_cast<std::uint64_t>(a.pt2.X), std::bit_cast<std::uint64_t>(a.pt2.Y),
                                std::bit_cast<std::uint64_t>(tol_)};
  if (t.set && std::equal(key, key + 5, t.key)) return t;
  const TH_XPOINT q = a.pt1;
  const double angle = GetAngleDiff(q, TH_XPOINT{q.X, BIG_NUMBER}, q, a.pt2, tol_);
  t.theta = moving ? angle + PI : angle;
  MatrixInit(t.turn);
  MatrixRotateAt(t.turn, t.theta, q.X, q.Y);
  t.end = SlideConv(t.turn, moving ? a.pt2 : a.pt1);
  std::copy(key, key + 5, t.key);
  t.set = true;
  return t;
}

// The hold circle of the moving layout in the frame (gen_hold_data of its one
// or two profiles), and how far from it a stationary profile can touch it.
void PairSlide::FindHoldCircle() {
  const TH_Profiles& moving = layout2_.profiles;
  const auto centre = [&](int k) { return SlideConv(frame_.lay, SlideConv(frame_.r2, moving[k].hold_origin)); };
  if (moving.length() == 1) {
    hold_.origin = centre(0);
    hold_.radius = moving[0].hold_radius;
  } else if (moving.length() == 2) {
    const TH_XPOINT a = centre(0);
    const TH_XPOINT b = centre(1);
    hold_.origin = TH_XPOINT{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    hold_.radius = moving[0].hold_radius + moving[1].hold_radius;
  }
  reach_ = hold_.radius + l1_ + l2_;
}

// ---- strip borders --------------------------------------------------------------

bool PairSlide::MovingCounts(const TH_Profile& p, int k) const {
  return k == 0 || !(holes_.fixed_area > 0) || !(HoleRoom(p.lines_set[k], tol_) < holes_.fixed_area);
}

// The moving layout's elements in the frame and their strip borders, sorted;
// false when there are none.
bool PairSlide::GatherMovingBorders() {
  if (turn_ != nullptr) {
    if (!turn_->built || turn_->fixed_area != holes_.fixed_area) BuildMovingTurn();
    if (GatherMovingBordersTurned()) return w_.cutter.length > 0 && SetMovingRange();
  }
  w_.segs2.clear();
  for (const TH_Profile& p : layout2_.profiles.profiles) {
    const TH_XPOINT h = SlideConv(frame_.lay, SlideConv(frame_.r2, p.hold_origin));
    if (!(GetDistance(hold_.origin, h) <= BIG_NUMBER + p.hold_radius + tol_)) continue;
    if (nest_) {
      for (int k = 0; k < p.lines_set.length(); ++k) {
        if (MovingCounts(p, k)) AddTurnedSegs(w_.segs2, p.lines_set[k], frame_.r2, frame_.lay);
      }
    } else if (p.lines_set.length() > 0) {
      AddTurnedSegs(w_.segs2, p.lines_set[0], frame_.r2, frame_.lay);
    }
  }
  TH_PiecesCutter& cutter = w_.cutter;
  cutter.RemoveAll();
  GatherStripBorders(cutter, w_.segs2, -BIG_NUMBER, BIG_NUMBER, tol_);
  SortAppendedBorders(cutter, 0, tol_, w_.merge_tmp);
  if (cutter.length == 0) return false;
  return SetMovingRange();
}

bool PairSlide::SetMovingRange() {
  const TH_PiecesCutter& cutter = w_.cutter;
  xmin_ = cutter.X[0];
  xmax_ = cutter.X[static_cast<size_t>(cutter.length) - 1];
  return true;
}

// The moving layout turned by r2 alone: what GatherMovingBorders lays on the edge.
void PairSlide::BuildMovingTurn() {
  SlideMovingTurn& t = *turn_;
  t.built = true;
  t.fixed_area = holes_.fixed_area;
  t.hold.clear();
  t.segs.clear();
  const auto turn = [&](const TH_1Poly& c) {
    for (const TH_ATOM& a : c.atoms) {
      const TH_XPOINT p = SlideConv(frame_.r2, a.pt1);
      const TH_XPOINT q = SlideConv(frame_.r2, a.pt2);
      t.segs.push_back(SlideSeg{p.X, p.Y, q.X, q.Y});
    }
  };
  for (const TH_Profile& p : layout2_.profiles.profiles) {
    t.hold.push_back(SlideConv(frame_.r2, p.hold_origin));
    if (nest_) {
      for (int k = 0; k < p.lines_set.length(); ++k) {
        if (MovingCounts(p, k)) turn(p.lines_set[k]);
      }
    } else if (p.lines_set.length() > 0) {
      turn(p.lines_set[0]);
    }
  }
  t.ends.clear();
  t.sorted_usable = true;
  for (const SlideSeg& e : t.segs) {
    t.ends.push_back(TH_XPOINT{e.x1, e.y1});
    t.ends.push_back(TH_XPOINT{e.x2, e.y2});
    t.sorted_usable = t.sorted_usable && std::isfinite(e.x1) && std::isfinite(e.x2) && std::isfinite(e.y1) &&
                      std::isfinite(e.y2);
  }
  std::sort(t.ends.begin(), t.ends.end(), [](const TH_XPOINT& a, const TH_XPOINT& b) { return a.X < b.X; });
}

// GatherMovingBorders from the kept turn: the same elements and borders,
// without sorting them again. False (nothing done) where the kept order
// might not be the order a sort of the laid values gives: a profile out of
// the hold test, a lay that is not a plain shift, a value that is not
// finite, or a zero (whose two signs a sort may leave either way).
bool PairSlide::GatherMovingBordersTurned() {
  const SlideMovingTurn& t = *turn_;
  const TH_XFORM& lay = frame_.lay;
  if (!t.sorted_usable || lay.M[0][0] != 1 || lay.M[0][1] != 0 || !std::isfinite(lay.M[0][2])) return false;
  const TH_Profiles& moving = layout2_.profiles;
  if (static_cast<int>(t.hold.size()) != moving.length()) return false;
  for (int k = 0; k < moving.length(); ++k) {
    const TH_XPOINT h = SlideConv(lay, t.hold[static_cast<size_t>(k)]);
    if (!(GetDistance(hold_.origin, h) <= BIG_NUMBER + moving[k].hold_radius + tol_)) return false;
  }
  TH_PiecesCutter& cutter = w_.cutter;
  cutter.RemoveAll();
  for (const TH_XPOINT& e : t.ends) {
    const double x = lay.M[0][0] * e.X + lay.M[0][1] * e.Y + lay.M[0][2];
    if (x == 0 || !std::isfinite(x)) return false;
    if (IsStripBorder(x, -BIG_NUMBER, BIG_NUMBER, tol_)) cutter.Append(x);
  }
  w_.segs2.clear();
  for (const SlideSeg& e : t.segs) {
    const TH_XPOINT p = SlideConv(lay, TH_XPOINT{e.x1, e.y1});
    const TH_XPOINT q = SlideConv(lay, TH_XPOINT{e.x2, e.y2});
    w_.segs2.push_back(SlideSeg{p.X, p.Y, q.X, q.Y});
  }
  if (cutter.length > 0) cutter.length = ThinSorted(cutter.X.data(), cutter.length, cutter.X.data(), AtLeastTolAbove{tol_});
  return true;
}

// The stationary layout's elements in the frame (the panel's when it is an
// obstacle, then those of the profiles whose hold circles reach the moving
// one's), and their strip borders within the moving layout's x range, merged
// into the moving layout's.
void PairSlide::GatherStationaryBorders() {
  if (fixed_ != nullptr) {
    GatherStationaryTurned();
  } else {
    w_.segs1.clear();
    if (container_) {
      for (const TH_1Poly& c : layout1_.container_profile.lines_set.polys) {
        AddTurnedSegsNear(w_.segs1, c, frame_.r1, xmin_, xmax_, tol_);
      }
    }
    for (const TH_Profile& p : layout1_.profiles.profiles) {
      if (!Near(p)) continue;
      if (nest_) {
        for (int k = 0; k < p.lines_set.length(); ++k) {
          const TH_1Poly& c = p.lines_set[k];
          if (k > 0 && holes_.moving_area > 0 && !Counts(HoleRoom(c, tol_))) continue;
          AddTurnedSegsNear(w_.segs1, c, frame_.r1, xmin_, xmax_, tol_);
        }
      } else if (p.lines_set.length() > 0) {
        AddTurnedSegsNear(w_.segs1, p.lines_set[0], frame_.r1, xmin_, xmax_, tol_);
      }
    }
  }
  if (fixed_ != nullptr && MergeStationaryBordersTurned()) return;
  TH_PiecesCutter& cutter = w_.cutter;
  const int moving_borders = cutter.length;
  GatherStripBorders(cutter, w_.segs1, xmin_, xmax_, tol_);
  SortAppendedBorders(cutter, moving_borders, tol_, w_.merge_tmp);
}

// The strip borders of the elements GatherStationaryTurned took, merged into
// the moving layout's from the owners' sorted ends instead of sorted again:
// the borders are exactly the ends in (xmin - tol, xmax - tol) of the owners
// taken, and sorting and thinning them gives what a sort of the same values
// in any order gives, unless a value is not a number or zeros of both signs
// meet. Any NaN or zero among them, and nothing is done (false). The owners'
// ranges (each sorted already) are gathered and merged two by two, pass by
// pass, then merged with the moving layout's borders once.
bool PairSlide::MergeStationaryBordersTurned() {
  const SlideStationaryTurn& t = *fixed_;
  TH_PiecesCutter& cutter = w_.cutter;
  const int moving_borders = cutter.length;
  const double* moving = cutter.X.data();
  for (int i = 0; i < moving_borders; ++i) {
    if (moving[i] == 0 || std::isnan(moving[i])) return false;
  }
  std::vector<double>& step = w_.merge_step;
  std::vector<size_t>& runs = w_.merge_runs;  // run k is [runs[k], runs[k + 1])
  step.clear();
  runs.assign(1, 0);
  for (const int owner : t.near) {
    for (const SlideStationaryTurn::Run& run : t.runs[static_cast<size_t>(owner)]) {
      if (!Counts(run.room)) continue;
      if (!run.sorted) return false;
      const std::vector<double>& ends = run.ends;
      const auto lo = std::partition_point(ends.begin(), ends.end(), [&](double x) { return !(x > xmin_ - tol_); });
      const auto hi = std::partition_point(lo, ends.end(), [&](double x) { return x < xmax_ - tol_; });
      if (lo == hi) continue;
      for (auto e = lo; e != hi; ++e) {
        if (*e == 0) return false;
      }
      step.insert(step.end(), lo, hi);
      runs.push_back(step.size());
    }
  }
  std::vector<double>& pass = w_.merge_pass;
  while (runs.size() > 2) {
    pass.resize(step.size());
    size_t kept = 0;
    for (size_t k = 0; k + 1 < runs.size(); k += 2) {
      const size_t a = runs[k], b = runs[k + 1], c = k + 2 < runs.size() ? runs[k + 2] : b;
      std::merge(step.begin() + a, step.begin() + b, step.begin() + b, step.begin() + c, pass.begin() + a);
      runs[kept++] = a;
    }
    runs[kept++] = step.size();
    runs.resize(kept);
    step.swap(pass);
  }
  std::vector<double>& merged = w_.merge_tmp;
  merged.resize(static_cast<size_t>(moving_borders) + step.size());
  std::merge(moving, moving + moving_borders, step.begin(), step.end(), merged.begin());
  const size_t total = merged.size();
  if (cutter.X.size() < total) cutter.X.resize(total);
  cutter.length = ThinSorted(merged.data(), static_cast<int>(total), cutter.X.data(), AtLeastTolAbove{tol_});
  return true;
}

// The stationary layout's owners, none turned yet, and their hold centres
// turned by r1 (which depends only on the stationary edge).
void PairSlide::BuildStationaryTurn() {
  SlideStationaryTurn& t = *fixed_;
  t.layout = &layout1_;
  t.edge = &atom1_;
  t.container = container_;
  t.nest = nest_;
  t.profiles = layout1_.profiles.profiles.size();
  t.hold.clear();
  for (const TH_Profile& p : layout1_.profiles.profiles) t.hold.push_back(SlideConv(frame_.r1, p.hold_origin));
  t.built.assign(t.profiles + 1, 0);
  t.segs.resize(t.profiles + 1);
  t.blocks.resize(t.profiles + 1);
  t.runs.resize(t.profiles + 1);
}

// The elements of one owner turned by r1, as AddTurnedSegsNear turns them, in
// blocks; the panel's contours as one group, a profile's outline and each of
// its holes as groups of their own.
void PairSlide::TurnOwner(size_t owner) {
  constexpr int kBlock = 8;
  SlideStationaryTurn& t = *fixed_;
  std::vector<SlideSeg>& segs = t.segs[owner];
  std::vector<SlideStationaryTurn::Block>& blocks = t.blocks[owner];
  std::vector<SlideStationaryTurn::Run>& runs = t.runs[owner];
  segs.clear();
  blocks.clear();
  size_t groups = 0;  // the runs kept from an earlier turn are filled again (their storage kept)
  const TH_XFORM& m = frame_.r1;
  int group_begin = 0;
  const auto turn = [&](const TH_1Poly& c) {
    for (const TH_ATOM& a : c.atoms) {
      const TH_XPOINT p = SlideConv(m, a.pt1);
      const TH_XPOINT q = SlideConv(m, a.pt2);
      segs.push_back(SlideSeg{p.X, p.Y, q.X, q.Y});
    }
  };
  // The elements turned since the last group ended become a group.
  const auto close_group = [&](double room) {
    const int n = static_cast<int>(segs.size());
    for (int b = group_begin; b < n; b += kBlock) {
      SlideStationaryTurn::Block k{b, std::min(n, b + kBlock), HUGE_VAL, -HUGE_VAL, room};
      for (int i = k.begin; i < k.end; ++i) {
        const SlideSeg& e = segs[static_cast<size_t>(i)];
        if (std::isnan(e.x1) || std::isnan(e.x2)) {
          k.lo = -HUGE_VAL;
          k.hi = HUGE_VAL;
          break;
        }
        k.lo = std::min({k.lo, e.x1, e.x2});
        k.hi = std::max({k.hi, e.x1, e.x2});
      }
      blocks.push_back(k);
    }
    if (runs.size() <= groups) runs.emplace_back();
    SlideStationaryTurn::Run& run = runs[groups++];
    run.room = room;
    run.ends.clear();
    bool sorted = true, odd = false;
    for (int i = group_begin; i < n; ++i) {
      const SlideSeg& e = segs[static_cast<size_t>(i)];
      run.ends.push_back(e.x1);
      run.ends.push_back(e.x2);
      sorted = sorted && !std::isnan(e.x1) && !std::isnan(e.x2);
      odd = odd || !std::isfinite(e.x1) || !std::isfinite(e.x2);
    }
    if (sorted) std::sort(run.ends.begin(), run.ends.end());
    run.sorted = sorted;
    run.odd = odd;
    group_begin = n;
  };
  if (owner == 0) {
    if (container_) {
      for (const TH_1Poly& c : layout1_.container_profile.lines_set.polys) turn(c);
    }
    close_group(HUGE_VAL);
  } else {
    const TH_Profile& p = layout1_.profiles.profiles[owner - 1];
    if (nest_) {
      for (int k = 0; k < p.lines_set.length(); ++k) {
        turn(p.lines_set[k]);
        close_group(k == 0 ? HUGE_VAL : HoleRoom(p.lines_set[k], tol_));
      }
    } else if (p.lines_set.length() > 0) {
      turn(p.lines_set[0]);
    }
    if (groups == 0) close_group(HUGE_VAL);
  }
  runs.resize(groups);
  t.built[owner] = 1;
}

// The owners of the kept turn whose elements can meet the moving layout (the
// panel when it is an obstacle, then the profiles Near takes, by their kept
// hold centres), each turned when first taken; the turn is made again when
// the layout or edge changed.
void PairSlide::PickNearOwners() {
  SlideStationaryTurn& t = *fixed_;
  if (t.layout != &layout1_ || t.edge != &atom1_ || t.container != container_ || t.nest != nest_ ||
      t.profiles != layout1_.profiles.profiles.size()) {
    BuildStationaryTurn();
  }
  const TH_Profiles& fixed = layout1_.profiles;
  t.near.clear();
  for (size_t owner = 0; owner <= t.profiles; ++owner) {
    if (owner == 0 && !container_) continue;
    if (owner > 0) {  // Near, with the hold centre kept
      const int k = static_cast<int>(owner) - 1;
      if (!(GetDistance(hold_.origin, t.hold[owner - 1]) <= reach_ + fixed[k].hold_radius + tol_)) continue;
    }
    if (!t.built[owner]) TurnOwner(owner);
    t.near.push_back(static_cast<int>(owner));
  }
  near_picked_ = true;
}

// The elements AddTurnedSegsNear keeps, in its order, from the kept turn. A
// block is passed over when all its ends lie further from the range
// xmin .. xmax than an element could lie and still be kept (by several
// tolerances and a margin far above the rounding of the tests).
void PairSlide::GatherStationaryTurned() {
  if (!near_picked_) PickNearOwners();
  const SlideStationaryTurn& t = *fixed_;
  const double margin = 4 * std::fabs(tol_) + 1e-6 * (1 + std::fabs(xmin_) + std::fabs(xmax_));
  const double lo = xmin_ - margin, hi = xmax_ + margin;
  w_.segs1.clear();
  for (const int owner : t.near) {
    const std::vector<SlideSeg>& segs = t.segs[static_cast<size_t>(owner)];
    for (const SlideStationaryTurn::Block& b : t.blocks[static_cast<size_t>(owner)]) {
      if (b.hi < lo || b.lo > hi || !Counts(b.room)) continue;
      for (int i = b.begin; i < b.end; ++i) {
        const SlideSeg& e = segs[static_cast<size_t>(i)];
        if (NearStrips(e.x1, e.x2, xmin_, xmax_, tol_)) w_.segs1.push_back(e);
      }
    }
  }
}

// The strips [jlo, jhi) that lie in the moving layout's x range: only these get pieces.
void PairSlide::FindStripRange() {
  const TH_PiecesCutter& cutter = w_.cutter;
  strips_ = cutter.length > 1 ? cutter.length - 1 : 0;
  X_ = cutter.X.data();
  jlo_ = 0;
  while (jlo_ < strips_ && !(X_[jlo_] >= xmin_ - tol_)) ++jlo_;
  jhi_ = jlo_;
  while (jhi_ < strips_ && X_[jhi_] >= xmin_ - tol_ && X_[jhi_ + 1] <= xmax_ + tol_) ++jhi_;
}

// ---- fit check ------------------------------------------------------------------
// In every strip the widest solid part of the moving layout must fit into
// some gap of the stationary one, or the slide ends with nothing. Which strip
// fails first does not change the outcome, so the checks most likely to fail
// come first: under the moving layout's hold centre before any strip is
// bucketed, then where the moving layout is deepest before the stationary
// pieces of all strips are built.

// The check in strip j, with the moving pieces of that strip (sorted) given.
bool PairSlide::FitsWith(int j, const StripPiece* b, int nb) const {
  const double x1 = X_[j], x2 = X_[j + 1];
  std::vector<StripPiece>& a = w_.pieces1;
  a.clear();
  AddPanelBands(a);
  AddPiecesOfAll(a, w_.segs1, x1, x2, tol_);
  SortStripPieces(a.data(), static_cast<int>(a.size()), tol_, w_.sort_tmp);
  return WidestPartFits(a.data(), static_cast<int>(a.size()), b, nb, x1, x2, tol_);
}

bool PairSlide::FitsUnderHoldCentre() const {
  if (jhi_ <= jlo_) return true;
  const int c = std::max(jlo_, static_cast<int>(std::upper_bound(X_ + jlo_, X_ + jhi_, hold_.origin.X) - X_) - 1);
  std::vector<StripPiece>& b = w_.pieces2;
  b.clear();
  AddPiecesOfAll(b, w_.segs2, X_[c], X_[c + 1], tol_);
  SortStripPieces(b.data(), static_cast<int>(b.size()), tol_, w_.sort_tmp);
  return FitsWith(c, b.data(), static_cast<int>(b.size()));
}

// Strip j, whose moving pieces are built.
bool PairSlide::FitsInStrip(int j) const {
  const StripPiece* b = MovingStrip(j);
  if (FitsWith(j, b, w_.first2[static_cast<size_t>(j) + 1] - w_.first2[static_cast<size_t>(j)])) return true;
  Failed(j);
  return false;
}

void PairSlide::Failed(int j) const {
  const double x = (X_[j] + X_[j + 1]) / 2;
  if (x != w_.failed_x) w_.failed_x2 = w_.failed_x;
  w_.failed_x = x;
}

// The check in the strip that holds the middle of the strip where the last
// slide on this thread failed, when that is another strip than `done` (one
// slide's failing strip is a likely place for the next one's).
bool PairSlide::FitsWhereLastFailed(int done, double x) const {
  if (!(x > X_[jlo_] && x < X_[jhi_])) return true;
  const int j = static_cast<int>(std::upper_bound(X_ + jlo_, X_ + jhi_, x) - X_) - 1;
  return j == done || FitsInStrip(j);
}

// ---- strip pieces ---------------------------------------------------------------

// The moving layout's pieces of every strip, each strip sorted only when a
// later step first reads it (MovingStrip); returns the strip where the
// moving layout reaches deepest along the edge by its pieces' spread (-1
// when no strip has pieces). That strip is only where the fit check starts:
// whichever strip fails first, the outcome is the same.
int PairSlide::BuildMovingPieces() {
  const StripBuckets& bk = w_.buckets2;
  w_.buckets2.Fill(w_.segs2, X_, jlo_, jhi_, strips_, tol_);
  w_.pieces2.clear();
  w_.first2.assign(1, 0);
  w_.sorted2.assign(static_cast<size_t>(strips_), 0);
  int deepest = -1;
  double deepest_depth = -1;
  for (int j = 0; j < strips_; ++j) {
    if (j >= jlo_ && j < jhi_) {
      const size_t s2 = w_.pieces2.size();
      const int f = bk.first[static_cast<size_t>(j)];
      AddPiecesListed(w_.pieces2, w_.segs2, bk.list.data() + f, bk.first[static_cast<size_t>(j) + 1] - f, X_[j],
                      X_[j + 1], tol_);
      const double depth = Spread(w_.pieces2.data() + s2, static_cast<int>(w_.pieces2.size() - s2));
      if (depth > deepest_depth) {
        deepest_depth = depth;
        deepest = j;
      }
    }
    w_.first2.push_back(static_cast<int>(w_.pieces2.size()));
  }
  return deepest;
}

// The moving pieces of strip j, sorted at the first call.
const StripPiece* PairSlide::MovingStrip(int j) const {
  const size_t k = static_cast<size_t>(j);
  StripPiece* b = w_.pieces2.data() + w_.first2[k];
  if (!w_.sorted2[k]) {
    SortStripPieces(b, w_.first2[k + 1] - w_.first2[k], tol_, w_.sort_tmp);
    w_.sorted2[k] = 1;
  }
  return b;
}

// The stationary layout's pieces of every strip, sorted, each strip's fit
// checked as soon as it is built; false when one fails.
bool PairSlide::BuildStationaryPieces() {
  const StripBuckets& bk = w_.buckets1;
  w_.buckets1.Fill(w_.segs1, X_, jlo_, jhi_, strips_, tol_);
  w_.pieces1.clear();
  w_.first1.assign(1, 0);
  for (int j = 0; j < strips_; ++j) {
    if (j >= jlo_ && j < jhi_) {
      const size_t s1 = w_.pieces1.size();
      if (container_) AddPanelBands(w_.pieces1);
      const int f = bk.first[static_cast<size_t>(j)];
      AddPiecesListed(w_.pieces1, w_.segs1, bk.list.data() + f, bk.first[static_cast<size_t>(j) + 1] - f, X_[j],
                      X_[j + 1], tol_);
      StripPiece* a = w_.pieces1.data() + s1;
      const int na = static_cast<int>(w_.pieces1.size() - s1);
      SortStripPieces(a, na, tol_, w_.sort_tmp);
      const StripPiece* b = MovingStrip(j);
      const int nb = w_.first2[static_cast<size_t>(j) + 1] - w_.first2[static_cast<size_t>(j)];
      if (container_ && !WidestPartFits(a, na, b, nb, X_[j], X_[j + 1], tol_)) {
        Failed(j);
        return false;
      }
    }
    w_.first1.push_back(static_cast<int>(w_.pieces1.size()));
  }
  return true;
}

// ---- candidate offsets ----------------------------------------------------------

// The two edges aligned at their lower ends and at their upper ends, then
// every contact of a boundary of one layout with a boundary of the other at a
// strip border where a vertex lies, within the edges' common reach.
void PairSlide::CollectCandidateOffsets() {
  std::vector<double>& offsets = w_.offsets;
  offsets.assign({0, l1_ - l2_});
  for (int j = 0; j < strips_; ++j) {
    const StripPiece* a = w_.pieces1.data() + w_.first1[static_cast<size_t>(j)];
    const StripPiece* b = w_.pieces2.data() + w_.first2[static_cast<size_t>(j)];
    const int na = w_.first1[static_cast<size_t>(j) + 1] - w_.first1[static_cast<size_t>(j)];
    const int nb = w_.first2[static_cast<size_t>(j) + 1] - w_.first2[static_cast<size_t>(j)];
    for (int k = 0; k < na; ++k) {
      for (int l = 1 - k % 2; l < nb; l += 2) {  // one bounds a solid part from below, the other from above
        if (!(a[k].vertex || b[l].vertex)) continue;
        const double d1 = a[k].yl - b[l].yl;
        const double d2 = a[k].yr - b[l].yr;
        if (d1 + tol_ < l1_ && d1 - tol_ > -l2_) offsets.push_back(d1);
        if (d2 + tol_ < l1_ && d2 - tol_ > -l2_) offsets.push_back(d2);
      }
    }
  }
}

// Ascending, as the exchange sort leaves them, and offsets within tol of the
// last kept one dropped.
void PairSlide::SortAndThinOffsets() {
  std::vector<double>& offsets = w_.offsets;
  SortValuesAsExchange(offsets.data(), offsets.size());
  offsets.resize(static_cast<size_t>(
      ThinSorted(offsets.data(), static_cast<int>(offsets.size()), offsets.data(), NotWithinTolAbove{tol_})));
}

// ---- free offsets ---------------------------------------------------------------

// The bands of strip k cross with the moving layout raised by t.
bool PairSlide::StripCrosses(int k, double t) const {
  const int fa = w_.first1[static_cast<size_t>(k)], fb = w_.first2[static_cast<size_t>(k)];
  const int na = w_.first1[static_cast<size_t>(k) + 1] - fa;
  const int nb = w_.first2[static_cast<size_t>(k) + 1] - fb;
  return na > 0 && nb > 0 &&
         BandsCross(w_.pieces1.data() + fa, static_cast<size_t>(na), w_.pieces2.data() + fb, static_cast<size_t>(nb),
                    t, tol_);
}

// No strip crosses at t. The strips are independent, so the strip that
// crossed last is tried first.
bool PairSlide::IsFree(double t) {
  if (strips_ == 0) return true;
  if (StripCrosses(hint_, t)) return false;
  for (int k = 0; k < strips_; ++k) {
    if (k != hint_ && StripCrosses(k, t)) {
      hint_ = k;
      return false;
    }
  }
  return true;
}

// The lowest free offset and the highest (lo when it is the only one); the
// offsets between are never looked at. False when none is free.
bool PairSlide::FindLowAndHighFree(int& lo, int& hi) {
  const std::vector<double>& offsets = w_.offsets;
  const int count = static_cast<int>(offsets.size());
  lo = 0;
  while (lo < count && !IsFree(offsets[static_cast<size_t>(lo)])) ++lo;
  if (lo == count) return false;
  hi = count - 1;
  while (hi > lo && !IsFree(offsets[static_cast<size_t>(hi)])) --hi;
  return true;
}

// ---- results --------------------------------------------------------------------

// TH_Profile::ConvMatrix by each transform of `chain` in turn, made in one
// pass over the elements: every point goes through the same transforms in
// the same order as by the calls one after another, so every bit is theirs.
template <size_t N>
void ConvProfileChain(TH_Profile& p, const TH_XFORM* const (&chain)[N]) {
  const auto contour = [&](TH_1Poly& c) {
    for (TH_ATOM& a : c.atoms) {
      for (const TH_XFORM* m : chain) a.ConvMatrix(*m);
    }
    for (const TH_XFORM* m : chain) c.FillPoint = ConvPoint(*m, c.FillPoint);
  };
  for (TH_1Poly& c : p.lines_set.polys) contour(c);
  contour(p.block_profile);
  for (const TH_XFORM* m : chain) {
    p.hold_origin = ConvPoint(*m, p.hold_origin);
    MatrixMul(*m, p.my_matrix, p.my_matrix);
  }
}

// Both layouts turned and laid whole, the moving one raised by t, joined, and
// turned back, so that the stationary layout's panel and profiles return
// exactly to their places. Each profile is transformed by its whole chain in
// one pass (the stationary ones by r1 and back, the moving ones by r2, the
// lay, the raise and back), and the moving layout's profiles are copied
// straight into the result: its panel and ledger play no part.
TH_Layout PairSlide::ResultAt(double t) const {
  TH_XFORM shift;
  MatrixInit(shift);
  MatrixMove(shift, 0, t);
  TH_XFORM back;
  MatrixInit(back);
  MatrixRotateAt(back, -frame_.theta1, frame_.p1.X, frame_.p1.Y);
  const TH_XFORM* const fixed_chain[] = {&frame_.r1, &back};
  const TH_XFORM* const moving_chain[] = {&frame_.r2, &frame_.lay, &shift, &back};

  TH_Layout L3(layout1_);
  ConvProfileChain(L3.container_profile, fixed_chain);
  for (TH_Profile& p : L3.profiles.profiles) ConvProfileChain(p, fixed_chain);
  // MergeLayout, with the moving profiles copied once and then transformed.
  const std::vector<TH_Profile>& moving = layout2_.profiles.profiles;
  L3.profiles.profiles.reserve(L3.profiles.profiles.size() + moving.size());
  for (const TH_Profile& q : moving) {
    L3.numbers.plus_quantity(q.GUID, 1);
    L3.profiles.profiles.push_back(q);
    ConvProfileChain(L3.profiles.profiles.back(), moving_chain);
  }
  const int s = layout2_.profiles.length();
  L3.nest_power = s * s * (l1_ + l2_) + L3.nest_power + layout2_.nest_power;
  return L3;
}
