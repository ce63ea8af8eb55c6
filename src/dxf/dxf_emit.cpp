// Entities to elements: lines, polylines, arcs and circles, and the mapping
// of elements through a block reference's transform. Entities read outside
// any block reference keep the very elements (and layer rules) they always
// gave; ellipses, splines and block references are in dxf_curves.cpp and
// dxf_blocks.cpp.
#include <bit>
#include <cmath>

#include "base/captions.h"
#include "base/numtext.h"
#include "dxf/dxf_emit.h"

namespace {

constexpr double TWO_PI = 2 * PI;
// Coordinates and radii of the elements built, whatever transforms made them.
constexpr double ELEMENT_LIMIT = 1e10;
// Steps of a polyline shorter than this in both directions give no element.
constexpr double STEP_TOLERANCE = DEFAULT_TOLERANCE;

bool Within(double v) { return std::isfinite(v) && std::fabs(v) <= ELEMENT_LIMIT; }
bool Within(const TH_XPOINT& p) { return Within(p.X) && Within(p.Y); }

// The entity lies in a plane seen from below: extrusion (0, 0, -1).
bool Flipped(const DxfSource& source, const std::vector<DxfGroup>& groups) {
  double x = 0, y = 0, z = 1;
  for (const DxfGroup& g : groups) {
    if (g.code == 210) x = source.Real(g);
    if (g.code == 220) y = source.Real(g);
    if (g.code == 230) z = source.Real(g);
  }
  return std::fabs(x) < 1e-9 && std::fabs(y) < 1e-9 && z < 0;
}

// A point list with the bulge of the segment that starts at each point.
struct Vertices {
  std::vector<double> x, y, bulge;

  // Groups 10/11 and 20/21 in order; a 42 belongs to the point whose Y was
  // read last, if that point is the entity's own.
  void Take(const DxfSource& source, const std::vector<DxfGroup>& groups) {
    const size_t y_at_start = y.size();
    for (const DxfGroup& g : groups) {
      if (g.code == 10 || g.code == 11) {
        x.push_back(source.Real(g));
      } else if (g.code == 20 || g.code == 21) {
        y.push_back(source.Real(g));
        bulge.resize(y.size());
        bulge.back() = 0;
      } else if (g.code == 42) {
        const double b = source.Real(g);
        if (y.size() > y_at_start) bulge[y.size() - 1] = b;
      }
    }
  }
};

class ArcCurve : public TH_ParamCurve {
 public:
  ArcCurve(const TH_XPOINT& c, double r, double a, double sweep, const DxfAffine& m)
      : c_(c), r_(r), a_(a), sweep_(sweep), m_(m) {}
  void Eval(double s, TH_XPOINT& pt, TH_XPOINT& d1) const override {
    const double t = a_ + sweep_ * s;
    pt = m_.Map({c_.X + r_ * std::cos(t), c_.Y + r_ * std::sin(t)});
    d1 = m_.MapVector({-r_ * sweep_ * std::sin(t), r_ * sweep_ * std::cos(t)});
  }

 private:
  TH_XPOINT c_;
  double r_, a_, sweep_;
  DxfAffine m_;
};

class MappedCurve : public TH_ParamCurve {
 public:
  MappedCurve(const TH_ParamCurve& curve, const DxfAffine& m) : curve_(curve), m_(m) {}
  void Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const override {
    curve_.Eval(t, pt, d1);
    pt = m_.Map(pt);
    d1 = m_.MapVector(d1);
  }

 private:
  const TH_ParamCurve& curve_;
  DxfAffine m_;
};

}  // namespace

DxfAffine DxfAffine::After(const DxfAffine& in) const {
  DxfAffine r;
  r.a = a * in.a + b * in.d;
  r.b = a * in.b + b * in.e;
  r.c = a * in.c + b * in.f + c;
  r.d = d * in.a + e * in.d;
  r.e = d * in.b + e * in.e;
  r.f = d * in.c + e * in.f + f;
  return r;
}

bool DxfAffine::IsSimilarity() const {
  const double s = std::max(std::max(std::fabs(a), std::fabs(b)), std::max(std::fabs(d), std::fabs(e)));
  const double eps = 1e-9 * s;
  const bool rotation = std::fabs(a - e) <= eps && std::fabs(b + d) <= eps;
  const bool mirrored = std::fabs(a + e) <= eps && std::fabs(b - d) <= eps;
  return s > 0 && (rotation || mirrored);
}

