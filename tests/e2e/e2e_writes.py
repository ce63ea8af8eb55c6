#!/usr/bin/python3
"""End-to-end tests of how the batch mode writes its files: never cut, never
empty, never half an export.

    e2e_writes.py --tessor PROGRAM CASE

Each CASE is one CTest test. Exit status: 0 passed, 1 failed, 77 skipped
(the case needs something this machine does not allow, such as mounting a
small file system).
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import NO_DISPLAY_ENV, Failure, Skip, check, run_cases, write, run, with_search_time  # noqa: E402

EXPORTED, IMPORT_FAILED, EXPORT_FAILED = 0, 3, 7
ARGS = None

# What a write may leave behind when the process is killed before it could
# remove it: the hidden temporary twin of a file.
TEMP_NAME = re.compile(r"^\..+\.tmp-\d+-\d+$")


def rect_dxf(w, h):
    pts = [(0, 0), (w, 0), (w, h), (0, h)]
    body = ""
    for k in range(4):
        (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % 4]
        body += f"0\nLINE\n8\n0\n10\n{x1}\n20\n{y1}\n11\n{x2}\n21\n{y2}\n"
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"


def snapshot(folder):
    """Every file of the folder (not below it) with its bytes."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found[name] = f.read()
    return found


BATCH = ["-panel:p.csv", "-profile:q.csv", "-auto:yes", "-hide:yes", "-export:result"]


def job(folder, parts, sheet_qty=4, comment="-"):
    """A sheet 1000 x 500 and parts (w, h, quantity) of their own drawings;
    a long comment makes the tables and reports large, so writing them takes
    a while."""
    write(folder, "sheet.dxf", rect_dxf(1000, 500))
    write(folder, "p.csv", f"Sheet, m, {sheet_qty}, 1, 1, {comment}, sheet.dxf\r\n")
    lines = []
    for k, (w, h, qty) in enumerate(parts):
        write(folder, f"part{k}.dxf", rect_dxf(w, h))
        lines.append(f"Part {k}, m, {qty}, 0, {comment}, part{k}.dxf")
    write(folder, "q.csv", "\r\n".join(lines) + "\r\n")


# ---- killed while writing ----

OLD_PARTS = [(50 + 11 * k, 30 + 9 * k, 3) for k in range(12)]
NEW_PARTS = [(40 + 13 * k, 30 + 7 * k, 3) for k in range(16)]
LONG_COMMENT = "x" * 200000


def kill_template(folder):
    """A folder holding the files of an earlier run (the old state) and the
    lists of the next one, which rewrites every one of those files."""
    os.makedirs(folder)
    job(folder, OLD_PARTS, comment=LONG_COMMENT)
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the earlier run failed ({code}): {err.strip()!r}")
    # An options file the next run rewrites (it writes every key back).
    write(folder, "default.opt", "[OPTIONS]\r\nSPEED=0\r\nBLADE_WIDTH=1\r\n")
    job(folder, NEW_PARTS, comment=LONG_COMMENT.replace("x", "y"))
    return snapshot(folder)


def stamps(folder):
    """Modification time and size of every file; a temporary file the running
    program removes between the listing and its look is left out."""
    found = {}
    for e in os.scandir(folder):
        try:
            st = e.stat()
        except FileNotFoundError:
            continue
        found[e.name] = (st.st_mtime_ns, st.st_size)
    return found


def timed_reference_run(folder):
    """Runs the job once, uninterrupted; returns when its first file changed
    and when it ended, in seconds after its start."""
    before = stamps(folder)
    start = time.monotonic()
    p = subprocess.Popen([ARGS.tessor, *with_search_time(folder, BATCH)], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         env=NO_DISPLAY_ENV)
    first_change = None
    while p.poll() is None:
        if first_change is None and stamps(folder) != before:
            first_change = time.monotonic() - start
        time.sleep(0.0005)
    end = time.monotonic() - start
    check(p.returncode == EXPORTED, f"the uninterrupted run failed ({p.returncode}): {p.stderr.read()!r}")
    return (first_change if first_change is not None else 0.0), end


