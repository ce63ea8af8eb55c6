// Keeping the offcut in one piece. After a material's plan is chosen, the
// parts of its least-filled sheet are packed again by the method on
// stretches of that sheet cut from each side in turn: a bisection on the
// stretch's extent keeps the shortest that holds every part, and of the four
// sides the one that leaves the largest free strip wins. The stretch lies
// inside the sheet and shares three of its sides, so what the method places
// on it keeps every cutting rule on the whole sheet. Then the strip fill
// (improve/strip_fill.h) packs the same parts along each axis of the sheet
// for a fixed count of grid steps; its plan is kept when it leaves a larger
// free strip still and the exact overlap test and the rule checker pass it.
#include "engine/compact_sheet.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "engine/cutting_rules.h"
#include "engine/improve/strip_fill.h"
#include "engine/improve/strip_kinds.h"
#include "engine/rolls.h"
#include "engine/thread_pool.h"

namespace {

// Trials per side at most; a side's bisection also ends once its bounds lie
// within half a percent of the extent the parts used at first. A trial's
// cost grows with the parts it places: a sheet of many parts gets fewer
// trials, as many as place kTrialParts parts in all (at least two a side).
constexpr int kSideTrials = 12;
constexpr double kSidePrecision = 0.005;
constexpr int kTrialParts = 1200;
constexpr double kLeastGain = 0.2;

// The strip fill: its searches, the grid steps of each, the same on any
// machine and with any count of threads (a few tenths of a second here),
// and its pixels across the sheet (finer than on a roll: a few parts gain
// more from a fine grid than from a long search). A sheet of more than
// kStripParts parts gets proportionally fewer steps.
constexpr int kStripSearches = 4;
constexpr int kStripPixels = 800;
constexpr double kStripGridPixels = 2e6;
constexpr size_t kStripTried = 2;
constexpr double kStripAspect = 20;
constexpr long long kStripWork = 1500000;
constexpr int kStripParts = 60;

constexpr TSheetSide kSides[] = {TSheetSide::left, TSheetSide::bottom, TSheetSide::right, TSheetSide::top};

bool AlongX(TSheetSide side) { return side == TSheetSide::left || side == TSheetSide::right; }

double LengthAlong(const TH_XRect& box, TSheetSide side) {
  return AlongX(side) ? box.Right - box.Left : box.Bottom - box.Top;
}

double WidthAcross(const TH_XRect& box, TSheetSide side) {
  return AlongX(side) ? box.Bottom - box.Top : box.Right - box.Left;
}


// The least-filled sheet of a plan: the layout whose parts cover the least
// share of its panel (prepared areas), of those on panels `usable` accepts;
// of equal shares the last. -1 when there is none.
template <typename Usable>
int LeastFilled(const TH_Schemes& plan, Usable usable) {
  int found = -1;
  double least = 0;
  for (int i = 0; i < plan.length(); ++i) {
    const TH_Layout& layout = *plan[i];
    if (layout.profiles.length() == 0 || layout.container_profile.Area <= 0 || !usable(layout)) continue;
    double parts = 0;
    for (const TH_Profile& p : layout.profiles.profiles) parts += p.Area;
    const double share = parts / layout.container_profile.Area;
    if (found < 0 || share <= least) {
      found = i;
      least = share;
    }
  }
  return found;
}

// The layout's parts packed by the strip fill along each axis of the
// rectangular sheet `box`, filled from its lower side: the plan that leaves
// the larger free strip, of those the exact overlap test and the rule
// checker pass and that leave more than `free_to_beat` free; nothing when
// there is none.
std::optional<TH_Layout> StripFillSheet(const TH_Project& w, const TH_Layout& layout, const TH_XRect& box,
                                        double free_to_beat) {
  const double tol = w.context.tolerance;
  const TH_Options& option = w.option;
  const int count = layout.profiles.length();
  std::vector<TStripKind> kinds;
  std::vector<const TH_Profile*> protos;
  if (!StripKindsOf(layout.numbers, w.parts, option.rotation, kinds, protos)) return std::nullopt;
  int wanted = 0;
  for (const TStripKind& k : kinds) wanted += k.count;
  if (kinds.empty() || wanted != count) return std::nullopt;

  // The sheet as the method sees it (prepared): the usable region the
  // strip fill packs into, a rectangle.
  std::vector<TRasterSegment> outline;
  for (const TH_1Poly& k : layout.container_profile.lines_set.polys)
    if (!StraightSegments(k, outline)) return std::nullopt;
  TH_XRect usable{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const TRasterSegment& g : outline)
    for (const TH_XPOINT& p : {g.a, g.b}) {
      usable.Left = std::min(usable.Left, p.X);
      usable.Right = std::max(usable.Right, p.X);
      usable.Top = std::min(usable.Top, p.Y);
      usable.Bottom = std::max(usable.Bottom, p.Y);
    }
  if (!(usable.Right > usable.Left && usable.Bottom > usable.Top)) return std::nullopt;

  TStripSettings settings;
  settings.searches = kStripSearches;
  // The searches are apart: the plan does not depend on the threads.
  settings.threads = RunThreads(option.threads);
  settings.pixels_across = kStripPixels;
  settings.work = kStripWork * kStripParts / std::max(count, kStripParts);

  TCuttingRules rules;
  rules.blade_width = option.blade_width;
  rules.edge_margin = option.edge_margin;
  rules.job_rotation = option.rotation;
  rules.tolerance = std::max(5 * tol, 1e-3);
  TRuleChecker checker(rules, w.raw_sheets, w.raw_parts);

  std::optional<TH_Layout> best;
  double best_free = -1;
  // The placements as a layout on the whole sheet, when it leaves more free
  // than the best so far and the exact overlap test and the rule checker
  // (which cost more than the plan) find nothing wrong with it.
  auto layout_of = [&](const std::vector<TStripPlacement>& placed, TSheetSide side) -> std::optional<TH_Layout> {
    TH_Layout out = LayoutOfPlacements(layout.container_profile, placed, protos);
    if (out.profiles.length() != count) return std::nullopt;
    const double free = (LengthAlong(box, side) - UsedExtent(out, box, side, option)) * WidthAcross(box, side);
    if (!(free > best_free && free > free_to_beat)) return std::nullopt;
    // Each part against the sheet and the parts whose boxes meet its own:
    // the others cannot cross it, and the test's cost grows with the parts.
    std::vector<TH_XRect> boxes;
    for (const TH_Profile& placed_part : out.profiles.profiles) boxes.push_back(placed_part.GetBlock());
    const double near = 10 * tol;
    for (int i = 0; i < out.profiles.length(); ++i) {
      if (w.Stopping()) return std::nullopt;
      TH_Layout near_i;
      near_i.container_profile = out.container_profile;
      const TH_XRect& b = boxes[static_cast<size_t>(i)];
      for (int j = 0; j < out.profiles.length(); ++j) {
        const TH_XRect& o = boxes[static_cast<size_t>(j)];
        if (j != i && (o.Left > b.Right + near || o.Right < b.Left - near || o.Top > b.Bottom + near ||
                       o.Bottom < b.Top - near))
          continue;
        near_i.profiles.Add(out.profiles[j]);
      }
      int own = 0;
      for (int j = 0; j < i; ++j) {
        const TH_XRect& o = boxes[static_cast<size_t>(j)];
        if (!(o.Left > b.Right + near || o.Right < b.Left - near || o.Top > b.Bottom + near || o.Bottom < b.Top - near))
          ++own;
      }
      if (near_i.is_overlap(own, tol)) return std::nullopt;
    }
    if (!checker.CheckLayout(out).empty()) return std::nullopt;
    return out;
  };

  for (const bool along_x : {true, false}) {
    if (w.Stopping()) break;
    const TSheetSide side = along_x ? TSheetSide::left : TSheetSide::bottom;
    // The whole usable region: a strip cut short where only a shorter plan
    // could win packs no shorter, and its grid lies otherwise.
    const TH_XRect r = usable;
    const std::vector<TRasterSegment> strip = {{{r.Left, r.Top}, {r.Right, r.Top}},
                                               {{r.Right, r.Top}, {r.Right, r.Bottom}},
                                               {{r.Right, r.Bottom}, {r.Left, r.Bottom}},
                                               {{r.Left, r.Bottom}, {r.Left, r.Top}}};
    // A long narrow strip gets fewer pixels across, so that the grid keeps
    // within kStripGridPixels; a sheet far longer than wide (beyond
    // kStripAspect either way) is left to the method, whose pixels would be
    // too coarse one way and too many the other.
    const double across = along_x ? r.Bottom - r.Top : r.Right - r.Left;
    const double along = along_x ? r.Right - r.Left : r.Bottom - r.Top;
    if (along > kStripAspect * across || across > kStripAspect * along) continue;
    settings.pixels_across = static_cast<int>(
        std::clamp(std::sqrt(kStripGridPixels * across / along), 16.0, static_cast<double>(kStripPixels)));
    const std::vector<TStripPlan> plans = PackStrip(kinds, strip, along_x, tol, settings, [&] { return w.Stopping(); });
    // The exact checks cost more than a plan: the shortest few are tried.
    for (size_t n = 0; n < std::min<size_t>(plans.size(), kStripTried); ++n) {
      const TStripPlan& plan = plans[n];
      std::optional<TH_Layout> found = layout_of(plan.placed, side);
      if (!found) found = layout_of(plan.grid_placed, side);
      if (!found) continue;
      best_free = (LengthAlong(box, side) - UsedExtent(*found, box, side, option)) * WidthAcross(box, side);
      best = std::move(found);
      break;  // the shortest valid plan of this axis
    }
  }
  return best;
}

}  // namespace

