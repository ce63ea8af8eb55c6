// Layout drawings and offcuts: one DXF file per layout, and the remaining
// material of a layout (the sheet and part outlines with shared edges
// cancelled) as a profile that can be drawn and added back as a raw panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "dxf/dxf_settings.h"
#include "engine/layout.h"
#include "engine/project.h"

// What writing a layout's drawing or offcut takes besides the layout: the
// DXF writer's settings, the tolerance of the run that made the layout, and
// where a part missing from its table is noted (nowhere when nullptr).
struct TLayoutWriting {
  TDxfWriteSettings dxf;
  double tolerance = DEFAULT_TOLERANCE;
  TMessages* messages = nullptr;
  // The $INSUNITS code the drawings declare (the unit the job's drawings
  // were read in), -1 when it is not known.
  int insunits = -1;
  // Rolling mode: the run's options. A layout on a roll is drawn with its cut
  // across the roll, and its offcut is the rest of the roll behind the cut.
  std::optional<TH_Options> rolls;
  // The blade width of the run: an offcut is the sheet less the parts grown by it.
  double blade_width = 0;
};

// The layer of the part labels in layout drawings.
inline constexpr const char* kLabelLayer = "Labels";
// The cut across a roll and its used length.
inline constexpr const char* kRollCutLayer = "Roll cut";

// Writes the layout as one DXF drawing to sfilename (replaced whole, never
// left cut: SafeWriteFile; CR LF lines).
// The header limits are the container's bounding box R; the drawing is moved
// by (-R.Left, -R.Top). With b_export_profile the sheet (layer "Raw Panels")
// and every part (layer Profiles_<i+1>_<i>) are the true outlines taken from
// p_raw_sheets / p_raw_parts by GUID and moved by the placed copy's my_matrix;
// without it only the placed parts are written, as they are, unmoved.
// A GUID missing from its table falls back to the placed copy (moved like the
// table outline would be) and notes a message in writing.messages.
// Throws EInOutError (naming the file) when the file cannot be written.
void ExportDXF(const TH_Layout& p_layout, bool b_export_profile, const std::string& sfilename,
               const TH_Profiles& p_raw_sheets, const TH_Profiles& p_raw_parts, const TLayoutWriting& writing = {});
// The drawing ExportDXF writes, as text.
std::string LayoutDXFText(const TH_Layout& p_layout, bool b_export_profile, const TH_Profiles& p_raw_sheets,
                          const TH_Profiles& p_raw_parts, const TLayoutWriting& writing = {});

// Appends to p_profiles one profile per usable remnant of the layout's sheet,
// in the layout's own coordinates: the true sheet outline less the true part
// outlines (from the tables by GUID, moved by each placed copy's my_matrix;
// the placed copy when a GUID is missing) grown by writing.blade_width, with
// slivers narrower than the job's smallest part (the narrower side of its
// drawing's box) and pieces of less area dropped (SheetRemnants). Each is a
// copy of the sheet's table profile whose one loose contour holds the lines of
// the remnant's outline and its real holes (arcs as chords within the tolerance), so its
// drawing reads back as one raw panel. On a roll: the rest of the roll.
void Retrieve_offcuts(const TH_Layout& p_layout, TH_Profiles& p_profiles, const TH_Profiles& p_raw_sheets,
                      const TH_Profiles& p_raw_parts, const TLayoutWriting& writing = {});

// Appends to p_profiles a copy of the container (table fields, GUID, Name)
// whose only contour holds the container's elements and the outlines of the
// placed parts, with the stretches where straight lines lie on each other
// removed from both. Arcs pass through unchanged.
// Lines lie on each other within tol.
void Convert_layout_to_profile(const TH_Layout& p_layout, TH_Profiles& p_profiles, double tol = DEFAULT_TOLERANCE);

// The drawing of layout n (1-based) of an export with the name prefix P:
// P + "_" + n + ".dxf".
std::string LayoutDrawingName(const std::string& prefix, int n);

// The drawings an earlier export with the same prefix left beyond the
// `count` layouts of a new one: the files P_<n>.dxf in P's folder with n a
// decimal number above count (without leading zeros), in the order of n.
// An export replaces the earlier one whole, so these are removed with it.
std::vector<std::string> StaleLayoutDrawings(const std::string& prefix, int count);

// The layer of placed part i (0-based) in a layout drawing: "Profiles_<i+1>_<i>".
std::string PartLayerName(int index);

// The lines as 8-bit text with CR LF after every line.
std::string TextLines(const std::vector<std::string>& lines);

// Writes TextLines(lines), replacing the file whole (an empty list gives an
// empty file; a failure leaves the old file as it was). Throws EInOutError
// naming the file.
void WriteTextLines(const std::vector<std::string>& lines, const std::string& sfilename);

// The offcut drawing of layout index i (0-based) on the container named
// container_name: folder + separator + OffcutBaseName(i, container_name).
// The separator is the platform's ('/' here, '\' on Windows); none is added
// when the folder already ends with one.
std::string OffcutFileName(const std::string& folder, int index, const std::string& container_name);

// "Offcuts_" + i + "_" + the container's name, made a portable file name
// (PortableFileName: no '/', ':' and the like, bounded length), ending in
// ".dxf" (added unless the name ends so already, as for a panel labelled
// with its drawing's file name).
std::string OffcutBaseName(int index, const std::string& container_name);
