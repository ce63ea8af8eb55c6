// ReadDXFFile: the outline of a part or raw panel from a text DXF
// file, all elements in file order in one loose contour.
//
// The file is read into memory once and taken two lines at a time without
// copying. A first pass checks that it is a text DXF file, reads $INSUNITS,
// keeps the block definitions and notes which blocks are placed by a block
// reference; a second pass turns the entities of the ENTITIES section (and,
// when BLOCKS sections are read, the blocks that no reference places) into
// elements, expanding block references as it goes. Both passes are linear in
// the size of the file; only the block definitions are kept as groups.
//
// Every fault that makes the drawing unusable is refused with a message that
// names the file, the line when there is one, and the cause.

#include "dxf/dxfread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/captions.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/readfile.h"
#include "dxf/dxf_emit.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"
#include "model/profile.h"

namespace {

// Up to `limit` bytes from the start of the file: one open, one status and
// as many reads as the file needs (sized by the status, one more to see the
// end). errno is kept from the failing call.
enum class TReadResult { Read, OpenFailed, IsFolder, ReadFailed, NotInput };

// Opened without waiting (a named pipe would block the opening until a
// writer comes); anything but a regular file within the size limit is
// refused before a byte is read, the reason in *problem.
TReadResult ReadFileStart(const std::string& filename, size_t limit, std::string& data,
                          std::string* problem = nullptr) {
  data.clear();
  int fd;
  do {
    fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return TReadResult::OpenFailed;
  if (std::string why = OpenInputFileProblem(fd); !why.empty()) {
    ::close(fd);
    if (problem) *problem = std::move(why);
    return TReadResult::NotInput;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      return TReadResult::IsFolder;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      try {
        data.reserve(std::min(static_cast<size_t>(st.st_size), limit) + 1);
      } catch (const std::exception&) {
        // Too large to reserve at once: the reading below grows as it can.
      }
    }
  }
  char buffer[1 << 16];
  while (data.size() < limit) {
    // Straight into the string's spare room when it has some, else through the buffer.
    const size_t room = data.capacity() - data.size();
    const size_t want = std::min(limit - data.size(), room > 0 ? room : sizeof buffer);
    ssize_t got;
    if (room > 0) {
      const size_t old = data.size();
      data.resize(old + want);
      got = ::read(fd, data.data() + old, want);
      data.resize(old + static_cast<size_t>(got > 0 ? got : 0));
    } else {
      got = ::read(fd, buffer, want);
      if (got > 0) data.append(buffer, static_cast<size_t>(got));
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return TReadResult::ReadFailed;
    }
    if (got == 0) break;
  }
  ::close(fd);
  return TReadResult::Read;
}

// The whole file as bytes. Throws EInOutError naming the file and the
// system's reason when it cannot be opened or read.
std::string ReadWholeFile(const std::string& filename) {
  std::string data;
  std::string problem;
  switch (ReadFileStart(filename, std::numeric_limits<size_t>::max(), data, &problem)) {
    case TReadResult::Read: return data;
    case TReadResult::NotInput: throw EInOutError("Cannot open file \"" + filename + "\": " + problem);
    case TReadResult::OpenFailed: {
      const int err = errno != 0 ? errno : ENOENT;
      throw EInOutError("Cannot open file \"" + filename + "\": " + std::generic_category().message(err));
    }
    case TReadResult::IsFolder:
      throw EInOutError("Cannot open file \"" + filename + "\": " + std::generic_category().message(EISDIR));
    case TReadResult::ReadFailed: break;
  }
  throw EInOutError("Cannot read file \"" + filename + "\"");
}

// What the first pass finds.
struct DrawingLayout {
  struct Section {
    bool entities = false;  // else BLOCKS
    size_t offset = 0;      // just after the section's name
    size_t lines = 0;       // lines before that point
    size_t index = 0;       // BLOCKS: which BLOCKS section
  };
  int insunits = -1;
  // When the first named section is HEADER: its $INSUNITS (-1 when it has
  // none) and the offset just past its ENDSEC. header_end stays 0 otherwise.
  int first_header_units = -1;
  size_t first_header_end = 0;
  std::vector<Section> sections;
  DxfBlocks blocks;
  std::set<std::string> inserted;  // upper-case names of blocks some reference places
  std::vector<std::string> hidden_layers;  // frozen or off in the LAYER table
};

// An empty file, a binary DXF, or text that does not start as a DXF file
// does, is refused before anything is read.
void CheckStart(const DxfSource& source) {
  const std::string_view data = source.Data();
  if (TrimDxf(data).empty()) source.Fail(0, "the file is empty");
  if (data.substr(0, 18) == "AutoCAD Binary DXF") source.Fail(0, "binary DXF is not supported (save it as text DXF)");
  if (data.substr(0, 4096).find('\0') != std::string_view::npos) source.Fail(0, "not a DXF file");
  DxfGroupReader reader(source);
  DxfGroup g;
  try {
    do {
      if (!reader.Next(g)) source.Fail(0, "not a DXF file");
    } while (g.code == 999);  // comments
  } catch (const DxfFailure&) {
    source.Fail(0, "not a DXF file");
  }
  if (g.code != 0 || TrimDxf(g.value) != "SECTION") source.Fail(0, "not a DXF file");
}

// Groups up to the section's ENDSEC; the end of the file before it is a fault.
void SkipSection(const DxfSource& source, DxfGroupReader& reader, std::string_view name) {
  DxfGroup g;
  for (;;) {
    if (!reader.Next(g)) {
      source.Fail(reader.LinesRead(), "the file ends early: the " + std::string(name) + " section has no end (ENDSEC)");
    }
    if (g.code == 0 && TrimDxf(g.value) == "ENDSEC") return;
  }
}

void ReadHeader(const DxfSource& source, DxfGroupReader& reader, DrawingLayout& layout) {
  DxfGroup g;
  bool units_next = false;
  for (;;) {
    if (!reader.Next(g)) source.Fail(reader.LinesRead(), "the file ends early: the HEADER section has no end (ENDSEC)");
    if (g.code == 0 && TrimDxf(g.value) == "ENDSEC") return;
    if (g.code == 9) {
      units_next = TrimDxf(g.value) == "$INSUNITS";
    } else if (units_next && g.code == 70) {
      int units = -1;
      if (TryStrToInt(g.value, units)) layout.insunits = units;
      units_next = false;
    }
  }
}

// The layers the LAYER table declares frozen (flag 1) or off (a negative colour).
void ReadTables(const DxfSource& source, DxfGroupReader& reader, DrawingLayout& layout) {
  DxfGroup g;
  bool in_layer = false;
  std::string name;
  bool hidden = false;
  auto finish = [&] {
    if (in_layer && hidden && !name.empty()) layout.hidden_layers.push_back(name);
    in_layer = false;
    hidden = false;
    name.clear();
  };
  for (;;) {
    if (!reader.Next(g)) source.Fail(reader.LinesRead(), "the file ends early: the TABLES section has no end (ENDSEC)");
    if (g.code == 0) {
      finish();
      const std::string_view value = TrimDxf(g.value);
      if (value == "ENDSEC") return;
      in_layer = value == "LAYER";
    } else if (in_layer && g.code == 2) {
      name = std::string(TrimDxf(g.value));
    } else if (in_layer && g.code == 70) {
      int flags = 0;
      if (TryStrToInt(g.value, flags) && (flags & 1) != 0) hidden = true;
    } else if (in_layer && g.code == 62) {
      int colour = 0;
      if (TryStrToInt(g.value, colour) && colour < 0) hidden = true;
    }
  }
}

void NoteInsert(const DxfEntity& e, DrawingLayout& layout) {
  if (e.type != "INSERT") return;
  const DxfGroup* name = FindGroup(e, 2);
  if (name != nullptr) layout.inserted.insert(UpperName(name->value));
}

void ReadBlocks(const DxfSource& source, DxfGroupReader& reader, size_t index, DrawingLayout& layout) {
  DxfEntityReader entities(source, reader, "BLOCKS");
  DxfEntity e;
  DxfBlock block;
  bool open = false;
  while (entities.Next(e)) {
    if (e.type == "BLOCK") {
      if (open) layout.blocks.Add(std::move(block));
      block = DxfBlock();
      block.line = e.line;
      block.section = index;
      for (const DxfGroup& g : e.groups) {
        if (g.code == 2) block.name = std::string(TrimDxf(g.value));
        if (g.code == 10) block.base.X = source.Real(g);
        if (g.code == 20) block.base.Y = source.Real(g);
        if (g.code == 70) block.external = (source.Integer(g) & (4 | 8)) != 0;
      }
      open = true;
    } else if (e.type == "ENDBLK") {
      if (open) layout.blocks.Add(std::move(block));
      open = false;
    } else if (open) {
      NoteInsert(e, layout);
      block.entities.push_back(std::move(e));
      e = DxfEntity();
    }
  }
  if (open) layout.blocks.Add(std::move(block));
}

// The first pass. The ENTITIES section is only walked for its block
// references when block definitions are to be read in their own coordinates.
DrawingLayout Scan(const DxfSource& source, bool b_take_blocks) {
  DrawingLayout layout;
  DxfGroupReader reader(source);
  DxfGroup g;
  size_t blocks_sections = 0;
  bool named_section_seen = false;
  while (reader.Next(g)) {
    if (g.code == 0 && TrimDxf(g.value) == "EOF") break;
    if (!(g.code == 0 && TrimDxf(g.value) == "SECTION")) continue;
    if (!reader.Next(g)) break;
    if (g.code != 2) continue;  // skipped: scanning goes on for the next SECTION
    const std::string_view name = TrimDxf(g.value);
    const bool first_named = !named_section_seen;
    named_section_seen = true;
    DrawingLayout::Section section;
    section.offset = reader.Offset();
    section.lines = reader.LinesRead();
    if (name == "HEADER") {
      ReadHeader(source, reader, layout);
      if (first_named) {
        layout.first_header_units = layout.insunits;
        layout.first_header_end = reader.Offset();
      }
    } else if (name == "TABLES") {
      ReadTables(source, reader, layout);
    } else if (name == "BLOCKS") {
      section.index = blocks_sections++;
      layout.sections.push_back(section);
      ReadBlocks(source, reader, section.index, layout);
    } else if (name == "ENTITIES") {
      section.entities = true;
      layout.sections.push_back(section);
      if (b_take_blocks) {
        DxfEntityReader entities(source, reader, "ENTITIES");
        DxfEntity e;
        while (entities.Next(e)) NoteInsert(e, layout);
      } else {
        SkipSection(source, reader, name);
      }
    } else {
      SkipSection(source, reader, name);
    }
  }
  return layout;
}

// Blocks that stand for a layout of the drawing, not for a part of it.
bool IsLayoutBlock(const std::string& name) {
  const std::string upper = UpperName(name);
  return upper.rfind("*MODEL_SPACE", 0) == 0 || upper.rfind("*PAPER_SPACE", 0) == 0;
}

// The second pass: every element of the drawing, in file order, with the
// block reference each comes from and the layers met.
void Emit(const DxfSource& source, const DrawingLayout& layout, bool b_take_blocks, size_t max_elements,
          TDxfDrawing& drawing) {
  TH_1Poly& poly = drawing.elements;
  DxfEmitter emitter(source, layout.blocks, poly, max_elements);
  for (const DrawingLayout::Section& section : layout.sections) {
    if (!section.entities) {
      if (!b_take_blocks) continue;
      // Block definitions in their own coordinates: those that no block
      // reference places, so that no geometry is read twice.
      for (const DxfBlock& block : layout.blocks.All()) {
        if (block.section != section.index || block.external || IsLayoutBlock(block.name)) continue;
        if (layout.inserted.count(UpperName(block.name)) != 0) continue;
        for (const DxfEntity& e : block.entities) emitter.TopLevel(e);
      }
      continue;
    }
    DxfGroupReader reader(source, section.offset, section.lines);
    DxfEntityReader entities(source, reader, "ENTITIES");
    DxfEntity e;
    while (entities.Next(e)) emitter.TopLevel(e);
  }
  if (poly.length() == 0) source.Fail(0, "no usable geometry (" + emitter.NotRead() + ")");
  drawing.block_of.assign(poly.atoms.size(), 0);
  for (const DxfEmitter::PlacedBlock& placed : emitter.PlacedBlocks()) {
    if (placed.end <= placed.first) continue;
    auto known = std::find(drawing.block_names.begin(), drawing.block_names.end(), placed.name);
    if (known == drawing.block_names.end()) known = drawing.block_names.insert(known, placed.name);
    const auto id = static_cast<std::uint32_t>(known - drawing.block_names.begin() + 1);
    for (size_t i = placed.first; i < placed.end && i < drawing.block_of.size(); ++i) drawing.block_of[i] = id;
  }
  for (const auto& [name, count] : emitter.LayerEntities()) {
    const bool hidden = std::find(layout.hidden_layers.begin(), layout.hidden_layers.end(), name) !=
                        layout.hidden_layers.end();
    drawing.layers.push_back({name, count, hidden});
  }
}

// A UTF-8 byte-order mark, which some writers put first, is no part of the
// data: removes it from the start of data and returns how many bytes it
// removed (0 or 3).
size_t EraseBom(std::string& data) {
  if (data.rfind("\xEF\xBB\xBF", 0) != 0) return 0;
  data.erase(0, 3);
  return 3;
}

// DxfDeclaredUnits reads no more than this many bytes of a drawing.
constexpr size_t kUnitsReadLimit = size_t{1} << 18;

// What DxfDeclaredUnits would find in the file a scan was made of (data,
// without the byte-order mark of length bom), when the scan tells: the first
// named section is HEADER (both walks reach it the same way and read it
// alike) and its ENDSEC lies within the bytes that DxfDeclaredUnits reads;
// or the bytes it reads hold no "HEADER" at all, so that it finds none.
// Otherwise nothing.
std::optional<int> UnitsAsDeclaredUnitsReads(const DrawingLayout& layout, std::string_view data, size_t bom) {
  const size_t read = kUnitsReadLimit - bom;
  if (layout.first_header_end == 0) {
    if (data.substr(0, read).find("HEADER") == std::string_view::npos) return -1;
    return std::nullopt;
  }
  if (layout.first_header_end > read) return std::nullopt;
  return layout.first_header_units;
}

}  // namespace

