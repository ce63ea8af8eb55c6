#include "model/outline_clean.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/chainpool.h"
#include "geometry/true_area.h"

namespace {

// The closed contours the elements chain into (at tol), or nothing when an
// element is neither a line nor an arc or some elements do not close.
bool ChainClosed(const TH_1Poly& elements, double tol, std::vector<TH_1Poly>& contours) {
  for (const TH_ATOM& a : elements.atoms)
    if (a.line_type != SHAPE_LINE && a.line_type != SHAPE_ARC) return false;
  TH_1Poly pool(elements);
  TH_ChainPool chains(pool, tol, nullptr);
  TH_1Poly contour;
  while (chains.Remaining() > 0 && chains.FindOneClosed(contour, true)) contours.push_back(contour);
  return chains.Remaining() == 0 && chains.OpenChains() == 0 && !contours.empty();
}

double Cross(const TH_XPOINT& o, const TH_XPOINT& a, const TH_XPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether line b (starting where line a ends) runs back along a.
bool RunsBack(const TH_ATOM& a, const TH_ATOM& b, double tol) {
  if (a.line_type != SHAPE_LINE || b.line_type != SHAPE_LINE) return false;
  const double la = GetDistance(a.pt1, a.pt2);
  const double lb = GetDistance(b.pt1, b.pt2);
  if (la <= tol || lb <= tol) return false;
  // b's end lies on a's line (within tol) and b points against a.
  if (std::fabs(Cross(a.pt1, a.pt2, b.pt2)) > tol * la) return false;
  const double dot = (a.pt2.X - a.pt1.X) * (b.pt2.X - b.pt1.X) + (a.pt2.Y - a.pt1.Y) * (b.pt2.Y - b.pt1.Y);
  return dot < 0;
}

// Whether arc b is arc a reversed.
bool ArcReversed(const TH_ATOM& a, const TH_ATOM& b, double tol) {
  return a.line_type == SHAPE_ARC && b.line_type == SHAPE_ARC && a.clockwise != b.clockwise &&
         IsSamePoint(a.pt_ori1, b.pt_ori1, tol) && IsSamePoint(a.pt1, b.pt2, tol) && IsSamePoint(a.pt2, b.pt1, tol);
}

// Removes the back-tracking steps of one closed contour, going round until
// none is left. Returns how many were removed.
int CleanContour(std::vector<TH_ATOM>& atoms, double tol) {
  int removed = 0;
  bool changed = true;
  while (changed && !atoms.empty()) {
    changed = false;
    const size_t n = atoms.size();
    for (size_t i = 0; i < n && n >= 1; ++i) {
      const size_t j = (i + 1) % n;
      if (j == i) break;
      TH_ATOM& a = atoms[i];
      const TH_ATOM& b = atoms[j];
      if (ArcReversed(a, b, tol)) {
        atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
        atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(std::min(i, j)));
      } else if (RunsBack(a, b, tol)) {
        // a and b together go from a's start to b's end, along a's line.
        const TH_XPOINT end = b.pt2;
        if (IsSamePoint(a.pt1, end, tol)) {
          atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
          atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(std::min(i, j)));
        } else {
          a.pt2 = end;
          atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(j));
        }
      } else {
        continue;
      }
      ++removed;
      changed = true;
      break;
    }
  }
  return removed;
}

TH_XRect Box(const TH_1Poly& elements) {
  TH_XRect r{BIG_NUMBER, BIG_NUMBER, -BIG_NUMBER, -BIG_NUMBER};
  for (const TH_ATOM& a : elements.atoms) {
    const TH_XRect b = a.GetBlock();
    r.Left = std::min(r.Left, b.Left);
    r.Top = std::min(r.Top, b.Top);
    r.Right = std::max(r.Right, b.Right);
    r.Bottom = std::max(r.Bottom, b.Bottom);
  }
  return r;
}

// Chains every element (lines and arcs) into closed contours, any element
// able to start one (whole circles are contours of their own). False when
// an element is of another kind or a chain does not close.
bool ChainAll(const TH_1Poly& elements, double tol, std::vector<TH_1Poly>& contours) {
  const size_t n = elements.atoms.size();
  std::vector<bool> used(n, false);
  for (size_t start = 0; start < n; ++start) {
    if (used[start]) continue;
    const TH_ATOM& first = elements.atoms[start];
    if (first.line_type != SHAPE_LINE && first.line_type != SHAPE_ARC) return false;
    used[start] = true;
    TH_1Poly contour;
    contour.atoms.push_back(first);
    TH_XPOINT end = first.pt2;
    while (!IsSamePoint(end, first.pt1, tol)) {
      size_t next = n;
      for (size_t k = start + 1; k < n && next == n; ++k)
        if (!used[k] && (IsSamePoint(elements.atoms[k].pt1, end, tol) || IsSamePoint(elements.atoms[k].pt2, end, tol)))
          next = k;
      if (next == n) return false;
      used[next] = true;
      TH_ATOM e = elements.atoms[next];
      if (e.line_type != SHAPE_LINE && e.line_type != SHAPE_ARC) return false;
      if (!IsSamePoint(e.pt1, end, tol)) e.ReversePt12();
      end = e.pt2;
      contour.atoms.push_back(e);
    }
    contours.push_back(std::move(contour));
  }
  return true;
}

