#include "app/shell/job_codec.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// ---------------------------------------------------------------- encoding

TJson Num(double value) { return TJson::Number(value); }

TJson Point(const TH_XPOINT& p) {
  TJson a = TJson::Array();
  a.Add(Num(p.X));
  a.Add(Num(p.Y));
  return a;
}

// The nine values go out row by row, and MatrixOf puts value i back at row i / 3, column i % 3:
// value 5 belongs to row 1, column 2.
TJson Matrix(const TH_XFORM& m) {
  TJson a = TJson::Array();
  for (const auto& row : m.M)
    for (double v : row) a.Add(Num(v));
  return a;
}

// An element as one list: type, start, end, centre, radius, clockwise,
// distance, layer.
TJson Element(const TH_ATOM& atom) {
  // The positions are the format: ElementOf takes exactly 11 values and reads them by index. A
  // field added here makes lists of the old length unreadable unless the decoder allows for both.
  TJson a = TJson::Array();
  a.Add(Num(static_cast<int>(atom.line_type)));
  // The three points are laid out flat, so their X values are at positions 1, 3 and 5, each
  // followed by its Y.
  for (const TH_XPOINT* p : {&atom.pt1, &atom.pt2, &atom.pt_ori1}) {
    a.Add(Num(p->X));
    a.Add(Num(p->Y));
  }
  a.Add(Num(atom.radius1));
  a.Add(TJson::Bool(atom.clockwise));
  a.Add(Num(atom.distance));
  a.Add(TJson::String(atom.layer));
  return a;
}

TJson Contour(const TH_1Poly& poly) {
  TJson c = TJson::Object();
  // The area and the fill point are stored as they are; ContourOf takes them back without working
  // them out from the elements.
  c.Set("area", Num(poly.area));
  c.Set("fill_point", Point(poly.FillPoint));
  TJson elements = TJson::Array();
  for (const TH_ATOM& atom : poly.atoms) elements.Add(Element(atom));
  c.Set("elements", std::move(elements));
  return c;
}

// The fields a table row and a report row share: a profile and a TResultRow
// name them alike.
template <class Row>
void SetRowFields(TJson& o, const Row& p) {
  // ReadRowFields is the counterpart and must name the same keys. Several keys differ from the
  // member names, such as "label" for Name and "quantity" for Num, so renaming a member must not
  // change its key.
  o.Set("guid", TJson::String(p.GUID));
  o.Set("label", TJson::String(p.Name));
  o.Set("material", TJson::String(p.Material_type));
  o.Set("quantity", Num(p.Num));
  o.Set("priority", Num(p.prority));
  o.Set("cost", Num(p.cost));
  o.Set("area", Num(p.Area));
  o.Set("mirror", TJson::Bool(p.bCanMirror));
  o.Set("comment", TJson::String(p.comment));
  o.Set("source_file", TJson::String(p.SourceFile));
}

TJson Profile(const TH_Profile& p) {
  TJson o = TJson::Object();
  SetRowFields(o, p);
  o.Set("sheet", TJson::Bool(p.b_sheet));
  o.Set("band_width", Num(p.band_width));
  o.Set("grinding_width", Num(p.grinding_width));
  o.Set("matrix", Matrix(p.my_matrix));
  o.Set("hold_origin", Point(p.hold_origin));
  o.Set("hold_radius", Num(p.hold_radius));
  // Written only for a part with a rule of its own; without it the job's rule holds.
  if (p.rotation_rule != TRotationRule::job_default) o.Set("rotation", TJson::String(RotationRuleText(p.rotation_rule)));
  // Written only for a row read with layers unticked.
  if (!p.dxf_skip_layers.empty()) {
    TJson layers = TJson::Array();
    for (const std::string& name : p.dxf_skip_layers) layers.Add(TJson::String(name));
    o.Set("skip_layers", std::move(layers));
  }
  TJson outline = TJson::Array();
  for (const TH_1Poly& poly : p.lines_set.polys) outline.Add(Contour(poly));
  o.Set("outline", std::move(outline));
  o.Set("block", Contour(p.block_profile));
  return o;
}

