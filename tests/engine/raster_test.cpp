// The pixel grids of the pixel placer: two parts that share no pixel keep
// the blade width apart in exact geometry (their drawn outlines at least
// twice the blade width apart, as the widened outlines touch at most), and
// a part on offered pixels lies inside its panel and outside the panel's
// holes; the placer's sheets pass the independent check.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/improve/schedule.h"
#include "engine/improve/strategies.h"
#include "engine/raster_grid.h"
#include "engine_shapes.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

// A drawn part: a polygon, or a disc (two arcs) when r > 0.
struct Drawn {
  std::string name;
  Ring ring;
  double r = 0;
};

TH_Profile RawOf(const Drawn& d) {
  if (d.r <= 0) return RawProfile(d.name, {d.ring});
  TH_Profile p;
  TH_1Poly pool;
  pool.AddArc("0", 0, 0, d.r, 0, PI);
  pool.AddArc("0", 0, 0, d.r, PI, 2 * PI);
  p.lines_set.AddPoly(pool);
  p.GUID = d.name;
  p.Name = d.name;
  p.Material_type = "M";
  p.Num = 1;
  return p;
}

TH_Profile PreparedWithBlade(const TH_Profile& raw, bool sheet, double blade) {
  TH_Profile t(raw);
  TH_1Polys pool(raw.lines_set);
  double tol = DEFAULT_TOLERANCE;
  t.lines_set.GenRealRawProfile(sheet, blade, pool, true, ENGINE_TANGENT_ANGLE, tol, nullptr);
  return t;
}

std::vector<TRasterSegment> Outline(const TH_Profile& prepared, double angle) {
  std::vector<TRasterSegment> out;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  auto turn = [&](const TH_XPOINT& p) { return TH_XPOINT{c * p.X - s * p.Y, s * p.X + c * p.Y}; };
  for (const TH_ATOM& a : prepared.lines_set[0].atoms) out.push_back({turn(a.pt1), turn(a.pt2)});
  return out;
}

double SegmentDistance(const TH_XPOINT& p, const TH_XPOINT& a, const TH_XPOINT& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

bool InsideRing(const TH_XPOINT& p, const Ring& r) {
  bool in = false;
  for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
    if ((r[i].Y > p.Y) != (r[j].Y > p.Y) &&
        p.X < (r[j].X - r[i].X) * (p.Y - r[i].Y) / (r[j].Y - r[i].Y) + r[i].X) {
      in = !in;
    }
  }
  return in;
}

// Distance from a point to a polygon's region (0 inside).
double RegionDistance(const TH_XPOINT& p, const Ring& r) {
  if (InsideRing(p, r)) return 0;
  double d = 1e300;
  for (size_t i = 0; i < r.size(); ++i) d = std::min(d, SegmentDistance(p, r[i], r[(i + 1) % r.size()]));
  return d;
}

// A drawn part moved by a turn and a shift: its ring, or its centre for a disc.
struct Placed {
  Ring ring;
  TH_XPOINT c;
  double r = 0;
};

Placed Place(const Drawn& d, double angle, TH_XPOINT shift) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  auto move = [&](const TH_XPOINT& p) { return TH_XPOINT{c * p.X - s * p.Y + shift.X, s * p.X + c * p.Y + shift.Y}; };
  Placed out;
  out.r = d.r;
  out.c = move(TH_XPOINT{0, 0});
  for (const TH_XPOINT& p : d.ring) out.ring.push_back(move(p));
  return out;
}

// Exact distance between two placed parts' regions (0 where they meet).
double Distance(const Placed& a, const Placed& b) {
  if (a.r > 0 && b.r > 0) return std::max(0.0, std::hypot(a.c.X - b.c.X, a.c.Y - b.c.Y) - a.r - b.r);
  if (a.r > 0) return std::max(0.0, RegionDistance(a.c, b.ring) - a.r);
  if (b.r > 0) return std::max(0.0, RegionDistance(b.c, a.ring) - b.r);
  double d = 1e300;
  for (const TH_XPOINT& p : a.ring) d = std::min(d, RegionDistance(p, b.ring));
  for (const TH_XPOINT& p : b.ring) d = std::min(d, RegionDistance(p, a.ring));
  return d;
}

using RasterGrid = EngineTest;