void DxfEmitter::TopLevel(const DxfEntity& e) { Entity(e, nullptr, 0); }

void DxfEmitter::Entity(const DxfEntity& e, const DxfPlacement* where, int depth) {
  const std::string_view t = e.type;
  if (where == nullptr) {
    const DxfGroup* space = FindGroup(e, 67);
    if (space != nullptr && TrimDxf(space->value) == "1") {  // paper space: a sheet layout, not the part
      Skipped("paper-space entity");
      return;
    }
  }
  const size_t first = out_.atoms.size();
  if (t == "LINE" || t == "LWPOLYLINE" || t == "POLYLINE") {
    const std::string layer = LayerOf(e, where);
    ++layer_entities_[layer.empty() ? std::string("0") : layer];
    Polyline(e, where, layer);
  } else if (t == "ARC" || t == "CIRCLE") {
    const std::string layer = LayerOf(e, where);
    ++layer_entities_[layer.empty() ? std::string("0") : layer];
    ArcOrCircle(e, where, layer);
  } else if (t == "ELLIPSE" || t == "SPLINE") {
    const std::string layer = LayerOf(e, where);
    ++layer_entities_[layer.empty() ? std::string("0") : layer];
    if (where == nullptr || !PlaceFittedCurve(e, *where, layer)) {
      if (t == "ELLIPSE") {
        Ellipse(e, where, layer);
      } else {
        Spline(e, where, layer);
      }
      if (where != nullptr) KeepFittedCurve(e, *where, layer, first);
    }
  } else if (t == "INSERT") {
    Insert(e, where, LayerOf(e, where), depth);
    if (where == nullptr) {
      const DxfGroup* name = FindGroup(e, 2);
      placed_.push_back({first, out_.atoms.size(), name != nullptr ? std::string(TrimDxf(name->value)) : std::string()});
    }
  } else if (t == "VERTEX" || t == "SEQEND") {
    return;  // the end of a block reference's attributes, or a stray vertex
  } else {
    Skipped(t);
    // Counted by its own layer (or the reference's); the layer carried over
    // to the next entity stays that of the last entity read.
    const DxfGroup* g = FindGroup(e, 8);
    std::string layer = g != nullptr ? std::string(TrimDxf(g->value)) : std::string();
    if (where != nullptr && (layer.empty() || layer == "0")) layer = where->layer;
    ++layer_entities_[layer.empty() ? std::string("0") : layer];
    return;
  }
  if (t != "INSERT" && out_.atoms.size() == first) ++empty_[std::string(t)];
  CheckAdded(first, e.line);
}

DxfEmitter::CurveForm DxfEmitter::FormOf(const DxfEntity& e, const DxfPlacement& where, const std::string& layer) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return {&e, {bits(where.m.a), bits(where.m.b), bits(where.m.d), bits(where.m.e)}, layer};
}

bool DxfEmitter::PlaceFittedCurve(const DxfEntity& e, const DxfPlacement& where, const std::string& layer) {
  const auto it = fitted_.find(FormOf(e, where, layer));
  if (it == fitted_.end()) return false;
  const FittedCurve& fit = it->second;
  const double dx = where.m.c - fit.c, dy = where.m.f - fit.f;
  for (size_t k = 0; k < fit.count; ++k) {
    TH_ATOM a = out_.atoms[fit.first + k];  // a copy: the push below may move the elements
    a.pt1 = {a.pt1.X + dx, a.pt1.Y + dy};
    a.pt2 = {a.pt2.X + dx, a.pt2.Y + dy};
    if (a.line_type == SHAPE_ARC) a.pt_ori1 = {a.pt_ori1.X + dx, a.pt_ori1.Y + dy};
    out_.atoms.push_back(std::move(a));
  }
  return true;
}

void DxfEmitter::KeepFittedCurve(const DxfEntity& e, const DxfPlacement& where, const std::string& layer,
                                 size_t first) {
  fitted_.emplace(FormOf(e, where, layer), FittedCurve{where.m.c, where.m.f, first, out_.atoms.size() - first});
}

