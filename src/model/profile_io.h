// Raw panel tables (.rpd) and profile tables (.ppd): one INI section
// "PROFILE<n>" per entry, holding its table fields and its outline element by
// element. Reals are written and read with the decimal separator the caller
// passes (the user's, which the shell owns).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/run_context.h"
#include "model/profile.h"

class TIniFile;

bool ReadProfileSection(TH_Profile& p, TIniFile& ini, const std::string& s_prefix, char separator);
bool WriteProfileSection(const TH_Profile& p, TIniFile& ini, const std::string& s_prefix, char separator);

// Appends the entries of a table file; false when the name is empty, the
// file cannot be read or a quantity cannot be taken (the reason in messages,
// when given).
bool ReadProfileTable(TH_Profiles& table, const std::string& sfilename, char separator,
                      TMessages* messages = nullptr);
// The same from the text of a table file (as if the file `sfilename` held
// it): what reading the file back gives, without reading it.
bool ReadProfileTableText(TH_Profiles& table, const std::string& sfilename, std::string_view text, char separator,
                          TMessages* messages = nullptr);
// Replaces the file's sections by the table; false for an empty name. When
// `written` is given it holds the text the file was given, or is emptied
// when the file was left as it was (nothing to change).
bool SaveProfileTable(const TH_Profiles& table, const std::string& sfilename, char separator,
                      TMessages* messages = nullptr, std::optional<std::string>* written = nullptr);