// Where a placed copy lies, for a reader of the file: the move, the turn
// in degrees and whether it is mirrored, all read off its matrix.
TJson Placement(const TH_Profile& placed) {
  // LayoutOf reads only "profile" from a placement. The part, label, position, angle and mirrored
  // values repeat what the profile holds, so editing them in a file moves nothing; the matrix
  // decides.
  const auto& m = placed.my_matrix.M;
  TJson o = TJson::Object();
  o.Set("part", TJson::String(placed.GUID));
  o.Set("label", TJson::String(placed.Name));
  TJson position = TJson::Array();
  // The third column of the matrix holds the move in X and Y.
  position.Add(Num(m[0][2]));
  position.Add(Num(m[1][2]));
  o.Set("position", std::move(position));
  // The angle is the direction of the matrix's first column, from -180 to 180 degrees: a column of
  // (0, 1) gives 90.
  o.Set("angle", Num(std::atan2(m[1][0], m[0][0]) * 180 / std::numbers::pi));
  // A negative determinant means that the copy is turned over. The rows (-1, 0) and (0, 1) give
  // -1, hence mirrored, with an angle of 180: a flip of Y followed by a half turn.
  o.Set("mirrored", TJson::Bool(m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0));
  o.Set("profile", Profile(placed));
  return o;
}

TJson Layout(const TH_Layout& layout) {
  TJson o = TJson::Object();
  o.Set("sheets", Num(layout.container_profile.Num));
  o.Set("panel", Profile(layout.container_profile));
  TJson ledger = TJson::Array();
  for (const TH_ID_QTY& entry : layout.numbers.guids_qty) {
    TJson e = TJson::Array();
    e.Add(TJson::String(entry.GUID));
    e.Add(Num(entry.quanity));
    ledger.Add(std::move(e));
  }
  o.Set("ledger", std::move(ledger));
  TJson placements = TJson::Array();
  for (const TH_Profile& placed : layout.profiles.profiles) placements.Add(Placement(placed));
  o.Set("placements", std::move(placements));
  o.Set("area", Num(layout.area));
  o.Set("utilisation", Num(layout.Util));
  return o;
}

TJson Options(const TH_Options& options) {
  TJson o = TJson::Object();
  o.Set("speed", Num(options.speed));
  o.Set("cost_optimize", TJson::Bool(options.cost_optimize));
  o.Set("order_optimize", TJson::Bool(options.order_optimize));
  o.Set("rolling_sheet", TJson::Bool(options.rolling_sheet));
  o.Set("blade_width", Num(options.blade_width));
  o.Set("nest_in_closed", TJson::Bool(options.be_nest_in_closed));
  o.Set("stock_is_limit", TJson::Bool(options.stock_is_limit));
  // The cutting rules the result's layouts are checked against; written
  // only where they differ from a job without them.
  if (options.rotation != TRotationRule::free) o.Set("rotation", TJson::String(RotationRuleText(options.rotation)));
  if (options.edge_margin != 0) o.Set("edge_margin", Num(options.edge_margin));
  return o;
}

TJson Rows(const std::vector<TResultRow>& rows) {
  TJson a = TJson::Array();
  for (const TResultRow& r : rows) {
    TJson o = TJson::Object();
    SetRowFields(o, r);
    a.Add(std::move(o));
  }
  return a;
}

TJson Areas(const std::map<std::string, double>& areas) {
  TJson a = TJson::Array();
  // The map is walked in ascending order of GUID, so equal maps give equal lists.
  for (const auto& [guid, area] : areas) {
    TJson e = TJson::Array();
    e.Add(TJson::String(guid));
    e.Add(Num(area));
    a.Add(std::move(e));
  }
  return a;
}

// ---------------------------------------------------------------- decoding

[[noreturn]] void Fault(const std::string& where, const std::string& what) { throw TJobFault(where + ": " + what); }

