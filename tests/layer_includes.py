#!/usr/bin/python3
"""Fails when a core layer includes what belongs to a layer above it or to the shell.

The core layers, in order: base <- geometry <- model <- dxf <- engine <- output.
No layer includes a header of a layer after it, nor of the program (app/).
Every DXF file is read, checked and written in dxf; the engine uses its
checks but writes no DXF, so it includes no DXF writer. The core below
output reads no user's decimal separator (base/user_numtext.h is the
shell's); it takes it as a parameter.

Usage: layer_includes.py SOURCE_DIR [--self-test]
"""
import pathlib
import re
import sys
import tempfile

LAYERS = ("base", "geometry", "model", "dxf", "engine", "output")

RULES = [(layer, tuple(f"{above}/" for above in LAYERS[i + 1:]) + ("app/",)) for i, layer in enumerate(LAYERS)] + [
    (("engine",), ("dxf/dxfout.h", "dxf/dxf_write.h")),
    (("geometry", "model", "dxf", "engine"), ("base/user_numtext.h",)),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)


def violations(src: pathlib.Path):
    found = []
    for layers, forbidden in RULES:
        for layer in (layers,) if isinstance(layers, str) else layers:
            for path in sorted((src / layer).rglob("*")):
                if path.suffix not in (".h", ".cpp"):
                    continue
                for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                    if any(name == f or (f.endswith("/") and name.startswith(f)) for f in forbidden):
                        found.append(f"{path.relative_to(src)} includes {name}")
    return found


def self_test():
    # A planted include must be caught, an unrelated one must not.
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        for layer in ("geometry", "dxf", "engine", "output"):
            (src / layer).mkdir()
        (src / "geometry" / "a.h").write_text('#include "base/numtext.h"\n')
        (src / "output" / "b.cpp").write_text('#include "dxf/dxfout.h"\n')
        (src / "engine" / "e.cpp").write_text('#include "dxf/dxfcheck.h"\n')
        assert violations(src) == [], violations(src)
        (src / "geometry" / "c.cpp").write_text('  #  include "dxf/dxfout.h"\n')
        (src / "engine" / "d.cpp").write_text('#include "base/user_numtext.h"\n#include "dxf/dxf_write.h"\n')
        (src / "dxf" / "f.h").write_text('#include "engine/layout.h"\n')
        assert violations(src) == [
            "geometry/c.cpp includes dxf/dxfout.h",
            "dxf/f.h includes engine/layout.h",
            "engine/d.cpp includes dxf/dxf_write.h",
            "engine/d.cpp includes base/user_numtext.h",
        ], violations(src)


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    if "--self-test" in sys.argv:
        self_test()
    found = violations(src)
    for line in found:
        print(line)
    if not (src / "geometry").is_dir():
        print(f"no sources under {src}")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
