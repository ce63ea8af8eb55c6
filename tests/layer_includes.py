#!/usr/bin/python3
"""Fails when a core layer includes what belongs to a layer above it or to the shell.

geometry, model and engine write no DXF: DXF writing lives in output. They
also read no user's decimal separator (base/user_numtext.h is the shell's);
they take it as a parameter.

Usage: layer_includes.py SOURCE_DIR [--self-test]
"""
import pathlib
import re
import sys
import tempfile

RULES = [
    (("geometry", "model", "engine"), ("base/dxfout.h", "base/user_numtext.h")),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)


def violations(src: pathlib.Path):
    found = []
    for layers, forbidden in RULES:
        for layer in layers:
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
        (src / "geometry").mkdir()
        (src / "output").mkdir()
        (src / "geometry" / "a.h").write_text('#include "base/numtext.h"\n')
        (src / "output" / "b.cpp").write_text('#include "base/dxfout.h"\n')
        assert violations(src) == [], violations(src)
        (src / "geometry" / "c.cpp").write_text('  #  include "base/dxfout.h"\n')
        (src / "engine" / "d.cpp").parent.mkdir()
        (src / "engine" / "d.cpp").write_text('#include "base/user_numtext.h"\n')
        assert violations(src) == ["geometry/c.cpp includes base/dxfout.h", "engine/d.cpp includes base/user_numtext.h"], \
            violations(src)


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
