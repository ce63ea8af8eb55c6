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

}  // namespace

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
