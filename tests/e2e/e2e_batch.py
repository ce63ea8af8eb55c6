#!/usr/bin/python3
"""End-to-end tests of the batch mode: the tessor executable on small jobs in
temporary folders.

    e2e_batch.py --tessor PROGRAM --source SOURCE CASE

Each CASE is one CTest test. Bad input must end with its message on standard
error, its exit status, and no file that the run should not write. Whole
runs (the example job, the export stress job of tests/fixtures/export_job,
every benchmark instance of bench/instances) are checked independently by
SOURCE/scripts/check_layouts.py: each drawn part has the area and shape of
its listed part, lies inside its sheet and keeps the blade spacing, and the
counts agree with the reports and the lists. Everything comes from SOURCE.
Exit status: 0 passed, 1 failed.
"""
import json
import os
import re
import shutil
import subprocess
import sys

from e2e_support import check, run_cases, write, files_in, run  # noqa: E402

# Exit statuses of tessor (see tessor --help).
EXPORTED, USAGE, IMPORT_FAILED, INVALID_OPTIONS, NOTHING_TO_RUN, NO_LAYOUT, EXPORT_FAILED = 0, 2, 3, 4, 5, 6, 7

ARGS = None


def rect_dxf(w, h, closed=True):
    """A w x h rectangle as LINE entities; without its fourth side when not closed."""
    pts = [(0, 0), (w, 0), (w, h), (0, h)]
    sides = 4 if closed else 3
    body = ""
    for k in range(sides):
        (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % 4]
        body += f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


def small_job(folder, panel_line=None, profile_line=None, options=None):
    """A sheet 100 x 50 and a part 20 x 10 in lists p.csv and q.csv."""
    write(folder, "sheet.dxf", rect_dxf(100, 50))
    write(folder, "part.dxf", rect_dxf(20, 10))
    write(folder, "p.csv", (panel_line or "Sheet, m, 2, 1, 1, -, sheet.dxf") + "\r\n")
    write(folder, "q.csv", (profile_line or "Part, m, 4, 0, -, part.dxf") + "\r\n")
    if options is not None:
        write(folder, "default.opt", "[OPTIONS]\r\n" + "".join(f"{k}={v}\r\n" for k, v in options.items()))


BATCH = ["-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"]


def expect_refusal(folder, status, message, allowed_new, args=BATCH):
    """Runs the job, expects the status and the message on standard error,
    and no new file but the allowed ones."""
    before = files_in(folder)
    code, out, err = run(folder, *args)
    check(code == status, f"exit status {code}, expected {status}; stderr: {err.strip()!r}")
    check(message in err, f"message {message!r} not on standard error: {err.strip()!r}")
    new = files_in(folder) - before
    check(new <= set(allowed_new), f"files written that should not be: {sorted(new - set(allowed_new))}")
    check(not any(n.startswith("result") for n in new), "result files written")


# ---- cases that need no optimisation ----

def case_help(folder):
    code, out, _ = run(folder, "--help")
    check(code == 0, f"--help exit status {code}")
    for text in ("-panel:", "-profile:", "-auto:", "-hide:", "-export:", "Exit status", "label, material type"):
        check(text in out, f"--help does not mention {text!r}")
    code, out, _ = run(folder, "--version")
    check(code == 0 and out.startswith("tessor "), f"--version: {code} {out!r}")
    check(not files_in(folder), "--help or --version wrote files")


def case_no_window(folder):
    small_job(folder)
    expect_refusal(folder, USAGE, "-hide:yes", [], ["-panel:p.csv", "-profile:q.csv", "-auto:yes"])
    code, _, err = run(folder)
    check(code == USAGE, f"no arguments: exit status {code}")


def case_nothing_to_run(folder):
    small_job(folder)
    expect_refusal(folder, NOTHING_TO_RUN, "-auto:yes", ["default.opt", "p.csv.rpd", "q.csv.ppd"],
                   ["-panel:p.csv", "-profile:q.csv", "-hide:yes", "-export:result"])


def case_missing_field(folder):
    small_job(folder, profile_line="Part, m, 4, 0")
    expect_refusal(folder, IMPORT_FAILED, "q.csv, line 1: the line ends before its mirror field",
                   ["default.opt", "p.csv.rpd"])


def case_missing_dxf(folder):
    small_job(folder)
    write(folder, "q.csv", "Part, m, 4, 0, -, part.dxf\r\nGone, m, 1, 0, -, gone.dxf\r\n")
    expect_refusal(folder, IMPORT_FAILED, 'q.csv, line 2: Cannot open file "gone.dxf": No such file or directory',
                   ["default.opt", "p.csv.rpd"])


