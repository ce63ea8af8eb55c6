#!/usr/bin/python3
"""End-to-end tests of bad and hostile input in batch mode: outlines that
enclose nothing or run out and back along themselves, files that are no
regular files or never end, numbers in forms the lists do not take, damaged
tables and settings out of their range.

    e2e_inputs.py --tessor PROGRAM CASE

Each CASE is one CTest test (exit status 0 passed, 1 failed, 77 skipped).
"""
import os
import subprocess
import sys
import time

from e2e_support import NO_DISPLAY_ENV, Failure, Skip, check, run_cases, write, run  # noqa: E402

EXPORTED, IMPORT_FAILED, INVALID_OPTIONS, EXPORT_FAILED = 0, 3, 4, 7
ARGS = None
BATCH = ["-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"]


def lines_dxf(points_lists):
    """A drawing of LINE entities along each list of points (each closed back
    to its first point when it ends elsewhere)."""
    body = ""
    for pts in points_lists:
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            body += f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


def rect_dxf(w, h):
    return lines_dxf([[(0, 0), (w, 0), (w, h), (0, h), (0, 0)]])


def job(folder, parts, sheet=(100, 50), sheet_qty=2):
    """A sheet and parts (label, drawing file, quantity)."""
    write(folder, "sheet.dxf", rect_dxf(*sheet))
    write(folder, "p.csv", f"Sheet, m, {sheet_qty}, 1, 1, -, sheet.dxf\r\n")
    write(folder, "q.csv", "".join(f"{label}, m, {qty}, 0, -, {dxf}\r\n" for label, dxf, qty in parts))


def run_bytes(folder, *args):
    """The program run in the folder: status and its standard error as text
    (bytes that are no UTF-8 replaced)."""
    p = subprocess.run([ARGS.tessor, *args], cwd=folder, capture_output=True, timeout=600, env=NO_DISPLAY_ENV)
    return p.returncode, p.stderr.decode("utf-8", "replace")


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def check_inside(folder, name, w, h):
    """Every coordinate of the exported drawing lies within its w x h sheet."""
    lines = read(folder, name).decode().split("\r\n")
    for code, value in zip(lines[::2], lines[1::2]):
        c = code.strip()
        if c in ("10", "11"):
            check(-0.01 <= float(value) <= w + 0.01, f"{name}: x = {value} outside the sheet")
        if c in ("20", "21"):
            check(-0.01 <= float(value) <= h + 0.01, f"{name}: y = {value} outside the sheet")


def check_inside_panel(folder, name):
    """Every coordinate of the exported drawing's outlines lies within the box
    of its sheet as drawn there (layer "Raw Panels"). Labels are left out: a
    label is centred on its part at the drawing's text height and may be
    wider than a narrow part."""
    lines = read(folder, name).decode().split("\r\n")
    lines = lines[lines.index("ENTITIES") - 1:]
    pairs = list(zip((c.strip() for c in lines[::2]), lines[1::2]))
    panel, others, layer, text = [], [], None, False
    for code, value in pairs:
        if code == "0":
            layer, text = None, value.strip() in ("TEXT", "MTEXT")
        elif code == "8":
            layer = value
        elif code in ("10", "11", "20", "21") and not text:
            (panel if layer == "Raw Panels" else others).append((code[0], float(value)))
    check(panel, f"{name}: no sheet outline")
    for axis in "12":
        low = min(v for a, v in panel if a == axis)
        high = max(v for a, v in panel if a == axis)
        for a, v in others:
            if a == axis:
                check(low - 0.01 <= v <= high + 0.01, f"{name}: {'xy'[int(axis) - 1]} = {v} outside the sheet")


# ---- outlines ----

def case_spurs_cleaned(folder):
    """A 20 x 10 part whose bottom edge runs out to x = 100 and back, and one
    with a zero-width loop out of a corner, are cleaned as they are read:
    nested on a 20 x 10 sheet each and exported inside it."""
    write(folder, "spur.dxf", lines_dxf([[(0, 0), (100, 0), (20, 0), (20, 10), (0, 10), (0, 0)]]))
    write(folder, "loop.dxf", lines_dxf([[(0, 0), (20, 0), (20, 10), (0, 10), (0, 0)], [(20, 10), (60, 50), (20, 10)]]))
    job(folder, [("Spur", "spur.dxf", 1), ("Loop", "loop.dxf", 1)], sheet=(20, 10))
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("2 of 2 parts placed" in out, f"summary: {out!r}")
    for name in ("result_1.dxf", "result_2.dxf"):
        check_inside(folder, name, 20, 10)


