#!/usr/bin/python3
"""End-to-end tests of the drawings a batch run reads: parts drawn with
ellipses, splines and block references are nested; drawings that cannot be
used are refused with their file and cause, and nothing is exported.

    e2e_dxf.py --tessor PROGRAM --source SOURCE CASE

Each CASE is one CTest test. Exit status: 0 passed, 1 failed.
"""
import glob
import os
import shutil
import subprocess
import sys

from e2e_support import Skip, check, run_cases, write, files_in, run  # noqa: E402

# Exit statuses of tessor (see tessor --help).
EXPORTED, IMPORT_FAILED = 0, 3

ARGS = None


def rect_dxf(w, h, units=None):
    header = f"0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n{units}\n0\nENDSEC\n" if units is not None else ""
    pts = [(0, 0), (w, 0), (w, h), (0, h)]
    body = "".join(f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
                   for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]))
    return header + "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


BATCH = ["-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"]


def job(folder, parts, sheet="sheet.dxf"):
    """A sheet 300 x 200 (unless written before) and the given parts (label, drawing, quantity)."""
    if not os.path.exists(os.path.join(folder, sheet)):
        write(folder, sheet, rect_dxf(300, 200))
    write(folder, "p.csv", f"Sheet, m, 3, 1, 1, -, {sheet}\r\n")
    write(folder, "q.csv", "".join(f"{label}, m, {qty}, 0, -, {dxf}\r\n" for label, dxf, qty in parts))


def fixture(folder, name):
    shutil.copy(os.path.join(ARGS.source, "tests", "fixtures", "dxf", "curves", name), folder)
    return name


def expect_refusal(folder, message):
    before = files_in(folder)
    code, _, err = run(folder, *BATCH)
    check(code == IMPORT_FAILED, f"exit status {code}, expected {IMPORT_FAILED}; stderr: {err.strip()!r}")
    check(message in err, f"message {message!r} not on standard error: {err.strip()!r}")
    new = files_in(folder) - before
    check(not any(n.startswith("result") for n in new), f"result files written: {sorted(new)}")


# ---- drawings that are read ----

def case_curves_and_blocks_are_nested(folder):
    parts = [("Ellipse", fixture(folder, "ellipse_full_rotated.dxf"), 1),
             ("Spline", fixture(folder, "spline_closed_periodic.dxf"), 2),
             ("Plate", fixture(folder, "insert_rotated_scaled.dxf"), 1),
             ("Tagged", fixture(folder, "insert_moved.dxf"), 1)]
    job(folder, parts)
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("5 of 5 parts placed" in out, f"summary: {out!r}")
    check(os.path.exists(os.path.join(folder, "result_1.dxf")), "no layout drawing")


def case_block_reference_with_attributes(folder):
    # The attributes' SEQEND used to end the drawing with "Cannot open file".
    job(folder, [("Tagged", fixture(folder, "insert_with_attributes.dxf"), 1)], sheet="wide.dxf")
    write(folder, "wide.dxf", rect_dxf(600, 300))
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("1 of 1 parts placed" in out, f"summary: {out!r}")


def case_units_that_differ_are_named(folder):
    write(folder, "sheet_mm.dxf", rect_dxf(300, 200, units=4))
    write(folder, "part_inch.dxf", rect_dxf(4, 2, units=1))
    job(folder, [("Inch part", "part_inch.dxf", 2)], sheet="sheet_mm.dxf")
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("The drawings declare different units and are read as drawn, without conversion: "
          "1 in inches, 1 in millimetres" in err, f"no units message: {err.strip()!r}")
    # Converted on reading, nothing is said, and the inch part is 25.4 times larger.
    write(folder, "default.opt", "[OPTIONS]\r\nDXF_UNITS=mm\r\n")
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("declare different units" not in err, f"units message despite the conversion: {err.strip()!r}")
    with open(os.path.join(folder, "result_1.dxf"), encoding="latin-1") as f:
        drawing = f.read()
    check("101.6000" in drawing, "the inch part is not 101.6 mm wide in the layout drawing")


# ---- drawings that are refused ----

def case_empty_drawing(folder):
    write(folder, "empty.dxf", "")
    job(folder, [("Empty", "empty.dxf", 1)])
    expect_refusal(folder, 'q.csv, line 1: DXF file "empty.dxf": the file is empty')


def case_binary_drawing(folder):
    write(folder, "binary.dxf", b"AutoCAD Binary DXF\r\n\x1a\x00\x00\x00\x01SECTION")
    job(folder, [("Binary", "binary.dxf", 1)])
    expect_refusal(folder, 'DXF file "binary.dxf": binary DXF is not supported (save it as text DXF)')


def case_truncated_drawing(folder):
    write(folder, "cut.dxf", rect_dxf(20, 10).split("0\nENDSEC")[0])
    job(folder, [("Cut", "cut.dxf", 1)])
    expect_refusal(folder, 'DXF file "cut.dxf" line 52: the file ends early: the ENTITIES section has no end (ENDSEC)')


