// Manual placement: a dropped profile either stays where it was dropped or is
// docked against the edge of the layout it most nearly lies against.
#include <algorithm>
#include <cmath>

#include "engine/pair_slide.h"
#include "engine/project.h"
#include "engine/turn_limits.h"

namespace {

TH_XPOINT Midpoint(const TH_ATOM& e) { return TH_XPOINT{(e.pt1.X + e.pt2.X) / 2, (e.pt1.Y + e.pt2.Y) / 2}; }

// The first point of a profile: the start of the first element of its first contour.
TH_XPOINT FirstPoint(const TH_Profile& p) {
  if (p.lines_set.length() == 0 || p.lines_set[0].length() == 0) return TH_XPOINT{BIG_NUMBER, BIG_NUMBER};
  return p.lines_set[0][0].pt1;
}

}  // namespace

bool TH_Project::manual_nest_layouts(TH_Layout& p_layout, const TH_Profile& p_profile, bool b_auto_dock,
                                     const TH_Options& made_under) {
  if (!b_auto_dock) {
    p_layout.AddProfile(p_profile);
    return true;
  }

  const TH_Profile P(p_profile);
  TH_Layout L;
  L.AddProfile(P);
  TH_Schemes D;
  if (P.lines_set.length() == 0) return false;
  const TH_1Poly& own = L.profiles[0].lines_set[0];

  // Every contour of the panel, then every contour of every placed profile.
  std::vector<const TH_1Poly*> others;
  for (const TH_1Poly& c : p_layout.container_profile.lines_set.polys) others.push_back(&c);
  for (const TH_Profile& q : p_layout.profiles.profiles) {
    for (const TH_1Poly& c : q.lines_set.polys) others.push_back(&c);
  }

  // The edge pairs that may dock the profile, with their gaps, in the order
  // they are met: an edge a of the profile running against an edge b of the
  // layout within 10 degrees. A profile that may only be cut at some turns
  // keeps its turn: its pairs are those that leave it at an allowed turn,
  // and for every edge b the line of its own side facing b, through the
  // point of it nearest b's line (its edges seldom run exactly against b).
  struct Pair {
    double w;
    const TH_ATOM* b;
    TH_ATOM a;
  };
  std::vector<Pair> pairs;
  const TH_TurnLimits limits = TurnLimitsOf(L, made_under.rotation);
  const bool keep_turn = limits.limited && std::any_of(limits.turns.begin(), limits.turns.end(), [](double t) {
    return std::min(t, 2 * PI - t) <= kTurnTolerance;
  });
  for (const TH_ATOM& a : own.atoms) {
    const double len_a = GetDistance(a.pt1, a.pt2);
    const TH_XPOINT ma = Midpoint(a);
    for (const TH_1Poly* c : others) {
      for (const TH_ATOM& b : c->atoms) {
        // The two edges run in opposite directions within 10 degrees.
        const double theta = GetAngleDiff(a.pt1, a.pt2, b.pt1, b.pt2, context.tolerance);
        if (std::fabs(theta - PI) > PI / 18) continue;
        // The mean distance of b's end points from the line of a.
        const double w = (GetTriangleArea(a.pt1, a.pt2, b.pt1) + GetTriangleArea(a.pt1, a.pt2, b.pt2)) / len_a;
        const double len_b = GetDistance(b.pt1, b.pt2);
        if (w > std::min(len_a, len_b)) continue;
        const TH_XPOINT mb = Midpoint(b);
        if (GetDistance(ma, mb) > std::max(GetDistance(a.pt1, ma), GetDistance(b.pt1, mb))) continue;
        if (limits.limited && !SlideTurnAllowed(limits, b, a, context.tolerance)) continue;
        pairs.push_back(Pair{w, &b, a});
      }
    }
  }
  if (keep_turn) {
    for (const TH_1Poly* c : others) {
      for (const TH_ATOM& b : c->atoms) {
        const double len_b = GetDistance(b.pt1, b.pt2);
        TH_ATOM a;
        if (!(len_b > 0) || !SupportEdge(L, b, 0, context.tolerance, a)) continue;
        const double w = (GetTriangleArea(a.pt1, a.pt2, b.pt1) + GetTriangleArea(a.pt1, a.pt2, b.pt2)) / a.distance;
        if (w > len_b || GetDistance(a.pt2, Midpoint(b)) > len_b) continue;
        pairs.push_back(Pair{w, &b, a});
      }
    }
  }

  double g0 = -99999999999.0;
  for (;;) {
    double best = 99999999999.0;
    const Pair* chosen = nullptr;
    for (const Pair& p : pairs) {
      if (p.w < best && p.w > g0) {
        chosen = &p;
        best = p.w;
      }
    }
    if (!chosen) return false;
    const TH_ATOM* chosen_a = &chosen->a;
    const TH_ATOM* chosen_b = chosen->b;

    // The layout stays, the dropped profile moves; the panel is an obstacle.
    PairSlide(p_layout, L, true, *chosen_b, *chosen_a, made_under.be_nest_in_closed, context.tolerance).Run(D);
    if (D.length() > 0) {
      const TH_XPOINT drop = FirstPoint(p_profile);
      double nearest = 9999999999.0;
      int pick = 0;
      for (int i = 0; i < D.length(); ++i) {
        const TH_Layout& r = *D[i];
        const double d = GetDistance(FirstPoint(r.profiles[r.profiles.length() - 1]), drop);
        if (d < nearest) {
          nearest = d;
          pick = i;
        }
      }
      p_layout.Copy(*D[pick]);
      return true;
    }
    g0 = best;
  }
}