def case_parts_of_no_area_refused(folder):
    """A part that encloses nothing is refused as it is read, naming its file
    and why; nothing is run."""
    cases = [
        ("flat.dxf", lines_dxf([[(0, 0), (10, 0), (0, 0)]]), "has no area"),
        ("collinear.dxf", lines_dxf([[(0, 0), (10, 0), (5, 0), (0, 0)]]), "has no area"),
        ("tiny.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n5e-10\n0\nENDSEC\n0\nEOF\n",
         "is smaller than the tolerance"),
    ]
    for name, text, why in cases:
        write(folder, name, text)
        job(folder, [("Square", "square.dxf", 1), ("Bad", name, 1)])
        write(folder, "square.dxf", rect_dxf(10, 10))
        code, _, err = run(folder, *BATCH)
        check(code == IMPORT_FAILED, f"{name}: exit status {code}, expected {IMPORT_FAILED}: {err.strip()!r}")
        check(f'DXF file "{name}": {why}' in err, f"{name}: stderr {err.strip()!r}")
        check(not os.path.exists(os.path.join(folder, "result_1.dxf")), f"{name}: a layout was exported")


def case_steep_edges_stay_inside(folder):
    """A sliver 30 wide and 100 000 tall, its long edges a fraction of a
    milliradian off the vertical, grown by the blade where its edges run:
    nested and exported inside its sheet, not refused by the check before
    export."""
    write(folder, "sliver.dxf", lines_dxf([[(0, 21350), (30, 0), (0, 100000), (0, 21350)]]))
    job(folder, [("Sliver", "sliver.dxf", 4)], sheet=(40, 102200), sheet_qty=4)
    write(folder, "default.opt", "[OPTIONS]\r\nBLADE_WIDTH=0.25\r\nSPEED=0\r\n")
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("4 of 4 parts placed" in out, f"summary: {out!r}")
    for name in sorted(n for n in os.listdir(folder) if n.startswith("result_") and n.endswith(".dxf")):
        check_inside_panel(folder, name)


# ---- files that are no regular files, or too large ----

def run_briefly(folder, *args):
    """The program, which must end within 30 s: status, stderr."""
    try:
        p = subprocess.run([ARGS.tessor, *args], cwd=folder, capture_output=True, text=True, timeout=30,
                           env=NO_DISPLAY_ENV)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(args)}: still running after 30 s")
    return p.returncode, p.stderr


def case_only_regular_files_are_read(folder):
    """A named pipe or a device named as a drawing, a list or the options file
    is refused at once with its name; a drawing beyond the size limit too."""
    os.mkfifo(os.path.join(folder, "pipe"))
    with open(os.path.join(folder, "huge.dxf"), "wb") as f:
        f.truncate((1 << 30) + 1)  # sparse: takes no room on the disk
    write(folder, "square.dxf", rect_dxf(10, 10))
    cases = [
        ("a pipe as a drawing", "pipe", None, IMPORT_FAILED, 'Cannot open file "pipe": not a regular file (a named pipe)'),
        ("a device as a drawing", "/dev/zero", None, IMPORT_FAILED,
         'Cannot open file "/dev/zero": not a regular file (a device)'),
        ("a drawing beyond the limit", "huge.dxf", None, IMPORT_FAILED,
         'Cannot open file "huge.dxf": larger than 1 GiB, the limit of an input file'),
        ("a pipe as the list", "square.dxf", "pipe", IMPORT_FAILED,
         'Cannot open file "pipe": not a regular file (a named pipe)'),
        ("a device as the list", "square.dxf", "/dev/urandom", IMPORT_FAILED,
         'Cannot open file "/dev/urandom": not a regular file (a device)'),
    ]
    for name, drawing, profile_list, status, message in cases:
        job(folder, [("Part", drawing, 1)])
        args = list(BATCH)
        if profile_list:
            args[1] = "-profile:" + profile_list
        start = time.monotonic()
        code, err = run_briefly(folder, *args)
        check(code == status, f"{name}: exit status {code}, expected {status}: {err.strip()!r}")
        check(message in err, f"{name}: stderr {err.strip()!r}")
        check(time.monotonic() - start < 10, f"{name}: took {time.monotonic() - start:.1f} s")
    # The options file as a pipe: refused as a damaged one, left as it is.
    job(folder, [("Part", "square.dxf", 1)])
    os.rename(os.path.join(folder, "pipe"), os.path.join(folder, "default.opt"))
    code, err = run_briefly(folder, *BATCH)
    check(code == INVALID_OPTIONS, f"a pipe as default.opt: exit status {code}: {err.strip()!r}")
    check("not a regular file (a named pipe)" in err, f"a pipe as default.opt: stderr {err.strip()!r}")


# ---- numbers and tables ----

def case_hexadecimal_numbers_refused(folder):
    """Lists and tables take decimal whole numbers only: a quantity 0x10 or a
    mirror 0x1 is refused (status 3), not read as 16 or 1."""
    write(folder, "square.dxf", rect_dxf(10, 10))
    for name, line in (("quantity", "Part, m, 0x10, 0, -, square.dxf"), ("mirror", "Part, m, 1, 0x1, -, square.dxf")):
        job(folder, [])
        write(folder, "q.csv", line + "\r\n")
        code, _, err = run(folder, *BATCH)
        check(code == IMPORT_FAILED, f"list {name}: exit status {code}: {err.strip()!r}")
        check("is not a valid integer value" in err, f"list {name}: stderr {err.strip()!r}")
    job(folder, [("Part", "square.dxf", 3)])
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the good list: exit status {code}: {err.strip()!r}")
    table = read(folder, "q.csv.ppd").decode()
    write(folder, "q.csv.ppd", table.replace("QUANTITY=3", "QUANTITY=0x10"))
    code, _, err = run(folder, *BATCH[:1], *BATCH[2:])
    check(code == IMPORT_FAILED, f"table quantity: exit status {code}: {err.strip()!r}")
    check("QUANTITY=0x10 is not a decimal whole number" in err, f"table quantity: stderr {err.strip()!r}")