// A point on the element, away from its ends.
TH_XPOINT MidPoint(const TH_ATOM& a) {
  if (a.line_type != SHAPE_ARC) return {(a.pt1.X + a.pt2.X) / 2, (a.pt1.Y + a.pt2.Y) / 2};
  const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
  const double half = ArcSweep(a) / 2;
  const double at = a.clockwise ? a1 - half : a1 + half;
  const double r = GetDistance(a.pt1, a.pt_ori1);
  return {a.pt_ori1.X + r * std::cos(at), a.pt_ori1.Y + r * std::sin(at)};
}

// The contour as a polygon: lines as they are, arcs as 32 chords a turn.
std::vector<TH_XPOINT> Polygon(const TH_1Poly& contour) {
  std::vector<TH_XPOINT> pts;
  for (const TH_ATOM& a : contour.atoms) {
    pts.push_back(a.pt1);
    if (a.line_type != SHAPE_ARC) continue;
    const double sweep = ArcSweep(a);
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / (2 * PI) * 32)));
    const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
    const double r = GetDistance(a.pt1, a.pt_ori1);
    for (int k = 1; k < steps; ++k) {
      const double at = a.clockwise ? a1 - sweep * k / steps : a1 + sweep * k / steps;
      pts.push_back({a.pt_ori1.X + r * std::cos(at), a.pt_ori1.Y + r * std::sin(at)});
    }
  }
  return pts;
}

bool Inside(const std::vector<TH_XPOINT>& poly, const TH_XPOINT& p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const TH_XPOINT& u = poly[i];
    const TH_XPOINT& w = poly[j];
    if ((u.Y > p.Y) != (w.Y > p.Y) && p.X < u.X + (p.Y - u.Y) * (w.X - u.X) / (w.Y - u.Y)) inside = !inside;
  }
  return inside;
}

}  // namespace

std::optional<double> TrueOutlineArea(const TH_1Polys& raw, double tol) {
  TH_1Poly elements;
  for (const TH_1Poly& c : raw.polys)
    for (const TH_ATOM& a : c.atoms) elements.atoms.push_back(a);
  if (elements.atoms.empty() || elements.atoms.size() > 20000) return std::nullopt;
  std::vector<TH_1Poly> contours;
  if (!ChainAll(elements, tol, contours)) return std::nullopt;
  std::vector<std::vector<TH_XPOINT>> polygons;
  for (const TH_1Poly& c : contours) polygons.push_back(Polygon(c));
  double area = 0;
  for (size_t i = 0; i < contours.size(); ++i) {
    const TH_XPOINT probe = MidPoint(contours[i].atoms.front());
    int depth = 0;
    for (size_t j = 0; j < contours.size(); ++j)
      if (j != i && polygons[j].size() >= 3 && Inside(polygons[j], probe)) ++depth;
    const double a = std::fabs(SignedAreaWithArcs(contours[i]));
    area += depth % 2 == 0 ? a : -a;
  }
  return area;
}

int RemoveZeroWidthSpurs(TH_1Polys& raw, double tol) {
  if (raw.length() != 1 || raw[0].length() == 0) return 0;
  std::vector<TH_1Poly> contours;
  if (!ChainClosed(raw[0], tol, contours)) return 0;
  int removed = 0;
  for (TH_1Poly& c : contours) removed += CleanContour(c.atoms, tol);
  if (removed == 0) return 0;
  TH_1Poly cleaned;
  for (const TH_1Poly& c : contours)
    for (const TH_ATOM& a : c.atoms) cleaned.AddLine(a);
  raw[0] = std::move(cleaned);
  return removed;
}

std::string DescribeNoArea(const TH_1Polys& raw, double tol) {
  if (raw.length() == 0 || raw[0].length() == 0) return "has no area";
  const TH_XRect box = Box(raw[0]);
  const double width = box.Right - box.Left;
  const double height = box.Bottom - box.Top;
  if (!std::isfinite(width) || !std::isfinite(height)) return "";
  // Only an outline that closes is judged here; one that does not is named
  // as open when it is used.
  std::vector<TH_1Poly> contours;
  if (ChainClosed(raw[0], tol, contours)) {
    double area = 0;
    for (const TH_1Poly& c : contours) area = std::max(area, std::fabs(SignedAreaWithArcs(c)));
    const double extent = std::max(width, height);
    if (area <= 1e-9 * extent * extent) return "has no area";
  } else {
    // Whole circles close by themselves (a chain cannot start at an arc).
    for (const TH_ATOM& a : raw[0].atoms)
      if (a.line_type != SHAPE_ARC || !IsSamePoint(a.pt1, a.pt2, tol)) return "";
  }
  if (width < tol || height < tol) return "is smaller than the tolerance";
  return "";
}

std::string CleanOutlineAfterReading(TH_1Polys& raw, double tol) {
  RemoveZeroWidthSpurs(raw, tol);
  return DescribeNoArea(raw, tol);
}