def case_unreadable_list(folder):
    small_job(folder)
    expect_refusal(folder, IMPORT_FAILED, 'nothing.csv": No such file or directory', ["default.opt"],
                   ["-panel:nothing.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"])
    os.makedirs(os.path.join(folder, "folder.csv"))
    expect_refusal(folder, IMPORT_FAILED, 'folder.csv": Is a directory', [],
                   ["-panel:folder.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"])
    if os.geteuid() != 0:  # root reads whatever the permissions say
        os.chmod(os.path.join(folder, "p.csv"), 0)
        expect_refusal(folder, IMPORT_FAILED, 'p.csv": Permission denied', [])


def case_empty_list(folder):
    small_job(folder)
    write(folder, "p.csv", "")
    expect_refusal(folder, NOTHING_TO_RUN, "Raw panels are empty!", ["default.opt", "q.csv.ppd"])
    write(folder, "p.csv", "Sheet, m, 2, 1, 1, -, sheet.dxf\r\n")
    write(folder, "q.csv", "\r\n")
    expect_refusal(folder, NOTHING_TO_RUN, "Profiles are empty!", ["p.csv.rpd"])


def case_open_dxf(folder):
    """A raw panel that does not close is refused (a part is left out by the run)."""
    small_job(folder)
    write(folder, "open.dxf", rect_dxf(20, 10, closed=False))
    write(folder, "p.csv", "Sheet, m, 2, 1, 1, -, sheet.dxf\r\nOpen, m, 1, 1, 1, -, open.dxf\r\n")
    expect_refusal(folder, IMPORT_FAILED, "DXF file is not a closed curve[open.dxf] : Open",
                   ["default.opt", "p.csv.rpd", "q.csv.ppd"])


def case_blade_width_negative(folder):
    small_job(folder, options={"BLADE_WIDTH": "-1"})
    expect_refusal(folder, INVALID_OPTIONS, "invalid data - blade width", ["p.csv.rpd", "q.csv.ppd"])
    with open(os.path.join(folder, "default.opt"), newline="") as f:
        check("BLADE_WIDTH=-1\r\n" in f.read(), "the refused width is not kept in the options file")


def case_font_size_zero(folder):
    small_job(folder, options={"FONT_SIZE_DXF": "0"})
    expect_refusal(folder, INVALID_OPTIONS, "invalid data - font size", ["p.csv.rpd", "q.csv.ppd"])


def case_switch_case(folder):
    """Switch names in any case, values (paths) keep theirs."""
    small_job(folder)
    os.makedirs(os.path.join(folder, "Lists"))
    shutil.move(os.path.join(folder, "p.csv"), os.path.join(folder, "Lists", "Panels.CSV"))
    code, _, err = run(folder, "-PANEL:Lists/Panels.CSV", "-Profile:q.csv", "-HIDE:YES")
    check(code == NOTHING_TO_RUN, f"exit status {code}: {err.strip()!r}")
    check(os.path.exists(os.path.join(folder, "Lists", "Panels.CSV.rpd")), "table not saved beside Lists/Panels.CSV")
    with open(os.path.join(folder, "default.opt"), newline="") as f:
        check("RAW_PANELS_FILENAME=Lists/Panels.CSV.rpd\r\n" in f.read(), "options file lost the path's case")


# ---- cases that need the optimisation ----

def case_export_folder_missing(folder):
    small_job(folder)
    args = BATCH[:-1] + ["-export:no/such/folder/result"]
    code, _, err = run(folder, *args)
    check(code == EXPORT_FAILED, f"exit status {code}: {err.strip()!r}")
    check("result_1.dxf" in err, f"the message does not name the file: {err.strip()!r}")


def case_no_layout(folder):
    small_job(folder, profile_line="Too big, m, 1, 0, -, big.dxf")
    write(folder, "big.dxf", rect_dxf(200, 200))
    expect_refusal(folder, NO_LAYOUT, "", ["default.opt", "p.csv.rpd", "q.csv.ppd"])


def case_summary(folder):
    small_job(folder)
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
    check("Result: 1 layout on 1 sheet, 4 of 4 parts placed" in out, f"summary: {out!r}")
    check("m: 1 sheet, utilisation 16.0 %" in out, f"summary: {out!r}")
    check("Time: " in out and "optimisation" in out, f"summary without times: {out!r}")
    for name in ("result_1.dxf", "result_summary.csv", "result_detail_1.csv"):
        check(name in out and os.path.exists(os.path.join(folder, name)), f"{name} not written or not named")


# ---- whole runs checked by the project's own checker ----

# The checker's tolerance of placements in whole runs: numeric noise only.
# Drawings are written with four decimals: every coordinate moves by up to
# 0.00005, so the distance between two parts' edges by up to about 0.00015,
# and touching parts may seem to overlap, or a part to leave its sheet, by
# slivers that thin, and by nothing more. (Shapes are compared at the
# checker's own tolerance: an exported arc ends 0.001 degree short.)
NOISE = "2e-4"


