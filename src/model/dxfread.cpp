// TH_Profile::ReadDXFFile: the outline of a part or raw panel from a text DXF
// file. Lines, arcs, circles and polylines (with bulges) of the ENTITIES
// section, and of the BLOCKS section when that is allowed, become contour
// elements, all in file order in one loose contour.
//
// The file is read into memory once and taken two lines at a time without
// copying; the section scan hands the groups of the entities it takes to the
// assembler as it goes, so the whole read is one pass, linear in the size of
// the file.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/captions.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "model/profile.h"

namespace {

// Marks a radius or angle as not read.
constexpr double UNREAD = -99999999;
// An angle counts as read from this value up.
constexpr double READ_LIMIT = -99999999 + 9999;

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimV(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && IsBlankChar(t[b])) ++b;
  while (e > b && IsBlankChar(t[e - 1])) --e;
  return t.substr(b, e - b);
}

// The whole file as bytes. Throws EInOutError naming the file when it cannot
// be opened or read.
std::string ReadWholeFile(const std::string& filename) {
  std::FILE* f = std::fopen(filename.c_str(), "rb");
  if (f == nullptr) throw EInOutError("Cannot open file \"" + filename + "\"");
  std::string data;
  std::error_code ec;
  if (std::filesystem::is_regular_file(filename, ec)) {
    const auto size = std::filesystem::file_size(filename, ec);
    try {
      if (!ec) data.reserve(static_cast<size_t>(size));
    } catch (const std::exception&) {
      // Too large to reserve at once: the reading below grows as it can.
    }
  }
  char buffer[1 << 16];
  bool failed = false;
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, f);
    data.append(buffer, got);
    if (got < sizeof buffer) {
      failed = std::ferror(f) != 0;
      break;
    }
  }
  std::fclose(f);
  if (failed) throw EInOutError("Cannot read file \"" + filename + "\"");
  return data;
}

// One group: its code line and value line as they stand in the file, and the
// 1-based number of the value line (for messages).
struct Group {
  std::string_view code;
  std::string_view value;
  size_t line;
};

// The text taken as group pairs, two lines at a time. A line ends at LF,
// CR LF or a lone CR; a last line without an end counts as well; a code line
// without its value line has an empty value.
class PairReader {
 public:
  explicit PairReader(const std::string& data) : p_(data.data()), end_(data.data() + data.size()) {}

  bool Next(Group& g) {
    if (p_ >= end_) return false;
    g.code = Line();
    g.value = p_ < end_ ? Line() : std::string_view();
    g.line = line_ + 2;
    line_ += 2;
    return true;
  }
  size_t LinesRead() const { return line_; }

 private:
  std::string_view Line() {
    const char* q = p_;
    while (q < end_ && *q != '\n' && *q != '\r') ++q;
    const std::string_view line(p_, static_cast<size_t>(q - p_));
    if (q < end_) {
      if (*q == '\r' && q + 1 < end_ && q[1] == '\n') ++q;  // CR LF is one line end
      ++q;
    }
    p_ = q;
    return line;
  }

  const char* p_;
  const char* end_;
  size_t line_ = 0;  // lines taken so far (pairs count as two)
};

bool IsTakenEntity(std::string_view type) {
  return type == "LINE" || type == "LWPOLYLINE" || type == "POLYLINE" || type == "SEQEND" || type == "VERTEX" ||
         type == "ARC" || type == "CIRCLE" || type == "ELLIPSE";
}

// Entity assembly: the groups of the taken entities, in file order.
class Assembler {
 public:
  explicit Assembler(const std::string& filename) : filename_(filename) {}

