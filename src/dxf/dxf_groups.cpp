#include "dxf/dxf_groups.h"

#include <cmath>

#include "base/errors.h"
#include "base/numtext.h"

namespace {

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

// A group code: optional sign and decimal digits, blanks around them.
bool ParseCode(std::string_view text, int& code) {
  text = TrimDxf(text);
  if (text.empty() || text.size() > 6) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  code = negative ? -v : v;
  return true;
}

std::string Shown(std::string_view value) {
  const std::string_view t = TrimDxf(value);
  if (t.size() > 40) return "'" + std::string(t.substr(0, 40)) + "...'";
  return "'" + std::string(t) + "'";
}

}  // namespace

std::string_view TrimDxf(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && IsBlankChar(t[b])) ++b;
  while (e > b && IsBlankChar(t[e - 1])) --e;
  return t.substr(b, e - b);
}

std::string DxfSource::Where(size_t line) const {
  std::string w = "DXF file \"" + filename_ + "\"";
  if (line > 0) w += " line " + IntToStr(static_cast<long long>(line));
  return w;
}

void DxfSource::Fail(size_t line, const std::string& cause) const { throw DxfFailure(Where(line) + ": " + cause); }

double DxfSource::Real(const DxfGroup& g) const {
  double v = 0;
  if (!TryDxfStrToFloat(g.value, v) || !std::isfinite(v)) {
    Fail(g.line + 1, Shown(g.value) + " is not a number (group " + IntToStr(g.code) + ")");
  }
  if (std::fabs(v) > DXF_VALUE_LIMIT) {
    Fail(g.line + 1, Shown(g.value) + " is out of range (group " + IntToStr(g.code) +
                         "; values up to 1e9 in size are read)");
  }
  return v;
}

int DxfSource::Integer(const DxfGroup& g) const {
  int v = 0;
  if (TryStrToInt(g.value, v)) return v;
  if (g.code == 70) {
    throw EConvertError(Shown(g.value) + " is not a valid integer value (group 70 in \"" + filename_ + "\" line " +
                        IntToStr(static_cast<long long>(g.line + 1)) + ")");
  }
  Fail(g.line + 1, Shown(g.value) + " is not a whole number (group " + IntToStr(g.code) + ")");
}

// The scans below read one character past the last line: the text is a
// std::string (DxfSource), whose terminating NUL stops them there.
std::string_view DxfGroupReader::Line() {
  const char* q = p_;
  for (;;) {
    while (static_cast<unsigned char>(*q) > '\r') ++q;  // no line end among these
    if (q >= end_ || *q == '\n' || *q == '\r') break;
    ++q;
  }
  const std::string_view line(p_, static_cast<size_t>(q - p_));
  if (q < end_) {
    if (*q == '\r' && q + 1 < end_ && q[1] == '\n') ++q;  // CR LF is one line end
    ++q;
  }
  p_ = q;
  ++line_;
  return line;
}

// The usual code line (spaces, one to six digits, spaces, LF or CR LF, and a
// value line after it) read in one scan; false, with nothing consumed, for
// anything else, which the general path reads (and refuses where it must).
bool DxfGroupReader::PlainCode(DxfGroup& g) {
  const char* q = p_;
  while (*q == ' ') ++q;
  const char* const digits = q;
  int v = 0;
  while (*q >= '0' && *q <= '9') {
    if (q - digits == 6) return false;
    v = v * 10 + (*q - '0');
    ++q;
  }
  if (q == digits) return false;
  while (*q == ' ') ++q;
  if (*q == '\r' && q + 1 < end_ && q[1] == '\n') ++q;
  if (q >= end_ || *q != '\n' || q + 1 >= end_) return false;
  p_ = q + 1;
  g.code = v;
  g.line = ++line_;
  return true;
}

bool DxfGroupReader::Next(DxfGroup& g) {
  if (p_ >= end_) return false;
  if (PlainCode(g)) {
    g.value = Line();
    return true;
  }
  const std::string_view code = Line();
  g.line = line_;
  if (p_ >= end_) {
    // A last code line without its value; blank trailing lines are no group.
    if (TrimDxf(code).empty()) return false;
    source_.Fail(g.line, "the file ends early: group code " + std::string(TrimDxf(code)) + " has no value");
  }
  if (!ParseCode(code, g.code)) source_.Fail(g.line, Shown(code) + " is not a group code");
  g.value = Line();
  return true;
}

bool DxfEntityReader::Pull(DxfGroup& g) {
  if (has_pending_) {
    g = pending_;
    has_pending_ = false;
    return true;
  }
  if (!groups_.Next(g)) {
    source_.Fail(groups_.LinesRead(),
                 "the file ends early: the " + std::string(section_) + " section has no end (ENDSEC)");
  }
  return true;
}

bool DxfEntityReader::ReadOne(DxfEntity& e) {
  DxfGroup g;
  // Groups before the first entity of the section (there should be none).
  do {
    Pull(g);
  } while (g.code != 0);
  e.type = TrimDxf(g.value);
  e.line = g.line;
  e.groups.clear();
  e.vertices.clear();
  e.seqend.clear();
  e.has_seqend = false;
  if (e.type == "ENDSEC") return false;
  for (;;) {
    Pull(g);
    if (g.code == 0) {
      pending_ = g;
      has_pending_ = true;
      return true;
    }
    e.groups.push_back(g);
  }
}

bool DxfEntityReader::Next(DxfEntity& e) {
  if (!ReadOne(e)) return false;
  if (e.type != "POLYLINE") return true;
  // The vertices and the SEQEND of the polyline; any other entity ends it.
  DxfEntity v;
  while (has_pending_) {
    const std::string_view next = TrimDxf(pending_.value);
    if (next != "VERTEX" && next != "SEQEND") break;
    ReadOne(v);
    if (next == "SEQEND") {
      e.seqend = std::move(v.groups);
      e.has_seqend = true;
      break;
    }
    e.vertices.push_back(std::move(v));
    v = DxfEntity();
  }
  return true;
}

const DxfGroup* FindGroup(const DxfEntity& e, int code) {
  for (const DxfGroup& g : e.groups) {
    if (g.code == code) return &g;
  }
  return nullptr;
}
