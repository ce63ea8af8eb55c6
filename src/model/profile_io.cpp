#include "model/profile_io.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/captions.h"
#include "base/inifile.h"
#include "base/numtext.h"
#include "model/layer_list.h"

namespace {

// Element kinds as stored: 1 line, 0 arc, -1 anything else.
int StoredType(ENUM_SHAPES kind) {
  if (kind == SHAPE_LINE) return 1;
  if (kind == SHAPE_ARC) return 0;
  return -1;
}

// The keys of element k ("MyLine_<k><suffix>"), built in one buffer: Of
// gives the key with that suffix, valid until the next call.
class ElementKeys {
 public:
  explicit ElementKeys(int k) : key_("MyLine_" + IntToStr(k)), stem_(key_.size()) {}
  const std::string& Of(const char* suffix) {
    key_.resize(stem_);
    key_ += suffix;
    return key_;
  }

 private:
  std::string key_;
  std::size_t stem_;
};

// Sections are numbered from 1; files hold at most this many entries.
constexpr int MAX_SECTIONS = 9999;

// An optional sign followed by decimal digits only.
bool IsDecimalIntegerText(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why the section's quantity cannot be taken ("" when it can): a count below
// 0, or a whole number too large to hold. Other texts that do not convert
// keep the key's default, as a missing key does.
std::string QuantityProblem(const TIniFile& ini, const std::string& section) {
  const std::string text = ini.ReadString(section, "QUANTITY", "");
  int value = 0;
  const bool converts = TryStrToDecimalInt(text, value);
  std::string why;
  if (converts && value < 0) why = "is below 0";
  else if (!converts && IsDecimalIntegerText(text)) why = "is too large";
  if (why.empty()) return why;
  return "Table \"" + ini.FileName() + "\" line " + IntToStr(ini.LineOf(section, "QUANTITY")) + " (" + section +
         "): the quantity " + text + " " + why;
}

// Whether the text is a whole number in a form other than decimal ("0x10",
// "$10"), which a table never holds.
bool IsOtherBaseInteger(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  return (t.size() > 1 && t.front() == '$') || (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'));
}

// Why the section's whole-number keys cannot be taken: a number written in
// another base than decimal. (Other texts that do not convert take the
// key's default.)
std::string IntegerKeysProblem(const TIniFile& ini, const std::string& section) {
  for (const char* key : {"QUANTITY", "PRIORITY", "MIRROR", "Line_num"}) {
    const std::string text = ini.ReadString(section, key, "");
    if (!IsOtherBaseInteger(text)) continue;
    return "Table \"" + ini.FileName() + "\" line " + IntToStr(ini.LineOf(section, key)) + " (" + section + "): " +
           key + "=" + text + " is not a decimal whole number";
  }
  return "";
}

std::string Damaged(const TIniFile& ini, const std::string& where, const std::string& why) {
  return "Table \"" + ini.FileName() + "\" is damaged" + (where.empty() ? "" : " at " + where) + ": " + why;
}

// Why a table file read as `entries` entries is damaged ("" when it is
// not): it holds NUL bytes and no entry (a binary file), lines that are neither section
// headers nor key=value lines, an entry cut before its end (every entry
// ends with "Line_num", after its elements' keys), or sections but no
// PROFILE1.
std::string TableDamage(const TIniFile& ini, int entries) {
  // A NUL byte alone is no damage (a label may hold one, as its list held
  // it); it names the cause when nothing could be read.
  if (entries == 0 && ini.ReadHasNul())
    return Damaged(ini, "", "it holds NUL bytes, so it is no table text (a binary file?)");
  std::vector<std::string> stray = ini.StrayLinesBeforeSections();
  for (int i = 1; i <= entries && stray.empty(); ++i) stray = ini.StrayLines("PROFILE" + IntToStr(i));
  if (!stray.empty()) return Damaged(ini, stray.front().substr(0, 60), "it is neither a [section] nor a key=value line");
  for (int i = 1; i <= entries; ++i) {
    const std::string section = "PROFILE" + IntToStr(i);
    const std::vector<std::string> keys = ini.ReadSection(section);
    const int last_line = keys.empty() ? 0 : ini.LineOf(section, keys.back());
    const std::string where = "line " + IntToStr(last_line) + " (" + section + ")";
    if (!ini.ValueExists(section, "Line_num"))
      return Damaged(ini, where, "the entry has no Line_num, which ends every entry (the file may be cut)");
  }
  if (entries == 0) {
    const std::vector<std::string> sections = ini.ReadSections();
    if (!sections.empty())
      return Damaged(ini, "line 1", "it holds no entry [PROFILE1] (its first section is [" + sections.front() + "])");
  }
  return "";
}

// Why the section's rotation rule cannot be taken ("" when it can, or when
// the key is absent: tables written before it read as the job's rule).
std::string RotationProblem(const TIniFile& ini, const std::string& section) {
  if (!ini.ValueExists(section, "ROTATION")) return "";
  const std::string text = ini.ReadString(section, "ROTATION", "");
  if (ParseRotationRule(text)) return "";
  return "Table \"" + ini.FileName() + "\" line " + IntToStr(ini.LineOf(section, "ROTATION")) + " (" + section +
         "): the rotation rule \"" + text + "\" is not one of free, 90, 180, none";
}

}  // namespace

bool WriteProfileSection(const TH_Profile& p, TIniFile& ini, const std::string& s_prefix, char separator) {
  ini.WriteString(s_prefix, "RAW_ID", p.GUID);
  ini.WriteString(s_prefix, "LABEL", p.Name);
  ini.WriteString(s_prefix, "MAT_TYPE", p.Material_type);
  ini.WriteInteger(s_prefix, "QUANTITY", p.Num);
  ini.WriteInteger(s_prefix, "PRIORITY", p.prority);
  ini.WriteBool(s_prefix, "MIRROR", p.bCanMirror);
  // Only a rule of the part's own is written, so a table without one reads
  // back (and is written) as before: the job's rule.
  if (p.rotation_rule != TRotationRule::job_default)
    ini.WriteString(s_prefix, "ROTATION", RotationRuleText(p.rotation_rule));
  ini.WriteString(s_prefix, "COMMENT", p.comment);
  ini.WriteString(s_prefix, "SOURCE_FILE", p.SourceFile);
  // The layers of the drawing not read, when the user unticked any.
  if (!p.dxf_skip_layers.empty()) ini.WriteString(s_prefix, "SKIP_LAYERS", JoinLayerList(p.dxf_skip_layers));
  ini.WriteFloat(s_prefix, "BAND_WIDTH", p.band_width, separator);
  ini.WriteFloat(s_prefix, "GRINDING_WIDTH", p.grinding_width, separator);
  // A raw panel's cost: without it every cost would be 0 once a table is reopened.
  ini.WriteFloat(s_prefix, "COST", p.cost, separator);
  int k = 0;
  for (const TH_1Poly& poly : p.lines_set.polys) {
    for (const TH_ATOM& a : poly.atoms) {
      ++k;
      ElementKeys key(k);
      ini.WriteInteger(s_prefix, key.Of("_T"), StoredType(a.line_type));
      ini.WriteInteger(s_prefix, key.Of("_C"), a.clockwise ? 1 : 0);
      ini.WriteFloat(s_prefix, key.Of("_P1X"), a.pt1.X, separator);
      ini.WriteFloat(s_prefix, key.Of("_P1Y"), a.pt1.Y, separator);
      ini.WriteFloat(s_prefix, key.Of("_P2X"), a.pt2.X, separator);
      ini.WriteFloat(s_prefix, key.Of("_P2Y"), a.pt2.Y, separator);
      ini.WriteFloat(s_prefix, key.Of("_POX"), a.pt_ori1.X, separator);
      ini.WriteFloat(s_prefix, key.Of("_POY"), a.pt_ori1.Y, separator);
      ini.WriteString(s_prefix, key.Of("_LAYER"), a.layer);
    }
  }
  ini.WriteInteger(s_prefix, "Line_num", k);
  return true;
}

bool ReadProfileSection(TH_Profile& p, TIniFile& ini, const std::string& s_prefix, char separator) {
  p.GUID = ini.ReadString(s_prefix, "RAW_ID", "");
  p.Name = ini.ReadString(s_prefix, "LABEL", "");
  p.Material_type = ini.ReadString(s_prefix, "MAT_TYPE", "");
  p.Num = ini.ReadInteger(s_prefix, "QUANTITY", 1);
  p.prority = ini.ReadInteger(s_prefix, "PRIORITY", 1);
  p.bCanMirror = ini.ReadBool(s_prefix, "MIRROR", false);
  p.rotation_rule = ParseRotationRule(ini.ReadString(s_prefix, "ROTATION", "")).value_or(TRotationRule::job_default);
  p.comment = ini.ReadString(s_prefix, "COMMENT", "");
  p.SourceFile = ini.ReadString(s_prefix, "SOURCE_FILE", "");
  p.dxf_skip_layers = SplitLayerList(ini.ReadString(s_prefix, "SKIP_LAYERS", ""));
  p.band_width = ini.ReadFloat(s_prefix, "BAND_WIDTH", 0, separator);
  p.grinding_width = ini.ReadFloat(s_prefix, "GRINDING_WIDTH", 0, separator);
  p.cost = ini.ReadFloat(s_prefix, "COST", 0, separator);  // files written before the key read 0
  int n = ini.ReadInteger(s_prefix, "Line_num", 0);
  // A written element has nine keys, so a count beyond the number of keys in
  // the section cannot be genuine; it is cut there instead of building
  // millions of empty elements from a damaged file.
  const int keys = static_cast<int>(std::min<size_t>(ini.SectionKeyCount(s_prefix), 0x7FFFFFFF));
  n = std::min(n, keys);

  p.lines_set.RemoveAll();
  TH_1Poly poly;
  for (int k = 1; k <= n; ++k) {
    TH_ATOM a;
    ElementKeys key(k);
    a.line_type = ini.ReadInteger(s_prefix, key.Of("_T"), 1) == 0 ? SHAPE_ARC : SHAPE_LINE;
    a.clockwise = ini.ReadInteger(s_prefix, key.Of("_C"), 1) == 1;
    a.pt1.X = ini.ReadFloat(s_prefix, key.Of("_P1X"), 0, separator);
    a.pt1.Y = ini.ReadFloat(s_prefix, key.Of("_P1Y"), 0, separator);
    a.pt2.X = ini.ReadFloat(s_prefix, key.Of("_P2X"), 0, separator);
    a.pt2.Y = ini.ReadFloat(s_prefix, key.Of("_P2Y"), 0, separator);
    a.pt_ori1.X = ini.ReadFloat(s_prefix, key.Of("_POX"), 0, separator);
    a.pt_ori1.Y = ini.ReadFloat(s_prefix, key.Of("_POY"), 0, separator);
    a.radius1 = GetDistance(a.pt1, a.pt_ori1);
    a.layer = ini.ReadString(s_prefix, key.Of("_LAYER"), "0");
    poly.AddLine(a);
  }
  p.lines_set.AddPoly(poly);  // also when empty: one contour, as after a DXF import
  if (p.GUID.empty()) p.Gen_GUID(separator);
  return true;
}

bool SaveProfileTable(const TH_Profiles& table, const std::string& sfilename, char separator, TMessages* messages,
                      std::optional<std::string>* written) {
  if (written != nullptr) written->reset();
  if (Trim(sfilename).empty()) {
    if (messages) messages->Append(ModelCaptions().MSG_FILE_NAME_IS_EMPTY);
    return false;
  }
  TIniFile ini(sfilename);
  EraseAllSections(ini);
  for (int i = 0; i < table.length(); ++i) WriteProfileSection(table[i], ini, "PROFILE" + IntToStr(i + 1), separator);
  std::string text;
  if (ini.UpdateFile(&text) && written != nullptr) *written = std::move(text);
  return true;
}

namespace {

// The entries of the table file `ini`, added only when the whole file could be taken.
bool ReadProfileTableFrom(TH_Profiles& table, TIniFile& ini, char separator, TMessages* messages) {
  TH_Profiles read;
  TH_Profile working;
  for (int i = 1; i <= MAX_SECTIONS; ++i) {
    const std::string section = "PROFILE" + IntToStr(i);
    if (!ini.SectionExists(section)) break;
    std::string problem = QuantityProblem(ini, section);
    if (problem.empty()) problem = IntegerKeysProblem(ini, section);
    if (problem.empty()) problem = RotationProblem(ini, section);
    if (!problem.empty()) {
      if (messages) messages->Append(problem);
      return false;
    }
    working.RemoveAll();
    ReadProfileSection(working, ini, section, separator);
    read.Add(working);
  }
  if (const std::string damage = TableDamage(ini, read.length()); !damage.empty()) {
    if (messages) messages->Append(damage);
    return false;
  }
  for (const TH_Profile& entry : read.profiles) table.Add(entry);
  return true;
}

}  // namespace

bool ReadProfileTable(TH_Profiles& table, const std::string& sfilename, char separator, TMessages* messages) {
  if (Trim(sfilename).empty()) {
    if (messages) messages->Append(ModelCaptions().MSG_FILE_NAME_IS_EMPTY);
    return false;
  }
  TIniFile ini(sfilename);
  if (ini.ReadStatus() == TIniReadStatus::Unreadable) {
    if (messages) messages->Append("Cannot read file \"" + sfilename + "\": " + ini.ReadError());
    return false;
  }
  return ReadProfileTableFrom(table, ini, separator, messages);
}

bool ReadProfileTableText(TH_Profiles& table, const std::string& sfilename, std::string_view text, char separator,
                          TMessages* messages) {
  TIniFile ini(sfilename, text);
  return ReadProfileTableFrom(table, ini, separator, messages);
}