std::string DxfEmitter::LayerOf(const DxfEntity& e, const DxfPlacement* where) {
  if (where == nullptr) {
    // Outside block references the layer of the last entity read carries
    // over; a POLYLINE takes it from its vertices and SEQEND, not its header.
    auto take = [this](const std::vector<DxfGroup>& groups) {
      for (const DxfGroup& g : groups) {
        if (g.code == 8) layer_ = std::string(TrimDxf(g.value));
      }
    };
    if (e.type == "POLYLINE") {
      for (const DxfEntity& v : e.vertices) take(v.groups);
      take(e.seqend);
    } else {
      take(e.groups);
    }
    return layer_;
  }
  const DxfGroup* g = FindGroup(e, 8);
  const std::string own = g != nullptr ? std::string(TrimDxf(g->value)) : std::string("0");
  return own == "0" || own.empty() ? where->layer : own;
}

namespace {

// The points, bulges, closure and mirror of a LINE, LWPOLYLINE or POLYLINE.
// False for a polygon or polyface mesh, which is a 3D surface, no outline.
bool ReadVertices(const DxfSource& source, const DxfEntity& e, Vertices& v, bool& closed, bool& flip) {
  closed = flip = false;
  const std::string_view type = e.type;
  if (type == "POLYLINE") {
    for (const DxfGroup& g : e.groups) {
      if (g.code != 70) continue;
      const int flags = source.Integer(g);
      closed = (flags & 1) != 0;
      if ((flags & (16 | 64)) != 0) return false;
    }
    flip = Flipped(source, e.groups);
    for (const DxfEntity& vertex : e.vertices) {
      const DxfGroup* f = FindGroup(vertex, 70);
      if (f != nullptr && (source.Integer(*f) & 16) != 0) continue;  // a spline frame point, not on the curve
      v.Take(source, vertex.groups);
    }
    return true;
  }
  for (const DxfGroup& g : e.groups) {
    if (g.code != 70) continue;
    const int flags = source.Integer(g);
    if (type == "LWPOLYLINE") closed = (flags & 1) != 0;
  }
  if (type == "LWPOLYLINE") flip = Flipped(source, e.groups);
  v.Take(source, e.groups);
  return true;
}

}  // namespace

void DxfEmitter::Polyline(const DxfEntity& e, const DxfPlacement* where, const std::string& layer) {
  Vertices v;
  bool closed = false;
  bool flip = false;
  const std::string type(e.type);
  if (!ReadVertices(source_, e, v, closed, flip)) {
    Skipped("POLYLINE mesh");
    return;
  }
  const size_t n = v.x.size();
  const std::string format = "DXF file format error: ";
  if (v.y.size() != n) {
    source_.Fail(e.line, format + type + " with " + IntToStr(static_cast<long long>(n)) + " X and " +
                             IntToStr(static_cast<long long>(v.y.size())) + " Y values");
  }
  if (n < 2) {
    if (type == "LINE") source_.Fail(e.line, format + "LINE without its two points");
    return;  // a polyline of a single vertex is a point: nothing to cut
  }
  const double sx = flip ? -1 : 1;
  const double tol = STEP_TOLERANCE;
  for (size_t k = 0; k + 1 < n; ++k) {
    const double x1 = sx * v.x[k], y1 = v.y[k], x2 = sx * v.x[k + 1], y2 = v.y[k + 1];
    if (std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol) continue;
    const double b = sx * v.bulge[k];
    // A bulge is an arc unless it leaves its chord by less than the
    // tolerance (its sagitta is the bulge times half the chord).
    if (std::fabs(b) * std::hypot(x2 - x1, y2 - y1) / 2 >= tol) {
      Bulge({x1, y1}, {x2, y2}, b, where, layer);
    } else {
      Line({x1, y1}, {x2, y2}, where, layer);
    }
  }
  if (closed) {
    const double x1 = sx * v.x[n - 1], y1 = v.y[n - 1], x2 = sx * v.x[0], y2 = v.y[0];
    const double b = sx * v.bulge[n - 1];
    // A bulge arc needs a chord: between coinciding points (the last vertex
    // repeating the first) the closing segment is a line of zero length.
    const bool coincide = std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
    if (b == 0 || coincide) {
      Line({x1, y1}, {x2, y2}, where, layer);
    } else {
      Bulge({x1, y1}, {x2, y2}, b, where, layer);
    }
  }
}