bool ReadDxfDrawing(const std::string& filename, const TDxfReadSettings& settings, TDxfDrawing& drawing,
                    TMessages* messages) {
  auto note = [messages](const std::string& message) {
    if (messages) messages->Append(message);
  };
  drawing = TDxfDrawing();
  if (Trim(filename).empty()) {
    note("TH_Profile.ReadDXFFile filename is empty");
    return false;
  }
  std::string data = ReadWholeFile(filename);
  const size_t bom = EraseBom(data);
  const DxfSource source(filename, std::move(data));
  const bool b_take_blocks = !settings.ignore_blocks_sections;
  try {
    CheckStart(source);
    const DrawingLayout layout = Scan(source, b_take_blocks);
    Emit(source, layout, b_take_blocks, settings.max_elements, drawing);
    drawing.insunits = layout.insunits;
    drawing.hidden_layers = layout.hidden_layers;
    drawing.declared_units = UnitsAsDeclaredUnitsReads(layout, source.Data(), bom);
    return true;
  } catch (const DxfFailure& failure) {
    note(failure.what());
  } catch (const std::bad_alloc&) {
    note(source.Where(0) + ": " + ModelCaptions().MSG_CANT_NEW_MEMORY);
  }
  drawing = TDxfDrawing();
  return false;
}

