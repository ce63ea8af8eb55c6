#!/usr/bin/python3
"""End-to-end tests of arcs and blade offsets: whole batch runs whose parts
have inside fillets and holes with arcs, on sheets with rounded corners,
notches and defects, checked by scripts/check_layouts.py with the tolerance
of numeric noise that e2e_batch.py's whole runs use.

    e2e_arcs.py --tessor PROGRAM --source SOURCE CASE

Each CASE is one CTest test. Exit status: 0 passed, 1 failed.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_batch as batch  # noqa: E402
from e2e_batch import check, checked_run, copy_job, rect_dxf, run, write  # noqa: E402



def export_job(folder):
    return copy_job(os.path.join(ARGS.source, "tests", "fixtures", "export_job"), folder)


def case_export_job_blade2(folder):
    """The stress job (inside fillets, rounded sheet corners, a sheet notch,
    holes with arcs) with a blade width: the offsets keep every gap."""
    s = checked_run(export_job(folder), blade=2, keep_layers=False)
    check(s["min_part_gap"] is not None and s["min_part_gap"] >= 4 - float(batch.NOISE), f"gap {s['min_part_gap']}")


def instance_case(name, speed, blade):
    def case(folder):
        copy_job(os.path.join(ARGS.source, "bench", "instances", name), folder)
        checked_run(folder, speed=speed, blade=blade, keep_layers=False)
    return case


# The hides of baldacci1 have many re-entrant corners: with a blade width the
# panel's offset must not let a part past them.
case_instance_baldacci1_s5_blade2 = instance_case("baldacci1", 5, 2)


def case_same_drawing_twice(folder):
    """The same drawing listed twice (3 and 2 wanted): five are cut."""
    write(folder, "sheet.dxf", rect_dxf(100, 50))
    write(folder, "part.dxf", rect_dxf(20, 10))
    write(folder, "p.csv", "Sheet, m, 1, 1, 1, -, sheet.dxf\n")
    write(folder, "q.csv", "Part, m, 3, 1, first row, part.dxf\nPart again, m, 2, 1, second row, part.dxf\n")
    code, out, err = run(folder, "-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result")
    check(code == batch.EXPORTED, f"exit status {code}: {err.strip()[-2000:]!r}")
    check("5 of 5 parts placed" in out, f"summary: {out!r}")


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--tessor", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("case")
    ARGS = ap.parse_args()
    ARGS.tessor = os.path.abspath(ARGS.tessor)
    batch.ARGS = ARGS
    fn = globals().get("case_" + ARGS.case)
    if fn is None:
        print(f"no case {ARGS.case}")
        return 1
    with tempfile.TemporaryDirectory(prefix="tessor-e2e-arcs-") as folder:
        try:
            fn(folder)
        except batch.Failure as e:
            print(f"FAILED {ARGS.case}: {e}")
            return 1
    print(f"passed {ARGS.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
