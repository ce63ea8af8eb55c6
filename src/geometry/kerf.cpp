// Arc to tangent pieces, and the kerf offset of a closed contour.
#include <cmath>
#include <vector>

#include "geometry/poly.h"

void TH_1Poly::ConvertArcToTangent(const TH_ATOM& p_atom, double max_angle, double tol) {
  TH_ATOM arc(p_atom);  // p_atom may be an element of this contour
  // A clockwise arc is followed backwards; the chaining turns pieces as needed.
  if (arc.clockwise) arc.ReversePt12();

  const double a1 = GetLineAngle(arc.pt_ori1, arc.pt1, tol);
  const double a2 = GetLineAngle(arc.pt_ori1, arc.pt2, tol);
  double sweep = a1 - a2;  // counter-clockwise angle from a1 to a2
  if (sweep > 0) sweep = sweep - 2 * PI;
  sweep = std::fabs(sweep);
  if (sweep < tol) {
    // Ends that coincide make a full circle; distinct ends of a sweep this
    // small (a large radius) make a piece so flat that its chord is within
    // the tolerance of the arc.
    if (IsSamePoint(arc.pt1, arc.pt2, tol)) {
      sweep = 2 * PI;
    } else {
      RemoveAll();
      TH_ATOM chord(arc);
      chord.line_type = SHAPE_TANGENT_HALF;
      chord.distance = GetDistance(chord.pt1, chord.pt2);
      AddLine(chord);
      return;
    }
  }

  double step = sweep / 2;
  int n = 2;
  while (step >= max_angle) {
    step = step / 2;
    n = 2 * n;
  }
  const double rc = arc.radius1 / std::cos(step / 2);
  auto corner = [&](int k) {
    const double angle = a1 + step / 2 + k * step;
    return TH_XPOINT{arc.pt_ori1.X + rc * std::cos(angle), arc.pt_ori1.Y + rc * std::sin(angle)};
  };

  RemoveAll();
  atoms.reserve(static_cast<size_t>(n) + 1);
  TH_ATOM piece(arc);
  piece.line_type = SHAPE_TANGENT_HALF;
  piece.pt1 = arc.pt1;
  piece.pt2 = corner(0);
  AddLine(piece);
  piece.line_type = SHAPE_TANGENT;
  for (int k = 0; k + 1 < n; ++k) {
    piece.pt1 = piece.pt2;
    piece.pt2 = corner(k + 1);
    AddLine(piece);
  }
  piece.line_type = SHAPE_TANGENT_HALF;
  piece.pt1 = piece.pt2;
  piece.pt2 = arc.pt2;
  AddLine(piece);

  for (TH_ATOM& a : atoms) a.distance = GetDistance(a.pt1, a.pt2);

  // Pieces 1, c/3 and 2c/3 sort ahead of the other, equally long pieces when
  // contour lines are ordered by length.
  const int c = length();
  if (c > 3) {
    atoms[1].distance = atoms[1].distance + 2 * tol;
    atoms[static_cast<size_t>(c / 3)].distance = atoms[static_cast<size_t>(c / 2)].distance + 2 * tol;
    atoms[static_cast<size_t>(2 * c / 3)].distance = atoms[static_cast<size_t>(c / 2)].distance + 2 * tol;
  }
}

// The tolerance a contour needs: tol, or a ten-thousandth of its shortest
// (non-zero) element when that is smaller. Records every element's length.
// An element without length carries no scale; it must not bring the
// tolerance down to zero.
static double MeasureElements(std::vector<TH_ATOM>& atoms, double tol) {
  double shortest = BIG_NUMBER;
  for (TH_ATOM& a : atoms) {
    a.distance = GetDistance(a.pt1, a.pt2);
    if (a.distance > 0 && a.distance < shortest) shortest = a.distance;
  }
  return shortest / 10000 < tol ? shortest / 10000 : tol;
}

