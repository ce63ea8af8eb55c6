#include "geometry/simplify.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Box {
  double x1, y1, x2, y2;
  bool Holds(const TH_XPOINT& p) const { return p.X > x1 && p.X < x2 && p.Y > y1 && p.Y < y2; }
};

// Twice the signed area of (a, b, p): above 0 when p lies left of a -> b.
double Cross(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& p) {
  return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
}

// Whether p lies strictly inside the closed ring (even-odd).
bool Inside(const std::vector<TH_XPOINT>& ring, const TH_XPOINT& p) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const TH_XPOINT& a = ring[i];
    const TH_XPOINT& b = ring[j];
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
  }
  return in;
}

class Thinner {
 public:
  Thinner(const TH_1Polys& panel, size_t contour, double max_shift) : contour_(contour), shift_(max_shift) {
    for (size_t c = 0; c < panel.polys.size(); ++c) {
      const std::vector<TH_ATOM>& atoms = panel.polys[c].atoms;
      for (size_t m = 0; m < atoms.size(); ++m) all_.push_back(Vertex{atoms[m].pt1, c, static_cast<int>(m)});
    }
  }

  int Thin(TH_1Poly& k) {
    const int n = k.length();
    std::vector<TH_ATOM> out;
    out.reserve(static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
      const int j = LongestChord(k, i);
      if (j == i + 1) {
        out.push_back(k[i]);
      } else {
        TH_ATOM a = k[i];
        a.pt2 = k[j - 1].pt2;
        a.distance = GetDistance(a.pt1, a.pt2);
        out.push_back(a);
      }
      i = j;
    }
    const int removed = n - static_cast<int>(out.size());
    k.atoms.swap(out);
    return removed;
  }

 private:
  // Elements [i, j) become one chord from k[i].pt1 to k[j - 1].pt2; returns
  // the largest j that keeps the rules (i + 1: nothing changes).
  int LongestChord(const TH_1Poly& k, int i) const {
    constexpr int kLongestRun = 256;
    const int n = k.length();
    if (k[i].line_type != SHAPE_LINE) return i + 1;
    int best = i + 1;
    for (int j = i + 2; j <= std::min(n, i + kLongestRun); ++j) {
      if (k[j - 1].line_type != SHAPE_LINE) break;
      if (!Chord(k, i, j)) continue;
      best = j;
    }
    // The sliver must hold no vertex; a longer run's sliver holds a shorter one's.
    while (best > i + 1 && !Empty(k, i, best)) --best;
    return best;
  }

  bool Chord(const TH_1Poly& k, int i, int j) const {
    const TH_XPOINT& a = k[i].pt1;
    const TH_XPOINT& b = k[j - 1].pt2;
    const double len = GetDistance(a, b);
    if (!(len > 0)) return false;
    for (int m = i + 1; m < j; ++m) {
      // Material on the right: a vertex left out must lie right of the chord.
      const double d = -Cross(a, b, k[m].pt1) / len;
      if (!(d >= 0 && d <= shift_)) return false;
    }
    return true;
  }

  bool Empty(const TH_1Poly& k, int i, int j) const {
    std::vector<TH_XPOINT> ring;
    Box box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int m = i; m < j; ++m) {
      ring.push_back(k[m].pt1);
      box.x1 = std::min(box.x1, k[m].pt1.X);
      box.y1 = std::min(box.y1, k[m].pt1.Y);
      box.x2 = std::max(box.x2, k[m].pt1.X);
      box.y2 = std::max(box.y2, k[m].pt1.Y);
    }
    ring.push_back(k[j - 1].pt2);
    const int n = k.length();
    for (const Vertex& v : all_) {
      // The run's own vertices (and its ends) lie on the sliver's boundary.
      if (v.contour == contour_ && ((v.index >= i && v.index <= j) || (j == n && v.index == 0))) continue;
      if (box.Holds(v.p) && Inside(ring, v.p)) return false;
    }
    return true;
  }

  struct Vertex {
    TH_XPOINT p;
    size_t contour;
    int index;
  };
  size_t contour_;
  double shift_;
  std::vector<Vertex> all_;
};

}  // namespace

int SimplifyPanelInward(TH_1Polys& panel, double max_shift, int min_elements) {
  if (!(max_shift > 0)) return 0;
  int removed = 0;
  for (size_t c = 0; c < panel.polys.size(); ++c) {
    if (panel.polys[c].length() <= min_elements) continue;
    // The vertices are taken afresh for every contour: a thinned contour's
    // left-out vertices no longer stand in any sliver's way.
    Thinner t(panel, c, max_shift);
    removed += t.Thin(panel.polys[c]);
  }
  return removed;
}