// At and Dot build the paths for messages: "layouts", then "layouts[2]", then "layouts[2].panel".
// At the top level the path is empty and Dot adds no leading dot.
std::string At(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }
std::string Dot(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

double NumberOf(const TJson& value, const std::string& where) {
  if (value.kind() == TJson::Kind::Number) return value.AsNumber();
  // Numbers that are not finite come as texts, since JSON has no number form for them. Just the
  // three spellings are taken; a text such as "12" is refused, though it looks like a number.
  if (value.kind() == TJson::Kind::String && !std::isfinite(value.AsNumber()) &&
      (value.AsString() == "NaN" || value.AsString() == "Infinity" || value.AsString() == "-Infinity"))
    return value.AsNumber();
  Fault(where, "a number expected");
}

// A size of 0 accepts a list of any length, even an empty one. The result is a reference, so the
// tree must stay alive and unchanged while it is used.
const std::vector<TJson>& ListOf(const TJson& value, const std::string& where, size_t size = 0) {
  if (value.kind() != TJson::Kind::Array) Fault(where, "a list expected");
  if (size > 0 && value.Items().size() != size) Fault(where, "a list of " + std::to_string(size) + " values expected");
  return value.Items();
}

// A missing key is reported under the object's path, a value of the wrong kind under the path with
// the key added. The three helpers below do the same.
double NumberAt(const TJson& o, const char* key, const std::string& where) {
  return NumberOf(Member(o, key, where), Dot(where, key));
}
int IntAt(const TJson& o, const char* key, const std::string& where) { return IntOf(Member(o, key, where), Dot(where, key)); }
bool BoolAt(const TJson& o, const char* key, const std::string& where) {
  return BoolOf(Member(o, key, where), Dot(where, key));
}
std::string StringAt(const TJson& o, const char* key, const std::string& where) {
  return StringOf(Member(o, key, where), Dot(where, key));
}

TH_XPOINT PointOf(const TJson& value, const std::string& where) {
  // Exactly two values are taken; a bad one is reported under the point's path without an index.
  const std::vector<TJson>& a = ListOf(value, where, 2);
  return TH_XPOINT{NumberOf(a[0], where), NumberOf(a[1], where)};
}

TH_XFORM MatrixOf(const TJson& value, const std::string& where) {
  const std::vector<TJson>& a = ListOf(value, where, 9);
  TH_XFORM m;
  for (size_t i = 0; i < 9; ++i) m.M[i / 3][i % 3] = NumberOf(a[i], At(where, i));
  return m;
}

TH_ATOM ElementOf(const TJson& value, const std::string& where) {
  const std::vector<TJson>& a = ListOf(value, where, 11);
  TH_ATOM atom;
  const int type = IntOf(a[0], At(where, 0));
  // The range is tested before the cast, so no value without an enumerator gets into line_type.
  if (type < SHAPE_NONE || type > SHAPE_ARC) Fault(At(where, 0), "an element type from 0 to 4 expected");
  atom.line_type = static_cast<ENUM_SHAPES>(type);
  atom.pt1 = {NumberOf(a[1], At(where, 1)), NumberOf(a[2], At(where, 2))};
  atom.pt2 = {NumberOf(a[3], At(where, 3)), NumberOf(a[4], At(where, 4))};
  atom.pt_ori1 = {NumberOf(a[5], At(where, 5)), NumberOf(a[6], At(where, 6))};
  atom.radius1 = NumberOf(a[7], At(where, 7));
  atom.clockwise = BoolOf(a[8], At(where, 8));
  atom.distance = NumberOf(a[9], At(where, 9));
  atom.layer = StringOf(a[10], At(where, 10));
  return atom;
}

TH_1Poly ContourOf(const TJson& value, const std::string& where) {
  TH_1Poly poly;
  poly.area = NumberAt(value, "area", where);
  poly.FillPoint = PointOf(Member(value, "fill_point", where), Dot(where, "fill_point"));
  const std::string list = Dot(where, "elements");
  const std::vector<TJson>& elements = ListOf(Member(value, "elements", where), list);
  poly.atoms.reserve(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) poly.atoms.push_back(ElementOf(elements[i], At(list, i)));
  return poly;
}

template <class Row>
void ReadRowFields(const TJson& o, const std::string& where, Row& p) {
  p.GUID = StringAt(o, "guid", where);
  p.Name = StringAt(o, "label", where);
  p.Material_type = StringAt(o, "material", where);
  p.Num = IntAt(o, "quantity", where);
  // The rules of the tables and lists: a quantity is a count of 0 or more.
  if (p.Num < 0) Fault(Dot(where, "quantity"), "a quantity of 0 or more expected");
  p.prority = IntAt(o, "priority", where);
  p.cost = NumberAt(o, "cost", where);
  p.Area = NumberAt(o, "area", where);
  p.bCanMirror = BoolAt(o, "mirror", where);
  p.comment = StringAt(o, "comment", where);
  p.SourceFile = StringAt(o, "source_file", where);
}

TH_Profile ProfileOf(const TJson& o, const std::string& where) {
  if (o.kind() != TJson::Kind::Object) Fault(where, "a profile expected");
  TH_Profile p;
  ReadRowFields(o, where, p);
  p.b_sheet = BoolAt(o, "sheet", where);
  p.band_width = NumberAt(o, "band_width", where);
  p.grinding_width = NumberAt(o, "grinding_width", where);
  p.my_matrix = MatrixOf(Member(o, "matrix", where), Dot(where, "matrix"));
  p.hold_origin = PointOf(Member(o, "hold_origin", where), Dot(where, "hold_origin"));
  p.hold_radius = NumberAt(o, "hold_radius", where);
  // The search's and the view's working marks, which older files hold:
  // read when present, else fresh.
  if (o.Find("no_found_range") != nullptr) p.no_found_range = IntAt(o, "no_found_range", where);
  if (o.Find("overlap") != nullptr) p.be_overlap = IntAt(o, "overlap", where);
  if (const TJson* rule = o.Find("rotation")) {
    const std::string text = StringOf(*rule, Dot(where, "rotation"));
    const std::optional<TRotationRule> parsed = ParseRotationRule(text);
    if (!parsed) Fault(Dot(where, "rotation"), "one of free, 90, 180, none expected");
    p.rotation_rule = *parsed;
  }
  if (const TJson* layers = o.Find("skip_layers")) {
    const std::string at = Dot(where, "skip_layers");
    const std::vector<TJson>& names = ListOf(*layers, at);
    for (size_t i = 0; i < names.size(); ++i) p.dxf_skip_layers.push_back(StringOf(names[i], At(at, i)));
  }
  const std::string list = Dot(where, "outline");
  const std::vector<TJson>& outline = ListOf(Member(o, "outline", where), list);
  for (size_t i = 0; i < outline.size(); ++i) p.lines_set.polys.push_back(ContourOf(outline[i], At(list, i)));
  p.block_profile = ContourOf(Member(o, "block", where), Dot(where, "block"));
  return p;
}

TH_numbers LedgerOf(const TJson& value, const std::string& where) {
  TH_numbers ledger;
  const std::vector<TJson>& entries = ListOf(value, where);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<TJson>& e = ListOf(entries[i], At(where, i), 2);
    TH_ID_QTY item;
    item.GUID = StringOf(e[0], At(where, i));
    item.quanity = IntOf(e[1], At(where, i));
    if (item.quanity < 1) Fault(At(where, i), "a count of 1 or more expected");
    // The ledger is kept in ascending order of GUID, each GUID once.
    if (!ledger.guids_qty.empty() && !(ledger.guids_qty.back().GUID < item.GUID))
      Fault(At(where, i), "the ledger's GUIDs are not in ascending order");
    ledger.guids_qty.push_back(std::move(item));
  }
  return ledger;
}