namespace {

// Takes out the elements of a closed contour shorter than tol, unless fewer
// than three would be left. Such an element has no direction the offset can
// rely on (the crossing of offset lines reads directions at tol): offset as
// it stands, a point element stays where it is, so that the offset contour
// runs through the true corner instead of round it. Its neighbours then meet
// where their own offset lines cross, which holds the corner.
void DropElementsWithoutDirection(std::vector<TH_ATOM>& atoms, double tol) {
  size_t kept = 0;
  for (const TH_ATOM& a : atoms) kept += GetDistance(a.pt1, a.pt2) >= tol ? 1 : 0;
  if (kept == atoms.size() || kept < 3) return;
  std::erase_if(atoms, [tol](const TH_ATOM& a) { return !(GetDistance(a.pt1, a.pt2) >= tol); });
}

}  // namespace

double TH_1Poly::EdgedPoly(bool bLeft, double blade_width, double tol) {
  if (atoms.empty()) return tol;
  if (blade_width > tol) DropElementsWithoutDirection(atoms, tol);
  const size_t n = atoms.size();
  if (blade_width > tol) {
    // Every element's offset line, computed once.
    std::vector<TH_XPOINT> q1(n), q2(n);
    for (size_t i = 0; i < n; ++i) OffsetLine(bLeft, atoms[i].pt1, atoms[i].pt2, blade_width, q1[i], q2[i], tol);

    TH_1Poly edged;
    edged.atoms.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      TH_ATOM e(atoms[i]);
      e.pt1 = q1[i];
      // Mitre: the crossing of the two offset lines; consecutive collinear
      // (or opposite) elements join at the next element's offset start.
      if (GetLinesCross(q1[i], q2[i], q1[j], q2[j], e.pt2, tol)) {
        edged.AddLine(e);
        continue;
      }
      e.pt2 = q1[j];
      const double li = GetDistance(atoms[i].pt1, atoms[i].pt2);
      const double lj = GetDistance(atoms[j].pt1, atoms[j].pt2);
      const TH_XPOINT di{(atoms[i].pt2.X - atoms[i].pt1.X) / li, (atoms[i].pt2.Y - atoms[i].pt1.Y) / li};
      const TH_XPOINT dj{(atoms[j].pt2.X - atoms[j].pt1.X) / lj, (atoms[j].pt2.Y - atoms[j].pt1.Y) / lj};
      if (bLeft || !(li > 0) || !(lj > 0) || di.X * dj.X + di.Y * dj.Y >= 0) {
        edged.AddLine(e);
        continue;
      }
      // The outline turns (almost) straight back: a tip sharper than the
      // crossing can resolve, whose mitre lies too far out to be of use.
      // Joined at the next offset start, the grown outline would run through
      // the tip; a square end blade_width beyond it holds the tip instead.
      e.pt2 = TH_XPOINT{q2[i].X + blade_width * di.X, q2[i].Y + blade_width * di.Y};
      edged.AddLine(e);
      TH_ATOM end(e);
      end.line_type = SHAPE_LINE;
      end.pt1 = e.pt2;
      end.pt2 = TH_XPOINT{q1[j].X + blade_width * di.X, q1[j].Y + blade_width * di.Y};
      edged.AddLine(end);
    }
    Copy(edged);  // like any Copy, also takes the scratch contour's area and FillPoint

    // Each element runs from the corner shared with its predecessor.
    const size_t m = atoms.size();
    for (size_t j = 0; j < m; ++j) atoms[j].pt1 = atoms[(j + m - 1) % m].pt2;
  }

  return MeasureElements(atoms, tol);
}

namespace {

// c moved along its ray from the centre onto the circle.
TH_XPOINT OntoCircle(const TH_XPOINT& c, const TH_XPOINT& centre, double radius) {
  const double dx = c.X - centre.X, dy = c.Y - centre.Y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d <= 0) return c;
  return TH_XPOINT{centre.X + dx * radius / d, centre.Y + dy * radius / d};
}

}  // namespace

