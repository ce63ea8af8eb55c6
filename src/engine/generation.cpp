// Seeds and scheme generation: the seed list built from the prepared parts,
// the extension step of one layout, and the narrow beam search that grows
// candidate layouts on one panel.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/project.h"
#include "engine/search_util.h"
#include "engine/slide_memo.h"
#include "engine/turn_limits.h"

namespace {

// How far a contour reaches along an edge's direction and across it
// (unknown, and never too far, for odd coordinates).
struct TExtent {
  double along = HUGE_VAL, across = HUGE_VAL;
  bool Within(const TExtent& room, double tol) const {
    if (along == HUGE_VAL || across == HUGE_VAL) return true;
    // A margin far above the rounding of the turns the slide makes.
    const double m = 4 * std::fabs(tol) + 1e-9 * (room.along + room.across);
    return along <= room.along + m && across <= room.across + m;
  }
};

TExtent ExtentAlong(const TH_1Poly& k, const TH_ATOM& edge) {
  const double dx = edge.pt2.X - edge.pt1.X, dy = edge.pt2.Y - edge.pt1.Y;
  const double len = std::hypot(dx, dy);
  if (!(len > 0) || k.length() == 0) return TExtent{};
  const double ux = dx / len, uy = dy / len;
  double a1 = HUGE_VAL, a2 = -HUGE_VAL, c1 = HUGE_VAL, c2 = -HUGE_VAL;
  for (const TH_ATOM& e : k.atoms) {
    const double a = e.pt1.X * ux + e.pt1.Y * uy;
    const double c = e.pt1.Y * ux - e.pt1.X * uy;
    if (!std::isfinite(a) || !std::isfinite(c)) return TExtent{};
    a1 = std::min(a1, a);
    a2 = std::max(a2, a);
    c1 = std::min(c1, c);
    c2 = std::max(c2, c);
  }
  return TExtent{a2 - a1, c2 - c1};
}

// The signed area of a contour of straight elements (its pieces' ends).
double ContourArea(const TH_1Poly& k) {
  double a = 0;
  for (const TH_ATOM& e : k.atoms) a += e.pt1.X * e.pt2.Y - e.pt2.X * e.pt1.Y;
  return a / 2;
}


bool IsTangent(const TH_ATOM& a) { return a.line_type == SHAPE_TANGENT || a.line_type == SHAPE_TANGENT_HALF; }

// (Right - Left) * (Bottom - Top) of a box.
double BoxArea(const TH_XRect& b) { return (b.Right - b.Left) * (b.Bottom - b.Top); }

// Adds a single seed unless the list already holds the same layout (which
// takes the same part as well): a part left without a single seed could
// never be placed one at a time.
void AddSingleSeed(TH_Schemes& seeds, const TH_Layout& seed) {
  for (const auto& s : seeds.schemes) {
    if (s && s->compare(seed)) return;
  }
  seeds.AddNewScheme(seed);
}

}  // namespace

void TH_Project::GenerateSeed(TH_Schemes& p_seeds) {
  p_seeds.Removeall();
  TH_Schemes pairs;
  // Pairs of a one-profile seed with itself: the most compact one, if compact enough.
  auto add_pairs = [&](TH_Layout& single) {
    TH_Schemes self;
    self.AddNewScheme(single);
    pairs.Removeall();
    NestLayouts(true, single, self, pairs, 99, nullptr, nullptr, 0, 9);
    filter_seeds(pairs, 1);
    p_seeds.AppendSchemes(pairs);
  };

  for (const TH_Profile& part : parts.profiles) {
    TH_Layout S;
    S.AddProfile(part);
    S.container_profile.Material_type = part.Material_type;
    AddSingleSeed(p_seeds, S);
    add_pairs(S);
    if (S.GetbCanMirror()) {
      // Copied after S's own pair search: a part whose pairs found nothing
      // carries that memo into its mirror image, whose search is then skipped.
      TH_Layout M(S);
      M.Mirror();
      AddSingleSeed(p_seeds, M);
      add_pairs(M);
    }
  }

  for (auto& seed : p_seeds.schemes) {
    double a = 0;
    for (TH_Profile& p : seed->profiles.profiles) a += p.GetArea(context.tolerance);
    seed->area = a;
  }
  const int n = p_seeds.length();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (p_seeds[i]->area < p_seeds[j]->area) p_seeds.Exchange(i, j);
    }
  }
  for (int i = 0; i < n; ++i) p_seeds[i]->seed_ID = i;
}

