#!/usr/bin/python3
"""End-to-end tests of what the batch mode refuses and what it reports: the
tessor executable on small jobs in temporary folders.

    e2e_shell.py --tessor PROGRAM --source SOURCE CASE

Each CASE is one CTest test. A refusal must end with its status, its message
on standard error, and no file that the run should not write; a run that
leaves wanted parts out, or uses raw panels beyond their stock, must export
what it found, name them in its summary and end with its own status.
Exit status: 0 passed, 1 failed.
"""
import os
import shutil
import stat
import subprocess
import sys

from e2e_support import Failure, Skip, check, run_cases, write, files_in, run  # noqa: E402

# Exit statuses of tessor (see tessor --help).
EXPORTED, IMPORT_FAILED, INVALID_OPTIONS, EXPORT_FAILED = 0, 3, 4, 7
PARTS_LEFT_OUT, BEYOND_STOCK = 8, 9

ARGS = None


def rect_dxf(w, h, closed=True):
    """A w x h rectangle as LINE entities; without its fourth side when not closed."""
    pts = [(0, 0), (w, 0), (w, h), (0, h)]
    body = ""
    for k in range(4 if closed else 3):
        (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % 4]
        body += f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


def snapshot(path):
    """What a file holds: its bytes, or its size and time when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except PermissionError:
        st = os.stat(path)
        return (st.st_size, st.st_mtime_ns)


def small_job(folder, panels=None, profiles=None, options=None):
    """A sheet 100 x 50 and a part 20 x 10 in lists p.csv and q.csv."""
    write(folder, "sheet.dxf", rect_dxf(100, 50))
    write(folder, "part.dxf", rect_dxf(20, 10))
    write(folder, "p.csv", "\r\n".join(panels or ["Sheet, m, 2, 1, 1, -, sheet.dxf"]) + "\r\n")
    write(folder, "q.csv", "\r\n".join(profiles or ["Part, m, 4, 0, -, part.dxf"]) + "\r\n")
    if options is not None:
        write(folder, "default.opt", "[OPTIONS]\r\n" + "".join(f"{k}={v}\r\n" for k, v in options.items()))


BATCH = ["-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"]


def expect_refusal(folder, status, messages, allowed_new=(), args=BATCH):
    """Runs the job; expects the status, every message on standard error, no
    new file but the allowed ones, and every file that was there unchanged
    (unless allowed)."""
    before = {n: snapshot(os.path.join(folder, n)) for n in files_in(folder)}
    code, out, err = run(folder, *args)
    check(code == status, f"exit status {code}, expected {status}; stderr: {err.strip()!r}")
    for message in [messages] if isinstance(messages, str) else messages:
        check(message in err, f"message {message!r} not on standard error: {err.strip()!r}")
    after = files_in(folder)
    new = after - set(before)
    check(new <= set(allowed_new), f"files written that should not be: {sorted(new - set(allowed_new))}")
    changed = [n for n in before if n in after and n not in allowed_new
               and snapshot(os.path.join(folder, n)) != before[n]]
    check(not changed, f"files changed that should not be: {changed}")
    return out, err


def expect_run(folder, status, args=BATCH):
    code, out, err = run(folder, *args)
    check(code == status, f"exit status {code}, expected {status}; stdout: {out.strip()!r}; stderr: {err.strip()!r}")
    for name in ("result_1.dxf", "result_summary.csv", "result_detail_1.csv"):
        check(os.path.exists(os.path.join(folder, name)), f"{name} not exported")
    return out, err


def read_text(folder, name):
    with open(os.path.join(folder, name), encoding="latin-1", newline="") as f:
        return f.read()


# ---- the user's locale ----

def case_comma_locale(folder):
    """Under a locale whose decimal separator is a comma, the options file's
    blade width is read with a comma and the reports are written with one,
    as the window program does."""
    locales = os.path.join(folder, "locales")
    os.makedirs(locales)
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(locales, "de_DE.UTF-8")],
                          capture_output=True)
    if made.returncode != 0 or not os.path.isdir(os.path.join(locales, "de_DE.UTF-8")):
        raise Skip("localedef cannot build de_DE here (Debian package locales)")
    small_job(folder, options={"SPEED": "0", "BLADE_WIDTH": "0,5"})
    status, _, err = run(folder, *BATCH, extra_env={"LOCPATH": locales, "LC_ALL": "de_DE.UTF-8"})
    check(status == EXPORTED, f"exit status {status}; stderr: {err.strip()!r}")
    summary = read_text(folder, "result_summary.csv")
    check("Blade width,0,50000" in summary, f"blade width not written with a comma: {summary[:200]!r}")


# ---- refusals before anything is read or written ----

def case_unknown_switch(folder):
    small_job(folder)
    args = ["-panel:p.csv", "-profiles:list.csv", "-auto:yes", "-hide:yes", "-export:result"]
    expect_refusal(folder, INVALID_OPTIONS, 'unknown switch "-profiles:list.csv"', [], args)
    expect_refusal(folder, INVALID_OPTIONS, 'unknown switch "list.csv"', [], BATCH + ["list.csv"])


def case_blade_width_invalid(folder):
    """Every width that is not a finite number of 0 or more; the file stays byte for byte."""
    small_job(folder)
    for value in ("3,5", "abc", "3.5mm", "NaN", "inf", "-1", ""):
        write(folder, "default.opt", f"[OPTIONS]\r\nSPEED=0\r\nBLADE_WIDTH={value}\r\n")
        expect_refusal(folder, INVALID_OPTIONS,
                       ["invalid data - blade width", f"BLADE_WIDTH={value} (line 3 of"])


def case_options_file_damaged(folder):
    small_job(folder)
    cases = [("", b"", "is empty"),
             ("binary", b"[OPTIONS]\r\nSPEED=0\0\0\0\0", "is not a text file"),
             ("no section", b"BLADE_WIDTH=2\r\n", "has no [OPTIONS] section"),
             ("cut short", b"[OPTIONS]\r\nSPEED=0\r\nBLADE_WIDTH=2\r\nCOST_MO", "is damaged at line 4: COST_MO"),
             ("bad setting", b"[OPTIONS]\r\nSPEED=fast\r\n", "SPEED=fast (line 2 of"),
             ("bad font size", b"[OPTIONS]\r\nFONT_SIZE_DXF=0\r\n", "invalid data - font size")]
    for label, text, message in cases:
        write(folder, "default.opt", text)
        try:
            expect_refusal(folder, INVALID_OPTIONS, message)
        except Failure as f:
            raise Failure(f"{label}: {f}")
    if os.geteuid() != 0:  # root reads whatever the permissions say
        write(folder, "default.opt", "[OPTIONS]\r\nBLADE_WIDTH=2\r\n")
        os.chmod(os.path.join(folder, "default.opt"), 0)
        expect_refusal(folder, INVALID_OPTIONS, "cannot be read: Permission denied")
        os.chmod(os.path.join(folder, "default.opt"), 0o644)


def case_export_folder_checked_first(folder):
    small_job(folder)
    args = BATCH[:-1] + ["-export:no/such/folder/result"]
    _, err = expect_refusal(folder, EXPORT_FAILED,
                            'Cannot write no/such/folder/result_1.dxf and the other result files: the folder '
                            '"no/such/folder" does not exist', [], args)
    check("material 1/" not in err, f"the optimisation ran before the refusal: {err!r}")
    if os.geteuid() != 0:
        os.makedirs(os.path.join(folder, "ro"))
        os.chmod(os.path.join(folder, "ro"), stat.S_IRUSR | stat.S_IXUSR)
        expect_refusal(folder, EXPORT_FAILED, 'the folder "ro" cannot be written: Permission denied', [],
                       BATCH[:-1] + ["-export:ro/result"])


# ---- lists and tables ----

def case_quantity_negative_or_huge(folder):
    small_job(folder, profiles=["Part, m, 4, 0, -, part.dxf", "Bad, m, -5, 0, -, part.dxf"])
    expect_refusal(folder, IMPORT_FAILED, "q.csv, line 2: quantity -5 is below 0",
                   ["default.opt", "p.csv.rpd"])
    small_job(folder, profiles=["Part, m, 99999999999, 0, -, part.dxf"])
    expect_refusal(folder, IMPORT_FAILED, "q.csv, line 1: '99999999999' is not a valid integer value",
                   ["default.opt", "p.csv.rpd"])


def case_quantity_negative_in_table(folder):
    """A table file named by default.opt with a quantity below 0: named with its line."""
    small_job(folder)
    code, _, err = run(folder, "-panel:p.csv", "-profile:q.csv", "-hide:yes")
    check(os.path.exists(os.path.join(folder, "q.csv.ppd")), f"no table written: {err!r}")
    table = read_text(folder, "q.csv.ppd")
    line = table[:table.index("QUANTITY=4")].count("\n") + 1
    write(folder, "q.csv.ppd", table.replace("QUANTITY=4", "QUANTITY=-3"))
    expect_refusal(folder, IMPORT_FAILED, f'q.csv.ppd" line {line} (PROFILE1): the quantity -3 is below 0',
                   ["default.opt"], ["-auto:yes", "-hide:yes", "-export:result"])


def case_list_without_commas(folder):
    small_job(folder, panels=["Sheet; m; 2; 1; 1; -; sheet.dxf", "Other; m; 2; 1; 1; -; sheet.dxf"])
    expect_refusal(folder, IMPORT_FAILED,
                   "p.csv, line 1: the list uses no commas (its fields are separated by ';'): fields must be separated"
                   " by commas", ["default.opt"])


def case_read_only_folder(folder):
    """The table beside a list in a read-only folder cannot be written: that
    file and the system's reason, not a format error."""
    if os.geteuid() == 0:
        print("skipped: root writes into read-only folders")
        return
    small_job(folder)
    os.makedirs(os.path.join(folder, "lists"))
    shutil.move(os.path.join(folder, "p.csv"), os.path.join(folder, "lists", "raw_panels.csv"))
    write(folder, "lists/raw_panels.csv", "Sheet, m, 2, 1, 1, -, ../sheet.dxf\r\n")
    os.chmod(os.path.join(folder, "lists"), stat.S_IRUSR | stat.S_IXUSR)
    try:
        _, err = expect_refusal(folder, IMPORT_FAILED,
                                ['"lists/raw_panels.csv.rpd"', "Permission denied",
                                 "the list lists/raw_panels.csv was read, but its table could not be saved"],
                                ["default.opt"], ["-panel:lists/raw_panels.csv"] + BATCH[1:])
        check("file format is wrong" not in err, f"reported as a format error: {err!r}")
    finally:
        os.chmod(os.path.join(folder, "lists"), 0o755)


