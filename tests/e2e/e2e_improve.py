#!/usr/bin/python3
"""End-to-end tests of the search time (-time:SECONDS) in batch mode.

    e2e_improve.py --tessor PROGRAM --source SOURCE CASE

A run with a search time must give no more sheets than the method alone and
pass SOURCE/scripts/check_layouts.py; -time:0 is the method alone, file for
file; a bad value is refused with status 4 before anything is written.
Exit status: 0 passed, 1 failed.
"""
import os
import sys

from e2e_support import check, files_in, run, run_cases  # noqa: E402
import e2e_batch  # noqa: E402

INVALID_OPTIONS = 4
BATCH = ["-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes", "-export:result"]


def instance(folder, name, sub):
    """A copy of a benchmark instance, to be run under its own rotation rule."""
    job = e2e_batch.copy_job(os.path.join(e2e_batch.ARGS.source, "bench", "instances", name),
                             os.path.join(folder, sub))
    e2e_batch.write(job, "default.opt", f"[OPTIONS]\r\nROTATION={e2e_batch.instance_rotation(job)}\r\n")
    return job


def result_files(folder):
    out = {}
    for name in sorted(files_in(folder)):
        if name.startswith("result") and not name.endswith(".csv"):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
    return out


def case_time_no_worse(folder):
    """trousers under its rule (180): a short search time gives no more sheets
    than the method alone, every part cut at an allowed turn, and the checker
    finds nothing; -time:0 writes the same drawings as no switch."""
    alone = instance(folder, "trousers", "alone")
    code, out, err = run(alone, *BATCH)
    check(code == 0, f"exit status {code}: {err[-2000:]!r}")
    method, _ = e2e_batch.check_result(alone, "--place-tol", e2e_batch.NOISE)

    zero = instance(folder, "trousers", "zero")
    code, _, err = run(zero, *BATCH, "-time:0")
    check(code == 0, f"-time:0 exit status {code}: {err[-2000:]!r}")
    check(result_files(zero) == result_files(alone), "-time:0 wrote other drawings than the method alone")

    searched = instance(folder, "trousers", "searched")
    code, out, err = run(searched, *BATCH, "-time:3")
    check(code == 0, f"-time:3 exit status {code}: {err[-2000:]!r}")
    summary, lines = e2e_batch.check_result(searched, "--place-tol", e2e_batch.NOISE,
                                            rotation=e2e_batch.instance_rotation(searched))
    check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
    check(summary["parts_cut"] == summary["parts_wanted"], f"{summary['parts_cut']} of {summary['parts_wanted']} cut")
    check(summary["sheets"] <= method["sheets"], f"{summary['sheets']} sheets, the method alone {method['sheets']}")
    check("Search time reached: the best plan found in" in err, f"the cut search is not named: {err[-500:]!r}")


PLACER_PANELS = """Plate 500x300, Steel 2mm, 4, 1, 30, a defect, sheets/plate_500x300.dxf
Plate 400x400, Steel 2mm, 4, 1, 32, rounded and notched, sheets/plate_400x400.dxf
Alu 300x200, Alu 1mm, 1, 1, 12, rounded, sheets/alu_300x200.dxf
"""
PLACER_PARTS = """Fillet plate, Steel 2mm, 10, 1, four fillets, parts/fillet_plate.dxf
Hook, Steel 2mm, 16, 1, round end across 0 degrees, parts/hook.dxf
Cam, Steel 2mm, 10, 1, five fillets, parts/cam.dxf
Latch, Steel 2mm, 9, 0, not to be turned over, parts/latch.dxf
Bracket, Steel 2mm, 9, 1, inside fillet, parts/bracket.dxf
Washer, Alu 1mm, 12, 1, two circles, parts/washer.dxf
"""


def placer_job(folder):
    job = e2e_batch.copy_job(os.path.join(e2e_batch.ARGS.source, "tests", "fixtures", "export_job"), folder)
    e2e_batch.write(job, "raw_panels.csv", PLACER_PANELS)
    e2e_batch.write(job, "profiles.csv", PLACER_PARTS)
    e2e_batch.write(job, "default.opt", "[OPTIONS]\r\nBLADE_WIDTH=1\r\nKEEP_DXF_LAYER=0\r\n")
    return job


def case_placer_arcs_holes_blade(folder):
    """The pixel placer's units (the first two after the method's plan) on
    parts with arcs and holes, some not to be turned over, sheets with
    rounded corners, a notch and a defect, two materials, blade width 1:
    fewer sheets than the method alone, every part cut, and the checker
    finds nothing."""
    alone = placer_job(os.path.join(folder, "alone"))
    code, _, err = run(alone, *BATCH)
    check(code == 0, f"exit status {code}: {err[-2000:]!r}")
    method, _ = e2e_batch.check_result(alone, "--place-tol", e2e_batch.NOISE)

    placed = placer_job(os.path.join(folder, "placed"))
    code, _, err = run(placed, *BATCH, "-time:1000", "-units:3")
    check(code == 0, f"exit status {code}: {err[-2000:]!r}")
    summary, lines = e2e_batch.check_result(placed, "--place-tol", e2e_batch.NOISE)
    check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
    check(summary["parts_cut"] == summary["parts_wanted"], f"{summary['parts_cut']} of {summary['parts_wanted']} cut")
    check(summary["sheets"] < method["sheets"], f"{summary['sheets']} sheets, the method alone {method['sheets']}")
    check(summary["min_part_gap"] >= 2 - float(e2e_batch.NOISE), f"gap {summary['min_part_gap']}")


def case_time_bad_value(folder):
    """A -time: value that is not a number of 0 or more: status 4, the value
    named, nothing written."""
    job = instance(folder, "jakobs1", "job")
    for value in ("abc", "-1", "", "1,5x", "nan"):
        before = files_in(job)
        code, _, err = run(job, *BATCH, "-time:" + value)
        check(code == INVALID_OPTIONS, f"-time:{value}: exit status {code}, expected 4; {err.strip()!r}")
        check(f"-time:{value} is not a number of seconds" in err, f"-time:{value} not named: {err.strip()!r}")
        check(files_in(job) == before, f"-time:{value} wrote files: {sorted(files_in(job) - before)}")


def main():
    def on_args(args):
        e2e_batch.ARGS = args

    return run_cases(globals(), "tessor-e2e-improve-", on_args=on_args)


if __name__ == "__main__":
    sys.exit(main())