def case_kill_rewrite(folder):
    """Batch runs killed with SIGKILL at random moments (a fixed seed, 40
    kills, between the moment the first file changes and the end of a run)
    while they rewrite their tables, drawings, reports and options file:
    every file is then either as it was or as a whole run writes it, never
    cut and never empty; nothing else is left but temporary twins, which
    the next run removes."""
    template = os.path.join(folder, "template")
    old = kill_template(template)

    reference = os.path.join(folder, "reference")
    shutil.copytree(template, reference)
    first_change, duration = timed_reference_run(reference)
    new = snapshot(reference)
    rewritten = sorted(n for n in new if old.get(n) != new[n])
    for name in ("p.csv.rpd", "q.csv.ppd", "default.opt", "result_1.dxf", "result_summary.csv",
                 "result_detail_1.csv"):
        check(name in rewritten, f"{name} is not rewritten by the run, so the test would prove nothing for it")
    check(all(new[n] for n in rewritten), "a file of the uninterrupted run is empty")

    rng = random.Random(20240612)
    outcomes = {"old": 0, "mixed": 0, "new": 0}
    leftovers = 0
    with_leftovers = []
    for k in range(40):
        target = os.path.join(folder, f"kill{k}")
        shutil.copytree(template, target)
        p = subprocess.Popen([ARGS.tessor, *with_search_time(target, BATCH)], cwd=target, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=NO_DISPLAY_ENV)
        time.sleep(rng.uniform(0.8 * first_change, 1.05 * duration))
        p.send_signal(signal.SIGKILL)
        p.wait()
        found = snapshot(target)
        states = set()
        for name in set(old) | set(new):
            got = found.get(name)
            if got == old.get(name):
                states.add("old")
            elif got == new.get(name):
                states.add("new")
            else:
                size = "missing" if got is None else f"{len(got)} bytes"
                raise Failure(f"kill {k}: {name} is neither the old nor the new file ({size})")
        others = set(found) - set(old) - set(new)
        stray = [n for n in others if not TEMP_NAME.match(n)]
        check(not stray, f"kill {k}: files that are no result of the run: {stray}")
        leftovers += len(others)
        outcomes["mixed" if len(states) == 2 else states.pop()] += 1
        if others and len(with_leftovers) < 3:
            with_leftovers.append(target)
        else:
            shutil.rmtree(target)
    print(f"40 kills between {0.8 * first_change:.3f} s and {1.05 * duration:.3f} s after the start: "
          f"{outcomes['old']} left every file old, {outcomes['mixed']} some old and some new, "
          f"{outcomes['new']} every file new; {leftovers} temporary files left by the kills")

    # The run done again after a kill finishes the job and removes what the
    # killed run left behind.
    for target in with_leftovers:
        code, _, err = run(target, *BATCH)
        check(code == EXPORTED, f"the run after a kill failed ({code}): {err.strip()!r}")
        check(snapshot(target) == new, f"the run after a kill left other files than an uninterrupted run")


# ---- a full file system ----

class SmallDisk:
    """A tmpfs of `size` mounted on `path` (root only), removed at the end."""

    def __init__(self, path, size):
        self.path = path
        os.makedirs(path)
        if os.geteuid() != 0:
            raise Skip("mounting a small tmpfs needs root")
        p = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path], capture_output=True,
                           text=True)
        if p.returncode != 0:
            raise Skip(f"cannot mount a tmpfs here: {p.stderr.strip()}")

    def fill(self, keep=0):
        """Fills the disk up, then frees `keep` bytes."""
        filler = os.path.join(self.path, "filler")
        with open(filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass
        if keep:
            os.truncate(filler, max(0, os.path.getsize(filler) - keep))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run(["umount", self.path], capture_output=True)


def case_full_disk(folder):
    """An export, a table and the options file written to a full disk: each
    fails with the file and the reason, and the earlier file stays whole."""
    job(folder, OLD_PARTS)
    with SmallDisk(os.path.join(folder, "small"), "1m") as disk:
        # The export: an earlier export is on the disk, the new one does not fit.
        code, _, err = run(folder, *BATCH[:-1], "-export:small/result")
        check(code == EXPORTED, f"the first export failed ({code}): {err.strip()!r}")
        job(folder, NEW_PARTS)
        before = snapshot(disk.path)
        disk.fill(keep=4096)
        code, _, err = run(folder, *BATCH[:-1], "-export:small/result")
        check(code == EXPORT_FAILED, f"exit status {code}, expected {EXPORT_FAILED}: {err.strip()!r}")
        check("No space left on device" in err and "small/result_" in err, f"message: {err.strip()!r}")
        print("export on a full disk:", err.strip().splitlines()[-1])
        after = snapshot(disk.path)
        after.pop("filler", None)
        check(after == before, "the earlier export changed: " +
              str(sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))))
        shutil.rmtree(disk.path, ignore_errors=True)  # empties the mount point

    with SmallDisk(os.path.join(folder, "lists"), "1m") as disk:
        # The tables beside the lists: the import stops at the first, and
        # every file on the disk stays as it was.
        for name in os.listdir(folder):
            if name.endswith(".dxf") or name in ("p.csv", "q.csv"):
                shutil.copy(os.path.join(folder, name), disk.path)
        code, _, err = run(disk.path, *BATCH)
        check(code == EXPORTED, f"the run on the small disk failed ({code}): {err.strip()!r}")
        before = snapshot(disk.path)
        disk.fill()
        code, _, err = run(disk.path, *BATCH)
        check(code == IMPORT_FAILED, f"exit status {code}, expected {IMPORT_FAILED}: {err.strip()!r}")
        check(".csv.rpd" in err and "No space left on device" in err, f"message: {err.strip()!r}")
        after = snapshot(disk.path)
        after.pop("filler")
        check(after == before, "files on the full disk changed: " +
              str(sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))))

        # The options file: the run goes on (its result goes elsewhere), the
        # options file that cannot be written stays as it was.
        os.remove(os.path.join(disk.path, "filler"))
        options = b"[OPTIONS]\r\nBLADE_WIDTH=1\r\nRAW_PANELS_FILENAME=p.csv.rpd\r\nPROFILES_FILENAME=q.csv.ppd\r\n"
        write(disk.path, "default.opt", options)
        disk.fill()
        out = os.path.join(folder, "out")
        os.makedirs(out)
        code, _, err = run(disk.path, "-auto:yes", "-hide:yes", "-export:" + os.path.join(out, "result"))
        check(code == EXPORTED, f"exit status {code}: {err.strip()!r}")
        check("default.opt" in err and "No space left on device" in err,
              f"message: {err.strip()!r}")
        check(snapshot(disk.path)["default.opt"] == options, "the options file changed")
        check(not [n for n in os.listdir(disk.path) if TEMP_NAME.match(n)], "temporary files left on the disk")