def case_byte_order_mark(folder):
    small_job(folder)
    write(folder, "p.csv", b"\xef\xbb\xbfSheet, m, 2, 1, 1, -, sheet.dxf\r\n")
    expect_run(folder, EXPORTED)
    check("\nSheet,m,2," in read_text(folder, "result_summary.csv"), "the first label kept its byte-order mark")


def case_lists_in_another_folder(folder):
    """Lists name their drawings relative to themselves and are used from
    another folder; their tables are written beside them."""
    job = os.path.join(folder, "job")
    write(job, "sheets/sheet.dxf", rect_dxf(100, 50))
    write(job, "parts/part.dxf", rect_dxf(20, 10))
    write(job, "p.csv", "Sheet, m, 2, 1, 1, -, sheets/sheet.dxf\r\n")
    write(job, "q.csv", "Part, m, 4, 0, -, parts/part.dxf\r\n")
    out, _ = expect_run(folder, EXPORTED, ["-panel:job/p.csv", "-profile:job/q.csv", "-auto:yes", "-hide:yes",
                                           "-export:result"])
    check("4 of 4 parts placed" in out, f"summary: {out!r}")
    check({"job/p.csv.rpd", "job/q.csv.ppd"} <= files_in(folder), "tables not written beside the lists")


# ---- what a run leaves undone ----

