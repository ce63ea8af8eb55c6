// Reproducible pair-sliding cases: seed pairs without a panel, and slides of a
// seed against a partly filled panel, built from the random parts of
// engine_shapes.h; and a complete text form of a list of layouts, every
// number at full precision, for comparing results bit for bit.
// Uses no test framework, so the benchmarks can share it.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/project.h"
#include "support/slide_reference.h"
#include "engine_shapes.h"

struct SlideCase {
  std::string name;
  TH_Layout fixed;
  TH_Layout moving;
  bool container = false;
  bool nest = false;
  TH_ATOM e1;
  TH_ATOM e2;
  int moved_profile = 0;  // index in `moving` of the profile that e2 belongs to
  int e2_index = 0;       // e2's position in that profile's outline
};

// The element at a position of the length order of a contour (clamped).
inline int SortedEdge(const TH_1Poly& c, int position) {
  TH_Sort_Profile_Lines s;
  s.sort(c);
  if (s.Len_Line_Dis_array == 0) return -1;
  if (position >= s.Len_Line_Dis_array) position = s.Len_Line_Dis_array - 1;
  return s.Line_Dis_array[static_cast<size_t>(position)].index;
}

// A seed for `part`: the part alone, or (every third time) the part paired
// with a copy of itself along their longest edges when such a pair exists.
inline TH_Layout RandomSeed(CaseRng& rng, const TH_Profile& part) {
  TH_Layout single = SeedLayout({part});
  if (rng.Below(3) != 0) return single;
  const int e = SortedEdge(part.lines_set[0], 0);
  TH_Schemes pairs;
  Nest2Lines_Slide_Reference(single, single, false, part.lines_set[0][e], part.lines_set[0][e], pairs, false, DEFAULT_TOLERANCE);
  return pairs.length() > 0 ? *pairs[0] : single;
}

// A panel with `count` parts placed by sliding seeds against the panel and
// the most recent parts, as the search grows layouts.
inline TH_Layout GrowLayout(CaseRng& rng, const TH_Profile& panel, int count, double part_size, bool nest) {
  TH_Layout layout = PanelLayout(panel);
  for (int placed = 0, tries = 0; placed < count && tries < 20 * count; ++tries) {
    const TH_Profile part = RandomPart(rng, "P" + std::to_string(rng.Below(5)), part_size * rng.In(0.6, 1.2));
    const TH_Layout seed = RandomSeed(rng, part);
    const TH_Profile& mp = seed.profiles[0];
    const int e2 = SortedEdge(mp.lines_set[0], rng.Below(3));
    TH_Schemes dest;
    const int n = layout.profiles.length();
    if (n == 0 || rng.Below(4) == 0) {
      const TH_1Poly& outline = layout.container_profile.lines_set[0];
      Nest2Lines_Slide_Reference(layout, seed, true, outline[rng.Below(outline.length())], mp.lines_set[0][e2], dest,
                                 nest, DEFAULT_TOLERANCE);
    } else {
      const TH_Profile& anchor = layout.profiles[n - 1 - rng.Below(n < 3 ? n : 3)];
      const int e1 = SortedEdge(anchor.lines_set[0], rng.Below(4));
      Nest2Lines_Slide_Reference(layout, seed, true, anchor.lines_set[0][e1], mp.lines_set[0][e2], dest, nest, DEFAULT_TOLERANCE);
    }
    if (dest.length() == 0) continue;
    const TH_Layout next(*dest[rng.Below(dest.length())]);
    layout = next;
    placed = layout.profiles.length();
  }
  return layout;
}