void DxfEmitter::ArcOrCircle(const DxfEntity& e, const DxfPlacement* where, const std::string& layer) {
  const bool arc = e.type == "ARC";
  int xs = 0, ys = 0;
  TH_XPOINT c;
  double radius = -1;
  bool has_radius = false, has_a1 = false, has_a2 = false;
  double a1 = 0, a2 = 0;
  for (const DxfGroup& g : e.groups) {
    switch (g.code) {
      case 10: case 11: c.X = source_.Real(g); ++xs; break;
      case 20: case 21: c.Y = source_.Real(g); ++ys; break;
      case 40: radius = source_.Real(g); has_radius = true; break;
      case 50: a1 = source_.Real(g); has_a1 = true; break;
      case 51: a2 = source_.Real(g); has_a2 = true; break;
      case 70: source_.Integer(g); break;
      default: break;
    }
  }
  const std::string invalid = ModelCaptions().MSG_DXF_ERROR_FORMAT_ERROR + ": " + std::string(e.type) + " ";
  if (xs != 1 || ys != 1) source_.Fail(e.line, invalid + "without exactly one centre");
  if (!has_radius) source_.Fail(e.line, invalid + "without radius");
  if (radius < 0) source_.Fail(e.line, invalid + "with a negative radius");
  if (arc && !(has_a1 && has_a2)) source_.Fail(e.line, invalid + "without its start and end angles");
  const bool flip = Flipped(source_, e.groups);

  if (!arc) {
    const TH_XPOINT centre{flip ? -c.X : c.X, c.Y};
    if (where == nullptr) {
      out_.AddArc(layer, centre.X, centre.Y, radius, 0, TWO_PI);
    } else {
      Arc(centre, radius, 0, TWO_PI, where, layer);
    }
    return;
  }
  const double r1 = a1 * 2 * PI / 360;
  const double r2 = a2 * 2 * PI / 360;
  if (where == nullptr) {
    if (flip) {
      // Mirrored into the drawing plane: the sense of travel turns, so the
      // arc runs counter-clockwise from pi - a2 to pi - a1.
      out_.AddArc(layer, -c.X, c.Y, radius, PI - r2, PI - r1);
    } else {
      out_.AddArc(layer, c.X, c.Y, radius, r1, r2);
    }
    return;
  }
  double sweep = std::fmod(r2 - r1, TWO_PI);
  if (sweep <= 0) sweep += TWO_PI;
  if (flip) {
    Arc({-c.X, c.Y}, radius, PI - r2, sweep, where, layer);
  } else {
    Arc(c, radius, r1, sweep, where, layer);
  }
}

void DxfEmitter::Line(const TH_XPOINT& p1, const TH_XPOINT& p2, const DxfPlacement* where,
                      const std::string& layer) {
  if (where == nullptr) {
    out_.AddDirectLine(layer, p1.X, p1.Y, p2.X, p2.Y);
    return;
  }
  const TH_XPOINT q1 = where->m.Map(p1), q2 = where->m.Map(p2);
  out_.AddDirectLine(layer, q1.X, q1.Y, q2.X, q2.Y);
}

void DxfEmitter::Bulge(const TH_XPOINT& p1, const TH_XPOINT& p2, double bulge, const DxfPlacement* where,
                       const std::string& layer) {
  if (where == nullptr) {
    out_.add_bugle_arc(layer, p1.X, p1.Y, p2.X, p2.Y, bulge);
    return;
  }
  // The arc of the bulge in the entity's coordinates: included angle
  // 4 atan(bulge), counter-clockwise when positive.
  const double theta = 4 * std::atan(bulge);
  const TH_XPOINT d{p2.X - p1.X, p2.Y - p1.Y};
  const double chord = std::hypot(d.X, d.Y);
  if (!(chord > 0)) {
    Line(p1, p2, where, layer);
    return;
  }
  const double h = chord / 2 / std::tan(theta / 2);  // signed distance of the centre from the chord
  const TH_XPOINT centre{(p1.X + p2.X) / 2 - d.Y / chord * h, (p1.Y + p2.Y) / 2 + d.X / chord * h};
  const double radius = chord / 2 / std::sin(std::fabs(theta) / 2);
  Arc(centre, radius, std::atan2(p1.Y - centre.Y, p1.X - centre.X), theta, where, layer);
}