// Every position of B around a placed A that the grid offers keeps the
// drawn outlines at least twice the blade width apart, and the closest
// offered position is not far from touching: the grid is safe and tight.
TEST_F(RasterGrid, PartsSharingNoPixelKeepTheBladeWidthApart) {
  const std::vector<Drawn> shapes = {
      {"square", Rect(0, 0, 3, 3)},
      {"needle", {Pt(0, 0), Pt(6, 0.4), Pt(0, 0.8)}},  // sharp tip: the widening is bevelled there
      {"ell", {Pt(0, 0), Pt(4, 0), Pt(4, 1), Pt(1, 1), Pt(1, 3), Pt(0, 3)}},
      {"disc", {}, 1.3},  // arcs: the tangent pieces must not cut into the disc
  };
  struct Case {
    int a, b;
    double blade;
    double angle_a, angle_b;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},     {0, 1, 0.2, 0, 0.5}, {1, 1, 0.1, 0, PI},   {2, 2, 0.25, 0, 0.3},
      {3, 3, 0.2, 0, 0.1}, {3, 1, 0, 0, 1.2},   {2, 3, 0.1, 0.7, 0},  {1, 2, 0.05, 2.0, 0.4},
  };
  const double h = 0.1;
  const double eps = 1e-6;
  const Ring field = Rect(-20, -20, 20, 20);
  std::vector<TRasterSegment> field_segments;
  for (size_t i = 0; i < field.size(); ++i) field_segments.push_back({field[i], field[(i + 1) % field.size()]});
  for (const Case& c : cases) {
    const Drawn& da = shapes[static_cast<size_t>(c.a)];
    const Drawn& db = shapes[static_cast<size_t>(c.b)];
    SCOPED_TRACE(da.name + " with " + db.name + " at blade " + std::to_string(c.blade));
    const TRasterShape ra = RasterCover(Outline(PreparedWithBlade(RawOf(da), false, c.blade), c.angle_a), h, eps);
    const TRasterShape rb = RasterCover(Outline(PreparedWithBlade(RawOf(db), false, c.blade), c.angle_b), h, eps);
    TRasterSheet sheet(field_segments, h, eps);
    const int ax = 150;
    const int ay = 150;
    ASSERT_TRUE(sheet.Fits(ra, ax, ay));
    sheet.Place(ra, ax, ay);
    auto shift = [&](const TRasterShape& s, int x, int y) {
      return TH_XPOINT{sheet.Origin().X + x * h - s.origin.X, sheet.Origin().Y + y * h - s.origin.Y};
    };
    const Placed pa = Place(da, c.angle_a, shift(ra, ax, ay));
    double closest = 1e300;
    int offered = 0;
    for (int y = ay - rb.h - 3; y <= ay + ra.h + 3; ++y) {
      for (int x = ax - rb.w - 3; x <= ax + ra.w + 3; ++x) {
        if (!sheet.Fits(rb, x, y)) continue;
        ++offered;
        const double d = Distance(pa, Place(db, c.angle_b, shift(rb, x, y)));
        EXPECT_GE(d, 2 * c.blade - 1e-9) << "B at pixel " << x << ", " << y;
        closest = std::min(closest, d);
      }
    }
    EXPECT_GT(offered, 0);
    EXPECT_LT(closest, 2 * c.blade + 4 * h);
  }
}

// A panel with a hole and a notch: every offered position keeps a part
// (drawn with arcs) inside the outline and out of the hole by the blade
// width; the pixels next to the outline and the hole are not offered.
TEST_F(RasterGrid, OfferedPixelsLieInsideThePanelAndOutOfItsHoles) {
  const double blade = 0.2;
  const Ring outline = {Pt(0, 0), Pt(20, 0), Pt(20, 12), Pt(12, 12), Pt(10, 8), Pt(8, 12), Pt(0, 12)};
  const Ring hole = Rect(5, 3, 9, 6);
  const TH_Profile panel = PreparedWithBlade(RawProfile("panel", {outline, hole}), true, blade);
  std::vector<TRasterSegment> segments;
  for (const TH_1Poly& k : panel.lines_set.polys) {
    for (const TH_ATOM& a : k.atoms) segments.push_back({a.pt1, a.pt2});
  }
  const double h = 0.1;
  const TRasterSheet sheet(segments, h, 1e-6);
  const Drawn disc{"disc", {}, 0.9};
  const TRasterShape rd = RasterCover(Outline(PreparedWithBlade(RawOf(disc), false, blade), 0), h, 1e-6);
  int offered = 0;
  double closest = 1e300;
  for (int y = 0; y + rd.h <= sheet.H(); ++y) {
    for (int x = 0; x + rd.w <= sheet.W(); ++x) {
      if (!sheet.Fits(rd, x, y)) continue;
      ++offered;
      const TH_XPOINT c{sheet.Origin().X + x * h - rd.origin.X, sheet.Origin().Y + y * h - rd.origin.Y};
      // The disc keeps the blade width from the hole (widened twice) and may touch the outline.
      double to_outline = 1e300;
      for (size_t i = 0; i < outline.size(); ++i) {
        to_outline = std::min(to_outline, SegmentDistance(c, outline[i], outline[(i + 1) % outline.size()]));
      }
      ASSERT_TRUE(InsideRing(c, outline));
      EXPECT_GE(to_outline, disc.r - 1e-9);
      EXPECT_GE(RegionDistance(c, hole) - disc.r, 2 * blade - 1e-9);
      closest = std::min(closest, RegionDistance(c, hole) - disc.r);
    }
  }
  EXPECT_GT(offered, 100);
  EXPECT_LT(closest, 2 * blade + 4 * h);
}

