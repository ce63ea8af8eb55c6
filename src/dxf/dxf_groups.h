// The DXF reader's text layer: the file as group code / value pairs, values
// turned into checked numbers, entities gathered with their groups, and the
// messages that name the file and the line of a fault.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Values beyond this magnitude (coordinates, radii, angles, scales) are
// refused: they would overflow in the transforms or meet the engine's
// "not set" values.
inline constexpr double DXF_VALUE_LIMIT = 1e9;

// A fault that makes the drawing unusable; the text names the file (and the
// line) and the cause.
class DxfFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DxfGroup {
  int code = 0;
  std::string_view value;  // untrimmed
  size_t line = 0;         // 1-based line of the code
};

// The file's name and text, and the messages about them.
class DxfSource {
 public:
  DxfSource(std::string filename, std::string data) : filename_(std::move(filename)), data_(std::move(data)) {}
  const std::string& FileName() const { return filename_; }
  std::string_view Data() const { return data_; }

  // "DXF file "NAME"" and, when line > 0, " line N".
  std::string Where(size_t line) const;
  [[noreturn]] void Fail(size_t line, const std::string& cause) const;

  // A real value; refused (with its line) when it is no number or beyond DXF_VALUE_LIMIT.
  double Real(const DxfGroup& g) const;
  // An integer value; refused when it is none. Group 70 raises EConvertError instead.
  int Integer(const DxfGroup& g) const;

 private:
  std::string filename_;
  std::string data_;
};

std::string_view TrimDxf(std::string_view text);

// The text as groups, two lines at a time. A line ends at LF, CR LF or a
// lone CR. A code line that is no integer, or a code without its value line
// at the end of the file, is a failure.
class DxfGroupReader {
 public:
  DxfGroupReader(const DxfSource& source, size_t offset, size_t lines_before)
      : source_(source), p_(source.Data().data() + offset), end_(source.Data().data() + source.Data().size()),
        line_(lines_before) {}
  explicit DxfGroupReader(const DxfSource& source) : DxfGroupReader(source, 0, 0) {}

  bool Next(DxfGroup& g);
  size_t Offset() const { return static_cast<size_t>(p_ - source_.Data().data()); }
  size_t LinesRead() const { return line_; }

 private:
  std::string_view Line();
  bool PlainCode(DxfGroup& g);

  const DxfSource& source_;
  const char* p_;
  const char* end_;
  size_t line_;
};

// One entity: its type, the line of its type, its groups (without the
// leading group 0), and for a POLYLINE the VERTEX entities and the groups of
// the SEQEND that follow it.
struct DxfEntity {
  std::string_view type;
  size_t line = 0;
  std::vector<DxfGroup> groups;
  std::vector<DxfEntity> vertices;
  std::vector<DxfGroup> seqend;
  bool has_seqend = false;
};

// The entities of a section, up to its ENDSEC. A POLYLINE takes the VERTEX
// entities after it and the SEQEND that closes them; a SEQEND or VERTEX
// without a POLYLINE (the end of the attributes of a block reference) stands
// alone. Reaching the end of the file inside the section is a failure.
class DxfEntityReader {
 public:
  DxfEntityReader(const DxfSource& source, DxfGroupReader& groups, std::string_view section)
      : source_(source), groups_(groups), section_(section) {}

  // The next entity; false at the section's ENDSEC.
  bool Next(DxfEntity& e);

 private:
  bool ReadOne(DxfEntity& e);  // one plain entity; false at ENDSEC
  bool Pull(DxfGroup& g);      // the next group, the pending one first

  const DxfSource& source_;
  DxfGroupReader& groups_;
  std::string_view section_;
  DxfGroup pending_;
  bool has_pending_ = false;
};

// Value of the first group with the code, or empty.
const DxfGroup* FindGroup(const DxfEntity& e, int code);
