// Raw panel tables (.rpd) and profile tables (.ppd): one INI section
// "PROFILE<n>" per entry, holding its table fields and its outline element by
// element. Reals are written and read with the decimal separator the caller
// passes (the user's, which the shell owns).
#pragma once

#include <string>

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
// Replaces the file's sections by the table; false for an empty name.
bool SaveProfileTable(const TH_Profiles& table, const std::string& sfilename, char separator,
                      TMessages* messages = nullptr);