void TH_Project::filter_seeds(TH_Schemes& p_seeds, int n_limit) {
  if (p_seeds.length() < n_limit) return;
  const int n = p_seeds.length();
  // Exchange sort by the block area, smallest first; each area is measured
  // once and travels with its layout.
  std::vector<double> area(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) area[static_cast<size_t>(i)] = BoxArea(p_seeds[i]->GetProfilesBlock(false));
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (area[static_cast<size_t>(i)] > area[static_cast<size_t>(j)]) {
        p_seeds.Exchange(i, j);
        std::swap(area[static_cast<size_t>(i)], area[static_cast<size_t>(j)]);
      }
    }
  }
  p_seeds.set_length(n_limit);
  for (int i = 0; i < n_limit; ++i) {
    std::unique_ptr<TH_Layout>& slot = p_seeds.schemes[static_cast<size_t>(i)];
    if (!slot) continue;
    const double own = slot->profiles.length() > 0 ? BoxArea(slot->profiles[0].GetBlock()) : 0;
    if (area[static_cast<size_t>(i)] > 2.2 * own) slot.reset();
  }
  // Close up: the remaining layouts to the front, in order.
  int kept = 0;
  for (int i = 0; i < p_seeds.length(); ++i) {
    if (p_seeds.schemes[static_cast<size_t>(i)]) {
      std::swap(p_seeds.schemes[static_cast<size_t>(kept)], p_seeds.schemes[static_cast<size_t>(i)]);
      ++kept;
    }
  }
  p_seeds.set_length(kept);
}