def case_part_without_panel_of_its_material(folder):
    small_job(folder, profiles=["Part, m, 4, 0, -, part.dxf", "Alu part, alu, 2, 0, -, part.dxf"])
    out, _ = expect_run(folder, PARTS_LEFT_OUT)
    check("4 of 6 parts placed" in out, f"summary: {out!r}")
    check("Parts not placed (label, material, wanted, placed):\n  'Alu part' (alu): 2 wanted, 0 placed\n" in out,
          f"summary: {out!r}")
    check("Not placed\r\nLabel,Material type,Quantity,Placed,\r\nAlu part,alu,2,0,"
          in read_text(folder, "result_summary.csv"), "the summary report does not list the part")


def case_beyond_stock(folder):
    """40 parts on one sheet in stock that holds 25: the sheet is used twice."""
    small_job(folder, panels=["Sheet, m, 1, 1, 1, -, sheet.dxf"], profiles=["Part, m, 40, 0, -, part.dxf"])
    out, _ = expect_run(folder, BEYOND_STOCK)
    check("40 of 40 parts placed" in out, f"summary: {out!r}")
    check("Raw panels used beyond their stock (label, stock, times used, shortfall):\n"
          "  'Sheet' (m): stock 1, used 2 times, 1 short\n" in out, f"summary: {out!r}")
    check("Beyond stock\r\nLabel,Material type,Quantity,Used,Shortfall,\r\nSheet,m,1,2,1,"
          in read_text(folder, "result_summary.csv"), "the summary report does not list the sheet")
    # Both at once: parts left out win.
    small_job(folder, panels=["Sheet, m, 1, 1, 1, -, sheet.dxf"],
              profiles=["Part, m, 40, 0, -, part.dxf", "Alu part, alu, 2, 0, -, part.dxf"])
    out, _ = expect_run(folder, PARTS_LEFT_OUT)
    check("'Alu part'" in out and "'Sheet' (m): stock 1" in out, f"summary: {out!r}")