void TH_1Poly::InscribeArcsOnFreeSide() {
  for (TH_ATOM& a : atoms) {
    if ((a.line_type != SHAPE_TANGENT && a.line_type != SHAPE_TANGENT_HALF) || a.radius1 <= 0) continue;
    // The centre on the left of travel: the material on the right lies outside the circle.
    const double cross = (a.pt2.X - a.pt1.X) * (a.pt_ori1.Y - a.pt1.Y) - (a.pt2.Y - a.pt1.Y) * (a.pt_ori1.X - a.pt1.X);
    if (cross <= 0) continue;
    // A full piece runs between two corners; a half piece from the arc's end
    // (on the circle, shared with the neighbour element, left as it is) to a
    // corner, the end further from the centre. Both pieces that share a
    // corner move it by the same computation, so the chain stays exactly closed.
    // A half piece with both ends on the circle is already the chord of a
    // very flat arc.
    const double d1 = GetDistance(a.pt1, a.pt_ori1);
    const double d2 = GetDistance(a.pt2, a.pt_ori1);
    const double off = a.radius1 * (1 + 1e-9);
    if (a.line_type == SHAPE_TANGENT || (d1 > d2 && d1 > off)) a.pt1 = OntoCircle(a.pt1, a.pt_ori1, a.radius1);
    if (a.line_type == SHAPE_TANGENT || (d2 > d1 && d2 > off)) a.pt2 = OntoCircle(a.pt2, a.pt_ori1, a.radius1);
  }
}

double TH_1Poly::EdgedPolyBevelled(bool bLeft, double blade_width, double tol) {
  if (!bLeft || blade_width <= tol || atoms.size() < 3) return EdgedPoly(bLeft, blade_width, tol);
  DropElementsWithoutDirection(atoms, tol);  // before the copy, so that its elements match the offset ones
  const TH_1Poly before(*this);
  tol = EdgedPoly(bLeft, blade_width, tol);
  const size_t n = atoms.size();
  bool moved = false;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const TH_ATOM& ei = before.atoms[i];
    const TH_ATOM& ej = before.atoms[j];
    const double li = GetDistance(ei.pt1, ei.pt2);
    const double lj = GetDistance(ej.pt1, ej.pt2);
    if (li <= 0 || lj <= 0) continue;
    const TH_XPOINT di{(ei.pt2.X - ei.pt1.X) / li, (ei.pt2.Y - ei.pt1.Y) / li};
    const TH_XPOINT dj{(ej.pt2.X - ej.pt1.X) / lj, (ej.pt2.Y - ej.pt1.Y) / lj};
    // Only a turn to the right (into the material) leaves a tip uncovered,
    // blade_width * (1 / cos(turn / 2) - 1) deep; noise is left alone.
    if (di.X * dj.Y - di.Y * dj.X >= 0) continue;
    const double cos_half = std::sqrt(std::fmax(0.0, (1 + di.X * dj.X + di.Y * dj.Y) / 2));
    if (cos_half <= 1e-9 || 1 / cos_half - 1 <= 1e-6) continue;
    // The bisector between the two right-hand normals, into the material.
    const TH_XPOINT b{di.Y + dj.Y, -di.X - dj.X};
    const double lb = std::sqrt(b.X * b.X + b.Y * b.Y);
    const TH_XPOINT corner{ei.pt2.X + blade_width * b.X / lb, ei.pt2.Y + blade_width * b.Y / lb};
    atoms[i].pt2 = corner;
    atoms[j].pt1 = corner;
    moved = true;
  }
  if (!moved) return tol;
  return MeasureElements(atoms, tol);
}

namespace {

struct TOffsetLine {
  TH_XPOINT p;  // a point of the drawn element's line
  TH_XPOINT q;  // the same point on the offset line
  TH_XPOINT u;  // unit direction of travel
};

// Where the lines through a and b along their directions cross; b's point
// when they are parallel (collinear or opposite elements), as EdgedPoly joins them.
TH_XPOINT Crossing(const TH_XPOINT& a, const TH_XPOINT& ua, const TH_XPOINT& b, const TH_XPOINT& ub) {
  const double den = ua.X * ub.Y - ua.Y * ub.X;
  if (std::fabs(den) < 1e-12) return b;
  const double t = ((b.X - a.X) * ub.Y - (b.Y - a.Y) * ub.X) / den;
  return TH_XPOINT{a.X + t * ua.X, a.Y + t * ua.Y};
}

double SignedArea(const std::vector<TH_ATOM>& atoms) {
  double twice = 0;
  for (const TH_ATOM& a : atoms) twice += a.pt1.X * a.pt2.Y - a.pt2.X * a.pt1.Y;
  return twice / 2;
}

}  // namespace

