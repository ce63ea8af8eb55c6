"""What every end-to-end script shares: failures and skips, the environment
without a display, and the runner of one case in a temporary folder.

A script defines its cases as functions case_NAME(folder) and ends with
    sys.exit(run_cases(globals(), "tessor-e2e-TOPIC-"))
"""
import argparse
import os
import subprocess
import tempfile

SKIPPED = 77  # the exit status CTest takes as skipped (SKIP_RETURN_CODE)

ARGS = None  # the command line of the case being run (set by run_cases)


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# No display: a batch run must not need one.
NO_DISPLAY_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def write(folder, name, text):
    """Writes text as it is (no newline translation), or bytes; makes the
    folders on the way."""
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    binary = isinstance(text, bytes)
    with open(path, "wb" if binary else "w", **({} if binary else {"newline": ""})) as f:
        f.write(text)
    return path


def files_in(folder):
    """Every file below the folder, as a path relative to it."""
    found = set()
    for root, _, names in os.walk(folder):
        for n in names:
            found.add(os.path.relpath(os.path.join(root, n), folder))
    return found


def with_search_time(folder, args):
    """The arguments of a run, with -time:0 added when the run would take the
    search time of a fresh options file (10 s, also what an earlier run of
    the case wrote back): a case runs the method alone unless its command
    line or its options file sets another search time."""
    args = list(args)
    if "-auto:yes" not in args or any(a.lower().startswith("-time:") for a in args):
        return args
    options = os.path.join(folder, "default.opt")
    if os.path.exists(options):
        with open(options, "rb") as f:
            for line in f.read().splitlines():
                key, _, value = line.partition(b"=")
                if key.strip() == b"SEARCH_SECONDS" and value.strip() != b"10":
                    return args
    return args + ["-time:0"]


def run(folder, *args, extra_env=None):
    """The program run in the folder without a display (and with extra_env
    added to its environment): status, stdout, stderr."""
    p = subprocess.run([ARGS.tessor, *with_search_time(folder, args)], cwd=folder, capture_output=True, text=True, timeout=600,
                       env=dict(NO_DISPLAY_ENV, **(extra_env or {})))
    return p.returncode, p.stdout, p.stderr


def run_cases(module_globals, prefix, with_source=True, on_args=None, cleanup=None):
    """Reads --tessor PROGRAM [--source SOURCE] CASE into the module's ARGS and
    runs case_CASE in a fresh temporary folder. Exit status: 0 passed, 1
    failed, 2 no such case, SKIPPED skipped. cleanup(folder) runs before the
    folder is removed, whatever the outcome."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--tessor", required=True)
    if with_source:
        ap.add_argument("--source", required=True)
    ap.add_argument("case")
    args = ap.parse_args()
    args.tessor = os.path.abspath(args.tessor)
    global ARGS
    ARGS = args
    module_globals["ARGS"] = args
    if on_args is not None:
        on_args(args)
    fn = module_globals.get("case_" + args.case)
    if fn is None:
        print(f"no case {args.case}")
        return 2
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        try:
            fn(folder)
        except Skip as s:
            print(f"skipped {args.case}: {s}")
            return SKIPPED
        except Failure as f:
            print(f"FAILED {args.case}: {f}")
            return 1
        finally:
            if cleanup is not None:
                cleanup(folder)
    print(f"passed {args.case}")
    return 0