# These cases state what the run must do once the engine leaves out what it
# cannot place (instead of giving up a whole material) and keeps parts on
# panels of their own material and within stock when asked.

def case_open_part_left_out(folder):
    small_job(folder, profiles=["Part, m, 4, 0, -, part.dxf", "Open, m, 1, 0, -, open.dxf"])
    write(folder, "open.dxf", rect_dxf(20, 10, closed=False))
    out, err = expect_run(folder, PARTS_LEFT_OUT)
    check("Part 'Open' (m) does not close: " in err and ": left out" in err, f"stderr: {err!r}")
    check("'Open' (m): 1 wanted, 0 placed" in out and "4 of 5 parts placed" in out, f"summary: {out!r}")


def detail_materials(folder):
    """(sheet material, part material) for every part line of the detail report."""
    pairs, sheet = [], None
    for line in read_text(folder, "result_detail_1.csv").splitlines()[1:]:
        fields = line.split(",")
        if line.startswith(",,,,,,,,"):
            pairs.append((sheet, fields[9].strip()))
        elif fields[0]:
            sheet = fields[1].strip()
    return pairs


def case_material_is_a_limit(folder):
    write(folder, "a.dxf", rect_dxf(1000, 1000))
    write(folder, "b.dxf", rect_dxf(2000, 1000))
    write(folder, "p.dxf", rect_dxf(1800, 900))
    write(folder, "s.dxf", rect_dxf(100, 100))
    write(folder, "p.csv", "sheetA, steel, 5, 1, 1, -, a.dxf\r\nsheetB, alu, 5, 1, 1, -, b.dxf\r\n")
    write(folder, "q.csv", "big, steel, 1, 0, -, p.dxf\r\nsmall, steel, 2, 0, -, s.dxf\r\n")
    out, err = expect_run(folder, PARTS_LEFT_OUT)
    check("Part 'big' (steel) fits no raw panel of that material: left out" in err, f"stderr: {err!r}")
    check("'big' (steel): 1 wanted, 0 placed" in out and "2 of 3 parts placed" in out, f"summary: {out!r}")
    wrong = [p for p in detail_materials(folder) if p[0] != p[1]]
    check(not wrong, f"parts on a sheet of another material: {wrong}")


def checker(folder, *options):
    p = subprocess.run(["/usr/bin/python3", os.path.join(ARGS.source, "scripts", "check_layouts.py"),
                        "--panels", "p.csv", "--profiles", "q.csv", "--export", "result", *options, folder],
                       capture_output=True, text=True, timeout=600)
    return p.returncode, p.stdout + p.stderr


