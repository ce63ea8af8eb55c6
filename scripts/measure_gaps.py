#!/usr/bin/python3
"""Measures the gaps of an exported result on its drawings.

Reads the layout drawings PREFIX_1.dxf, PREFIX_2.dxf, ... of a batch run
made with KEEP_DXF_LAYER=0 (the sheet on layer "Raw Panels", part i on layer
"Profiles_<i+1>_<i>") and measures with ezdxf and shapely (GEOS), on the
true outlines the drawings hold, independently of the program:

  * the least distance from a part to its sheet's outline,
  * the least distance from a part to its sheet's holes and defects,
  * the least distance between two parts side by side,
  * the least distance from a part nested in a hole of another part to that
    hole's edge, and how many parts are nested.

Arcs are flattened to chords at most 0.0005 from the arc, so a distance may
read up to about that much off.

    measure_gaps.py PREFIX [--edge-margin M] [--blade W]

Prints one line per layout and a JSON summary as the last line. With
--edge-margin and --blade, exit status 1 when a part is nearer its sheet's
outline than the margin, its sheet's holes than max(margin, 2 x blade),
another part or the edge of the hole it sits in than 2 x blade (each less
0.001 for the flattening); 2 when the drawings cannot be read.
"""
import argparse
import glob
import json
import math
import os
import re
import sys

import ezdxf
from ezdxf import path as ezdxf_path
from shapely.geometry import LinearRing, Polygon

FLATTEN = 0.0005
SLACK = 0.001


def layer_paths(filename):
    doc = ezdxf.readfile(filename)
    by_layer = {}
    for e in doc.modelspace():
        if e.dxftype() not in ("LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE"):
            continue
        pts = [(v.x, v.y) for v in ezdxf_path.make_path(e).flattening(FLATTEN)]
        if len(pts) >= 2:
            by_layer.setdefault(e.dxf.layer, []).append(pts)
    return by_layer


def rings_of(paths, tol=0.01):
    """Chains open paths end to end into closed rings."""
    rings, used = [], [False] * len(paths)
    for start in range(len(paths)):
        if used[start]:
            continue
        used[start] = True
        ring = list(paths[start])
        while math.dist(ring[0], ring[-1]) > tol:
            best = None
            for k, p in enumerate(paths):
                if used[k]:
                    continue
                if math.dist(ring[-1], p[0]) <= tol:
                    best = (k, p)
                    break
                if math.dist(ring[-1], p[-1]) <= tol:
                    best = (k, p[::-1])
                    break
            if best is None:
                raise ValueError("an outline does not close")
            used[best[0]] = True
            ring.extend(best[1][1:])
        if len(ring) >= 4:
            rings.append(ring[:-1])
    return rings


def outline_and_holes(rings):
    """The largest ring is the outline, the rings inside it its holes."""
    rings = sorted(rings, key=lambda r: -Polygon(r).area)
    outline = Polygon(rings[0])
    holes = [r for r in rings[1:] if outline.contains(Polygon(r).representative_point())]
    return rings[0], holes


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("prefix", help="export prefix of the run (PREFIX_1.dxf ...)")
    ap.add_argument("--edge-margin", type=float, default=None, help="edge margin of the run")
    ap.add_argument("--blade", type=float, default=None, help="blade width of the run")
    args = ap.parse_args()

    files = sorted(glob.glob(args.prefix + "_*.dxf"), key=lambda f: int(re.search(r"_(\d+)\.dxf$", f).group(1))
                   if re.search(r"_(\d+)\.dxf$", f) else 0)
    files = [f for f in files if re.search(r"_\d+\.dxf$", f)]
    if not files:
        print("no layout drawings " + args.prefix + "_N.dxf")
        return 2
    inf = float("inf")
    total = {"layouts": 0, "parts": 0, "nested_parts": 0, "to_outline": inf, "to_sheet_holes": inf,
             "between_parts": inf, "nested_to_hole_edge": inf}
    for f in files:
        try:
            by_layer = layer_paths(f)
            sheet_outline, sheet_holes = outline_and_holes(rings_of(by_layer["Raw Panels"]))
            parts = []
            for layer, paths in by_layer.items():
                if re.fullmatch(r"Profiles_\d+_\d+", layer):
                    parts.append(outline_and_holes(rings_of(paths)))
        except (KeyError, ValueError, IOError, ezdxf.DXFError) as e:
            print(f"{os.path.basename(f)}: cannot be read: {e}")
            return 2
        shapes = [Polygon(o, h) for o, h in parts]
        outer = LinearRing(sheet_outline)
        g = {"to_outline": inf, "to_sheet_holes": inf, "between_parts": inf, "nested_to_hole_edge": inf}
        nested = 0
        for i, s in enumerate(shapes):
            g["to_outline"] = min(g["to_outline"], s.distance(outer))
            for h in sheet_holes:
                g["to_sheet_holes"] = min(g["to_sheet_holes"], s.distance(Polygon(h)))
            host = None
            for j, (o, holes) in enumerate(parts):
                if j != i:
                    for h in holes:
                        if Polygon(h).contains(s.representative_point()):
                            host = (j, h)
            if host is not None:
                nested += 1
                g["nested_to_hole_edge"] = min(g["nested_to_hole_edge"], s.distance(LinearRing(host[1])))
            for j in range(i + 1, len(shapes)):
                inside = host is not None and host[0] == j
                if not inside and not any(Polygon(h).contains(shapes[j].representative_point()) for h in parts[i][1]):
                    g["between_parts"] = min(g["between_parts"], s.distance(shapes[j]))
        print(f"{os.path.basename(f)}: {len(shapes)} parts, {nested} nested; least distances: "
              + ", ".join(f"{k} {v:.4f}" for k, v in g.items() if v != inf))
        total["layouts"] += 1
        total["parts"] += len(shapes)
        total["nested_parts"] += nested
        for k, v in g.items():
            total[k] = min(total[k], v)

    faults = []
    if args.edge_margin is not None and args.blade is not None:
        m, w = args.edge_margin, args.blade
        for key, least in (("to_outline", m), ("to_sheet_holes", max(m, 2 * w)), ("between_parts", 2 * w),
                           ("nested_to_hole_edge", 2 * w)):
            if total[key] < least - SLACK:
                faults.append(f"{key} {total[key]:.4f} is below {least:g}")
    for fault in faults:
        print(fault)
    summary = {k: (round(v, 4) if v != inf else None) for k, v in total.items()}
    summary["faults"] = len(faults)
    print(json.dumps(summary))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
