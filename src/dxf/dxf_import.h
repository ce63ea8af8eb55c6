// A drawing read as the parts it holds: its closed outlines, each with its
// holes, with the open geometry that touches none of them (title blocks,
// symbols, dimension lines) set aside; the layers it has; the units it
// declares and the scale it was read at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "dxf/dxf_settings.h"
#include "geometry/poly.h"

// One layer of a drawing and how many entities lie on it.
struct TDxfLayer {
  std::string name;
  int entities = 0;
  bool hidden = false;  // frozen or off in the drawing
};

// Every element a drawing holds, in file order, before any layer is left out.
struct TDxfDrawing {
  TH_1Poly elements;
  // Per element: 1 + the index in block_names of the block reference that
  // placed it, 0 for an element of the drawing itself.
  std::vector<std::uint32_t> block_of;
  std::vector<std::string> block_names;
  std::vector<TDxfLayer> layers;  // sorted by name
  // Layers the drawing's layer table has frozen or turned off (still read,
  // but offered unticked where the user chooses the layers).
  std::vector<std::string> hidden_layers;
  int insunits = -1;              // $INSUNITS, -1 when not declared
  // What DxfDeclaredUnits would say of the same bytes, when that can be told.
  std::optional<int> declared_units;
};

// Reads the drawing. False with the reason (naming the file and line) in
// messages; throws EInOutError when the file cannot be opened or read.
bool ReadDxfDrawing(const std::string& filename, const TDxfReadSettings& settings, TDxfDrawing& drawing,
                    TMessages* messages);

// Whether the layer is one the settings' DXF_IGNORE_LAYERS patterns or the
// row's own list of unticked layers leave out (names compared without
// regard to letter case; '*' in a pattern stands for any text).
bool LayerLeftOut(const std::string& layer, const TDxfReadSettings& settings,
                  const std::vector<std::string>& skip_layers);
bool LayerPatternMatches(const std::string& pattern, const std::string& layer);

// Millimetres per drawing unit of an $INSUNITS code; 0 for unitless, for
// codes without a length, and for codes not known.
double MillimetresPerUnit(int insunits);
// The factor a drawing declaring `insunits` is read at under settings.units
// (1 when read as drawn or when the drawing declares no length unit).
double UnitScale(int insunits, int target_units);

// The elements of the drawing on the layers read, scaled to settings.units,
// into kept (block_of, when given, receives their block indexes). False,
// with a message naming the file, when no element is left.
bool KeepLayersAndScale(const TDxfDrawing& drawing, const TDxfReadSettings& settings,
                        const std::vector<std::string>& skip_layers, TH_1Poly& kept, TMessages* messages,
                        const std::string& filename, std::vector<std::uint32_t>* block_of = nullptr,
                        double* scale = nullptr);

// The outlines of a drawing sorted into parts.
struct TDrawingParts {
  // Each part as ReadDXFFile leaves lines_set: one loose contour holding the
  // elements of its outline and holes, in file order.
  std::vector<TH_1Polys> parts;
  // "" or the note on what was set aside: "left out 46 open elements that
  // touch no closed outline (layers ASHADE, TITLE; blocks LIGHT)".
  std::string left_out;
  // "" or why the drawing cannot be used (it then has no parts).
  std::string problem;
  int bridged_gaps = 0;  // gaps closed by the join distance
};

// Sorts elements into parts. Closed outlines are the parts, each with the
// contours within it as holes; a contour within a hole is a part again.
// Open geometry that touches or crosses no closed contour, and surrounds
// none, is set aside; open geometry that does refuses the drawing, naming
// where it stays open. Ends closer than join_gap (and farther apart than
// the chaining tolerance) are joined by a short line. block_of as in
// TDxfDrawing (may be empty).
TDrawingParts SplitDrawingIntoParts(const TH_1Poly& elements, const std::vector<std::uint32_t>& block_of,
                                    const std::vector<std::string>& block_names, double join_gap);

// A drawing read and sorted into parts as the tabs and the CSV lists add it.
struct TDxfImport {
  std::vector<TH_1Polys> parts;
  std::string left_out;  // as in TDrawingParts
  // "" or why the drawing cannot be cut, naming the file ("DXF file
  // \"a.dxf\": does not close: ..."); parts then holds the drawing whole.
  std::string problem;
  // "" or, when that problem is a part that encloses nothing, the same text:
  // such a drawing is refused wherever it is added.
  std::string no_area;
  std::vector<TDxfLayer> layers;
  int insunits = -1;
  double scale = 1;  // the factor the elements were read at
  std::optional<int> declared_units;
};

// Reads the drawing with the layers the settings and skip_layers leave out,
// scales it to settings.units and sorts it into parts. False when the
// drawing cannot be read, with the reason in messages (a drawing that reads
// but cannot be cut is true, with result.problem); throws EInOutError when
// the file cannot be opened or read.
bool ImportDxfParts(const std::string& filename, const TDxfReadSettings& settings,
                    const std::vector<std::string>& skip_layers, TDxfImport& result, TMessages* messages);
