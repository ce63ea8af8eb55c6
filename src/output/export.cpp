#include "output/export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/captions.h"
#include "base/errors.h"
#include "base/globals.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "dxf/dxf_write.h"
#include "engine/rolls.h"
#include "output/offcut_region.h"

namespace {

// A copy of the table profile with the placed copy's GUID, moved by the placed
// copy's my_matrix. When the table lacks it, the placed copy itself (already
// in place) stands in and the miss is noted in messages.
TH_Profile TrueOutline(const TH_Profile& placed, const TH_Profiles& table, TMessages* messages) {
  if (const TH_Profile* source = table.Get_with_guid(placed.GUID)) {
    TH_Profile result(*source);
    result.ConvMatrix(placed.my_matrix);
    return result;
  }
  if (messages) messages->Append("profile not found in the table [" + placed.GUID + "], its placed outline is used");
  return placed;
}

}  // namespace

std::string PartLayerName(int index) {
  return ModelCaptions().CAP_PROFILES_TAB + "_" + IntToStr(index + 1) + "_" + IntToStr(index);
}

std::string LayoutDXFText(const TH_Layout& p_layout, bool b_export_profile, const TH_Profiles& p_raw_sheets,
                          const TH_Profiles& p_raw_parts, const TLayoutWriting& writing) {
  const TH_XRect R = p_layout.container_profile.GetBlock();
  TDXFOut dxf(0, 0, 0, 0, R.Left, R.Top, R.Right, R.Bottom, writing.dxf.font_size, 4);
  dxf.bKeepElementLayers = writing.dxf.keep_dxf_layer;
  dxf.Tolerance = writing.tolerance;
  dxf.InsUnits = writing.insunits;
  dxf.LayerColours = {{ModelCaptions().CAP_RAW_PANELS_TAB, 8}, {kLabelLayer, 3}, {kRollCutLayer, 1}};
  dxf.Header();

  // Moves the lower left corner of the sheet's box to the origin.
  TH_XFORM M;
  MatrixInit(M);
  MatrixMove(M, -R.Left, -R.Top);

  // The sheet is drawn only with the true outlines; an offcut drawing holds
  // the offcut alone.
  // the offcut alone. The sheet always lies on the raw panel layer,
  // whatever layers its drawing had.
  if (b_export_profile) {
    TH_Profile sheet = TrueOutline(p_layout.container_profile, p_raw_sheets, writing.messages);
    sheet.ConvMatrix(M);
    dxf.bKeepElementLayers = false;
    WriteProfileDXF(dxf, sheet, ModelCaptions().CAP_RAW_PANELS_TAB);
    dxf.bKeepElementLayers = writing.dxf.keep_dxf_layer;
  }

  // Each part's label (its number when it has none) at the middle of its
  // box, when the text height is above 0: on the part's own layer where
  // every part has one (the drawing stays the sheet's layer and one layer a
  // part), else on a layer of the labels.
  struct Label {
    TH_XRect box;
    std::string text;
    int part = 0;
  };
  std::vector<Label> labels;
  for (int i = 0; i < p_layout.profiles.length(); ++i) {
    const TH_Profile& placed = p_layout.profiles[i];
    if (b_export_profile) {
      TH_Profile part = TrueOutline(placed, p_raw_parts, writing.messages);
      part.ConvMatrix(M);
      WriteProfileDXF(dxf, part, PartLayerName(i));
      const std::string name = Trim(part.Name);
      labels.push_back({part.GetBlock(), name.empty() ? IntToStr(i + 1) : name, i});
    } else {
      WriteProfileDXF(dxf, placed, PartLayerName(i));
    }
  }
  // A layout on a roll: the cut across the roll where its used length ends,
  // with the length written beside it.
  if (b_export_profile && writing.rolls) {
    const auto roll = RollUseOf(p_layout, *writing.rolls, p_raw_sheets, p_raw_parts, writing.tolerance);
    if (roll && roll->used > 0) {
      const TRoll& r = roll->roll;
      const double at = r.start + roll->used;
      dxf.SetLayer(kRollCutLayer);
      double x1 = at, y1 = r.cross, x2 = at, y2 = r.cross + r.width;
      if (!r.along_x) {
        x1 = r.cross;
        y1 = at;
        x2 = r.cross + r.width;
        y2 = at;
      }
      dxf.Line(x1 - R.Left, y1 - R.Top, 0, x2 - R.Left, y2 - R.Top, 0);
      if (writing.dxf.font_size > 0) {
        const double h = writing.dxf.font_size;
        const std::string text = "Used length " + FormatFixedPoint(roll->used, 4);
        if (r.along_x)
          dxf.DText(at - R.Left + h / 2, r.cross - R.Top + h / 2, 0, h, 90, text);
        else
          dxf.DText(r.cross - R.Left + h / 2, at - R.Top + h / 2, 0, h, 0, text);
      }
    }
  }
  if (writing.dxf.font_size > 0) {
    const double h = writing.dxf.font_size;
    if (writing.dxf.keep_dxf_layer) dxf.SetLayer(kLabelLayer);
    for (const Label& label : labels) {
      if (label.box.Left > label.box.Right) continue;
      if (!writing.dxf.keep_dxf_layer) dxf.SetLayer(PartLayerName(label.part));
      // A text starts at its lower left corner; its width is taken as 0.6 of
      // its height a character.
      const double width = 0.6 * h * static_cast<double>(label.text.size());
      const double x = (label.box.Left + label.box.Right) / 2 - width / 2;
      const double y = (label.box.Top + label.box.Bottom) / 2 - h / 2;
      dxf.DText(x, y, 0, h, 0, label.text);
    }
  }

  dxf.Trailer();
  return dxf.Text();
}