TH_Layout LayoutOf(const TJson& o, const std::string& where) {
  if (o.kind() != TJson::Kind::Object) Fault(where, "a layout expected");
  TH_Layout layout;
  layout.container_profile = ProfileOf(Member(o, "panel", where), Dot(where, "panel"));
  layout.container_profile.Num = IntAt(o, "sheets", where);
  if (layout.container_profile.Num < 1) Fault(Dot(where, "sheets"), "a number of sheets of 1 or more expected");
  layout.numbers = LedgerOf(Member(o, "ledger", where), Dot(where, "ledger"));
  const std::string list = Dot(where, "placements");
  const std::vector<TJson>& placements = ListOf(Member(o, "placements", where), list);
  for (size_t i = 0; i < placements.size(); ++i) {
    const std::string at = At(list, i);
    if (placements[i].kind() != TJson::Kind::Object) Fault(at, "a placement expected");
    layout.profiles.profiles.push_back(ProfileOf(Member(placements[i], "profile", at), Dot(at, "profile")));
  }
  layout.area = NumberAt(o, "area", where);
  layout.Util = NumberAt(o, "utilisation", where);
  // The search's working figures, which older files hold: read when present.
  if (o.Find("seed_id") != nullptr) layout.seed_ID = IntAt(o, "seed_id", where);
  if (o.Find("nest_power") != nullptr) layout.nest_power = NumberAt(o, "nest_power", where);
  if (o.Find("max_closed_area") != nullptr) layout.in_MaxClosedArea = NumberAt(o, "max_closed_area", where);
  if (o.Find("max_empty_area") != nullptr) layout.in_MaxEmptyArea = NumberAt(o, "max_empty_area", where);
  return layout;
}

