#!/usr/bin/python3
"""Writes a hide instance with long, chained outlines into a folder.

    bench/make_hides.py FOLDER [--points N] [--pieces K] [--hides H] [--copies C]

The hides are those of bench/instances/baldacci1 as a hide scanner would
deliver them: every outline traced again with about N points (default 2400),
each edge followed by a small deterministic wiggle of up to 0.3 % of the
hide's size, and written as K open pieces (default 5) that chain end to end,
LWPOLYLINEs and runs of LINEs in turn. The defects stay holes, traced with
a few dozen points each. The parts are baldacci1's, their quantities
multiplied by C (default 1); H (default all 12) takes the first H hides.
The folder gets raw_panels.csv, profiles.csv and the DXF files they name,
like the instances in bench/instances, so that bench/run_instance.sh runs it:

    bench/make_hides.py /tmp/hides2400
    bench/run_instance.sh build/src/app/tessor /tmp/hides2400 0 0

The output depends only on the arguments (a fixed random seed per hide).
Plain Python 3, no package needed.
"""
import argparse
import math
import os
import random
import re
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "instances", "baldacci1")


def read_polylines(path):
    """The closed LWPOLYLINEs of a drawing as lists of (x, y), in file order."""
    with open(path, encoding="ascii", errors="replace") as f:
        lines = [line.strip() for line in f]
    pairs = list(zip(lines[0::2], lines[1::2]))
    loops, current, x = [], None, None
    for code, value in pairs:
        if code == "0":
            if current:
                loops.append(current)
            current = [] if value == "LWPOLYLINE" else None
        elif current is not None and code == "10":
            x = float(value)
        elif current is not None and code == "20":
            current.append((x, float(value)))
    if current:
        loops.append(current)
    return loops


def area(loop):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(loop, loop[1:] + loop[:1]))


def segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy or 1.0)))
    return math.dist(p, (a[0] + t * dx, a[1] + t * dy))


def retrace(loop, points, amplitude, rng, keep_off=()):
    """About `points` points along the loop; the inner points of each edge are
    moved sideways by a smooth wiggle of at most `amplitude`, the corners stay.
    Near the loops of keep_off the wiggle fades out, so that it never makes
    the outline cross a defect that touches it."""
    perimeter = sum(math.dist(a, b) for a, b in zip(loop, loop[1:] + loop[:1]))
    step = perimeter / points
    phase = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    out, walked = [], 0.0
    for a, b in zip(loop, loop[1:] + loop[:1]):
        length = math.dist(a, b)
        n = max(1, round(length / step))
        nx, ny = (b[1] - a[1]) / length, -(b[0] - a[0]) / length
        for i in range(n):
            t = i / n
            s = walked + t * length
            w = 0.0
            if i > 0:
                w = amplitude * math.sin(math.pi * t) * (
                    0.6 * math.sin(s / (7 * step) + phase[0]) + 0.3 * math.sin(s / (2.3 * step) + phase[1])
                    + 0.1 * math.sin(s / (0.9 * step) + phase[2]))
            if w and keep_off:
                p = (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
                near = min(segment_distance(p, c, d) for k in keep_off for c, d in zip(k, k[1:] + k[:1]))
                w *= min(1.0, near / (3 * amplitude))
            out.append((round(a[0] + t * (b[0] - a[0]) + w * nx, 4), round(a[1] + t * (b[1] - a[1]) + w * ny, 4)))
        walked += length
    return out


def lwpolyline(points, closed):
    rows = ["0", "LWPOLYLINE", "8", "0", "90", str(len(points)), "70", "1" if closed else "0"]
    for x, y in points:
        rows += ["10", repr(x), "20", repr(y)]
    return rows


def line(a, b):
    return ["0", "LINE", "8", "0", "10", repr(a[0]), "20", repr(a[1]), "11", repr(b[0]), "21", repr(b[1])]


def write_dxf(path, rows):
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(["0", "SECTION", "2", "ENTITIES"] + rows + ["0", "ENDSEC", "0", "EOF"]) + "\n")


def outline_pieces(points, pieces):
    """The closed outline as `pieces` open pieces that chain end to end:
    LWPOLYLINEs and runs of single LINEs in turn."""
    ring = points + points[:1]
    cut = [round(k * (len(ring) - 1) / pieces) for k in range(pieces + 1)]
    rows = []
    for k in range(pieces):
        part = ring[cut[k]:cut[k + 1] + 1]
        if k % 2 == 0:
            rows += lwpolyline(part, False)
        else:
            for a, b in zip(part, part[1:]):
                rows += line(a, b)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--points", type=int, default=2400)
    parser.add_argument("--pieces", type=int, default=5)
    parser.add_argument("--hides", type=int, default=12)
    parser.add_argument("--copies", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)

    panels = []
    with open(os.path.join(SOURCE, "raw_panels.csv"), encoding="ascii") as f:
        rows = [r.strip() for r in f if r.strip()][: args.hides]
    for number, row in enumerate(rows):
        name = row.split(",")[0].strip()
        loops = read_polylines(os.path.join(SOURCE, name + ".dxf"))
        outline, defects = loops[0], loops[1:]
        rng = random.Random(1000 + number)
        xs = [p[0] for p in outline]
        ys = [p[1] for p in outline]
        amplitude = 0.003 * max(max(xs) - min(xs), max(ys) - min(ys))
        body = outline_pieces(retrace(outline, args.points, amplitude, rng, defects), args.pieces)
        for d in defects:
            # A defect is traced with about 48 points on its own edges.
            body += lwpolyline(retrace(d, 48, 0.0, rng), True)
        file = "hide_%d.dxf" % number
        write_dxf(os.path.join(args.folder, file), body)
        panels.append("hide_%d, m, 1, 1, 1, -, %s" % (number, file))
    with open(os.path.join(args.folder, "raw_panels.csv"), "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(panels) + "\n")

    parts = []
    with open(os.path.join(SOURCE, "profiles.csv"), encoding="ascii") as f:
        for row in f:
            cells = [c.strip() for c in row.split(",")]
            if len(cells) < 6:
                continue
            cells[2] = str(int(cells[2]) * args.copies)
            shutil.copy(os.path.join(SOURCE, cells[5]), os.path.join(args.folder, cells[5]))
            parts.append(", ".join(cells))
    with open(os.path.join(args.folder, "profiles.csv"), "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