void ExportDXF(const TH_Layout& p_layout, bool b_export_profile, const std::string& sfilename,
               const TH_Profiles& p_raw_sheets, const TH_Profiles& p_raw_parts, const TLayoutWriting& writing) {
  SafeWriteFile(sfilename, LayoutDXFText(p_layout, b_export_profile, p_raw_sheets, p_raw_parts, writing));
}

void Retrieve_offcuts(const TH_Layout& p_layout, TH_Profiles& p_profiles, const TH_Profiles& p_raw_sheets,
                      const TH_Profiles& p_raw_parts, const TLayoutWriting& writing) {
  // On a roll the offcut is the rest of the roll behind the cut, in one piece.
  if (writing.rolls) {
    if (const auto roll = RollUseOf(p_layout, *writing.rolls, p_raw_sheets, p_raw_parts, writing.tolerance)) {
      const TH_Profile sheet = TrueOutline(p_layout.container_profile, p_raw_sheets, writing.messages);
      TH_Profile rest = RollOffcut(sheet, roll->roll, roll->used);
      if (rest.lines_set.length() > 0) p_profiles.Add(rest);
      return;
    }
  }
  const TH_Profile sheet = TrueOutline(p_layout.container_profile, p_raw_sheets, writing.messages);
  std::vector<TH_Profile> parts;
  for (const TH_Profile& placed : p_layout.profiles.profiles)
    parts.push_back(TrueOutline(placed, p_raw_parts, writing.messages));
  TRemnantRules rules;
  rules.blade_width = writing.blade_width;
  bool any = false;
  for (const TH_Profile& part : p_raw_parts.profiles) {
    double side = 0;
    double area = 0;
    PartExtent(part, side, area);
    if (side <= 0 || area <= 0) continue;
    rules.least_width = any ? std::min(rules.least_width, side) : side;
    rules.least_area = any ? std::min(rules.least_area, area) : area;
    any = true;
  }
  const TH_XRect box = sheet.GetBlock();
  rules.chord_tolerance =
      std::max(writing.tolerance, 1e-5 * std::max(box.Right - box.Left, box.Bottom - box.Top));
  std::string layer = "0";
  for (const TH_1Poly& poly : sheet.lines_set.polys)
    if (!poly.atoms.empty()) {
      layer = poly.atoms.front().layer;
      break;
    }
  for (const auto& remnant : SheetRemnants(sheet, parts, rules)) {
    // As a drawing is read: every element in one loose contour.
    TH_Profile offcut(sheet);
    offcut.lines_set.RemoveAll();
    TH_1Poly elements;
    for (const TRemnantRing& ring : remnant)
      for (size_t k = 0; k < ring.size(); ++k) {
        const TH_XPOINT& a = ring[k];
        const TH_XPOINT& b = ring[(k + 1) % ring.size()];
        if (a.X == b.X && a.Y == b.Y) continue;
        elements.AddDirectLine(layer, a.X, a.Y, b.X, b.Y);
      }
    offcut.lines_set.AddPoly(elements);
    p_profiles.Add(offcut);
  }
}