  // Takes the next group of the taken entities, in file order. False with a
  // message in error_text on a format error.
  bool Feed(const Group& g) {
    const std::string_view code = TrimV(g.code);
    if (code == "0") {
      if (!first_ && !Finish()) return false;
      first_ = false;
      StartEntity(TrimV(g.value));
      return true;
    }
    if (code == "70") {
      ReadFlags(g);
      return true;
    }
    if (entity_ == "POLYLINE") return true;  // the header's point and layer do not count
    if (code == "10" || code == "11") {
      X_.push_back(Number(g.value));
    } else if (code == "20" || code == "21") {
      Y_.push_back(Number(g.value));
      bulge_.resize(Y_.size());
      bulge_.back() = 0;
    } else if (code == "8") {
      layer_ = std::string(TrimV(g.value));
    } else if (code == "42") {
      // A bulge belongs to the point whose Y was read last; before the
      // first Y value of its entity there is no such point.
      if (Y_.size() > y_at_start_) bulge_[Y_.size() - 1] = Number(g.value);
    } else if (code == "40") {
      radius_ = Number(g.value);
    } else if (code == "50") {
      angle1_ = Number(g.value);
    } else if (code == "51") {
      angle2_ = Number(g.value);
    } else if (code == "210") {
      extrusion_[0] = Number(g.value);
    } else if (code == "220") {
      extrusion_[1] = Number(g.value);
    } else if (code == "230") {
      extrusion_[2] = Number(g.value);
    }
    return true;
  }

  TH_1Poly& Elements() { return poly_; }

 private:
  static double Number(std::string_view text) {
    double v = 0;
    return TryDxfStrToFloat(text, v) ? v : UNREAD;
  }

  void StartEntity(std::string_view type) {
    entity_ = std::string(type);
    y_at_start_ = Y_.size();
    if (entity_ == "VERTEX" || entity_ == "SEQEND") return;
    X_.clear();
    Y_.clear();
    y_at_start_ = 0;
    radius_ = angle1_ = angle2_ = UNREAD;
    extrusion_[0] = extrusion_[1] = 0;
    extrusion_[2] = 1;
    closed_ = false;
  }

  // Group 70. Its value must be an integer, whatever the entity. Only the
  // flags of an LWPOLYLINE itself or of a POLYLINE header say whether the
  // polyline is closed (bit 1); a VERTEX's 70 holds vertex flags, and the
  // other bits (such as 128, linetype generation) say nothing about closure.
  void ReadFlags(const Group& g) {
    int flags = 0;
    if (!TryStrToInt(g.value, flags)) {
      throw EConvertError("'" + std::string(TrimV(g.value)) + "' is not a valid integer value (group 70 in \"" +
                          filename_ + "\" line " + IntToStr(static_cast<long long>(g.line)) + ")");
    }
    if (entity_ == "LWPOLYLINE" || entity_ == "POLYLINE") closed_ = (flags & 1) != 0;
  }

  // The entity lies in a plane seen from below: extrusion (0, 0, -1).
  bool Flipped() const {
    return std::fabs(extrusion_[0]) < 1e-9 && std::fabs(extrusion_[1]) < 1e-9 && extrusion_[2] < 0;
  }

  bool Finish() {
    if (entity_ == "LINE" || entity_ == "LWPOLYLINE" || entity_ == "SEQEND") return FinishPolyline();
    if (entity_ == "ARC") return FinishArc();
    if (entity_ == "CIRCLE") return FinishCircle();
    return true;  // POLYLINE, VERTEX, ELLIPSE, the sentinel: nothing to build
  }

  bool FinishPolyline() {
    const size_t n = X_.size();
    if (n < 2 || Y_.size() != n) {
      error_text::Append("DXF file format error");
      return false;
    }
    // An LWPOLYLINE seen from below lies mirrored in the drawing plane.
    const double sx = entity_ == "LWPOLYLINE" && Flipped() ? -1 : 1;
    const double tol = Tol();
    for (size_t k = 0; k + 1 < n; ++k) {
      const double x1 = sx * X_[k], y1 = Y_[k], x2 = sx * X_[k + 1], y2 = Y_[k + 1];
      if (std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol) continue;
      const double b = sx * bulge_[k];
      if (std::fabs(b) >= tol) {
        poly_.add_bugle_arc(layer_, x1, y1, x2, y2, b);
      } else {
        poly_.AddDirectLine(layer_, x1, y1, x2, y2);
      }
    }
    if (closed_) {
      const double x1 = sx * X_[n - 1], y1 = Y_[n - 1], x2 = sx * X_[0], y2 = Y_[0];
      const double b = sx * bulge_[n - 1];
      // A bulge arc needs a chord: between coinciding points (the last vertex
      // repeating the first) the closing segment is a line of zero length.
      const bool coincide = std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
      if (b == 0 || coincide) {
        poly_.AddDirectLine(layer_, x1, y1, x2, y2);
      } else {
        poly_.add_bugle_arc(layer_, x1, y1, x2, y2, b);
      }
    }
    closed_ = false;
    return true;
  }