double TH_1Poly::EdgedPolyShrinkFree(double width, double tol) {
  if (atoms.empty()) return tol;
  if (width <= tol) return EdgedPoly(false, width, tol);
  const double area_before = SignedArea(atoms);

  std::vector<TOffsetLine> lines;
  std::vector<size_t> source;  // the element each line comes from
  lines.reserve(atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) {
    const TH_ATOM& a = atoms[i];
    const double dx = a.pt2.X - a.pt1.X, dy = a.pt2.Y - a.pt1.Y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) continue;
    const TH_XPOINT u{dx / len, dy / len};
    // The left of travel is (-uy, ux).
    lines.push_back(TOffsetLine{a.pt1, TH_XPOINT{a.pt1.X - width * u.Y, a.pt1.Y + width * u.X}, u});
    source.push_back(i);
  }
  const size_t n = lines.size();
  if (n < 3) {
    RemoveAll();
    return tol;
  }

  // The live elements as a ring.
  std::vector<size_t> prev(n), next(n);
  for (size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  // An element's length along its direction between its joins with its
  // neighbours: drawn (at offset 0) and offset. A negative offset length
  // means the element runs backwards; it vanished at the fraction
  // drawn / (drawn - offset) of the width.
  auto along = [&](size_t i, bool offset) {
    const TOffsetLine& a = lines[prev[i]];
    const TOffsetLine& l = lines[i];
    const TOffsetLine& b = lines[next[i]];
    const TH_XPOINT s = offset ? Crossing(a.q, a.u, l.q, l.u) : Crossing(a.p, a.u, l.p, l.u);
    const TH_XPOINT e = offset ? Crossing(l.q, l.u, b.q, b.u) : Crossing(l.p, l.u, b.p, b.u);
    return (e.X - s.X) * l.u.X + (e.Y - s.Y) * l.u.Y;
  };
  std::vector<double> drawn(n), shifted(n);
  for (size_t i = 0; i < n; ++i) {
    drawn[i] = along(i, false);
    shifted[i] = along(i, true);
  }
  size_t live = n;
  size_t first = 0;
  while (live >= 3) {
    size_t worst = n;
    double worst_at = 0;
    for (size_t i = first, k = 0; k < live; i = next[i], ++k) {
      // An element left shorter than the tolerance goes as well: it would
      // only bring the run's tolerance down.
      if (shifted[i] >= tol) continue;
      const double at = drawn[i] <= 0 ? 0 : drawn[i] > shifted[i] ? drawn[i] / (drawn[i] - shifted[i]) : 1;
      if (worst == n || at < worst_at) {
        worst = i;
        worst_at = at;
      }
    }
    if (worst == n) break;
    const size_t a = prev[worst], b = next[worst];
    next[a] = b;
    prev[b] = a;
    if (first == worst) first = b;
    --live;
    for (size_t j : {a, b}) {
      drawn[j] = along(j, false);
      shifted[j] = along(j, true);
    }
  }
  if (live < 3) {
    RemoveAll();
    return tol;
  }

  TH_1Poly edged;
  edged.atoms.reserve(live);
  for (size_t i = first, k = 0; k < live; i = next[i], ++k) {
    const TOffsetLine& a = lines[prev[i]];
    const TOffsetLine& l = lines[i];
    const TOffsetLine& b = lines[next[i]];
    TH_ATOM e(atoms[source[i]]);
    e.pt1 = Crossing(a.q, a.u, l.q, l.u);
    e.pt2 = Crossing(l.q, l.u, b.q, b.u);
    edged.AddLine(e);
  }
  // What is left turned inside out (or flat) holds no room at all.
  const double area_after = SignedArea(edged.atoms);
  if (area_after * area_before <= 0 || std::fabs(area_after) <= tol * tol) {
    RemoveAll();
    return tol;
  }
  Copy(edged);
  return MeasureElements(atoms, tol);
}