def checked_run(folder, blade=None, speed=None, keep_layers=None, checker_options=(), rotation=None):
    """Runs the job in folder (raw_panels.csv, profiles.csv) and checks the
    result with scripts/check_layouts.py (placements at the tolerance NOISE
    unless the options name one); every part must be cut and the checker must find
    nothing. Returns the checker's summary."""
    options = {}
    if speed is not None:
        options["SPEED"] = speed
    if blade is not None:
        options["BLADE_WIDTH"] = blade
    if keep_layers is not None:
        options["KEEP_DXF_LAYER"] = 1 if keep_layers else 0
    if rotation is not None:
        options["ROTATION"] = rotation
    if options:
        write(folder, "default.opt", "[OPTIONS]\r\n" + "".join(f"{k}={v}\r\n" for k, v in options.items()))
    code, out, err = run(folder, "-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes",
                         "-export:result")
    check(code == EXPORTED, f"exit status {code}: {err.strip()[-2000:]!r}")
    if "--place-tol" not in checker_options:
        checker_options = ("--place-tol", NOISE, *checker_options)
    summary, lines = check_result(folder, *checker_options, rotation=rotation)
    check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
    check(summary["parts_cut"] == summary["parts_wanted"],
          f"{summary['parts_cut']} of {summary['parts_wanted']} parts cut")
    return summary


def check_result(folder, *options, rotation=None):
    """The checker's JSON summary and its other lines. With a rotation rule
    the checker runs under bench/rule_turns.py, and no part may lie at a turn
    the rule forbids."""
    if rotation is None:
        command = [os.path.join(ARGS.source, "scripts", "check_layouts.py"), "--json", *options, folder]
    else:
        command = [os.path.join(ARGS.source, "bench", "rule_turns.py"), rotation, folder, "--json", *options]
    p = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True, timeout=900)
    lines = p.stdout.strip().splitlines()
    if rotation is not None:
        check(lines and lines[-1].startswith("{"), f"rule_turns.py failed: {p.stdout[-2000:]} {p.stderr[-2000:]}")
        turns = json.loads(lines.pop())
        check(turns["parts_at_forbidden_turn"] == 0, f"parts at a turn {rotation} forbids: {p.stderr[-2000:]}")
    check(lines and lines[-1].startswith("{"), f"the checker failed: {p.stdout[-2000:]} {p.stderr[-2000:]}")
    summary = json.loads(lines[-1])
    print(lines[-1])
    check((p.returncode == 0) == (summary["findings"] == 0), f"checker exit status {p.returncode} with {summary}")
    return summary, lines[:-1]


def copy_job(src, folder):
    shutil.copytree(src, folder, dirs_exist_ok=True)
    for root, dirs, names in os.walk(folder):
        os.chmod(root, 0o755)
        for n in names:
            os.chmod(os.path.join(root, n), 0o644)
    return folder


def example_job(folder):
    return copy_job(os.path.join(ARGS.source, "examples", "job"), folder)


def export_job(folder):
    return copy_job(os.path.join(ARGS.source, "tests", "fixtures", "export_job"), folder)


def case_example_blade0(folder):
    """The whole example job with the options a user starts with (the
    source layers kept): its turned-over L-plates and hinge leaves with
    their fillets and holes must come out right."""
    s = checked_run(example_job(folder))
    check(s["sheets"] >= 3, "two materials need at least three sheets")
    check(s["parts_turned_over"] > 0, "no part was turned over: the case no longer tries mirrored arcs")


def case_example_blade2(folder):
    s = checked_run(example_job(folder), blade=2, keep_layers=False)
    check(s["min_part_gap"] is not None and s["min_part_gap"] >= 4 - 0.005, f"gap {s['min_part_gap']}")


def case_export_job_blade0(folder):
    """The export stress job: arcs in every quadrant and across 0 degrees,
    circles, bulges of both signs, downward extrusions, holes, a sheet with
    a defect, parts turned over."""
    s = checked_run(export_job(folder))
    check(s["parts_turned_over"] > 0, "no part was turned over: the job no longer tries mirrored arcs")


def case_export_job_blade1(folder):
    s = checked_run(export_job(folder), blade=1.5, keep_layers=False)
    check(s["min_part_gap"] is not None and s["min_part_gap"] >= 3 - 0.005, f"gap {s['min_part_gap']}")


def instance_rotation(folder):
    """The instance's rotation rule as the options file names it ("fixed": none)."""
    with open(os.path.join(folder, "instance.json"), encoding="utf-8") as f:
        rule = json.load(f).get("rotation", "free")
    return {"fixed": "none"}.get(rule, rule)


