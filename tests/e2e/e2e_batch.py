#!/usr/bin/python3
"""End-to-end tests of the batch mode: the tessor executable on small jobs in
temporary folders.

    e2e_batch.py --tessor PROGRAM --shared SHARED --source SOURCE CASE

Each CASE is one CTest test. Bad input must end with its message on standard
error, its exit status, and no file that the run should not write. Real runs
(the example job, subsets of the shared benchmark instances) are checked
independently with SHARED/tools/run_instance.sh and verify_layouts.py: parts
inside their sheets, no overlaps, the blade spacing, the counts.
Exit status: 0 passed, 1 failed.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

# Exit statuses of tessor (see tessor --help).
EXPORTED, USAGE, IMPORT_FAILED, INVALID_OPTIONS, NOTHING_TO_RUN, NO_LAYOUT, EXPORT_FAILED = 0, 2, 3, 4, 5, 6, 7

ARGS = None


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def rect_dxf(w, h, closed=True):
    """A w x h rectangle as LINE entities; without its fourth side when not closed."""
    pts = [(0, 0), (w, 0), (w, h), (0, h)]
    sides = 4 if closed else 3
    body = ""
    for k in range(sides):
        (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % 4]
        body += f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


def write(folder, name, text):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)
    return path


def files_in(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for n in names:
            found.add(os.path.relpath(os.path.join(root, n), folder))
    return found


# The runs see no display, so that a run that would open the window refuses
# instead of opening one (or waiting for a window nobody closes).
NO_DISPLAY_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(folder, *args):
    p = subprocess.run([ARGS.tessor, *args], cwd=folder, capture_output=True, text=True, timeout=600,
                       env=NO_DISPLAY_ENV)
    return p.returncode, p.stdout, p.stderr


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
    expect_refusal(folder, IMPORT_FAILED, "[no found mirror] q.csv line :1  file format is wrong",
                   ["default.opt", "p.csv.rpd"])


def case_missing_dxf(folder):
    small_job(folder)
    write(folder, "q.csv", "Part, m, 4, 0, -, part.dxf\r\nGone, m, 1, 0, -, gone.dxf\r\n")
    expect_refusal(folder, IMPORT_FAILED, "[Cannot open file[gone.dxf]] q.csv line :2  file format is wrong",
                   ["default.opt", "p.csv.rpd"])


def case_unreadable_list(folder):
    small_job(folder)
    expect_refusal(folder, IMPORT_FAILED, "] nothing.csv line :-1  file format is wrong", ["default.opt"],
                   ["-panel:nothing.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"])
    os.makedirs(os.path.join(folder, "folder.csv"))
    expect_refusal(folder, IMPORT_FAILED, "] folder.csv line :-1  file format is wrong", [],
                   ["-panel:folder.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"])
    if os.geteuid() != 0:  # root reads whatever the permissions say
        os.chmod(os.path.join(folder, "p.csv"), 0)
        expect_refusal(folder, IMPORT_FAILED, "] p.csv line :-1  file format is wrong", [])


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


def verified_run(instance, blade=0, speed=0):
    """run_instance.sh on an instance folder; the independent check must pass
    and every part asked for must be cut."""
    tool = os.path.join(ARGS.shared, "tools", "run_instance.sh")
    p = subprocess.run([tool, ARGS.tessor, instance, str(blade), str(speed)], capture_output=True, text=True,
                       timeout=600)
    lines = p.stdout.strip().splitlines()
    check(lines, f"run_instance.sh printed nothing; stderr: {p.stderr.strip()!r}")
    summary = json.loads(lines[-1])
    print(lines[-1])
    check(p.returncode == 0, "independent check failed:\n" + "\n".join(lines))
    check(summary["exit"] == 0, f"tessor exit status {summary['exit']}")
    check(summary["parts_missing"] == 0, f"{summary['parts_missing']} parts not cut")
    shutil.rmtree(summary["folder"], ignore_errors=True)
    return summary


def example_subset(folder, panels, profiles):
    """The example job with only the named rows, quantities replaced."""
    job = os.path.join(ARGS.source, "examples", "job")
    shutil.copytree(job, folder, dirs_exist_ok=True)

    def subset(name, wanted, nfields):
        rows = []
        with open(os.path.join(job, name), encoding="latin-1") as f:
            for line in f:
                fields = [x.strip() for x in line.rstrip("\r\n").split(",", nfields - 1)]
                if fields[0] in wanted:
                    fields[2] = str(wanted[fields[0]])
                    rows.append(", ".join(fields))
        write(folder, name, "\r\n".join(rows) + "\r\n")

    subset("raw_panels.csv", panels, 7)
    subset("profiles.csv", profiles, 6)
    return folder


def case_example_two_materials(folder):
    example_subset(folder, {"S235 2500x1250": 2, "AlMg3 2000x1000": 2},
                   {"Mounting bracket": 4, "L-plate": 2, "Gusset 150": 4, "Hinge leaf": 2,
                    "Gasket 300x200": 3, "Spacer ring": 4})
    s = verified_run(folder)
    check(s["sheets"] >= 2, "two materials need at least two sheets")


def case_example_blade2(folder):
    example_subset(folder, {"S235 2500x1250": 2}, {"Mounting bracket": 4, "Flange D240": 2, "Clamp strap": 4})
    s = verified_run(folder, blade=2)
    check(s["min_part_gap"] is None or s["min_part_gap"] >= 4 - 0.01, f"gap {s['min_part_gap']}")


def bench_subset(folder, name, items):
    """A shared benchmark instance with only the first `items` part kinds."""
    src = os.path.join(ARGS.shared, "bench", name)
    shutil.copytree(src, folder, dirs_exist_ok=True)
    for root, dirs, names in os.walk(folder):
        os.chmod(root, 0o755)
        for n in names:
            os.chmod(os.path.join(root, n), 0o644)
    with open(os.path.join(folder, "profiles.csv"), encoding="latin-1") as f:
        lines = [l for l in f.read().splitlines() if "," in l][:items]
    write(folder, "profiles.csv", "\r\n".join(lines) + "\r\n")
    return folder


def case_bench_jakobs1(folder):
    verified_run(bench_subset(folder, "jakobs1", 8))


def case_bench_shapes0(folder):
    bench_subset(folder, "shapes0", 4)
    with open(os.path.join(folder, "profiles.csv"), encoding="latin-1") as f:
        rows = [l.split(",") for l in f.read().splitlines()]
    write(folder, "profiles.csv",
          "\r\n".join(",".join([r[0], r[1], " 2"] + r[3:]) for r in rows) + "\r\n")
    verified_run(folder)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--tessor", required=True)
    ap.add_argument("--shared", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("case")
    ARGS = ap.parse_args()
    ARGS.tessor = os.path.abspath(ARGS.tessor)
    fn = globals().get("case_" + ARGS.case)
    if fn is None:
        print(f"no case {ARGS.case}")
        return 2
    with tempfile.TemporaryDirectory(prefix="tessor-e2e-") as folder:
        try:
            fn(folder)
        except Failure as f:
            print(f"FAILED {ARGS.case}: {f}")
            return 1
    print(f"passed {ARGS.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
