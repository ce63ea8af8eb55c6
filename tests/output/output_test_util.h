// Helpers shared by the output tests: files read back as text, and drawings
// read back by another DXF reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The drawing as another DXF reader (ezdxf) sees it: the limits, then one
// line per entity with its type, layer and coordinates (arc angles in
// 0..360, circles as centre and radius). `scratch` is a writable folder.
inline Lines ReadBackDxf(const fs::path& dxf, const fs::path& scratch) {
  const std::string python = TESSOR_PYTHON;
  if (std::system((python + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0) {
    ADD_FAILURE() << "ezdxf is not importable by " << python;
    return {};
  }
  const fs::path script = scratch / "list.py";
  std::ofstream(script) << R"PY(
import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
f = lambda v: "%.4f" % v
lo, hi = doc.header["$LIMMIN"], doc.header["$LIMMAX"]
print("LIMITS", f(lo[0]), f(lo[1]), f(hi[0]), f(hi[1]))
for e in doc.modelspace():
    t = e.dxftype()
    out = [t, e.dxf.layer]
    if t == "LINE":
        out += [f(e.dxf.start.x), f(e.dxf.start.y), f(e.dxf.end.x), f(e.dxf.end.y)]
    elif t == "ARC":
        out += [f(e.dxf.center.x), f(e.dxf.center.y), f(e.dxf.radius), f(e.dxf.start_angle % 360), f(e.dxf.end_angle % 360)]
    elif t == "CIRCLE":
        out += [f(e.dxf.center.x), f(e.dxf.center.y), f(e.dxf.radius)]
    elif t == "TEXT":
        out += [e.dxf.text, f(e.dxf.height)]
    print(" ".join(out))
)PY";
  const fs::path out = scratch / "out.txt";
  const std::string cmd = python + " '" + script.string() + "' '" + dxf.string() + "' > '" + out.string() + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << ReadAll(out);
    return {};
  }
  std::istringstream in(ReadAll(out));
  Lines got;
  for (std::string line; std::getline(in, line);) got.push_back(line);
  return got;
}