// The placer's sheets on a small job: a blade width, a panel with a hole,
// parts that may and may not be turned over; every part is cut, each lies
// in its panel's free region apart from the others, and the ledgers count
// what the layouts hold.
TEST_F(RasterGrid, PlacerSheetsPassTheIndependentCheck) {
  TH_Profiles sheets;
  TH_Profiles parts;
  auto add = [](TH_Profiles& list, const std::string& label, const std::vector<Ring>& r, int num, bool mirror) {
    TH_Profile p = RawProfile(label, r, "M");
    p.Num = num;
    p.bCanMirror = mirror;
    list.Add(p);
  };
  add(sheets, "holed", {Rect(0, 0, 100, 60), Rect(40, 20, 55, 35)}, 2, true);
  add(sheets, "small", {Rect(0, 0, 50, 50)}, 1, true);
  add(parts, "wedge", {{Pt(0, 0), Pt(30, 0), Pt(0, 22)}}, 6, true);
  add(parts, "ell", {{Pt(0, 0), Pt(25, 0), Pt(25, 8), Pt(8, 8), Pt(8, 20), Pt(0, 20)}}, 4, false);
  add(parts, "plate", {Rect(0, 0, 18, 12)}, 5, true);
  TH_Options o;
  o.blade_width = 1;
  TH_Project project;
  TH_Profiles s(sheets);
  TH_Profiles p(parts);
  RunText(project, -1, true, s, p, o);
  TH_numbers stock;
  TH_numbers wanted;
  TH_Project::GetNumbers(project.sheets, stock, "M");
  TH_Project::GetNumbers(project.parts, wanted, "M");
  for (int n : {0, 1}) {
    SCOPED_TRACE("placer unit " + std::to_string(n));
    const TH_Schemes none;
    TUnitWork unit{project.UnitCopy(nullptr, nullptr), "M", stock, wanted, none};
    TUnitSettings settings;
    settings.raster = PixelPlacerSettings(n);
    const TH_Schemes plan = PixelPlacer(unit, settings);
    ASSERT_GT(plan.length(), 0);
    const bench_instance::Check check = bench_instance::CheckResult(plan, sheets, parts, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
    const std::map<std::string, int> all = {{"wedge", 6}, {"ell", 4}, {"plate", 5}};
    EXPECT_EQ(check.cut, all);
    for (const auto& l : plan.schemes) {
      // Apart by twice the blade width (both outlines widened by it), and
      // the hole of the panel as far.
      std::vector<poly_check::Shape> placed;
      for (const TH_Profile& q : l->profiles.profiles) {
        placed.push_back(bench_instance::Placed(bench_instance::RawShape(*parts.Get_with_guid(q.GUID)), q.my_matrix));
      }
      if (l->container_profile.GUID == "holed") placed.push_back({{{40, 20}, {55, 20}, {55, 35}, {40, 35}}});
      for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
          double gap = 1e300;
          for (const poly_check::Ring& r : placed[i]) {
            for (const poly_check::Pt& q : r) gap = std::min(gap, poly_check::BoundaryDistance(q, placed[j]));
          }
          for (const poly_check::Ring& r : placed[j]) {
            for (const poly_check::Pt& q : r) gap = std::min(gap, poly_check::BoundaryDistance(q, placed[i]));
          }
          EXPECT_GE(gap, 2 * o.blade_width - 1e-6) << "parts " << i << " and " << j;
        }
      }
      for (int i = 0; i < l->profiles.length(); ++i) {
        EXPECT_FALSE(l->is_overlap(i, project.context.tolerance)) << "the engine's own test, part " << i;
        if (l->profiles[i].GUID == "ell") {
          EXPECT_FALSE(MatrixReflects(l->profiles[i].my_matrix));
        }
      }
    }
  }
}

}  // namespace
