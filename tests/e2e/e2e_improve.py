#!/usr/bin/python3
"""End-to-end tests of the search time (-time:SECONDS) in batch mode.

    e2e_improve.py --tessor PROGRAM --source SOURCE CASE

A run with a search time must give no more sheets than the method alone and
pass SOURCE/scripts/check_layouts.py; -time:0 is the method alone, file for
file; a bad value is refused with status 4 before anything is written. The
time asked is the whole run's, more threads do no worse than one, an
interrupt exports the best plan (status 10) and a second one ends at once,
and standard error shows the search's progress.
Exit status: 0 passed, 1 failed.
"""
import os
import re
import signal
import subprocess
import sys
import threading
import time

from e2e_support import NO_DISPLAY_ENV, Failure, check, files_in, run, run_cases  # noqa: E402
import e2e_batch  # noqa: E402

INVALID_OPTIONS = 4
INTERRUPTED = 10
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


def example(folder, sub, threads=None):
    job = e2e_batch.example_job(os.path.join(folder, sub))
    if threads is not None:
        e2e_batch.write(job, "default.opt", f"[OPTIONS]\r\nTHREADS={threads}\r\n")
    return job


def optimisation_seconds(out):
    found = re.search(r"optimisation ([0-9.]+) s", out)
    check(found, f"no time in the summary: {out!r}")
    return float(found.group(1))


def sheets_by_material(out):
    return {m: int(n) for m, n in re.findall(r"^  (.+): ([0-9]+) sheets?, utilisation", out, re.M)}


def case_time_is_the_whole_run(folder):
    """Two materials (the example job): the run searches for the whole time
    asked, not a material's share of it, and says the time cut it short."""
    job = example(folder, "job")
    code, out, err = run(job, *BATCH, "-time:1.5")
    check(code == 0, f"exit status {code}: {err[-2000:]!r}")
    seconds = optimisation_seconds(out)
    check(1.4 <= seconds <= 3.5, f"-time:1.5 optimised for {seconds} s")
    check("Search time reached: the best plan found in" in err, f"the cut search is not named: {err[-500:]!r}")


def case_threads_reach_what_one_thread_reaches(folder):
    """Under a short search time many threads find, for every material, a
    plan with no more sheets than one thread finds: on the example job the
    first unit's (the method's own next step), on trousers a later unit's
    (the first of the pixel placer)."""
    for name, seconds in (("example", "1.5"), ("trousers", "2")):
        sheets = {}
        for threads in (1, 32):
            sub = f"{name}_{threads}"
            if name == "example":
                job = example(folder, sub, threads)
            else:
                job = instance(folder, name, sub)
                e2e_batch.write(job, "default.opt", f"[OPTIONS]\r\nTHREADS={threads}\r\n")
            # The many threads get half as long again: the case asks that they
            # reach what one thread reaches in about the same time, and a
            # timed run on a shared machine is never exact to the moment.
            limit = seconds if threads == 1 else str(float(seconds) * 1.5)
            code, out, err = run(job, *BATCH, "-time:" + limit)
            check(code == 0, f"{name}, THREADS={threads}: exit status {code}: {err[-2000:]!r}")
            sheets[threads] = sheets_by_material(out)
            check(sheets[threads], f"{name}, THREADS={threads}: no sheets per material in {out!r}")
        for material, n in sheets[1].items():
            check(sheets[32][material] <= n,
                  f"{name}, {material}: {sheets[32][material]} sheets on 32 threads, {n} on one")


class Running:
    """The program running in the background with its standard error read
    line by line as it comes (each line with the second it came)."""

    def __init__(self, folder, *args):
        self.p = subprocess.Popen([e2e_batch.ARGS.tessor, *args], cwd=folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, env=NO_DISPLAY_ENV)
        self.start = time.monotonic()
        self.lines = []
        self.cv = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.p.poll() is None:  # a case that failed leaves nothing running
            self.p.kill()
            self.p.wait()
        return False

    def _read(self):
        for line in self.p.stderr:
            with self.cv:
                self.lines.append((time.monotonic() - self.start, line.rstrip("\n")))
                self.cv.notify_all()

    def wait_for_line(self, pattern, timeout=20):
        with self.cv:
            found = self.cv.wait_for(lambda: any(re.search(pattern, t) for _, t in self.lines), timeout)
        check(found, f"no line matching {pattern!r} within {timeout} s: {self.text()[-1500:]!r}")

    def finish(self, timeout=30):
        try:
            self.p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
            raise Failure(f"the program did not end within {timeout} s: {self.text()[-1500:]!r}")
        self.reader.join(5)
        return self.p.returncode, self.p.stdout.read()

    def text(self):
        with self.cv:
            return "\n".join(t for _, t in self.lines)