def case_stock_is_limit(folder):
    """Three unique panels (stock 1 each) that hold 18 of 20 wanted parts."""
    write(folder, "a.dxf", rect_dxf(80, 40))
    write(folder, "b.dxf", rect_dxf(60, 40))
    write(folder, "c.dxf", rect_dxf(40, 40))
    panels = ["Hide A, m, 1, 1, 1, -, a.dxf", "Hide B, m, 1, 1, 1, -, b.dxf", "Hide C, m, 1, 1, 1, -, c.dxf"]
    small_job(folder, panels=panels, profiles=["Part, m, 20, 0, -, part.dxf"], options={"STOCK_IS_LIMIT": "1"})
    write(folder, "part.dxf", rect_dxf(20, 20))
    out, _ = expect_run(folder, PARTS_LEFT_OUT)
    check("beyond their stock" not in out, f"summary: {out!r}")
    check("'Part' (m): 20 wanted, " in out, f"summary: {out!r}")
    check("STOCK_IS_LIMIT=1\r\n" in read_text(folder, "default.opt"), "the option was not written back")
    # The checker counts the uses of every panel against its stock.
    code, report = checker(folder, "--allow-short")
    check(code == 0, f"checker: {report}")
    # Without the option the same job uses hides more than once and says so.
    small_job(folder, panels=panels, profiles=["Part, m, 20, 0, -, part.dxf"], options={"STOCK_IS_LIMIT": "0"})
    write(folder, "part.dxf", rect_dxf(20, 20))
    out, _ = expect_run(folder, BEYOND_STOCK)
    check("Raw panels used beyond their stock (label, stock, times used, shortfall):" in out, f"summary: {out!r}")
    code, report = checker(folder)
    check(code != 0 and "in stock" in report, f"checker: {report}")
    code, report = checker(folder, "--allow-over-stock")
    check(code == 0, f"checker: {report}")


def case_rolling_mode(folder):
    """A 200 x 20 rectangle in rolling mode is a roll: twelve 10 x 10 parts
    use 60 of it; the summary gives the used length and the density, the
    drawing the cut across the roll, and the checker finds every part before
    the cut. Without rolling mode nothing of a roll is written."""
    write(folder, "roll.dxf", rect_dxf(200, 20))
    small_job(folder, panels=["Roll, m, 1, 1, 1, -, roll.dxf"], profiles=["Part, m, 12, 0, -, part.dxf"],
              options={"ROLLING_MODE": "1"})
    write(folder, "part.dxf", rect_dxf(10, 10))
    expect_run(folder, EXPORTED)
    summary = read_text(folder, "result_summary.csv").split("\r\n")
    check("Rolls" in summary, f"no rolls in the summary: {summary}")
    rows = summary[summary.index("Rolls") + 1:summary.index("Rolls") + 3]
    check(rows == ["Layout,Label,Material type,Quantity,Width,Length,Used length,Density,",
                   "1,Roll,m,1,20.00000,200.00000,60.00000,1.00000,"], f"rolls: {rows}")
    check("\nRoll cut\r\n" in read_text(folder, "result_1.dxf"), "no cut across the roll in the drawing")
    code, report = checker(folder)
    check(code == 0, f"checker: {report}")
    small_job(folder, panels=["Roll, m, 1, 1, 1, -, roll.dxf"], profiles=["Part, m, 12, 0, -, part.dxf"],
              options={"ROLLING_MODE": "0"})
    write(folder, "part.dxf", rect_dxf(10, 10))
    expect_run(folder, EXPORTED)
    check("Rolls" not in read_text(folder, "result_summary.csv").split("\r\n"), "rolls without rolling mode")
    check("Roll cut" not in read_text(folder, "result_1.dxf"), "a roll's cut without rolling mode")


def make_writable(folder):
    """Folders a case made read-only are opened again so that they can be removed."""
    for root, dirs, _ in os.walk(folder):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)


def main():
    return run_cases(globals(), "tessor-e2e-shell-", cleanup=make_writable)


if __name__ == "__main__":
    sys.exit(main())