std::optional<TH_XRect> RectangleOfPanel(const TH_Profile& raw_panel, double tol) {
  // A roll is exactly such a rectangle: its description gives the box.
  const std::optional<TRoll> roll = RollOfPanel(raw_panel, tol);
  if (!roll) return std::nullopt;
  TH_XRect box;
  if (roll->along_x) {
    box.Left = roll->start;
    box.Right = roll->start + roll->length;
    box.Top = roll->cross;
    box.Bottom = roll->cross + roll->width;
  } else {
    box.Left = roll->cross;
    box.Right = roll->cross + roll->width;
    box.Top = roll->start;
    box.Bottom = roll->start + roll->length;
  }
  return box;
}

TH_Profile SideStretch(const TH_Profile& raw_panel, const TH_XRect& box, TSheetSide side, double extent) {
  TH_XRect r = box;
  const double e = std::clamp(extent, 0.0, LengthAlong(box, side));
  switch (side) {
    case TSheetSide::left: r.Right = box.Left + e; break;
    case TSheetSide::right: r.Left = box.Right - e; break;
    case TSheetSide::bottom: r.Bottom = box.Top + e; break;
    case TSheetSide::top: r.Top = box.Bottom - e; break;
  }
  TH_Profile p(raw_panel);
  p.lines_set.RemoveAll();
  std::string layer = "0";
  for (const TH_1Poly& poly : raw_panel.lines_set.polys)
    if (!poly.atoms.empty()) {
      layer = poly.atoms.front().layer;
      break;
    }
  TH_1Poly ring;
  ring.AddDirectLine(layer, r.Left, r.Top, r.Right, r.Top);
  ring.AddDirectLine(layer, r.Right, r.Top, r.Right, r.Bottom);
  ring.AddDirectLine(layer, r.Right, r.Bottom, r.Left, r.Bottom);
  ring.AddDirectLine(layer, r.Left, r.Bottom, r.Left, r.Top);
  p.lines_set.AddPoly(ring);
  return p;
}

