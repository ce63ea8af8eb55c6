#include "base/inifile.h"

#include "base/readfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/readfile.h"
#include "base/safefile.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are compared without regard to (ASCII) letter case.
struct NoCaseHash {
  std::size_t operator()(const std::string& s) const noexcept {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : s) {
      h ^= static_cast<unsigned char>(LowerAscii(c));
      h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

struct NoCaseEqual {
  bool operator()(const std::string& a, const std::string& b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
  }
};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// One line of a section: a key with its value as written, or a line kept
// verbatim (comment, blank line, a line without '=').
struct Entry {
  std::string key;
  std::string value;
  bool raw = false;
  int line = 0;  // 1-based line of the file it was read from; 0 for a key added since
};

// The first entry of each key of a section: a table of entry numbers with
// open addressing, keyed by the entries' own key texts, so that adding a key
// copies and allocates nothing but the table's growth.
class KeyIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Find(const std::vector<Entry>& entries, const std::string& key) const {
    if (slots_.empty()) return npos;
    const std::uint32_t hash = Hash(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.entry == 0) return npos;
      if (slot.hash == hash && NoCaseEqual()(entries[slot.entry - 1].key, key)) return slot.entry - 1;
    }
  }

  // Notes entry i under its key, unless an earlier entry has the key.
  void Add(const std::vector<Entry>& entries, std::size_t i) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::string& key = entries[i].key;
    const std::uint32_t hash = Hash(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.entry == 0) {
        slot = {hash, static_cast<std::uint32_t>(i + 1)};
        ++used_;
        return;
      }
      if (slot.hash == hash && NoCaseEqual()(entries[slot.entry - 1].key, key)) return;
    }
  }

  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;  // entry number + 1; 0 for a free slot
  };

  static std::uint32_t Hash(const std::string& key) { return static_cast<std::uint32_t>(NoCaseHash()(key)); }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 16 : old.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].entry != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

struct Section {
  std::string name;
  bool has_header = true;  // false for the lines before the first section
  bool erased = false;
  std::vector<Entry> entries;
  KeyIndex keys;  // first occurrence of a key

  void Add(Entry e) {
    entries.push_back(std::move(e));
    if (!entries.back().raw) keys.Add(entries, entries.size() - 1);
  }
  std::size_t IndexOf(const std::string& key) const { return keys.Find(entries, key); }
  const Entry* Find(const std::string& key) const {
    const std::size_t i = IndexOf(key);
    return i == KeyIndex::npos ? nullptr : &entries[i];
  }
};

}  // namespace

struct TIniFile::Impl {
  std::string filename;
  bool existed = false;   // the file was there when it was read (or has been written since)
  bool modified = false;  // something changed since it was read or written
  bool written = false;   // a value has been written
  TIniReadStatus read_status = TIniReadStatus::Missing;
  std::string read_error;
  std::size_t read_size = 0;
  bool read_has_nul = false;
  std::vector<Section> sections;
  // Indices of the live sections of each name, the first being the one read and written.
  std::unordered_map<std::string, std::vector<std::size_t>, NoCaseHash, NoCaseEqual> index;

  const Section* Find(const std::string& name) const {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &sections[it->second.front()];
  }

  Section& FindOrAdd(const std::string& name) {
    auto it = index.find(name);
    if (it != index.end()) return sections[it->second.front()];
    index[name].push_back(sections.size());
    Section s;
    s.name = name;
    sections.push_back(std::move(s));
    return sections.back();
  }