def case_damaged_tables_named(folder):
    """A damaged table is named as damaged, where and why (status 3), not
    passed off as an empty one."""
    write(folder, "square.dxf", rect_dxf(10, 10))
    job(folder, [("Part", "square.dxf", 3)])
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the good list: exit status {code}: {err.strip()!r}")
    good = read(folder, "q.csv.ppd")
    cases = [
        ("binary junk", bytes(range(256)) * 4, "it holds NUL bytes"),
        ("junk text", b"GIF89a garbage\r\nmore garbage\r\n", "at line 1: GIF89a garbage: it is neither"),
        ("cut inside a line", good[: len(good) // 2], "it is neither a [section] nor a key=value line"),
        ("cut at a line's end", good[: good.rindex(b"\r\n", 0, len(good) // 2) + 2],
         "the entry has no Line_num, which ends every entry (the file may be cut)"),
        ("a far section", b"[PROFILE99999999]\r\nLABEL=x\r\nLine_num=0\r\n",
         "it holds no entry [PROFILE1] (its first section is [PROFILE99999999])"),
    ]
    for name, text, why in cases:
        write(folder, "q.csv.ppd", text)
        code, err = run_bytes(folder, *BATCH[:1], *BATCH[2:])
        check(code == IMPORT_FAILED, f"{name}: exit status {code}, expected {IMPORT_FAILED}: {err.strip()!r}")
        check('q.csv.ppd" is damaged' in err, f"{name}: stderr {err.strip()!r}")
        check(why in err, f"{name}: stderr {err.strip()!r}")
        check("Profiles are empty" not in err, f"{name}: passed off as empty: {err.strip()!r}")


# ---- areas ----

def case_report_areas_are_true(folder):
    """The detail report gives a part's true area, arcs as arcs (a ring of
    radii 20 and 10 holds 300 pi), and the utilisation is built on it."""
    import math
    ring = ("0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n20\n20\n20\n40\n20\n"
            "0\nCIRCLE\n8\n0\n10\n20\n20\n20\n40\n10\n0\nENDSEC\n0\nEOF\n")
    write(folder, "ring.dxf", ring)
    job(folder, [("Ring", "ring.dxf", 2)])
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    lines = [l for l in read(folder, "result_detail_1.csv").decode().split("\r\n") if ",Ring," in l]
    check(lines, "no row of the ring in the detail report")
    fields = lines[0].split(",")
    area = float(fields[fields.index("Ring") + 4])
    check(abs(area - 300 * math.pi) < 1e-3, f"the ring's area is {area}, not {300 * math.pi:.5f}")
    expected = f"utilisation {100 * 2 * 300 * math.pi / 5000:.1f} %"
    check(expected in out, f"summary {out!r}, expected {expected}")


# ---- settings ----

def case_settings_out_of_range_refused(folder):
    """A setting a run steers by outside its range is refused like one that
    does not convert (status 4, default.opt left as it was); --help names
    the ranges."""
    write(folder, "square.dxf", rect_dxf(10, 10))
    job(folder, [("Part", "square.dxf", 1)])
    cases = [("THREADS", "-1", "0 to 64"), ("THREADS", "100000", "0 to 64"), ("THREADS", "2147483648", None),
             ("SPEED", "-1", "0 to 10"), ("SEARCH_SECONDS", "-1", "0 to 86400")]
    for key, value, allowed in cases:
        text = f"[OPTIONS]\r\n{key}={value}\r\n"
        write(folder, "default.opt", text)
        code, _, err = run(folder, *BATCH)
        check(code == INVALID_OPTIONS, f"{key}={value}: exit status {code}: {err.strip()!r}")
        check(f"{key}={value} (line 2 of" in err, f"{key}={value}: stderr {err.strip()!r}")
        if allowed:
            check(f"is out of its range, {allowed}" in err, f"{key}={value}: stderr {err.strip()!r}")
        check(read(folder, "default.opt") == text.encode(), f"{key}={value}: default.opt changed")
        check(not os.path.exists(os.path.join(folder, "result_1.dxf")), f"{key}={value}: a run was exported")
    code, out, _ = run(folder, "--help")
    check("SPEED 0 to 10, SEARCH_SECONDS 0 to 86400, THREADS 0 to 64" in " ".join(out.split()),
          "--help does not state the ranges")


def main():
    return run_cases(globals(), "tessor-e2e-inputs-", with_source=False)


if __name__ == "__main__":
    sys.exit(main())
