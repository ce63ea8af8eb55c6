// Settings of the DXF reader and the DXF writer. The shell owns their values
// (the options file and the Setting tab fill them) and passes them to the
// code that reads or writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TDxfReadSettings {
  // The reader skips the BLOCKS section (and the block references' contents).
  bool ignore_blocks_sections = true;
  // At most this many elements are read from one drawing (block references
  // and arrays included); a drawing that expands beyond is refused. The
  // fuzz targets lower it so that every input stays within their time limit.
  size_t max_elements = 1000000;
  // The $INSUNITS code drawings are scaled to (4 millimetres, 1 inches);
  // 0 reads every drawing as drawn.
  int units = 0;
  // Ends closer than this (in the units read) are joined.
  double join_gap = 0.001;
  // Layers never read: names or patterns with '*', any letter case.
  std::vector<std::string> ignore_layers;
};

struct TDxfWriteSettings {
  // Each element goes on its own DXF layer (else on the caller's).
  bool keep_dxf_layer = true;
  // Height of the texts written into exported drawings.
  int font_size = 8;
};