  void Parse(std::string_view text) {
    sections.clear();
    index.clear();
    Section preamble;
    preamble.has_header = false;
    sections.push_back(std::move(preamble));
    std::size_t current = 0;

    std::size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
      ++line_no;
      std::size_t end = text.find('\n', pos);
      std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      pos = (end == std::string_view::npos) ? text.size() : end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

      std::string_view t = TrimView(line);
      if (!t.empty() && t.front() == '[') {
        std::string_view name = t.substr(1);
        std::size_t close = name.find(']');
        if (close != std::string_view::npos) name = name.substr(0, close);
        Section s;
        s.name = std::string(TrimView(name));
        current = sections.size();
        index[s.name].push_back(current);
        sections.push_back(std::move(s));
        continue;
      }
      Entry e;
      e.line = line_no;
      std::size_t eq = line.find('=');
      bool keyed = sections[current].has_header && !t.empty() && t.front() != ';' && eq != std::string_view::npos;
      if (keyed) {
        e.key = std::string(TrimView(line.substr(0, eq)));
        keyed = !e.key.empty();
      }
      if (keyed) {
        e.value = std::string(line.substr(eq + 1));
      } else {
        e.key.clear();
        e.raw = true;
        e.value = std::string(line);
      }
      sections[current].Add(std::move(e));
    }
  }

  // The whole file as text, noting how it was found. A missing file (or a
  // missing folder on its path) is an empty file; anything else that keeps
  // it from being read is Unreadable, with the system's reason.
  std::string ReadText() {
    std::string text;
    std::error_code ec;
    if (std::filesystem::is_directory(filename, ec)) {
      read_status = TIniReadStatus::Unreadable;
      read_error = std::generic_category().message(EISDIR);
      return text;
    }
    // Only a regular file: a named pipe would block the opening, a device
    // never end.
    if (std::string problem = InputFileProblem(filename, std::uint64_t{1} << 62); !problem.empty()) {
      read_status = TIniReadStatus::Unreadable;
      read_error = std::move(problem);
      return text;
    }
    errno = 0;
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
      const int err = errno;
      if (err == ENOENT || err == ENOTDIR || err == 0) {
        read_status = TIniReadStatus::Missing;
      } else {
        read_status = TIniReadStatus::Unreadable;
        read_error = std::generic_category().message(err);
      }
      return text;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
      read_status = TIniReadStatus::Unreadable;
      read_error = std::generic_category().message(errno != 0 ? errno : EIO);
      return std::string();
    }
    existed = true;
    read_status = TIniReadStatus::Read;
    read_size = text.size();
    read_has_nul = text.find('\0') != std::string::npos;
    return text;
  }
};

TIniFile::TIniFile(std::string filename) : impl_(std::make_unique<Impl>()) {
  impl_->filename = std::move(filename);
  std::string text;
  if (!impl_->filename.empty()) text = impl_->ReadText();
  impl_->Parse(text);
}

TIniFile::TIniFile(std::string filename, std::string_view text) : impl_(std::make_unique<Impl>()) {
  impl_->filename = std::move(filename);
  impl_->existed = true;
  impl_->read_status = TIniReadStatus::Read;
  impl_->read_size = text.size();
  impl_->read_has_nul = text.find('\0') != std::string_view::npos;
  impl_->Parse(text);
}

TIniFile::~TIniFile() = default;

const std::string& TIniFile::FileName() const { return impl_->filename; }

TIniReadStatus TIniFile::ReadStatus() const { return impl_->read_status; }

const std::string& TIniFile::ReadError() const { return impl_->read_error; }

std::size_t TIniFile::ReadSize() const { return impl_->read_size; }

bool TIniFile::ReadHasNul() const { return impl_->read_has_nul; }

std::vector<std::string> TIniFile::StrayLines(const std::string& section) const {
  std::vector<std::string> stray;
  const Section* s = impl_->Find(section);
  if (s == nullptr) return stray;
  for (const Entry& e : s->entries) {
    if (!e.raw || e.line == 0) continue;
    const std::string_view t = TrimView(e.value);
    if (t.empty() || t.front() == ';') continue;
    stray.push_back("line " + IntToStr(e.line) + ": " + std::string(t));
  }
  return stray;
}

std::vector<std::string> TIniFile::StrayLinesBeforeSections() const {
  std::vector<std::string> stray;
  if (impl_->sections.empty() || impl_->sections.front().has_header) return stray;
  for (const Entry& e : impl_->sections.front().entries) {
    const std::string_view t = TrimView(e.value);
    if (e.line == 0 || t.empty() || t.front() == ';') continue;
    stray.push_back("line " + IntToStr(e.line) + ": " + std::string(t));
  }
  return stray;
}