void Convert_layout_to_profile(const TH_Layout& p_layout, TH_Profiles& p_profiles, double tol) {
  TH_Profile result(p_layout.container_profile);
  result.lines_set.RemoveAll();

  // Every element of the sheet, then the outline of every placed part.
  std::vector<const TH_ATOM*> A;
  for (const TH_1Poly& poly : p_layout.container_profile.lines_set.polys)
    for (const TH_ATOM& atom : poly.atoms) A.push_back(&atom);
  for (const TH_Profile& part : p_layout.profiles.profiles)
    if (part.lines_set.length() > 0)
      for (const TH_ATOM& atom : part.lines_set[0].atoms) A.push_back(&atom);

  TH_1Poly contour;
  TH_1Poly P;
  std::vector<bool> removed;
  const size_t n = A.size();
  for (size_t i = 0; i < n; ++i) {
    const TH_ATOM& ei = *A[i];
    P.RemoveAll();
    P.AddLine(ei);
    removed.assign(1, false);
    if (ei.line_type == SHAPE_LINE) {
      // A piece covered (partly) by another element is replaced by its
      // uncovered stretches, which Xor_2_lines appends to P; the walk then
      // starts again at the second entry.
      size_t j = 0;
      while (j < static_cast<size_t>(P.length())) {
        bool restart = false;
        if (!removed[j]) {
          const TH_ATOM piece = P.atoms[j];  // P grows while the piece is compared
          for (size_t k = 0; k < n; ++k) {
            if (k == i) continue;
            if (piece.line_type != A[k]->line_type) continue;
            if (TH_Layout::Xor_2_lines(piece, *A[k], P, tol) >= 0) {
              removed.resize(static_cast<size_t>(P.length()), false);
              removed[j] = true;
              restart = true;
              break;
            }
            removed.resize(static_cast<size_t>(P.length()), false);
          }
        }
        j = restart ? 1 : j + 1;
      }
    }
    for (size_t j = 0; j < static_cast<size_t>(P.length()); ++j)
      if (!removed[j]) contour.AddLine(P.atoms[j]);
  }

  result.lines_set.AddPoly(contour);
  p_profiles.Add(result);
}

std::string LayoutDrawingName(const std::string& prefix, int n) { return prefix + "_" + IntToStr(n) + ".dxf"; }

std::vector<std::string> StaleLayoutDrawings(const std::string& prefix, int count) {
  namespace fs = std::filesystem;
  const fs::path path(prefix);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // A prefix that names a folder ("out/") gives drawings "out/_1.dxf", ...
  const std::string head = (prefix.empty() || prefix.back() == '/' ? std::string() : path.filename().string()) + "_";
  std::vector<std::pair<long long, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= head.size() + 4 || name.compare(0, head.size(), head) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".dxf") != 0) continue;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - 4);
    if (digits.size() > 9 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long long n = std::stoll(digits);
    if (n <= count) continue;
    std::error_code type_ec;
    if (fs::is_directory(it->symlink_status(type_ec))) continue;
    found.emplace_back(n, LayoutDrawingName(prefix, static_cast<int>(n)));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

std::string TextLines(const std::vector<std::string>& lines) {
  std::string text;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void WriteTextLines(const std::vector<std::string>& lines, const std::string& sfilename) {
  SafeWriteFile(sfilename, TextLines(lines));
}

std::string OffcutFileName(const std::string& folder, int index, const std::string& container_name) {
#ifdef _WIN32
  const bool has_separator = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  const char separator = '\\';
#else
  const bool has_separator = !folder.empty() && folder.back() == '/';
  const char separator = '/';
#endif
  std::string name = folder;
  if (!has_separator) name += separator;
  return name + OffcutBaseName(index, container_name);
}

std::string OffcutBaseName(int index, const std::string& container_name) {
  // 196 bytes and ".dxf" keep the name, and its temporary twin while it is
  // written, below the 255-byte limit of the common file systems.
  std::string base = PortableFileName("Offcuts_" + IntToStr(index) + "_" + container_name, 196);
  std::string ending = base.size() >= 4 ? base.substr(base.size() - 4) : std::string();
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ending != ".dxf") base += ".dxf";
  return base;
}