def instance_case(name, speed):
    """A benchmark instance under its own rotation rule: every part cut, none
    at a turn the rule forbids, the checker clean."""
    def case(folder):
        copy_job(os.path.join(ARGS.source, "bench", "instances", name), folder)
        checked_run(folder, speed=speed, keep_layers=False, rotation=instance_rotation(folder))
    return case


for _name in ("jakobs1", "shapes0", "trousers", "baldacci1"):
    for _speed in (0, 5):
        globals()[f"case_instance_{_name}_s{_speed}"] = instance_case(_name, _speed)


def case_checker_catches(folder):
    """The checker itself: a good run of the stress job, then one fault at a
    time put into a copy of its files; each must give its finding."""
    good = os.path.join(folder, "good")
    checked_run(export_job(good), blade=0, keep_layers=False)
    verbose = subprocess.run(["/usr/bin/python3", os.path.join(ARGS.source, "scripts", "check_layouts.py"),
                              "--verbose", good], capture_output=True, text=True, timeout=900).stdout
    turned = [l.split("'")[1] for l in verbose.splitlines() if l.endswith(tuple("0123456789")) and " and over," in l]
    check(turned, "no part of the good run is turned over")

    def edit_text(name, fn):
        def apply(work):
            path = os.path.join(work, name)
            with open(path, newline="", encoding="latin-1") as f:
                text = f.read()
            changed = fn(text)
            check(changed != text, f"the fault was not put into {name}")
            with open(path, "w", newline="", encoding="latin-1") as f:
                f.write(changed)
        return apply

    def edit_drawing(fn):
        def apply(work):
            import ezdxf
            path = os.path.join(work, "result_1.dxf")
            doc = ezdxf.readfile(path)
            fn(doc.modelspace())
            doc.saveas(path)
        return apply

    def layer_box(msp, layer):
        from ezdxf import bbox
        return bbox.extents(e for e in msp if e.dxf.layer == layer)

    def arc_inside_out(msp):
        arc = next(e for e in msp if e.dxftype() == "ARC" and e.dxf.layer.startswith("Profiles_"))
        arc.dxf.start_angle, arc.dxf.end_angle = arc.dxf.end_angle, arc.dxf.start_angle

    def onto_neighbour(msp):
        a, b = layer_box(msp, "Profiles_1_0"), layer_box(msp, "Profiles_2_1")
        d = b.center - a.center
        for e in msp:
            if e.dxf.layer == "Profiles_1_0":
                e.translate(d.x, d.y, 0)

    def off_the_sheet(msp):
        for e in msp:
            if e.dxf.layer == "Profiles_1_0":
                e.translate(1000, 0, 0)

    def summary_miscounts(text):
        lines = text.split("\r\n")
        i = lines.index("Profiles") + 2
        f = lines[i].split(",")
        f[3] = str(int(f[3]) - 1)
        lines[i] = ",".join(f)
        return "\r\n".join(lines)

    def no_stock(text):
        return "\n".join(re.sub(r"^([^,]*, Steel 2mm,) \d+,", r"\1 0,", l) for l in text.split("\n"))

    def mirror_forbidden(text):
        return "\n".join(re.sub(r"^(%s, [^,]*, \d+,) 1," % re.escape(turned[0]), r"\1 0,", l)
                         for l in text.split("\n"))

    faults = [
        ("an arc turned inside out", edit_drawing(arc_inside_out), (), "matches no listed part"),
        ("a part moved onto its neighbour", edit_drawing(onto_neighbour), (), "overlap"),
        ("a part moved off its sheet", edit_drawing(off_the_sheet), (), "outside the sheet"),
        ("a summary that miscounts", edit_text("result_summary.csv", summary_miscounts), (), "the summary reports"),
        ("sheets beyond their stock", edit_text("raw_panels.csv", no_stock), (), "in stock"),
        ("a turned-over part that may not be", edit_text("profiles.csv", mirror_forbidden), (), "mirror flag forbids"),
        ("parts closer than the blade allows", None, ("--blade", "0.5"), "less than twice the blade"),
    ]
    for name, fault, options, finding in faults:
        work = os.path.join(folder, name.replace(" ", "_"))
        shutil.copytree(good, work)
        if fault:
            fault(work)
        summary, lines = check_result(work, *options)
        check(summary["findings"] > 0 and any(finding in l for l in lines),
              f"{name}: no finding with {finding!r}:\n" + "\n".join(lines))
    summary, lines = check_result(os.path.join(folder, "sheets_beyond_their_stock"), "--allow-over-stock")
    check(summary["findings"] == 0 and summary["notes"] >= 1, f"--allow-over-stock: {lines}")


def main():
    return run_cases(globals(), "tessor-e2e-")


if __name__ == "__main__":
    sys.exit(main())
