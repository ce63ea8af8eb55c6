#!/usr/bin/python3
"""End-to-end tests of the cut-sheet report of batch mode: the tessor
executable on the example job in a temporary folder, without a display.

    e2e_report.py --tessor PROGRAM --source SOURCE CASE

-report:pdf writes PREFIX_report.pdf beside the export (one page per layout,
read back with poppler's pdfinfo and pdftotext, skipped with a message when
they are missing), -report:svg PREFIX_report.svg; a value that is neither is
refused before anything is written. The report and the window live in the
window module beside the executable, which links no Qt itself; without the
module, batch runs without a report still work and the report and the
window are refused with a message. Exit status: 0 passed (or skipped), 1 failed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import with_search_time  # noqa: E402

EXPORTED, USAGE, INVALID_OPTIONS = 0, 2, 4
MODULE = "libtessor_window.so"

ARGS = None


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# No display: batch mode must not need one for the report either.
NO_DISPLAY_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(folder, *args, program=None, env=None):
    p = subprocess.run([program or ARGS.tessor, *with_search_time(folder, args)], cwd=folder, capture_output=True, text=True, timeout=600,
                       env=env or NO_DISPLAY_ENV)
    return p.returncode, p.stdout, p.stderr


def example_job(folder):
    shutil.copytree(os.path.join(ARGS.source, "examples", "job"), folder, dirs_exist_ok=True)
    return ["-panel:raw_panels.csv", "-profile:profiles.csv", "-auto:yes", "-hide:yes", "-export:job"]


def layouts_of(folder):
    """The layouts exported: job_1.dxf, job_2.dxf, ..."""
    return sorted(n for n in os.listdir(folder) if re.fullmatch(r"job_\d+\.dxf", n))


def poppler(tool, *args):
    if shutil.which(tool) is None:
        raise Skipped(f"{tool} (poppler-utils) is not installed: the PDF is not read back")
    return subprocess.run([tool, *args], capture_output=True, text=True, check=True).stdout


def case_pdf(folder):
    status, out, err = run(folder, *example_job(folder), "-report:pdf")
    check(status == EXPORTED, f"status {status}\n{err}")
    pdf = os.path.join(folder, "job_report.pdf")
    check(os.path.isfile(pdf), "no job_report.pdf")
    check("job_report.pdf" in out, "the summary does not name the report:\n" + out)
    check("QStandardPaths" not in err and "qt." not in err, "the toolkit talks on standard error:\n" + err)
    layouts = layouts_of(folder)
    info = poppler("pdfinfo", pdf)
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    check(pages == len(layouts), f"{pages} pages for {len(layouts)} layouts")
    text = poppler("pdftotext", "-layout", pdf, "-").split("\f")
    # Every page names its sheet; the sheets of the detail report in its order.
    with open(os.path.join(folder, "job_detail_1.csv"), encoding="utf-8", errors="replace") as f:
        sheets = [line.split(",")[0] for line in f.read().splitlines()[1:] if not line.startswith(",")]
    check(len(sheets) == len(layouts), f"detail report lists {len(sheets)} sheets")
    for k, sheet in enumerate(sheets):
        page = text[k]
        for want in (f"Cut sheet {k + 1} of {len(layouts)}", sheet, "Utilisation", "Blade width", "Parts per sheet",
                     f"Page {k + 1} of {pages}"):
            check(want in page, f"page {k + 1} lacks {want!r}:\n{page}")
    # The parts lists add up to what the summary says was used.
    used = {}
    with open(os.path.join(folder, "job_summary.csv"), encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    start = lines.index("Profiles") + 2
    for line in lines[start:]:
        fields = line.split(",")
        if len(fields) < 4 or not fields[3].strip().isdigit():
            break
        used[fields[0]] = used.get(fields[0], 0) + int(fields[3])
    listed = {}
    for page in text:
        # A line of a parts list: No., the part (no double blanks), W × H, on one sheet, in all.
        for m in re.finditer(r"\d+ +((?:\S+ )*\S+) {2,}\S+ × \S+ +(\d+) +(\d+) *$", page, re.M):
            listed[m.group(1)] = listed.get(m.group(1), 0) + int(m.group(3))
    check(listed == {k: v for k, v in used.items() if v > 0}, f"parts lists {listed}\nsummary {used}")
    # The same job again, twice (each run is a new process): the same bytes.
    with open(pdf, "rb") as f:
        first = f.read()
    for again in (2, 3):
        status, _, err = run(folder, *example_job(folder)[:4], "-export:job", "-report:PDF")
        check(status == EXPORTED, f"run {again}: status {status}\n{err}")
        with open(pdf, "rb") as f:
            check(f.read() == first, f"the report of run {again} differs from the first run's")


def case_svg(folder):
    status, out, err = run(folder, *example_job(folder), "-report:svg")
    check(status == EXPORTED, f"status {status}\n{err}")
    svg = os.path.join(folder, "job_report.svg")
    check(os.path.isfile(svg), "no job_report.svg")
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    check(text.startswith("<?xml") and "</svg>" in text, "not an SVG drawing")
    layouts = layouts_of(folder)
    for k in range(len(layouts)):
        check(f"Cut sheet {k + 1} of {len(layouts)}" in text, f"no page {k + 1}")
    check(not os.path.exists(os.path.join(folder, "job_report.pdf")), "a PDF was written as well")


def case_bad_value(folder):
    status, out, err = run(folder, *example_job(folder), "-report:doc")
    check(status == INVALID_OPTIONS, f"status {status}\n{err}")
    check('-report: takes pdf or svg, not "doc"' in err, "message:\n" + err)
    written = [n for n in os.listdir(folder) if n.startswith("job") or n.endswith((".rpd", ".ppd"))]
    check(not written, f"files written: {written}")
    check(not os.path.exists(os.path.join(folder, "default.opt")), "default.opt written")


def needed_libraries(path):
    """The shared libraries an ELF file names (readelf of binutils)."""
    if shutil.which("readelf") is None:
        raise Skipped("readelf (binutils) is not installed")
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def case_no_qt(folder):
    """The executable links no Qt; the window program and the module beside it hold the window and the report."""
    here = os.path.dirname(os.path.abspath(ARGS.tessor))
    needed = needed_libraries(ARGS.tessor)
    check(not [n for n in needed if "Qt" in n], f"tessor links Qt: {needed}")
    program = os.path.join(here, "tessor-window")
    check(os.path.isfile(program), "no tessor-window beside the executable")
    window_needs = needed_libraries(program)
    check(window_needs, "tessor-window names no libraries: not a dynamic executable?")
    check(not [n for n in window_needs if "Qt" in n], f"tessor-window links Qt: {window_needs}")
    module = os.path.join(here, MODULE)
    check(os.path.isfile(module), f"no {MODULE} beside the executable")
    check([n for n in needed_libraries(module) if n.startswith("libQt6Widgets")], "the module does not link Qt Widgets")


def case_module_missing(folder):
    """The executable alone: batch runs work, the report and the window say what is missing."""
    alone = os.path.join(folder, "bin")
    os.mkdir(alone)
    program = os.path.join(alone, "tessor")
    shutil.copy2(ARGS.tessor, program)
    job = os.path.join(folder, "job")
    args = example_job(job)

    status, out, err = run(job, *args, program=program)
    check(status == EXPORTED, f"batch run without the module: status {status}\n{err}")
    check(layouts_of(job), "batch run without the module exported no layout")
    for name in os.listdir(job):
        if name.startswith("job"):
            os.remove(os.path.join(job, name))

    status, out, err = run(job, *args, "-report:pdf", program=program)
    check(status == USAGE, f"report without the module: status {status}\n{err}")
    check("cut-sheet report" in err and MODULE in err and "missing" in err, "message:\n" + err)
    check(not layouts_of(job), "files exported although the report was refused first")

    env = dict(NO_DISPLAY_ENV, QT_QPA_PLATFORM="offscreen")
    status, out, err = run(job, program=program, env=env)
    check(status == USAGE, f"window without the module: status {status}\n{err}")
    check("cannot open the window" in err and MODULE in err and "-hide:yes" in err, "message:\n" + err)

    # The module without the window program that loads it: the report is
    # refused before anything is written, naming the program.
    os.symlink(os.path.join(os.path.dirname(os.path.abspath(ARGS.tessor)), MODULE), os.path.join(alone, MODULE))
    status, out, err = run(job, *args, "-report:pdf", program=program)
    check(status == USAGE, f"report without the window program: status {status}\n{err}")
    check("cut-sheet report" in err and "tessor-window" in err and "missing" in err, "message:\n" + err)
    check(not layouts_of(job), "files exported although the report was refused first")


CASES = {"pdf": case_pdf, "svg": case_svg, "bad_value": case_bad_value, "no_qt": case_no_qt,
         "module_missing": case_module_missing}


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tessor", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    ARGS = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="tessor-e2e-report-")
    try:
        CASES[ARGS.case](folder)
    except Skipped as s:
        print(f"SKIPPED: {s}")
        return 0
    except Failure as f:
        print(f"FAILED: {f}")
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
