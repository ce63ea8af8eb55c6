// Settings of the painting. The shell owns their values (the options file and
// the Setting tab fill them) and passes them to the code that paints; the DXF
// reader's and writer's are dxf/dxf_settings.h.
#pragma once

#include "base/globals.h"

// Colours of the views and the cut-sheet report.
struct TDisplaySettings {
  TColor color_fill_profile = 0x808080;
  TColor color_fill_raw_panel = 0xFFFFFF;
  TColor color_edge_profile = 0;
  TColor color_edge_raw_panel = 0;
  TColor color_font = 0;
};
