// Loads a benchmark nesting instance (a folder with raw_panels.csv,
// profiles.csv and the DXF files they name) into two tables, as the batch
// import would from inside that folder, and checks a finished result with the
// independent polygon test. Shared by the engine tests and the benchmark.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "dxf/dxfread.h"
#include "engine/layout.h"
#include "model/profile.h"
#include "polygon_check.h"
#include "test_context.h"

namespace bench_instance {

// Splits a list line into `fields` fields at the first commas; the last
// field is the rest of the line. Blanks around fields are trimmed.
inline bool SplitLine(const std::string& line, size_t fields, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  for (size_t f = 0; f + 1 < fields; ++f) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) return false;
    out.push_back(Trim(line.substr(start, comma - start)));
    start = comma + 1;
  }
  out.push_back(Trim(line.substr(start)));
  return true;
}

// Reads one list. The DXF paths are relative to `dir`; each entry keeps the
// relative name as its source file, so GUIDs do not depend on where the
// instance lies. At most `limit` records (all when negative).
inline bool LoadList(const std::string& dir, const std::string& list, bool panels, TH_Profiles& out,
                     std::string& error, int limit = -1) {
  std::ifstream in(dir + "/" + list);
  if (!in) {
    error = "cannot open " + list;
    return false;
  }
  std::string line;
  std::vector<std::string> f;
  while (std::getline(in, line) && limit != 0) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(',') == std::string::npos) break;
    if (!SplitLine(line, panels ? 7 : 6, f)) {
      error = "short line in " + list + ": " + line;
      return false;
    }
    TH_Profile p;
    p.Name = f[0];
    p.Material_type = f[1];
    p.Num = StrToInt(f[2]);
    if (panels) {
      p.prority = StrToInt(f[3]);
      p.cost = StrToFloat(f[4], '.');
      p.comment = f[5];
    } else {
      p.bCanMirror = StrToInt(f[3]) == 1;
      p.comment = f[4];
    }
    const std::string file = f.back();
    if (!ReadDXFFile(p, true, dir + "/" + file, TDxfReadSettings{})) {
      error = "cannot read " + file;
      return false;
    }
    p.SourceFile = file;
    p.GUID.clear();
    p.Gen_GUID('.');
    out.Add(p);
    if (limit > 0) --limit;
  }
  return true;
}

// The closed rings of a raw outline: its elements chained in file order, a
// new ring wherever an element does not start where the last one ended.
inline poly_check::Shape RawShape(const TH_Profile& raw) {
  poly_check::Shape s;
  if (raw.lines_set.length() == 0) return s;
  poly_check::Ring ring;
  TH_XPOINT last{BIG_NUMBER, BIG_NUMBER};
  for (const TH_ATOM& a : raw.lines_set[0].atoms) {
    if (std::hypot(a.pt1.X - last.X, a.pt1.Y - last.Y) > 1e-9 && !ring.empty()) {
      s.push_back(ring);
      ring.clear();
    }
    ring.push_back(poly_check::Pt{a.pt1.X, a.pt1.Y});
    last = a.pt2;
  }
  if (!ring.empty()) s.push_back(ring);
  return s;
}

// The raw shape moved by a placement transform.
inline poly_check::Shape Placed(const poly_check::Shape& s, const TH_XFORM& m) {
  poly_check::Shape out = s;
  for (poly_check::Ring& r : out) {
    for (poly_check::Pt& p : r) {
      const double x = m.M[0][0] * p.x + m.M[0][1] * p.y + m.M[0][2];
      const double y = m.M[1][0] * p.x + m.M[1][1] * p.y + m.M[1][2];
      p = poly_check::Pt{x, y};
    }
  }
  return out;
}

// Even-odd area of a shape: the first ring less the others (its holes).
inline double ShapeArea(const poly_check::Shape& s) {
  double total = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    double a = 0;
    const poly_check::Ring& r = s[k];
    for (size_t i = 0; i < r.size(); ++i) {
      const poly_check::Pt& p = r[i];
      const poly_check::Pt& q = r[(i + 1) % r.size()];
      a += p.x * q.y - q.x * p.y;
    }
    total += (k == 0 ? 1 : -1) * std::fabs(a) / 2;
  }
  return total;
}

struct Check {
  std::vector<std::string> faults;   // one line per violation
  std::map<std::string, int> cut;    // GUID -> parts the result cuts
  int sheets = 0;                    // panels used (sum of Num)
  double placed_area = 0;            // raw area of the placed parts, times Num
  double panel_area = 0;             // raw area of the used panels, times Num
};

// Checks a result against the raw tables, independently of the engine's
// strips: every placed part (its raw outline moved by its placement) lies in
// its panel's free region and apart from the other parts, and the ledgers
// count exactly the placed parts. `tol` is the contact allowance.
inline Check CheckResult(const TH_Schemes& result, const TH_Profiles& raw_panels, const TH_Profiles& raw_parts,
                         double tol) {
  Check c;
  for (int li = 0; li < result.length(); ++li) {
    const TH_Layout& l = *result[li];
    const std::string where = "layout " + std::to_string(li + 1);
    const TH_Profile* panel = raw_panels.Get_with_guid(l.container_profile.GUID);
    if (!panel) {
      c.faults.push_back(where + ": unknown panel " + l.container_profile.GUID);
      continue;
    }
    const poly_check::Shape panel_shape = RawShape(*panel);
    std::vector<poly_check::Shape> shapes;
    std::map<std::string, int> counted;
    for (const TH_Profile& p : l.profiles.profiles) {
      const TH_Profile* raw = raw_parts.Get_with_guid(p.GUID);
      if (!raw) {
        c.faults.push_back(where + ": unknown part " + p.GUID);
        continue;
      }
      shapes.push_back(Placed(RawShape(*raw), p.my_matrix));
      ++counted[p.GUID];
      c.cut[p.GUID] += l.container_profile.Num;
      c.placed_area += ShapeArea(shapes.back()) * l.container_profile.Num;
    }
    for (const TH_ID_QTY& e : l.numbers.guids_qty) {
      if (e.quanity != counted[e.GUID]) c.faults.push_back(where + ": ledger miscounts " + e.GUID);
    }
    c.sheets += l.container_profile.Num;
    c.panel_area += ShapeArea(panel_shape) * l.container_profile.Num;
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (!poly_check::Inside(shapes[i], panel_shape, tol)) {
        c.faults.push_back(where + ": part " + std::to_string(i + 1) + " leaves the panel");
      }
      for (size_t j = i + 1; j < shapes.size(); ++j) {
        if (poly_check::Overlap(shapes[i], shapes[j], tol)) {
          c.faults.push_back(where + ": parts " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                             " overlap");
        }
      }
    }
  }
  return c;
}

}  // namespace bench_instance