def case_export_blocked(folder):
    """One file of an export cannot replace what is there (a folder of that
    name): nothing of the earlier export is replaced, no temporary file stays."""
    job(folder, OLD_PARTS)
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the first run failed ({code}): {err.strip()!r}")
    os.remove(os.path.join(folder, "result_detail_1.csv"))
    os.makedirs(os.path.join(folder, "result_detail_1.csv"))
    job(folder, NEW_PARTS)
    before = {n: v for n, v in snapshot(folder).items() if n.startswith("result")}
    code, _, err = run(folder, *BATCH)
    check(code == EXPORT_FAILED, f"exit status {code}, expected {EXPORT_FAILED}: {err.strip()!r}")
    check("result_detail_1.csv" in err, f"the message does not name the file: {err.strip()!r}")
    after = {n: v for n, v in snapshot(folder).items() if n.startswith("result")}
    check(after == before, "the earlier export changed")
    check(not [n for n in os.listdir(folder) if TEMP_NAME.match(n)], "temporary files left")


def four_layouts(folder):
    """Four parts of 900 x 400 on sheets of 1000 x 500: four layouts."""
    job(folder, [(900 - 10 * k, 400, 1) for k in range(4)])


def case_stale_drawings_removed(folder):
    """An export replaces the earlier export of its prefix whole: its drawings
    beyond the new count go in the same step; other files stay."""
    four_layouts(folder)
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the first run failed ({code}): {err.strip()!r}")
    check(all(os.path.exists(os.path.join(folder, f"result_{n}.dxf")) for n in range(1, 5)),
          f"the first run did not write four drawings: {sorted(os.listdir(folder))}")
    others = {"result_07.dxf": "x", "result_2_1.dxf": "y", "result_x.dxf": "z", "results_5.dxf": "w"}
    for name, text in others.items():
        write(folder, name, text)
    job(folder, [(900, 400, 1)])
    code, out, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the second run failed ({code}): {err.strip()!r}")
    left = {n for n in os.listdir(folder) if n.startswith("result")}
    check(left == {"result_1.dxf", "result_summary.csv", "result_detail_1.csv"} | set(others),
          f"files after the second export: {sorted(left)}")
    check("result_2.dxf result_3.dxf result_4.dxf" in out, f"the summary does not name the drawings removed: {out!r}")
    check(not [n for n in os.listdir(folder) if TEMP_NAME.match(n)], "temporary files left")


def case_read_only_files_kept(folder):
    """A file the user made read-only is not replaced: the write is refused
    with its name (status 7 for an export, 3 for a table) and the file stays,
    also a stale drawing the export would remove."""
    four_layouts(folder)
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"the first run failed ({code}): {err.strip()!r}")
    job(folder, [(900, 400, 1)])
    cases = [("result_1.dxf", EXPORT_FAILED), ("result_4.dxf", EXPORT_FAILED), ("q.csv.ppd", IMPORT_FAILED)]
    for name, status in cases:
        path = os.path.join(folder, name)
        os.chmod(path, 0o444)
        before = snapshot(folder)
        code, _, err = run(folder, *BATCH)
        check(code == status, f"{name} read-only: exit status {code}, expected {status}: {err.strip()!r}")
        check(f'"{name}": the file is read-only' in err, f"{name} read-only: the message does not say so: {err!r}")
        after = snapshot(folder)
        for kept in [n for n in before if n.startswith("result") or n == name]:
            check(after.get(kept) == before[kept], f"{name} read-only: {kept} changed")
        check(os.stat(path).st_mode & 0o777 == 0o444, f"{name}: its mode changed")
        check(not [n for n in os.listdir(folder) if TEMP_NAME.match(n)], "temporary files left")
        os.chmod(path, 0o644)
    # The options file: the run is exported, the file stays and the message names it.
    opt = os.path.join(folder, "default.opt")
    write(folder, "default.opt", "[OPTIONS]\r\nSPEED=0\r\n")
    os.chmod(opt, 0o444)
    code, _, err = run(folder, *BATCH)
    check(code == EXPORTED, f"default.opt read-only: exit status {code}: {err.strip()!r}")
    check('default.opt": the file is read-only' in err, f"default.opt read-only: no word of it: {err!r}")
    with open(opt, "rb") as f:
        check(f.read() == b"[OPTIONS]\r\nSPEED=0\r\n", "default.opt was replaced")


def main():
    return run_cases(globals(), "tessor-e2e-writes-", with_source=False)


if __name__ == "__main__":
    sys.exit(main())