void TH_Project::NestLayouts(bool b_seed, TH_Layout& p_layout1, const TH_Schemes& p_layout2s,
                             TH_Schemes& p_layouts_dest, int max_number, TH_numbers* p_old_numbers,
                             const TH_numbers* p_rest_numbers, int scan_range1, int scan_range2,
                             const TSlideUse& slides) {
  const int start_length = p_layouts_dest.length();
  // Full, or asked to stop: against a hide of a thousand elements one call
  // takes a second and more, so a stop request is looked at after every
  // slide (the caller then drops what was found).
  auto full = [&] { return p_layouts_dest.length() - start_length >= max_number || (!b_seed && Stopping()); };
  // The slides below change the list only by adding to it.
  const TH_Schemes::TKeepCodeSums keep_sums(p_layouts_dest);

  // The quantity check depends only on p_layout1 and the moving layout, so it
  // is made once per moving layout.
  std::vector<char> fits(static_cast<size_t>(p_layout2s.length()), 1);
  if (!b_seed) {
    const TH_numbers none;
    const TH_SumCheck check(p_layout1.numbers, p_old_numbers ? *p_old_numbers : none,
                            p_rest_numbers ? *p_rest_numbers : none);
    for (int k = 0; k < p_layout2s.length(); ++k) fits[static_cast<size_t>(k)] = check.Fits(p_layout2s[k]->numbers);
  }

  TH_Sort_Profile_Lines sort1;
  // The edge order of every moving profile, sorted once per call: it depends
  // only on the profile's outline.
  std::vector<std::vector<TH_Sort_Profile_Lines>> orders2(static_cast<size_t>(p_layout2s.length()));
  auto order2 = [&](int l2, int p2, const TH_1Poly& K2) -> const TH_Sort_Profile_Lines& {
    std::vector<TH_Sort_Profile_Lines>& of = orders2[static_cast<size_t>(l2)];
    if (of.empty()) of.resize(static_cast<size_t>(p_layout2s[l2]->profiles.length()));
    TH_Sort_Profile_Lines& o = of[static_cast<size_t>(p2)];
    if (o.Len_Line_Dis_array == 0 && K2.length() > 0) o.sort(K2);
    return o;
  };
  // The slides go through the memo of this generation's seeds (never while the seeds themselves are made).
  TSlideSession memo(p_layout1, b_seed ? TSlideUse{} : slides, p_layout2s.length());

  // Moving layouts whose parts may only be cut at some turns: their edge
  // pairs must turn them to an allowed turn, and they are also slid along
  // each stationary edge at every allowed turn on a line of their own
  // supporting side (most edge pairs turn them to other turns).
  const bool rules = AnyTurnLimit(p_layout2s, option.rotation);
  std::vector<TH_TurnLimits> limits;
  if (rules) {
    for (int k = 0; k < p_layout2s.length(); ++k) limits.push_back(TurnLimitsOf(*p_layout2s[k], option.rotation));
  }
  // Per moving layout, the holes its slides take as solid (with holes): the
  // placed profiles' holes that cannot hold it, its own that cannot hold a
  // placed profile (filled below).
  std::vector<SlideHoleUse> hole_use(static_cast<size_t>(p_layout2s.length()));
  auto slide_at_turns = [&](int l2, const TH_ATOM& e1, bool container) {
    const TH_TurnLimits& lim = limits[static_cast<size_t>(l2)];
    for (double turn : lim.turns) {
      TH_ATOM e2;
      if (!SupportEdge(*p_layout2s[l2], e1, turn, context.tolerance, e2)) continue;
      memo.Slide(l2, p_layout1, *p_layout2s[l2], container, e1, e2, option.be_nest_in_closed,
                 hole_use[static_cast<size_t>(l2)], context.tolerance, p_layouts_dest, false);
      if (full()) return true;
    }
    return false;
  };
  // A profile slid against an edge of a hole ends up inside the hole (it
  // touches the edge from the hole's side and may not overlap the material
  // around it), so it is not slid there when it cannot fit: when its outline
  // covers more than the hole, or, turned so that its edge runs against the
  // hole's, it reaches further along the edge or across it than the hole
  // does. Outline areas per moving profile, only needed when holes are used.
  std::vector<std::vector<double>> outline_area(static_cast<size_t>(p_layout2s.length()));
  double smallest_area = HUGE_VAL;
  if (option.be_nest_in_closed) {
    for (int k = 0; k < p_layout2s.length(); ++k) {
      for (const TH_Profile& p : p_layout2s[k]->profiles.profiles) {
        const double a = p.lines_set.length() > 0 ? std::fabs(ContourArea(p.lines_set[0])) : HUGE_VAL;
        outline_area[static_cast<size_t>(k)].push_back(a);
        smallest_area = std::min(smallest_area, a);
      }
    }
  }
  // Holes only matter to a slide when one of the moving layout's profiles
  // could lie in a hole of a placed profile, or a placed profile in a hole of
  // one of the moving layout's: a profile can touch the material of another
  // only from outside of that one's holes unless it fits in one, and a
  // defect of the panel lie in a hole of the moving layout only when it
  // fits. Otherwise the slide finds the same places with the holes taken as
  // solid, which leaves their edges out of every strip (the panel's defects
  // always count).
  std::vector<char> nest(static_cast<size_t>(p_layout2s.length()), option.be_nest_in_closed ? 1 : 0);
  if (option.be_nest_in_closed) {
    const auto sizes = [](const TH_Profiles& list, double& smallest_outline, double& largest_hole) {
      for (const TH_Profile& p : list.profiles) {
        for (int k = 0; k < p.lines_set.length(); ++k) {
          const double a = std::fabs(ContourArea(p.lines_set[k]));
          if (k == 0) smallest_outline = std::min(smallest_outline, std::isfinite(a) ? a : 0.0);
          else largest_hole = std::max(largest_hole, std::isfinite(a) ? a : HUGE_VAL);
        }
      }
    };
    double fixed_outline = HUGE_VAL, fixed_hole = 0;
    sizes(p_layout1.profiles, fixed_outline, fixed_hole);
    // A defect of the panel may lie in a hole of the moving layout as a
    // placed profile may.
    const TH_1Polys& panel = p_layout1.container_profile.lines_set;
    for (int k = 1; k < panel.length(); ++k) {
      const double a = std::fabs(ContourArea(panel[k]));
      fixed_outline = std::min(fixed_outline, std::isfinite(a) ? a : 0.0);
    }
    const auto room = [&](double hole) { return hole * (1 + 1e-9) + context.tolerance; };
    for (int k = 0; k < p_layout2s.length(); ++k) {
      double moving_outline = HUGE_VAL, moving_hole = 0;
      sizes(p_layout2s[k]->profiles, moving_outline, moving_hole);
      const bool in_fixed = fixed_hole > 0 && moving_outline <= room(fixed_hole);
      const bool in_moving = moving_hole > 0 && fixed_outline <= room(moving_hole);
      nest[static_cast<size_t>(k)] = in_fixed || in_moving ? 1 : 0;
      hole_use[static_cast<size_t>(k)] = SlideHoleUse{moving_outline, fixed_outline};
    }
  }

  // Candidates against the edges of the most recently placed profiles.
  const int c = p_layout1.profiles.length();
  const int anchors = 2 * (option.speed + 1);
  for (int idx = c - 1; idx >= 0 && idx >= c - anchors; --idx) {
    {
      const TH_Profile& P1 = p_layout1.profiles[idx];
      if (P1.no_found_range >= scan_range2) continue;
      const int contours = P1.lines_set.length();
      const int first_contour = option.be_nest_in_closed ? contours - 1 : (contours > 0 ? 0 : -1);
      for (int ki = first_contour; ki >= 0; --ki) {
        // The slide reads p_layout1 but changes nothing of it, so K and e1 stay valid.
        const TH_1Poly& K = p_layout1.profiles[idx].lines_set[ki];
        const bool hole = ki != 0;
        const double room = hole ? std::fabs(ContourArea(K)) * (1 + 1e-9) + context.tolerance : HUGE_VAL;
        if (hole && !(smallest_area <= room)) continue;
        sort1.sort(K);
        for (int pos1 = scan_range1; pos1 <= scan_range2 && pos1 < sort1.Len_Line_Dis_array; ++pos1) {
          const int e1_index = sort1.Line_Dis_array[static_cast<size_t>(pos1)].index;
          const TH_ATOM& e1 = K[e1_index];
          if (b_seed && IsTangent(e1)) continue;
          const TExtent hole_extent = hole ? ExtentAlong(K, e1) : TExtent{};
          for (int l2 = 0; l2 < p_layout2s.length(); ++l2) {
            if (!fits[static_cast<size_t>(l2)]) continue;
            const TH_Layout& L2 = *p_layout2s[l2];
            for (int p2 = 0; p2 < L2.profiles.length(); ++p2) {
              const TH_Profile& P2 = L2.profiles[p2];
              const bool same_kind = P2.GUID == p_layout1.profiles[idx].GUID;
              // No part goes into a hole of a part of its own kind.
              if (same_kind && ki != 0) continue;
              if (P2.lines_set.length() == 0) continue;
              if (hole && !(outline_area[static_cast<size_t>(l2)][static_cast<size_t>(p2)] <= room)) continue;
              const TH_1Poly& K2 = P2.lines_set[0];
              const TH_Sort_Profile_Lines& sort2 = order2(l2, p2, K2);
              auto slide = [&](const TH_ATOM& e2) {
                if (b_seed && IsTangent(e2)) return false;
                if (hole && !ExtentAlong(K2, e2).Within(hole_extent, context.tolerance)) return false;
                if (rules && !SlideTurnAllowed(limits[static_cast<size_t>(l2)], e1, e2, context.tolerance)) return false;
                memo.Slide(l2, p_layout1, L2, !b_seed, e1, e2, nest[static_cast<size_t>(l2)] != 0,
                           hole_use[static_cast<size_t>(l2)], context.tolerance, p_layouts_dest);
                return full();
              };
              const int same_index = same_kind && e1_index < K2.length() ? e1_index : -1;
              if (same_index >= 0 && slide(K2[same_index])) return;
              for (int pos2 = scan_range1; pos2 <= scan_range2 && pos2 < sort2.Len_Line_Dis_array; ++pos2) {
                const int e2_index = sort2.Line_Dis_array[static_cast<size_t>(pos2)].index;
                // Sliding the same pair of edges again would only find the
                // layouts it found the first time, which the list already holds.
                if (e2_index == same_index) continue;
                if (slide(K2[e2_index])) return;
              }
            }
            if (rules && limits[static_cast<size_t>(l2)].limited) {
              bool own_kind = false;
              for (const TH_Profile& P2 : L2.profiles.profiles) own_kind = own_kind || P2.GUID == p_layout1.profiles[idx].GUID;
              if (!(own_kind && ki != 0) && slide_at_turns(l2, e1, !b_seed)) return;
            }
          }
        }
      }
    }
    if (p_layouts_dest.length() == start_length) p_layout1.profiles[idx].no_found_range = scan_range2;
  }

  // Candidates along the straight edges of the panel's outline.
  if (b_seed || p_layout1.container_profile.lines_set.length() == 0) return;
  const TH_1Poly& outline = p_layout1.container_profile.lines_set[0];
  for (int e = 0; e < outline.length(); ++e) {
    const TH_ATOM& e1 = outline[e];
    if (e1.line_type != SHAPE_LINE) continue;
    for (int l2 = 0; l2 < p_layout2s.length(); ++l2) {
      if (!fits[static_cast<size_t>(l2)]) continue;
      const TH_Layout& L2 = *p_layout2s[l2];
      for (int p2 = 0; p2 < L2.profiles.length(); ++p2) {
        const TH_Profile& P2 = L2.profiles[p2];
        if (P2.lines_set.length() == 0) continue;
        const TH_1Poly& K2 = P2.lines_set[0];
        const TH_Sort_Profile_Lines& sort2 = order2(l2, p2, K2);
        for (int pos2 = scan_range1; pos2 <= scan_range2 && pos2 < sort2.Len_Line_Dis_array; ++pos2) {
          const TH_ATOM& e2 = K2[sort2.Line_Dis_array[static_cast<size_t>(pos2)].index];
          if (rules && !SlideTurnAllowed(limits[static_cast<size_t>(l2)], e1, e2, context.tolerance)) continue;
          memo.Slide(l2, p_layout1, L2, true, e1, e2, nest[static_cast<size_t>(l2)] != 0,
                     hole_use[static_cast<size_t>(l2)], context.tolerance, p_layouts_dest);
          if (full()) return;
        }
      }
      if (rules && limits[static_cast<size_t>(l2)].limited && slide_at_turns(l2, e1, true)) return;
    }
  }
}

