#!/usr/bin/python3
"""How compact the least-filled sheet of each material of a batch run is.

    last_sheet_density.py [--json] RUN_FOLDER [RUN_FOLDER ...]

RUN_FOLDER is a finished batch run as scripts/check_layouts.py reads it (the
two lists, their drawings, the layout drawings PREFIX_n.dxf and the reports;
--export names PREFIX when the folder holds more than one run). The drawings
are read as the checker reads them.

For every material: its sheets (a layout counts as often as its quantity),
each sheet's utilisation (the drawn parts' area over the sheet's area), and
the least-filled sheet. On that sheet the largest free side strip is the
largest stretch of the sheet, from one side of its bounding box up to the
nearest part, that holds no part; the density beside it is the parts' area
over the sheet's area less that strip's. The figure is that density over the
mean utilisation of the material's other sheets (none when the material has
one sheet only): 1 means the last sheet's parts lie as densely as on a full
sheet, with the rest of the sheet free in one piece.

One line per material; the last line sums up (JSON with --json): the
smallest figure of all materials that have other sheets.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layouts as cl  # noqa: E402
from shapely.geometry import box as shapely_box  # noqa: E402


class Reader(cl.Checker):
    """The checker's reading of the drawings, without its checks."""

    def finding(self, text):
        self.findings.append(text)

    def note(self, text):
        self.notes.append(text)


def free_side_strip(sheet, parts):
    """(side, depth, area) of the largest free strip from one side of the
    sheet's box up to the nearest part."""
    left, bottom, right, top = sheet.envelope.bounds
    if not parts:
        return "all", max(right - left, top - bottom), sheet.area
    px0 = min(p.envelope.bounds[0] for p in parts)
    py0 = min(p.envelope.bounds[1] for p in parts)
    px1 = max(p.envelope.bounds[2] for p in parts)
    py1 = max(p.envelope.bounds[3] for p in parts)
    slabs = {
        "left": (left, bottom, px0, top),
        "right": (px1, bottom, right, top),
        "bottom": (left, bottom, right, py0),
        "top": (left, py1, right, top),
    }
    best = ("none", 0.0, 0.0)
    for side, (x0, y0, x1, y1) in slabs.items():
        if x1 <= x0 or y1 <= y0:
            continue
        area = sheet.region.intersection(shapely_box(x0, y0, x1, y1)).area
        depth = (x1 - x0) if side in ("left", "right") else (y1 - y0)
        if area > best[2]:
            best = (side, depth, area)
    return best


def measure(folder, export):
    args = argparse.Namespace(folder=folder, tol=0.005, place_tol=None, panels="raw_panels.csv",
                              profiles="profiles.csv", export=export, blade=None, rotation=None,
                              edge_margin=None, verbose=False)
    r = Reader(args)
    r.panels = cl.read_list(os.path.join(folder, args.panels), True)
    r.parts = cl.read_list(os.path.join(folder, args.profiles), False)
    prefix = os.path.join(folder, export)
    layouts = cl.read_detail(prefix + "_detail_1.csv", r.panels, r.parts)
    r.panel_src = [cl.Source(row, folder, True) for row in r.panels]
    by_material = {}
    for n, (panel_row, qty, _) in enumerate(layouts, 1):
        sheet, parts = r.read_layout(n, prefix + f"_{n}.dxf", r.panel_src[panel_row])
        if sheet is None or sheet.area <= 0:
            raise cl.RunError(f"layout {n}: no sheet outline")
        used = sum(p.area for p in parts)
        entry = {"layout": n, "qty": qty, "util": used / sheet.area, "sheet": sheet, "parts": parts,
                 "parts_area": used}
        by_material.setdefault(r.panels[panel_row]["material"].strip(), []).append(entry)
    rows = []
    for material, entries in by_material.items():
        last = min(entries, key=lambda e: (e["util"], -e["layout"]))
        others = [e["util"] for e in entries for _ in range(e["qty"])]
        others.remove(last["util"])
        side, depth, strip = free_side_strip(last["sheet"], last["parts"])
        rest = last["sheet"].area - strip
        density = last["parts_area"] / rest if rest > 0 else 0.0
        mean = sum(others) / len(others) if others else None
        rows.append({"material": material, "sheets": len(others) + 1, "last_layout": last["layout"],
                     "last_util": last["util"], "strip_side": side, "strip_depth": depth,
                     "strip_share": strip / last["sheet"].area, "density": density, "others_mean": mean,
                     "figure": density / mean if mean else None})
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("folders", nargs="+")
    ap.add_argument("--export", default=None, help="the run's name prefix (default: the folder's only one)")
    ap.add_argument("--json", action="store_true")
    a = ap.parse_args()
    figures = []
    out = []
    for folder in a.folders:
        export = a.export or cl.default_prefix(folder)
        for row in measure(folder, export):
            row["folder"] = folder
            out.append(row)
            fig = row["figure"]
            if fig is not None:
                figures.append(fig)
            mean = "-" if row["others_mean"] is None else f"{100 * row['others_mean']:.1f} %"
            print(f"{folder}: {row['material']}: {row['sheets']} sheets, last sheet (layout {row['last_layout']}) "
                  f"{100 * row['last_util']:.1f} % used, free strip {row['strip_side']} "
                  f"{100 * row['strip_share']:.1f} % of it, density beside it {100 * row['density']:.1f} %, "
                  f"other sheets {mean}, figure {'-' if fig is None else f'{fig:.3f}'}")
    worst = min(figures) if figures else None
    if a.json:
        print(json.dumps({"materials": len(out), "smallest_figure": worst}))
    else:
        shown = "-" if worst is None else f"{worst:.3f}"
        print(f"smallest figure: {shown} over {len(figures)} materials with other sheets")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except cl.RunError as e:
        print(f"last_sheet_density.py: {e}", file=sys.stderr)
        sys.exit(2)
