// The INI file of the table files and the options file: sections and keys
// matched without regard to case, keys kept in the order they were first
// written, "key=value" lines ended by CR LF. Read values lose leading and
// trailing blanks and enclosing double quotes; a written value that would
// lose something that way is written between double quotes, so that every
// value reads back as written; a line break in a value is written as a blank.
// The whole file is held in memory; UpdateFile writes it back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How the file was found when it was read.
enum class TIniReadStatus {
  Read,        // the file was there and was read whole
  Missing,     // no file of that name: it reads as an empty file
  Unreadable,  // the file (or something of that name) is there but cannot be opened or read
};

class TIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one, and so is
  // one that cannot be read (ReadStatus tells them apart).
  explicit TIniFile(std::string filename);
  // As if the file held `text` (read whole; nothing marked changed): for a
  // file whose content is known without reading it, such as one this
  // process has just written.
  TIniFile(std::string filename, std::string_view text);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const;
  TIniReadStatus ReadStatus() const;
  // The system's reason when the file is Unreadable ("Permission denied").
  const std::string& ReadError() const;
  // The file's size in bytes as read (0 when missing or unreadable).
  std::size_t ReadSize() const;
  // True when the text read holds a NUL byte: a binary file, not INI text.
  bool ReadHasNul() const;
  // Lines of the section that are neither "key=value" nor blank nor a
  // comment, as "line N: text" (what a cut or garbled file leaves behind).
  std::vector<std::string> StrayLines(const std::string& section) const;
  // The same for the lines before the first section header.
  std::vector<std::string> StrayLinesBeforeSections() const;
  // The 1-based line of the file that holds the key's value; 0 when the key
  // was not read from the file.
  int LineOf(const std::string& section, const std::string& key) const;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;  // decimal, "0x" hex
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;   // non-zero integer is true
  // A real written with `separator` (or with a point, see TryStrToFloat).
  double ReadFloat(const std::string& section, const std::string& key, double def, char separator) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"
  // The general form with `separator`.
  void WriteFloat(const std::string& section, const std::string& key, double value, char separator);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // its keys, in file order
  std::size_t SectionKeyCount(const std::string& section) const;          // ReadSection(section).size()
  void EraseSection(const std::string& section);

  // Writes the file when something changed since it was read (a file that did
  // not exist is created only once a value has been written). The file is
  // replaced whole (SafeWriteFile): on any failure it stays as it was. Throws
  // EInOutError, naming the file and the reason, when it cannot be written.
  // True when the file was written; `written`, when given, then holds the
  // text written.
  bool UpdateFile(std::string* written = nullptr);

  // The content as text: LoadFromString replaces what is held by the parsed
  // text (as if the file had held it; nothing is marked changed), ToString
  // gives the text UpdateFile writes.
  void LoadFromString(std::string_view text);
  std::string ToString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Erases every section of the file: the names are read first, then each is erased.
void EraseAllSections(TIniFile& ini);