TH_Options OptionsOf(const TJson& o, const std::string& where) {
  TH_Options options;
  options.speed = IntAt(o, "speed", where);
  options.cost_optimize = BoolAt(o, "cost_optimize", where);
  options.order_optimize = BoolAt(o, "order_optimize", where);
  options.rolling_sheet = BoolAt(o, "rolling_sheet", where);
  options.blade_width = NumberAt(o, "blade_width", where);
  options.be_nest_in_closed = BoolAt(o, "nest_in_closed", where);
  options.stock_is_limit = BoolAt(o, "stock_is_limit", where);
  if (const TJson* rule = o.Find("rotation")) {
    const std::optional<TRotationRule> parsed = ParseRotationRule(StringOf(*rule, Dot(where, "rotation")));
    if (!parsed || *parsed == TRotationRule::job_default) Fault(Dot(where, "rotation"), "one of free, 90, 180, none expected");
    options.rotation = *parsed;
  }
  if (o.Find("edge_margin") != nullptr) {
    options.edge_margin = NumberAt(o, "edge_margin", where);
    if (!std::isfinite(options.edge_margin) || options.edge_margin < 0)
      Fault(Dot(where, "edge_margin"), "a number of 0 or more expected");
  }
  return options;
}

std::vector<TResultRow> RowsOf(const TJson& value, const std::string& where) {
  std::vector<TResultRow> rows;
  const std::vector<TJson>& items = ListOf(value, where);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string at = At(where, i);
    const TJson& o = items[i];
    // Tested here so that the message speaks of a row and gives its index.
    if (o.kind() != TJson::Kind::Object) Fault(at, "a row expected");
    TResultRow r;
    ReadRowFields(o, at, r);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::map<std::string, double> AreasOf(const TJson& value, const std::string& where) {
  std::map<std::string, double> areas;
  const std::vector<TJson>& items = ListOf(value, where);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<TJson>& e = ListOf(items[i], At(where, i), 2);
    // A GUID that occurs twice is not refused, unlike in the ledger: the later area replaces the
    // earlier one.
    areas[StringOf(e[0], At(where, i))] = NumberOf(e[1], At(where, i));
  }
  return areas;
}

}  // namespace

// The kind is tested before the key is looked up, so a list or a number in the object's place is
// reported under its own path. The result refers into the object and is valid only as long as that
// is.
const TJson& Member(const TJson& object, const char* key, const std::string& where) {
  if (object.kind() != TJson::Kind::Object) Fault(where, "an object expected");
  const TJson* value = object.Find(key);
  if (value == nullptr) Fault(where, std::string("\"") + key + "\" is missing");
  return *value;
}

