// Arc to tangent pieces, and the kerf offset of a closed contour.
#include <cmath>
#include <vector>

#include "geometry/poly.h"

void TH_1Poly::ConvertArcToTangent(const TH_ATOM& p_atom, double max_angle) {
  ConvertArcToTangent(p_atom, max_angle, Tol());
}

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

void TH_1Poly::EdgedPoly(bool bLeft, double blade_width) {
  if (atoms.empty()) return;
  const size_t n = atoms.size();
  if (blade_width > Tol()) {
    // Every element's offset line, computed once.
    std::vector<TH_XPOINT> q1(n), q2(n);
    for (size_t i = 0; i < n; ++i) OffsetLine(bLeft, atoms[i].pt1, atoms[i].pt2, blade_width, q1[i], q2[i]);

    TH_1Poly edged;
    edged.atoms.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      TH_ATOM e(atoms[i]);
      e.pt1 = q1[i];
      // Mitre: the crossing of the two offset lines; consecutive collinear
      // (or opposite) elements join at the next element's offset start.
      if (!GetLinesCross(q1[i], q2[i], q1[j], q2[j], e.pt2)) e.pt2 = q1[j];
      edged.AddLine(e);
    }
    Copy(edged);  // like any Copy, also takes the scratch contour's area and FillPoint

    // Each element runs from the corner shared with its predecessor.
    const size_t m = atoms.size();
    for (size_t j = 0; j < m; ++j) atoms[j].pt1 = atoms[(j + m - 1) % m].pt2;
  }

  double shortest = BIG_NUMBER;
  for (TH_ATOM& a : atoms) {
    a.distance = GetDistance(a.pt1, a.pt2);
    // An element without length carries no scale; it must not bring the
    // tolerance down to zero.
    if (a.distance > 0 && a.distance < shortest) shortest = a.distance;
  }
  if (shortest / 10000 < Tol()) SetTolerance(shortest / 10000);
}
