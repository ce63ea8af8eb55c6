// The outline of a part or raw panel read from a text DXF file.
#pragma once

#include <optional>
#include <string>

#include "base/run_context.h"
#include "dxf/dxf_settings.h"
#include "model/profile.h"

// Reads the drawing into profile.lines_set: every element on the layers the
// settings read, scaled to settings.units, in file order, as one loose contour (the rest of the
// profile is left as it was). False on a format error, with the message in
// messages (when given), profile then unchanged; throws EInOutError (file
// cannot be read) or EConvertError (group 70 not an integer), the message
// naming the file (and line). On success *declared_units (when given) is
// what DxfDeclaredUnits would return for the same bytes, or nothing when
// the import cannot tell.
bool ReadDXFFile(TH_Profile& profile, bool b_sheet, const std::string& sfilename,
                 const TDxfReadSettings& settings = {}, TMessages* messages = nullptr,
                 std::optional<int>* declared_units = nullptr);
