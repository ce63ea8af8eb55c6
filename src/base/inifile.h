// The INI file of the table files and the options file: sections and keys
// matched without regard to case, keys kept in the order they were first
// written, values written verbatim, "key=value" lines ended by CR LF. Read
// values lose leading and trailing blanks and enclosing double quotes.
// The whole file is held in memory; UpdateFile writes it back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one.
  explicit TIniFile(std::string filename);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;  // decimal, "0x" hex
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;   // non-zero integer is true
  double ReadFloat(const std::string& section, const std::string& key, double def) const;  // user's separator

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"
  void WriteFloat(const std::string& section, const std::string& key, double value);  // general form

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // its keys, in file order
  void EraseSection(const std::string& section);

  // Writes the file when something changed since it was read (a file that did
  // not exist is created only once a value has been written). The file is
  // replaced whole (SafeWriteFile): on any failure it stays as it was. Throws
  // EInOutError, naming the file and the reason, when it cannot be written.
  void UpdateFile();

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