int TIniFile::LineOf(const std::string& section, const std::string& key) const {
  const Section* s = impl_->Find(section);
  if (s == nullptr) return 0;
  const Entry* e = s->Find(key);
  return e == nullptr ? 0 : e->line;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const Section* s = impl_->Find(section);
  if (s == nullptr) return def;
  const Entry* e = s->Find(key);
  if (e == nullptr) return def;
  std::string_view v = TrimView(e->value);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int value = 0;
  return TryStrToInt(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def, char separator) const {
  double value = 0;
  return TryStrToFloat(ReadString(section, key, ""), value, separator) ? value : def;
}

namespace {

// A value that reading would change (blanks at either end, or enclosing
// double quotes of its own) is written between double quotes, which reading
// removes again; any other value is written verbatim. A line break would end
// the line and start another, read as a line or a key of its own: it is
// written as a blank (a text pasted into a field of the window can hold one).
std::string StoredValue(const std::string& raw) {
  std::string value = raw;
  std::replace(value.begin(), value.end(), '\n', ' ');
  const bool blank_end = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return blank_end || quoted ? '"' + value + '"' : value;
}

}  // namespace

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& raw_value) {
  std::string value = StoredValue(raw_value);
  Section& s = impl_->FindOrAdd(section);
  impl_->written = true;
  const std::size_t i = s.IndexOf(key);
  if (i == KeyIndex::npos) {
    s.Add(Entry{key, std::move(value), false});
    impl_->modified = true;
  } else if (s.entries[i].value != value) {
    s.entries[i].value = std::move(value);
    impl_->modified = true;
  }
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value, char separator) {
  WriteString(section, key, FloatToStr(value, separator));
}

bool TIniFile::SectionExists(const std::string& section) const { return impl_->Find(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = impl_->Find(section);
  return s != nullptr && s->Find(key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < impl_->sections.size(); ++i) {
    const Section& s = impl_->sections[i];
    if (!s.has_header || s.erased) continue;
    if (impl_->index.at(s.name).front() == i) names.push_back(s.name);  // each name once
  }
  return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  const Section* s = impl_->Find(section);
  if (s == nullptr) return keys;
  for (std::size_t i = 0; i < s->entries.size(); ++i) {
    const Entry& e = s->entries[i];
    if (!e.raw && s->IndexOf(e.key) == i) keys.push_back(e.key);  // each key once
  }
  return keys;
}

std::size_t TIniFile::SectionKeyCount(const std::string& section) const {
  const Section* s = impl_->Find(section);
  if (s == nullptr) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < s->entries.size(); ++i) {
    const Entry& e = s->entries[i];
    if (!e.raw && s->IndexOf(e.key) == i) ++n;
  }
  return n;
}

// Erases every section of that name, repeated ones too.
void TIniFile::EraseSection(const std::string& section) {
  auto it = impl_->index.find(section);
  if (it == impl_->index.end()) return;
  for (std::size_t i : it->second) {
    Section& s = impl_->sections[i];
    s.erased = true;
    s.entries.clear();
    s.entries.shrink_to_fit();
    s.keys.Clear();
  }
  impl_->index.erase(it);
  impl_->modified = true;
}

std::string TIniFile::ToString() const {
  std::string out;
  for (const Section& s : impl_->sections) {
    if (s.erased) continue;
    if (s.has_header) {
      out += '[';
      out += s.name;
      out += "]\r\n";
    }
    for (const Entry& e : s.entries) {
      if (!e.raw) {
        out += e.key;
        out += '=';
      }
      out += e.value;
      out += "\r\n";
    }
  }
  return out;
}

void TIniFile::LoadFromString(std::string_view text) { impl_->Parse(text); }

bool TIniFile::UpdateFile(std::string* written) {
  if (!impl_->modified) return false;
  if (!impl_->existed && !impl_->written) return false;
  // Written whole or not at all: a crash or a full disk never leaves the
  // file cut or empty.
  std::string text = ToString();
  SafeWriteFile(impl_->filename, text);
  impl_->existed = true;
  impl_->modified = false;
  if (written != nullptr) *written = std::move(text);
  return true;
}

void EraseAllSections(TIniFile& ini) {
  for (const std::string& name : ini.ReadSections()) ini.EraseSection(name);
}