def case_numbers_that_make_no_sense(folder):
    for value, cause in (("NaN", "'NaN' is not a number (group 20)"),
                         ("1e300", "'1e300' is out of range (group 20; values up to 1e9 in size are read)")):
        write(folder, "bad.dxf", rect_dxf(20, 10).replace("20\n0\n11", f"20\n{value}\n11", 1))
        job(folder, [("Bad", "bad.dxf", 1)])
        expect_refusal(folder, f'DXF file "bad.dxf" line 12: {cause}')


def case_not_a_drawing(folder):
    write(folder, "notes.dxf", "Dear workshop,\nplease cut these.\n")
    job(folder, [("Notes", "notes.dxf", 1)])
    expect_refusal(folder, 'DXF file "notes.dxf": not a DXF file')


def case_only_annotation(folder):
    write(folder, "text.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n0\n20\n0\n1\nhello\n0\nMTEXT\n1\nx\n"
                              "0\nENDSEC\n0\nEOF\n")
    job(folder, [("Text", "text.dxf", 1)])
    expect_refusal(folder, 'DXF file "text.dxf": no usable geometry (only 1 MTEXT, 1 TEXT, which are not read)')


def case_open_drawing_says_where(folder):
    write(folder, "open.dxf", rect_dxf(20, 10).replace("0\nLINE\n8\n0\n10\n0\n20\n10\n11\n0\n21\n0\n", ""))
    # A part that does not close is named with where it stays open and left
    # out; the rest of the job is nested and exported (status 8).
    write(folder, "square.dxf", rect_dxf(50, 50))
    job(folder, [("Open", "open.dxf", 1), ("Square", "square.dxf", 2)])
    code, _, err = run(folder, *BATCH)
    check(code == 8, f"exit status {code}, expected 8; stderr: {err.strip()!r}")
    check("Part 'Open' (m) does not close: 2 open ends, the first at (0.0, 0.0) [open.dxf]: left out" in err,
          f"stderr: {err.strip()!r}")
    check("result_1.dxf" in files_in(folder), f"no layout exported: {sorted(files_in(folder))}")



# ---- drawings of several parts, annotation, and what the export writes ----

def drawings_fixture(folder, name):
    shutil.copy(os.path.join(ARGS.source, "tests", "fixtures", "dxf", "drawings", name), folder)
    return name


def case_sheet_of_parts_listed_as_parts(folder):
    """A drawing of 21 parts is 21 rows, Sheet21-1 ... Sheet21-21, in the
    reports; a plate with a title block and symbols is read with one note."""
    job(folder, [("Sheet21", drawings_fixture(folder, "sheet_of_21_parts_with_splines.dxf"), 1),
                 ("Plate", drawings_fixture(folder, "plate_with_title_block_and_symbols.dxf"), 1)],
        sheet="big.dxf")
    write(folder, "big.dxf", rect_dxf(600, 400))
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("22 of 22 parts placed" in out, f"summary: {out!r}")
    check("plate_with_title_block_and_symbols.dxf: left out 36 open elements that touch no closed outline "
          "(layers ASHADE, TITLE; blocks CAMERA, LAMP)" in err, f"no note: {err.strip()!r}")
    with open(os.path.join(folder, "result_detail_1.csv"), encoding="latin-1") as f:
        detail = f.read()
    for k in (1, 11, 21):
        check(f"Sheet21-{k}," in detail, f"Sheet21-{k} not in the detail report")


def export_example(folder):
    shutil.copytree(os.path.join(ARGS.source, "examples", "job"), folder, dirs_exist_ok=True)
    code, out, err = run(folder, "-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes",
                         "-export:job")
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    drawings = sorted(glob.glob(os.path.join(folder, "job_*.dxf")))
    check(drawings, "no layout drawing")
    return drawings


def readback(drawings, *options):
    script = os.path.join(ARGS.source, "scripts", "check_dxf_readback.py")
    p = subprocess.run(["/usr/bin/python3", script, *options, *drawings], capture_output=True, text=True,
                       timeout=900)
    return p.returncode, p.stdout + p.stderr


def case_exports_pass_the_audit(folder):
    """Every layer declared, the sheet on "Raw Panels", the labels on
    "Labels", millimetres declared as the example's drawings declare them,
    and ezdxf's audit finds nothing."""
    drawings = export_example(folder)
    code, text = readback(drawings)
    check(code == 0, f"read back: {text}")
    check(all("units 4" in line for line in text.splitlines()), f"units not declared: {text}")
    check("'Labels'" in text and "'Raw Panels'" in text, f"layers: {text}")


def case_exports_drawn_by_librecad(folder):
    if shutil.which("librecad") is None:
        raise Skip("LibreCAD is not installed (Debian package librecad): dxf2pdf not tried")
    drawings = export_example(folder)
    code, text = readback(drawings, "--librecad")
    check(code == 0, f"read back: {text}")

def main():
    return run_cases(globals(), "tessor-e2e-dxf-")


if __name__ == "__main__":
    sys.exit(main())