  bool HasOneCentre() const { return X_.size() == 1 && Y_.size() == 1; }

  bool FinishArc() {
    if (!HasOneCentre() || radius_ < 0 || angle1_ < READ_LIMIT || angle2_ < READ_LIMIT) {
      error_text::Append(ModelCaptions().MSG_DXF_ERROR_FORMAT_ERROR);
      return false;
    }
    const double a1 = angle1_ * 2 * PI / 360;
    const double a2 = angle2_ * 2 * PI / 360;
    if (Flipped()) {
      // Mirrored into the drawing plane: the sense of travel turns, so the
      // arc runs counter-clockwise from pi - a2 to pi - a1.
      poly_.AddArc(layer_, -X_[0], Y_[0], radius_, PI - a2, PI - a1);
    } else {
      poly_.AddArc(layer_, X_[0], Y_[0], radius_, a1, a2);
    }
    return true;
  }

  bool FinishCircle() {
    if (!HasOneCentre() || radius_ < 0) {
      error_text::Append(ModelCaptions().MSG_DXF_ERROR_FORMAT_ERROR);
      return false;
    }
    poly_.AddArc(layer_, Flipped() ? -X_[0] : X_[0], Y_[0], radius_, 0, 2 * PI);
    return true;
  }

  const std::string& filename_;
  bool first_ = true;
  TH_1Poly poly_;
  std::string entity_;
  std::string layer_;  // not reset between entities
  std::vector<double> X_, Y_, bulge_;
  size_t y_at_start_ = 0;  // Y values read before the current entity (VERTEX)
  double radius_ = UNREAD, angle1_ = UNREAD, angle2_ = UNREAD;
  double extrusion_[3] = {0, 0, 1};
  bool closed_ = false;
};

// The section scan: the groups of the taken entities of the taken sections go
// to the assembler in file order, followed by the sentinel entity
// "--ENDALL--", which finishes the last real entity. The result replaces the
// profile's outline only when everything was assembled.
bool AssembleSections(const std::string& data, const std::string& filename, bool b_take_blocks,
                      TH_Profile& profile) {
  Assembler assembler(filename);
  PairReader reader(data);
  Group g;
  while (reader.Next(g)) {
    if (!(TrimV(g.code) == "0" && TrimV(g.value) == "SECTION")) continue;
    if (!reader.Next(g)) break;
    if (TrimV(g.code) != "2") continue;  // skipped: scanning goes on for the next SECTION
    const std::string_view name = TrimV(g.value);
    if (!(name == "ENTITIES" || (name == "BLOCKS" && b_take_blocks))) continue;
    bool taking = false;
    while (reader.Next(g)) {
      if (TrimV(g.code) == "0") {
        const std::string_view type = TrimV(g.value);
        if (type == "ENDSEC") break;
        taking = IsTakenEntity(type);
      }
      if (taking && !assembler.Feed(g)) return false;
    }
  }
  if (!assembler.Feed(Group{"0", "--ENDALL--", reader.LinesRead() + 1})) return false;

  TH_1Polys result;
  if (assembler.Elements().length() > 0) {
    try {
      result.polys.push_back(std::move(assembler.Elements()));
    } catch (const std::bad_alloc&) {
      error_text::Append(ModelCaptions().MSG_CANT_NEW_MEMORY);
      return false;
    }
  }
  profile.lines_set = std::move(result);
  return true;
}

}  // namespace

bool TH_Profile::ReadDXFFile(bool /*b_sheet*/, const std::string& sfilename) {
  if (Trim(sfilename).empty()) {
    error_text::Append("TH_Profile.ReadDXFFile filename is empty");
    return false;
  }
  const std::string data = ReadWholeFile(sfilename);
  return AssembleSections(data, sfilename, !b_ignore_blocks_sections.load(std::memory_order_relaxed), *this);
}
