#!/usr/bin/python3
"""End-to-end test of the THREADS setting in batch mode.

    e2e_threads.py --tessor PROGRAM --source SOURCE CASE

The same job run with THREADS=1, 2 and 4 writes the same files, byte for
byte (the panels of a material are searched side by side).
Exit status: 0 passed, 1 failed.
"""
import os

from e2e_support import check, files_in, run, run_cases, write  # noqa: E402
import e2e_batch  # noqa: E402

EXPORTED = 0
BATCH = ["-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes", "-export:result"]


def outputs(folder):
    out = {}
    for name in sorted(files_in(folder)):
        if name.startswith("result"):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
    return out


def run_with_threads(src, folder, threads, first_lines=None, blade=2):
    job = e2e_batch.copy_job(src, folder)
    if first_lines:
        # A cut-down copy: the first lines of each list.
        for name, n in first_lines.items():
            with open(os.path.join(job, name), newline="") as f:
                lines = f.read().splitlines(keepends=True)
            write(job, name, "".join(lines[:n]))
    write(job, "default.opt", f"[OPTIONS]\r\nBLADE_WIDTH={blade}\r\nTHREADS={threads}\r\n")
    code, _, err = run(job, *BATCH)
    check(code == EXPORTED, f"THREADS={threads}: exit status {code}: {err.strip()[-2000:]!r}")
    return outputs(job)


def same_files_for_every_thread_count(folder, src, first_lines=None, blade=2):
    serial = run_with_threads(src, os.path.join(folder, "t1"), 1, first_lines, blade)
    check(any(n.endswith(".dxf") for n in serial), f"no drawing written: {sorted(serial)}")
    for threads in (2, 4):
        got = run_with_threads(src, os.path.join(folder, f"t{threads}"), threads, first_lines, blade)
        check(sorted(got) == sorted(serial), f"THREADS={threads} wrote {sorted(got)}, one thread {sorted(serial)}")
        differ = [n for n in serial if got[n] != serial[n]]
        check(not differ, f"THREADS={threads} wrote other bytes in {differ}")


def case_example_job(folder):
    """The example job: two materials, one with two sheet sizes."""
    same_files_for_every_thread_count(folder, os.path.join(e2e_batch.ARGS.source, "examples", "job"))


def case_hides(folder):
    """The first four hides of baldacci1 and its first fourteen part kinds:
    the selection's fallback searches the hides again in every round."""
    src = os.path.join(e2e_batch.ARGS.source, "bench", "instances", "baldacci1")
    same_files_for_every_thread_count(folder, src, {"raw_panels.csv": 4, "profiles.csv": 14}, blade=0)


def main():
    def on_args(args):
        e2e_batch.ARGS = args

    return run_cases(globals(), "tessor-e2e-threads-", on_args=on_args)


if __name__ == "__main__":
    raise SystemExit(main())