int IntOf(const TJson& value, const std::string& where) {
  if (value.kind() != TJson::Kind::Number) Fault(where, "a whole number expected");
  const double v = value.AsNumber();
  // The range must be tested before the cast, because converting a double that does not fit an int
  // is undefined. 3.0 passes and 3.5 fails the floor test; an infinite value equals its floor but
  // fails the range test.
  if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    Fault(where, "a whole number expected");
  return static_cast<int>(v);
}

bool BoolOf(const TJson& value, const std::string& where) {
  // Nothing is converted: 0 and 1 are refused as truth values.
  if (value.kind() != TJson::Kind::Bool) Fault(where, "true or false expected");
  return value.AsBool();
}

const std::string& StringOf(const TJson& value, const std::string& where) {
  if (value.kind() != TJson::Kind::String) Fault(where, "a text expected");
  return value.AsString();
}

TJson EncodeProfiles(const TH_Profiles& profiles) {
  TJson a = TJson::Array();
  for (const TH_Profile& p : profiles.profiles) a.Add(Profile(p));
  return a;
}

TJson EncodeResult(const TRunResult& result) {
  // Counts such as sheets_used and parts_placed, and the shortfall, are not written; DecodeResult
  // calls RefreshFigures once the rest is read.
  TJson o = TJson::Object();
  o.Set("message", TJson::String(result.messages));
  o.Set("options", Options(result.options));
  o.Set("tolerance", Num(result.tolerance));
  o.Set("raw_panels", EncodeProfiles(result.raw_sheets));
  o.Set("profiles", EncodeProfiles(result.raw_parts));
  o.Set("panel_rows", Rows(result.sheets));
  o.Set("profile_rows", Rows(result.parts));
  TJson areas = TJson::Object();
  areas.Set("panels", Areas(result.sheet_net_area));
  areas.Set("profiles", Areas(result.part_net_area));
  o.Set("net_areas", std::move(areas));
  TJson layouts = TJson::Array();
  // Empty slots are left out, so positions can shift: of three slots with the second empty, the
  // third comes back as layout 1.
  for (const auto& slot : result.layouts.schemes)
    if (slot) layouts.Add(Layout(*slot));
  o.Set("layouts", std::move(layouts));
  return o;
}

// The order of the table is kept. An empty list gives an empty table; the first bad profile ends
// the whole decoding.
TH_Profiles DecodeProfiles(const TJson& value, const std::string& where) {
  TH_Profiles profiles;
  const std::vector<TJson>& items = ListOf(value, where);
  profiles.profiles.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) profiles.profiles.push_back(ProfileOf(items[i], At(where, i)));
  return profiles;
}

TRunResult DecodeResult(const TJson& o, const std::string& where) {
  TRunResult result;
  result.messages = StringAt(o, "message", where);
  result.options = OptionsOf(Member(o, "options", where), Dot(where, "options"));
  // Older version 1 files lack the tolerance: the default then.
  if (o.Find("tolerance") != nullptr) result.tolerance = NumberAt(o, "tolerance", where);
  result.raw_sheets = DecodeProfiles(Member(o, "raw_panels", where), Dot(where, "raw_panels"));
  result.raw_parts = DecodeProfiles(Member(o, "profiles", where), Dot(where, "profiles"));
  result.sheets = RowsOf(Member(o, "panel_rows", where), Dot(where, "panel_rows"));
  result.parts = RowsOf(Member(o, "profile_rows", where), Dot(where, "profile_rows"));
  // The net areas are checked, then measured again from the tables: files
  // written before the figures measured the drawn outlines hold others.
  const std::string at = Dot(where, "net_areas");
  const TJson& areas = Member(o, "net_areas", where);
  (void)AreasOf(Member(areas, "panels", at), Dot(at, "panels"));
  (void)AreasOf(Member(areas, "profiles", at), Dot(at, "profiles"));
  const std::string list = Dot(where, "layouts");
  const std::vector<TJson>& layouts = ListOf(Member(o, "layouts", where), list);
  for (size_t i = 0; i < layouts.size(); ++i)
    result.layouts.schemes.push_back(std::make_unique<TH_Layout>(LayoutOf(layouts[i], At(list, i))));
  RefreshFigures(result);
  return result;
}
