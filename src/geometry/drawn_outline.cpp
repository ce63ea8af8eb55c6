// Drawn outlines: pieces, chaining, exact box and net area.
#include "geometry/drawn_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Ends meet where the engine's chaining takes them as one point.
const double kReach = SamePointReach(CHAIN_TOLERANCE);

bool Meet(const TH_XPOINT& p, const TH_XPOINT& q) { return IsSamePoint(p, q, CHAIN_TOLERANCE); }

bool Finite(const TH_XPOINT& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

double Angle(const TH_XPOINT& c, const TH_XPOINT& p) { return std::atan2(p.Y - c.Y, p.X - c.X); }

void WidenBox(const TDrawnPiece& p, TDrawnBox& box) {
  box.Add(p.a);
  box.Add(p.b);
  if (!p.arc) return;
  const double lo = std::min(p.start, p.start + p.sweep);
  const double hi = std::max(p.start, p.start + p.sweep);
  for (int k = static_cast<int>(std::floor(lo / (kPi / 2))); k <= static_cast<int>(std::ceil(hi / (kPi / 2))); ++k) {
    const double angle = k * kPi / 2;
    if (angle > lo && angle < hi) box.Add(TH_XPOINT{p.c.X + p.r * std::cos(angle), p.c.Y + p.r * std::sin(angle)});
  }
}

std::vector<TDrawnPiece> Pieces(const std::vector<const TH_ATOM*>& atoms) {
  std::vector<TDrawnPiece> pieces;
  pieces.reserve(atoms.size());
  for (const TH_ATOM* atom : atoms) {
    TDrawnPiece p;
    p.a = atom->pt1;
    p.b = atom->pt2;
    if (!Finite(p.a) || !Finite(p.b)) continue;
    if (atom->line_type == SHAPE_ARC) {
      p.arc = true;
      p.c = atom->pt_ori1;
      p.r = atom->radius1;
      if (!Finite(p.c) || !std::isfinite(p.r) || !(p.r > 0)) continue;
      // Counter-clockwise from pt1 to pt2; a clockwise arc runs backwards.
      const double a1 = Angle(p.c, p.a);
      const double a2 = Angle(p.c, p.b);
      double ccw = std::fmod(a2 - a1, 2 * kPi);
      if (ccw < 0) ccw += 2 * kPi;
      // Ends that coincide make a whole circle, as the exported drawing
      // has it; ends apart stay an arc however small its sweep.
      if (IsSamePoint(atom->pt1, atom->pt2, DEFAULT_TOLERANCE)) ccw = 2 * kPi;
      p.start = a1;
      if (!atom->clockwise) p.sweep = ccw;
      else p.sweep = ccw == 2 * kPi ? -2 * kPi : -(2 * kPi - ccw);
      // The ends as the circle puts them, so that chained arcs meet exactly.
      p.a = TH_XPOINT{p.c.X + p.r * std::cos(p.start), p.c.Y + p.r * std::sin(p.start)};
      p.b = TH_XPOINT{p.c.X + p.r * std::cos(p.start + p.sweep), p.c.Y + p.r * std::sin(p.start + p.sweep)};
    } else if (atom->line_type == SHAPE_NONE) {
      continue;
    }
    pieces.push_back(p);
  }
  return pieces;
}

// Ends near each other, found through a grid of cells twice the reach wide.
class TEndIndex {
 public:
  explicit TEndIndex(const std::vector<TDrawnPiece>& pieces) : pieces_(pieces) {
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      cells_[Key(pieces[i].a)].push_back(2 * i);
      cells_[Key(pieces[i].b)].push_back(2 * i + 1);
    }
  }
  // An unused piece with an end at p: its index and whether it must be
  // reversed; -1 when there is none.
  int Find(const TH_XPOINT& p, const std::vector<bool>& used, bool& reversed) const {
    const auto [cx, cy] = Cell(p);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(Pack(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (int end : it->second) {
          const int i = end / 2;
          if (used[static_cast<size_t>(i)]) continue;
          const TDrawnPiece& piece = pieces_[static_cast<size_t>(i)];
          if (Meet(end % 2 == 0 ? piece.a : piece.b, p)) {
            reversed = end % 2 == 1;
            return i;
          }
        }
      }
    return -1;
  }

 private:
  static std::pair<std::int64_t, std::int64_t> Cell(const TH_XPOINT& p) {
    return {static_cast<std::int64_t>(std::floor(p.X / (2 * kReach))),
            static_cast<std::int64_t>(std::floor(p.Y / (2 * kReach)))};
  }
  static std::int64_t Pack(std::int64_t x, std::int64_t y) { return x * 1000003 + y; }
  static std::int64_t Key(const TH_XPOINT& p) {
    const auto [x, y] = Cell(p);
    return Pack(x, y);
  }
  const std::vector<TDrawnPiece>& pieces_;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

std::vector<TDrawnChain> Chain(const std::vector<TDrawnPiece>& pieces) {
  std::vector<TDrawnChain> chains;
  std::vector<bool> used(pieces.size(), false);
  const TEndIndex index(pieces);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    TDrawnChain chain;
    chain.pieces.push_back(pieces[i]);
    const TH_XPOINT start = pieces[i].a;
    // A full circle closes by itself; a piece of no length does not.
    if (pieces[i].arc && std::fabs(pieces[i].sweep) >= 2 * kPi - 1e-12) {
      chain.closed = true;
      chains.push_back(std::move(chain));
      continue;
    }
    while (true) {
      const TH_XPOINT end = chain.pieces.back().b;
      if (chain.pieces.size() > 1 && Meet(end, start)) {
        chain.closed = true;
        break;
      }
      bool reversed = false;
      const int next = index.Find(end, used, reversed);
      if (next < 0) break;
      used[static_cast<size_t>(next)] = true;
      chain.pieces.push_back(reversed ? pieces[static_cast<size_t>(next)].Reversed() : pieces[static_cast<size_t>(next)]);
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

double SignedArea(const TDrawnChain& chain) {
  double twice = 0;
  for (const TDrawnPiece& p : chain.pieces) twice += p.Area2();
  return twice / 2;
}

// Whether p lies inside the closed chain (even-odd), its arcs followed in
// steps of at most a 64th of a turn.
bool Inside(const TH_XPOINT& p, const TDrawnChain& chain) {
  bool inside = false;
  auto edge = [&](const TH_XPOINT& u, const TH_XPOINT& v) {
    if ((u.Y > p.Y) != (v.Y > p.Y) && p.X < u.X + (p.Y - u.Y) * (v.X - u.X) / (v.Y - u.Y)) inside = !inside;
  };
  for (const TDrawnPiece& piece : chain.pieces) {
    if (!piece.arc) {
      edge(piece.a, piece.b);
      continue;
    }
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(piece.sweep) / (kPi / 32))));
    TH_XPOINT from = piece.a;
    for (int i = 1; i <= n; ++i) {
      const double angle = piece.start + piece.sweep * i / n;
      const TH_XPOINT to = i == n ? piece.b : TH_XPOINT{piece.c.X + piece.r * std::cos(angle), piece.c.Y + piece.r * std::sin(angle)};
      edge(from, to);
      from = to;
    }
  }
  return inside;
}

}  // namespace

