#!/usr/bin/python3
"""Reads exported drawings back as CAD programs do: ezdxf's audit must find
no error, and, where LibreCAD is installed, its dxf2pdf must draw each one.

    check_dxf_readback.py [--librecad] FILE...

Prints one line per file and exits 1 when any file fails (2 when
--librecad is asked for and librecad is not installed).

Debian packages: python3-ezdxf, librecad (for --librecad).
"""
import os
import shutil
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import recover


def audit(path):
    """The audit's errors and fixes as text lines, and the layers declared and used."""
    doc, auditor = recover.readfile(path)
    problems = [f"error: {e.message}" for e in auditor.errors]
    declared = {layer.dxf.name for layer in doc.layers}
    used = {e.dxf.layer for e in doc.modelspace() if e.dxf.hasattr("layer")}
    for name in sorted(used - declared):
        problems.append(f"error: layer {name!r} is used but not declared")
    return problems, doc


def librecad_draws(path):
    """True when LibreCAD's dxf2pdf writes a PDF of the drawing."""
    with tempfile.TemporaryDirectory() as folder:
        # dxf2pdf writes NAME.pdf beside NAME.dxf.
        copy = os.path.join(folder, "drawing.dxf")
        shutil.copyfile(path, copy)
        pdf = os.path.join(folder, "drawing.pdf")
        env = dict(os.environ, QT_QPA_PLATFORM="minimal", XDG_RUNTIME_DIR=folder, HOME=folder)
        run = subprocess.run(["librecad", "dxf2pdf", "-a", copy], env=env, capture_output=True, text=True,
                             timeout=120)
        ok = run.returncode == 0 and os.path.exists(pdf) and os.path.getsize(pdf) > 0
        return ok, (run.stdout + run.stderr).strip()


def main():
    args = sys.argv[1:]
    with_librecad = "--librecad" in args
    files = [a for a in args if a != "--librecad"]
    if with_librecad and shutil.which("librecad") is None:
        print("librecad is not installed (Debian package librecad)")
        return 2
    failed = False
    for path in files:
        problems, doc = audit(path)
        units = doc.header.get("$INSUNITS", None)
        line = f"{path}: {len(problems)} audit problems, units {units}, layers {sorted(l.dxf.name for l in doc.layers)}"
        if with_librecad:
            ok, text = librecad_draws(path)
            line += ", drawn by librecad" if ok else f", NOT drawn by librecad: {text[-300:]}"
            failed |= not ok
        print(line)
        for p in problems:
            print("  " + p)
        failed |= bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