// `count` cases from the seed: about a third seed pairs, the rest slides
// against partly filled panels (some with a hole, some letting parts into
// the holes of others).
inline std::vector<SlideCase> MakeSlideCases(std::uint64_t seed, int count) {
  CaseRng rng(seed);
  std::vector<SlideCase> cases;
  for (int i = 0; i < count; ++i) {
    SlideCase c;
    const double size = rng.In(5, 40);
    if (rng.Below(3) == 0) {
      const TH_Profile a = RandomPart(rng, "A", size);
      TH_Profile b = rng.Below(2) == 0 ? a : RandomPart(rng, "B", size * rng.In(0.5, 1.5));
      if (rng.Below(3) == 0) b.Mirror();
      c.name = "pair " + std::to_string(i);
      c.fixed = SeedLayout({a});
      c.moving = SeedLayout({b});
      c.e1 = a.lines_set[0][SortedEdge(a.lines_set[0], rng.Below(6))];
      c.e2_index = SortedEdge(b.lines_set[0], rng.Below(6));
    } else {
      const double w = size * rng.In(4, 10), h = size * rng.In(3, 8);
      std::vector<Ring> rings{Rect(0, 0, w, h)};
      if (rng.Below(3) == 0) rings.push_back(Rect(w * 0.4, h * 0.4, w * 0.6, h * 0.6));
      c.nest = rng.Below(3) == 0;
      c.container = true;
      c.name = "panel " + std::to_string(i) + (c.nest ? " nest" : "");
      c.fixed = GrowLayout(rng, Panel("S", rings), 1 + rng.Below(8), size, c.nest);
      const TH_Profile part = RandomPart(rng, "P" + std::to_string(rng.Below(5)), size * rng.In(0.4, 1.2));
      c.moving = RandomSeed(rng, part);
      const int n = c.fixed.profiles.length();
      if (n == 0 || rng.Below(4) == 0) {
        const TH_1Poly& outline = c.fixed.container_profile.lines_set[0];
        c.e1 = outline[rng.Below(outline.length())];
      } else {
        const TH_Profile& anchor = c.fixed.profiles[n - 1 - rng.Below(n < 2 ? n : 2)];
        const int contour = c.nest ? rng.Below(anchor.lines_set.length()) : 0;
        c.e1 = anchor.lines_set[contour][SortedEdge(anchor.lines_set[contour], rng.Below(5))];
      }
      c.moved_profile = rng.Below(c.moving.profiles.length());
      const TH_1Poly& outline = c.moving.profiles[c.moved_profile].lines_set[0];
      c.e2_index = SortedEdge(outline, rng.Below(5));
    }
    c.e2 = c.moving.profiles[c.moved_profile].lines_set[0][c.e2_index];
    cases.push_back(std::move(c));
  }
  return cases;
}

// ---- complete text form -------------------------------------------------

inline void PutNumber(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest form that reads back exactly
  out.append(buf, r.ptr);
}

inline void PutPoint(std::string& out, const TH_XPOINT& p) {
  PutNumber(out, p.X);
  out += ',';
  PutNumber(out, p.Y);
}

inline void PutProfile(std::string& out, const TH_Profile& p) {
  out += "  profile " + p.GUID + " num " + std::to_string(p.Num) + " mat " + p.Material_type + " area ";
  PutNumber(out, p.Area);
  out += " hold ";
  PutPoint(out, p.hold_origin);
  out += ' ';
  PutNumber(out, p.hold_radius);
  out += " nfr " + std::to_string(p.no_found_range) + " ovl " + std::to_string(p.be_overlap) +
         " ign " + std::to_string(p.b_ignore) + " mirror " + std::to_string(p.bCanMirror) + "\n   matrix";
  for (const auto& row : p.my_matrix.M) {
    for (double v : row) {
      out += ' ';
      PutNumber(out, v);
    }
  }
  out += '\n';
  for (const TH_1Poly& c : p.lines_set.polys) {
    out += "   contour";
    for (const TH_ATOM& a : c.atoms) {
      out += ' ' + std::to_string(static_cast<int>(a.line_type)) + (a.clockwise ? "c" : "") + ':';
      PutPoint(out, a.pt1);
      out += '>';
      PutPoint(out, a.pt2);
      if (a.line_type != SHAPE_LINE) {
        out += 'o';
        PutPoint(out, a.pt_ori1);
      }
      out += 'd';
      PutNumber(out, a.distance);
    }
    out += '\n';
  }
}

inline std::string Serialize(const TH_Schemes& list) {
  std::string out;
  for (int i = 0; i < list.length(); ++i) {
    const TH_Layout* l = list[i];
    if (!l) {
      out += "layout (empty)\n";
      continue;
    }
    out += "layout seed " + std::to_string(l->seed_ID) + " util ";
    PutNumber(out, l->Util);
    out += " power ";
    PutNumber(out, l->nest_power);
    out += " area ";
    PutNumber(out, l->area);
    out += " numbers";
    for (const TH_ID_QTY& e : l->numbers.guids_qty) out += ' ' + e.GUID + '=' + std::to_string(e.quanity);
    out += '\n';
    PutProfile(out, l->container_profile);
    for (const TH_Profile& p : l->profiles.profiles) PutProfile(out, p);
  }
  return out;
}