void DxfEmitter::Arc(const TH_XPOINT& c, double r, double a, double sweep, const DxfPlacement* where,
                     const std::string& layer) {
  const bool full = std::fabs(sweep) >= TWO_PI - 1e-12;
  if (where == nullptr) {
    if (sweep > 0) {
      out_.AddArc(layer, c.X, c.Y, r, a, full ? a + TWO_PI : a + sweep);
    } else {
      out_.AddArc(layer, c.X, c.Y, r, a + sweep, a);
    }
    return;
  }
  const DxfAffine& m = where->m;
  if (!m.IsSimilarity()) {
    // A circle under a non-uniform scale is an ellipse.
    const ArcCurve curve(c, r, a, sweep, m);
    Curve(curve, 0, 1, {}, nullptr, layer, 0);
    return;
  }
  const double det = m.Det();
  TH_ATOM arc;
  arc.line_type = SHAPE_ARC;
  arc.layer = layer.empty() ? "0" : layer;
  arc.pt_ori1 = m.Map(c);
  arc.radius1 = r * std::sqrt(std::fabs(det));
  arc.pt1 = m.Map({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
  arc.pt2 = full ? arc.pt1 : m.Map({c.X + r * std::cos(a + sweep), c.Y + r * std::sin(a + sweep)});
  // A mirror turns the sense of travel.
  arc.clockwise = (sweep < 0) != (det < 0);
  out_.AddLine(arc);
}

void DxfEmitter::Curve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& corners,
                       const DxfPlacement* where, const std::string& layer, size_t line) {
  const std::string name = layer.empty() ? std::string("0") : layer;
  const size_t room = out_.atoms.size() < max_elements_ ? max_elements_ - out_.atoms.size() + 1 : 1;
  const MappedCurve mapped(curve, where != nullptr ? where->m : DxfAffine());
  const TH_ParamCurve& c = where != nullptr ? static_cast<const TH_ParamCurve&>(mapped) : curve;
  TH_XPOINT p0, p1, d;
  c.Eval(t0, p0, d);
  c.Eval(t1, p1, d);
  const bool closed = std::hypot(p1.X - p0.X, p1.Y - p0.Y) <= CURVE_DEVIATION;
  const TH_CurveFit fit = closed ? FitClosedCurve(c, t0, t1, corners, CURVE_DEVIATION, name, out_, out_.atoms.size() + room)
                                 : FitCurve(c, t0, t1, corners, CURVE_DEVIATION, name, out_, out_.atoms.size() + room);
  if (!fit.complete) CheckAdded(out_.atoms.size(), line);
}

void DxfEmitter::CheckAdded(size_t first, size_t line) {
  if (out_.atoms.size() > max_elements_) {
    source_.Fail(line, "the drawing expands to more than " + IntToStr(static_cast<long long>(max_elements_)) +
                           " elements, which is more than is read");
  }
  for (size_t i = first; i < out_.atoms.size(); ++i) {
    const TH_ATOM& a = out_.atoms[i];
    const bool arc = a.line_type == SHAPE_ARC;
    if (!Within(a.pt1) || !Within(a.pt2) || (arc && (!Within(a.pt_ori1) || !Within(a.radius1)))) {
      source_.Fail(line, "the geometry lies out of range (coordinates up to 1e10 in size are read)");
    }
  }
}

std::string DxfEmitter::NotRead() const {
  auto list = [](const std::map<std::string, int>& m) {
    std::string s;
    for (const auto& [type, count] : m) {
      if (!s.empty()) s += ", ";
      s += IntToStr(count) + " " + type;
    }
    return s;
  };
  std::string text;
  if (!skipped_.empty()) text = list(skipped_) + ", which " + (skipped_.size() == 1 && skipped_.begin()->second == 1 ? "is" : "are") + " not read";
  if (!empty_.empty()) {
    if (!text.empty()) text += "; ";
    text += list(empty_) + " without length";
  }
  return text.empty() ? "the drawing holds no entities" : "only " + text;
}