double UsedExtent(const TH_Layout& layout, const TH_XRect& box, TSheetSide side, const TH_Options& options) {
  const TH_XRect parts = layout.GetProfilesBlock(false);
  // The prepared outlines reach the blade width beyond the true ones.
  const double grown = std::max(options.blade_width, 0.0);
  double reach = 0;
  switch (side) {
    case TSheetSide::left: reach = parts.Right - grown - box.Left; break;
    case TSheetSide::right: reach = box.Right - (parts.Left + grown); break;
    case TSheetSide::bottom: reach = parts.Bottom - grown - box.Top; break;
    case TSheetSide::top: reach = box.Bottom - (parts.Top + grown); break;
  }
  return std::clamp(reach + std::max(options.edge_margin, 0.0), 0.0, LengthAlong(box, side));
}

void TH_Project::CompactLastSheet(const std::string& t, TH_Schemes& plan) {
  if (!option.compact_last_sheet || Stopping()) return;
  const double tol = context.tolerance;
  const int li = LeastFilled(plan, [&](const TH_Layout& layout) {
    const TH_Profile* raw = raw_sheets.Get_with_guid(layout.container_profile.GUID);
    // Rolls are shortened on their own; only rectangles are cut to stretches.
    if (!raw || (option.rolling_sheet && RollOfPanel(*raw, tol))) return false;
    return RectangleOfPanel(*raw, tol).has_value();
  });
  if (li < 0) return;
  TH_Layout& layout = *plan[li];
  const TH_Profile& raw = *raw_sheets.Get_with_guid(layout.container_profile.GUID);
  const TH_XRect box = *RectangleOfPanel(raw, tol);
  const int count = layout.profiles.length();
  double parts_area = 0;
  for (const TH_Profile& placed : layout.profiles.profiles) parts_area += placed.Area;

  // The trials pack on a table of one panel, the stretch; the run's table,
  // its log and whether parts are named as left out come back afterwards.
  const TH_Profiles all_sheets = sheets;
  const bool leave_out = b_leave_out_parts;
  b_leave_out_parts = false;
  const std::string log = Log().Take();
  // The trials report no progress of their own: the run is past its panels.
  std::function<void(const TH_Progress&)> report = std::move(on_progress);
  on_progress = nullptr;
  const TH_Progress progress = run_progress;

  // One trial: the layout's parts packed by the method on the stretch of
  // `extent` from `side`; the layout found, when it holds them all.
  auto trial = [&](TSheetSide side, double extent) -> std::optional<TH_Layout> {
    TH_Profiles stretch;
    stretch.Add(SideStretch(raw, box, side, extent));
    if (!ImportData(true, stretch).empty() || sheets.length() != 1) return std::nullopt;
    sheets[0].Num = 1;
    TH_numbers S;
    S.assing_Item(sheets[0].GUID, 1);
    TH_numbers P(layout.numbers);
    TH_Schemes tried;
    NestMaterial(t, S, P, tried);
    if (Stopping() || tried.length() != 1 || tried[0]->container_profile.Num != 1 ||
        tried[0]->profiles.length() != count)
      return std::nullopt;
    return TH_Layout(*tried[0]);
  };

  // Per side: the free strip the best trial leaves (its area), and that
  // trial's layout.
  const int side_trials = std::clamp(kTrialParts / std::max(count, 1) / 4, 2, kSideTrials);
  double best_free = -1;
  std::optional<TH_Layout> best;
  for (const TSheetSide side : kSides) {
    if (Stopping()) break;
    const double length = LengthAlong(box, side);
    const double width = WidthAcross(box, side);
    if (length <= 0 || width <= 0) continue;
    double hi = UsedExtent(layout, box, side, option);
    // The parts' prepared area cannot lie in less of the prepared width.
    const double usable_width = width + 2 * std::max(option.blade_width - option.edge_margin, 0.0);
    double lo = std::clamp(parts_area / usable_width - 2 * std::max(option.blade_width, 0.0), 0.0, hi);
    const double precision = kSidePrecision * hi;
    // Parts whose area fills four fifths of the stretch up to their extent
    // leave too little to gain on this side for the trials' cost.
    if (hi - lo < kLeastGain * hi) continue;
    std::optional<TH_Layout> found;
    for (int n = 0; n < side_trials && hi - lo > precision && !Stopping(); ++n) {
      const double mid = (lo + hi) / 2;
      std::optional<TH_Layout> got = trial(side, mid);
      if (!got) {
        lo = mid;
        continue;
      }
      // The layout found may reach less far than the stretch allowed.
      hi = std::min(mid, UsedExtent(*got, box, side, option));
      found = std::move(got);
    }
    const double free = (length - hi) * width;
    if (found && free > best_free) {
      best_free = free;
      best = std::move(found);
    }
  }
  // A layout as it lay already may leave a larger strip than any trial.
  double kept_free = 0;
  for (const TSheetSide side : kSides)
    kept_free = std::max(kept_free, (LengthAlong(box, side) - UsedExtent(layout, box, side, option)) *
                                        WidthAcross(box, side));

  // The strip fill along each axis, filled from the sheet's lower side. It
  // is a search of its own (most of a second on a sheet of a few dozen
  // parts), so it runs where the run searches: with a search time. Its work
  // is fixed, so the plan it gives does not depend on that time.
  if (!Stopping() && option.search_seconds > 0) {
    std::optional<TH_Layout> strip_best = StripFillSheet(*this, layout, box, std::max(best_free, kept_free));
    if (strip_best && !Stopping()) {
      double free = -1;
      for (const TSheetSide side : kSides)
        free = std::max(free, (LengthAlong(box, side) - UsedExtent(*strip_best, box, side, option)) *
                                  WidthAcross(box, side));
      if (free > best_free && free > kept_free) {
        best_free = free;
        best = std::move(strip_best);
      }
    }
  }

  sheets = all_sheets;
  b_leave_out_parts = leave_out;
  on_progress = std::move(report);
  run_progress = progress;
  Log().Take();  // what the trials said is not the run's
  Log().AppendRaw(log);
  if (!best || best_free <= kept_free || Stopping()) return;
  best->container_profile = layout.container_profile;  // the whole sheet, its quantity kept
  best->GetUtil();
  layout = *best;
}