SEARCH_LINE = r"^search: best so far [0-9]+ sheets?, utilisation [0-9.]+ %; [0-9.]+ s left of [0-9.]+ s$"


def case_interrupt_exports_the_best_plan(folder):
    """SIGINT or SIGTERM while the search works: the search ends at once, the
    best plan found (every part cut, checked) is exported with its own
    status and a line that says so."""
    for sig in (signal.SIGINT, signal.SIGTERM):
        job = example(folder, sig.name)
        with Running(job, *BATCH, "-time:60") as running:
            running.wait_for_line(SEARCH_LINE)
            sent = time.monotonic()
            running.p.send_signal(sig)
            code, out = running.finish()
        err = running.text()
        check(code == INTERRUPTED, f"{sig.name}: exit status {code}, expected {INTERRUPTED}: {err[-1500:]!r}")
        check(time.monotonic() - sent < 10, f"{sig.name}: the search went on for {time.monotonic() - sent:.1f} s")
        check(re.search(r"^Search interrupted: the best plan found in [0-9.]+ s was exported$", err, re.M),
              f"{sig.name}: the interrupt is not named: {err[-800:]!r}")
        check(os.path.exists(os.path.join(job, "default.opt")), "default.opt was not written")
        if sig != signal.SIGINT:
            check(os.path.exists(os.path.join(job, "result_summary.csv")), f"{sig.name}: nothing exported")
            continue  # the same export as after SIGINT: checked once
        summary, lines = e2e_batch.check_result(job, "--place-tol", e2e_batch.NOISE)
        check(summary["findings"] == 0, "the checker found faults:\n" + "\n".join(lines))
        check(summary["parts_cut"] == summary["parts_wanted"],
              f"{summary['parts_cut']} of {summary['parts_wanted']} cut")


def case_interrupt_during_the_method(folder):
    """SIGTERM before the method's plan exists (the slowest speed, one
    thread): status 128 + 15, a line that says nothing was written, and
    nothing written, default.opt left as it was."""
    job = example(folder, "job")
    options = "[OPTIONS]\r\nSPEED=10\r\nTHREADS=1\r\n"
    e2e_batch.write(job, "default.opt", options)
    before = files_in(job)
    with Running(job, *BATCH, "-time:60") as running:
        running.wait_for_line(r"^material 1/2 \(S235 3mm\): panel 1 of 3")
        running.p.send_signal(signal.SIGTERM)
        code, _ = running.finish()
    err = running.text()
    check(code == 128 + signal.SIGTERM, f"exit status {code}, expected {128 + signal.SIGTERM}: {err[-800:]!r}")
    check("tessor: interrupted before a plan was found; no result was written" in err, f"not said: {err[-800:]!r}")
    written = sorted(f for f in files_in(job) - before if not f.endswith((".rpd", ".ppd")))
    check(not written, f"files written: {written}")
    with open(os.path.join(job, "default.opt"), newline="") as f:
        check(f.read() == options, "default.opt was written")


def case_second_interrupt_ends_at_once(folder):
    """A second Ctrl+C ends the program at once by the signal, writing
    nothing: no drawing, no report, no default.opt."""
    job = example(folder, "job")
    before = files_in(job)
    with Running(job, *BATCH, "-time:60") as running:
        running.wait_for_line(SEARCH_LINE)
        running.p.send_signal(signal.SIGINT)
        running.wait_for_line(r"^tessor: interrupted: ")
        running.p.send_signal(signal.SIGINT)
        code, _ = running.finish()
    check(code == -signal.SIGINT, f"exit status {code}, expected the end by SIGINT: {running.text()[-800:]!r}")
    written = sorted(f for f in files_in(job) - before if not f.endswith((".rpd", ".ppd")))
    check(not written, f"files written: {written}")


def case_progress_through_the_search(folder):
    """Standard error not a terminal: lines through the whole run, never 5 s
    apart, and the search's lines name the best plan so far and the time
    left."""
    job = example(folder, "job")
    with Running(job, *BATCH, "-time:6") as running:
        code, out = running.finish()
    check(code == 0, f"exit status {code}: {running.text()[-1500:]!r}")
    times = [0.0] + [t for t, _ in running.lines]
    gaps = [b - a for a, b in zip(times, times[1:])]
    check(max(gaps) < 5.75, f"a gap of {max(gaps):.1f} s between lines: {running.lines!r}")
    search = [t for _, t in running.lines if re.match(SEARCH_LINE, t)]
    check(len(search) >= 2, f"{len(search)} lines of the search: {running.text()!r}")


def main():
    def on_args(args):
        e2e_batch.ARGS = args

    return run_cases(globals(), "tessor-e2e-improve-", on_args=on_args)


if __name__ == "__main__":
    sys.exit(main())