void TH_Project::GenerateSchemes(const TH_Layout& p_layout, const TH_numbers& p_rest_parts_number,
                                 const TH_Schemes& p_seeds, TH_Schemes& p_schemes) {
  TH_Schemes found;
  if (GrowOnPanel(p_layout, p_rest_parts_number, p_seeds, TH_PanelWork{&slide_memos.Slot(0), nullptr}, found)) {
    p_schemes.Removeall();
    return;
  }
  p_schemes.AppendSchemes(found);
}

bool TH_Project::GrowOnPanel(const TH_Layout& p_layout, const TH_numbers& p_rest_parts_number,
                             const TH_Schemes& p_seeds, const TH_PanelWork& work, TH_Schemes& found) {
  if (!p_rest_parts_number.not_all_is_negative() || p_seeds.length() == 0) return false;
  const std::vector<TSlideKey> seed_keys = option.slide_memo && work.memo ? SeedSlideKeys(p_seeds)
                                                                           : std::vector<TSlideKey>();
  const TSlideUse slides{option.slide_memo ? work.memo : nullptr, option.slide_memo ? &seed_keys : nullptr};
  auto report = [&](int generation) {
    if (work.generation) work.generation->store(generation, std::memory_order_relaxed);
    else ReportGeneration(generation);
  };

  TH_Schemes G;
  G.AddNewScheme(p_layout);
  TH_Schemes N;
  TH_Schemes F;
  TH_numbers O(p_layout.numbers);
  int g = 0;
  int scan1 = 0;
  int scan2 = 2;
  const int limit = option.speed + 1;

  while (g < 1000) {
    N.Removeall();
    G.Filter_better_schemes(limit, false);
    for (int i = 0; i < G.length(); ++i) {
      if (Stopping()) return true;
      const int before = N.length();
      NestLayouts(false, *G[i], p_seeds, N, 2 * limit, &O, &p_rest_parts_number, scan1, scan2, slides);
      if (Stopping()) return true;
      if (N.length() == before && G[i]->profiles.length() >= 1) F.AddScheme(*G[i]);
      if (N.length() == 0 && i >= G.length() % 4) break;
      if (N.length() >= limit) break;
    }
    if (N.length() > 0) {
      // The next generation takes over the new layouts themselves (N is
      // emptied at the top of the loop).
      std::swap(G, N);
      ++g;
      report(g);
      continue;
    }
    // Stuck: the finished layouts join the generation, and the scan range is
    // widened once before the search gives up.
    for (const auto& f : F.schemes) G.AddScheme(*f);
    if (scan1 == 1 && scan2 == 5) {
      // Nothing at all fits the empty panel with the longest edges laid on
      // its edges: the further edges are tried once before the panel is given
      // up, and the search then goes on as after any first placement.
      if (g > 0 || F.length() > 0 || p_layout.profiles.length() > 0) break;
      NestAlongPanelFurther(*G[0], p_seeds, N, 2 * limit, O, p_rest_parts_number);
      if (N.length() == 0) break;
      std::swap(G, N);
      ++g;
      report(g);
      scan1 = 0;
      scan2 = 2;
      continue;
    }
    scan1 = 1;
    scan2 = 5;
  }
  // At the generation bound the layouts grown so far are finished as well:
  // a panel that holds more parts than the bound allows keeps what was found.
  if (g >= 1000) {
    for (const auto& l : G.schemes) F.AddScheme(*l);
  }
  // The list itself, not a copy: whoever takes it copies the layouts on (so
  // they are exactly what a copy of F would be).
  for (auto& l : F.schemes) found.schemes.push_back(std::move(l));
  return false;
}