TDrawnPiece TDrawnPiece::Reversed() const {
  TDrawnPiece p = *this;
  std::swap(p.a, p.b);
  if (arc) {
    p.start = start + sweep;
    p.sweep = -sweep;
  }
  return p;
}

double TDrawnPiece::Area2() const {
  if (!arc) return a.X * b.Y - b.X * a.Y;
  const double s2 = start + sweep;
  return r * r * sweep + c.X * r * (std::sin(s2) - std::sin(start)) - c.Y * r * (std::cos(s2) - std::cos(start));
}

void TDrawnBox::Add(const TH_XPOINT& p) {
  l = std::min(l, p.X);
  r = std::max(r, p.X);
  b = std::min(b, p.Y);
  t = std::max(t, p.Y);
}

TDrawnOutline DrawnOutline(const std::vector<const TH_ATOM*>& atoms) {
  TDrawnOutline outline;
  const std::vector<TDrawnPiece> pieces = Pieces(atoms);
  if (pieces.empty()) return outline;
  for (const TDrawnPiece& p : pieces) WidenBox(p, outline.box);
  outline.chains = Chain(pieces);
  // A contour inside an odd number of larger ones is a hole.
  std::vector<const TDrawnChain*> closed;
  std::vector<double> areas;
  for (const TDrawnChain& chain : outline.chains) {
    if (!chain.closed) continue;
    closed.push_back(&chain);
    areas.push_back(SignedArea(chain));
  }
  for (size_t i = 0; i < closed.size(); ++i) {
    const TH_XPOINT probe = closed[i]->pieces.front().a;
    int depth = 0;
    for (size_t j = 0; j < closed.size(); ++j) {
      if (j == i) continue;
      if (std::fabs(areas[j]) > std::fabs(areas[i]) && Inside(probe, *closed[j])) ++depth;
    }
    outline.net_area += (depth % 2 == 0 ? 1 : -1) * std::fabs(areas[i]);
  }
  return outline;
}

TDrawnOutline DrawnOutline(const TH_1Poly& contour) {
  std::vector<const TH_ATOM*> atoms;
  atoms.reserve(contour.atoms.size());
  for (const TH_ATOM& a : contour.atoms) atoms.push_back(&a);
  return DrawnOutline(atoms);
}
