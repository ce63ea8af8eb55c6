#!/usr/bin/python3
"""End-to-end tests of arcs and blade offsets: whole batch runs whose parts
have inside fillets and holes with arcs, on sheets with rounded corners,
notches and defects, checked by scripts/check_layouts.py with the placement
tolerance of numeric noise that e2e_batch.py's whole runs use.

    e2e_arcs.py --tessor PROGRAM --source SOURCE CASE

Each CASE is one CTest test. Exit status: 0 passed, 1 failed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_batch as batch  # noqa: E402
from e2e_batch import check, checked_run, copy_job, rect_dxf, run, write  # noqa: E402
from e2e_support import run_cases  # noqa: E402

ARGS = None


def export_job(folder):
    return copy_job(os.path.join(ARGS.source, "tests", "fixtures", "export_job"), folder)


def case_export_job_blade2(folder):
    """The stress job (inside fillets, rounded sheet corners, a sheet notch,
    holes with arcs) with a blade width: the offsets keep every gap."""
    s = checked_run(export_job(folder), blade=2, keep_layers=False)
    check(s["min_part_gap"] is not None and s["min_part_gap"] >= 4 - float(batch.NOISE), f"gap {s['min_part_gap']}")


def case_instance_baldacci1_s5_blade2(folder):
    """The hides of baldacci1 have many re-entrant corners: with a blade
    width, no part may reach past one of them off its hide. (The hides are
    one of a kind, so the plan may use one beyond its stock: status 9.)"""
    copy_job(os.path.join(ARGS.source, "bench", "instances", "baldacci1"), folder)
    write(folder, "default.opt", "[OPTIONS]\r\nSPEED=5\r\nBLADE_WIDTH=2\r\nKEEP_DXF_LAYER=0\r\n")
    code, out, err = run(folder, "-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes",
                         "-export:result")
    check(code in (batch.EXPORTED, 9), f"exit status {code}: {err.strip()[-2000:]!r}")
    summary, lines = batch.check_result(folder, "--place-tol", batch.NOISE, "--allow-over-stock")
    check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
    check(summary["parts_cut"] == summary["parts_wanted"], f"{summary['parts_cut']} of {summary['parts_wanted']} cut")


def case_same_drawing_twice(folder):
    """The same drawing listed twice (3 and 2 wanted): five are cut."""
    write(folder, "sheet.dxf", rect_dxf(100, 50))
    write(folder, "part.dxf", rect_dxf(20, 10))
    write(folder, "p.csv", "Sheet, m, 1, 1, 1, -, sheet.dxf\n")
    write(folder, "q.csv", "Part, m, 3, 1, first row, part.dxf\nPart again, m, 2, 1, second row, part.dxf\n")
    code, out, err = run(folder, "-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result")
    check(code == batch.EXPORTED, f"exit status {code}: {err.strip()[-2000:]!r}")
    check("5 of 5 parts placed" in out, f"summary: {out!r}")


def case_turned_over_bulges(folder):
    """Five of a part with bulges of both signs (a concave one among them),
    mirroring allowed, blade 0.25, its drawings of only an ENTITIES section
    (the seed of the job fuzz target that found the fault): nothing overlaps."""
    with open(os.path.join(ARGS.source, "fuzz", "corpus", "fuzz_job", "bulges.job"), "rb") as f:
        sheet, part = f.read()[3:].split(b"\x1e")
    write(folder, "sheet.dxf", sheet.decode("ascii"))
    write(folder, "part.dxf", part.decode("ascii"))
    write(folder, "p.csv", "Sheet, m, 1, 1, 1, -, sheet.dxf\r\n")
    write(folder, "q.csv", "Part, m, 5, 1, -, part.dxf\r\n")
    write(folder, "default.opt", "[OPTIONS]\r\nBLADE_WIDTH=0.25\r\n")
    code, out, err = run(folder, "-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result")
    check(code == batch.EXPORTED, f"exit status {code}: {err.strip()[-2000:]!r}")
    summary, lines = batch.check_result(folder, "--panels", "p.csv", "--profiles", "q.csv", "--place-tol", batch.NOISE,
                                        "--blade", "0.25")
    check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
    check(summary["parts_cut"] == 5, f"{summary['parts_cut']} of 5 cut")


def main():
    return run_cases(globals(), "tessor-e2e-arcs-", on_args=lambda args: setattr(batch, "ARGS", args))


if __name__ == "__main__":
    sys.exit(main())