bool ReadDXFFile(TH_Profile& profile, bool /*b_sheet*/, const std::string& sfilename,
                 const TDxfReadSettings& settings, TMessages* messages, std::optional<int>* declared_units) {
  if (declared_units) declared_units->reset();
  TDxfDrawing drawing;
  if (!ReadDxfDrawing(sfilename, settings, drawing, messages)) return false;
  TH_1Poly kept;
  if (!KeepLayersAndScale(drawing, settings, {}, kept, messages, sfilename)) return false;
  TH_1Polys result;
  result.polys.push_back(std::move(kept));
  profile.lines_set = std::move(result);
  if (declared_units) *declared_units = drawing.declared_units;
  return true;
}

int DxfDeclaredUnits(const std::string& filename) {
  try {
    // The HEADER section comes first; its start is enough (the section scan
    // below stops at its end, and a cut-off section reads as no units).
    std::string start;
    if (ReadFileStart(filename, kUnitsReadLimit, start) != TReadResult::Read) return -1;
    EraseBom(start);
    const DxfSource source(filename, std::move(start));
    CheckStart(source);
    DxfGroupReader reader(source);
    DxfGroup g;
    while (reader.Next(g)) {
      if (!(g.code == 0 && TrimDxf(g.value) == "SECTION")) continue;
      if (!reader.Next(g)) break;
      if (g.code == 2 && TrimDxf(g.value) == "HEADER") {
        DrawingLayout layout;
        ReadHeader(source, reader, layout);
        return layout.insunits;
      }
    }
  } catch (const std::exception&) {
    // Unreadable: no units to compare.
  }
  return -1;
}
