#!/usr/bin/python3
"""Independent figures of a DXF drawing, to check the program's reader against.

    dxf_figures.py [--no-curves] [--no-inserts] [--blocks] [--tolerance T] FILE...

Reads each drawing with ezdxf (not with the program), takes the entities of
model space (block references expanded, arrays included, unless --no-inserts;
with --blocks also the blocks that no reference places, in their own
coordinates), flattens every curve (lines, arcs, circles, ellipses, splines,
polylines with bulges, extrusions honoured) into segments within 1e-5, joins
pieces whose ends lie within the tolerance (1e-3), and prints one JSON line
per file: the number of closed loops, of open chains (pieces that form no
simple loop), of open ends (points where an odd number of piece ends meet),
the even-odd area of the loops (shapely), the total length of all pieces and
their bounding box. --no-curves leaves SPLINE and ELLIPSE out.

Debian packages: python3-ezdxf, python3-shapely.
"""
import argparse
import json
import math
import sys

import ezdxf
from shapely.geometry import Point, Polygon

FLATTEN = 1e-5
PATH_KINDS = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "SPLINE"}


def expanded(entity, with_inserts, depth=0):
    if entity.dxftype() == "INSERT":
        if not with_inserts or depth > 100:
            return
        arrayed = entity.dxf.get("column_count", 1) > 1 or entity.dxf.get("row_count", 1) > 1
        for single in (entity.multi_insert() if arrayed else [entity]):
            for inner in single.virtual_entities():
                yield from expanded(inner, with_inserts, depth + 1)
        return
    if entity.dxftype() in ("LWPOLYLINE", "POLYLINE"):
        if entity.dxftype() == "POLYLINE" and (entity.is_poly_face_mesh or entity.is_polygon_mesh):
            return
        # Lines and arcs of the polyline, in drawing coordinates.
        yield from entity.virtual_entities()
        return
    yield entity


def pieces_of(entity, with_curves):
    """The entity as one list of points on it (curves within FLATTEN)."""
    kind = entity.dxftype()
    if kind not in PATH_KINDS or (not with_curves and kind in ("SPLINE", "ELLIPSE")):
        return []
    if kind == "LINE":
        pts = [entity.dxf.start, entity.dxf.end]
    else:
        pts = list(entity.flattening(FLATTEN))
    pts = [(v.x, v.y) for v in pts]
    return [pts] if len(pts) >= 2 else []


def drawing_pieces(doc, with_curves, with_inserts, with_blocks):
    pieces = []
    for e in doc.modelspace():
        if e.dxf.hasattr("paperspace") and e.dxf.paperspace == 1:
            continue
        for flat in expanded(e, with_inserts):
            pieces.extend(pieces_of(flat, with_curves))
    if with_blocks:
        placed = set()
        for block in doc.blocks:
            for e in block:
                if e.dxftype() == "INSERT":
                    placed.add(e.dxf.name.upper())
        for e in doc.modelspace():
            if e.dxftype() == "INSERT":
                placed.add(e.dxf.name.upper())
        for block in doc.blocks:
            name = block.name.upper()
            if name in placed or name.startswith("*MODEL_SPACE") or name.startswith("*PAPER_SPACE"):
                continue
            if block.block.is_xref:
                continue
            for e in block:
                for flat in expanded(e, with_inserts):
                    pieces.extend(pieces_of(flat, with_curves))
    return pieces


def layer_pieces(doc, layers):
    """The pieces of model space (curves flattened, block references
    expanded) on the given layers only (an entity on layer 0 inside a block
    takes the reference's layer)."""
    pieces = []
    wanted = {name.upper() for name in layers}
    for e in doc.modelspace():
        if e.dxf.hasattr("paperspace") and e.dxf.paperspace == 1:
            continue
        outer = e.dxf.layer if e.dxf.hasattr("layer") else "0"
        for flat in expanded(e, True):
            layer = flat.dxf.layer if flat.dxf.hasattr("layer") else "0"
            if layer == "0":
                layer = outer
            if layer.upper() in wanted:
                pieces.extend(pieces_of(flat, True))
    return pieces


def parts(pieces, tol):
    """The loops sorted into parts: a loop within an even number of others is
    a part's outline, one within an odd number a hole. Returns the number of
    parts and the even-odd area of all loops."""
    f = figures(pieces, tol)
    polygons = [Polygon(ring).buffer(0) for ring in f["rings"]]
    count = 0
    for i, ring in enumerate(f["rings"]):
        # A point of the loop itself: loops do not touch, so it lies within
        # exactly the loops that hold this one.
        at = Point(ring[0])
        inside = sum(1 for k, q in enumerate(polygons) if k != i and q.contains(at))
        if inside % 2 == 0:
            count += 1
    return count, f["area"], f["open_ends"]


class Nodes:
    """End points joined within the tolerance (grid of cells twice as wide)."""

    def __init__(self, tol):
        self.tol = tol
        self.cell = 2 * tol
        self.grid = {}
        self.points = []

    def node(self, p):
        cx, cy = math.floor(p[0] / self.cell), math.floor(p[1] / self.cell)
        for x in (cx - 1, cx, cx + 1):
            for y in (cy - 1, cy, cy + 1):
                for i in self.grid.get((x, y), ()):
                    q = self.points[i]
                    if math.hypot(p[0] - q[0], p[1] - q[1]) <= self.tol:
                        return i
        self.grid.setdefault((cx, cy), []).append(len(self.points))
        self.points.append(p)
        return len(self.points) - 1


def figures(pieces, tol):
    nodes = Nodes(tol)
    edges = []
    for pts in pieces:
        a, b = nodes.node(pts[0]), nodes.node(pts[-1])
        if a == b and len(pts) > 2 and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) <= tol:
            edges.append((a, b, pts))
        elif a != b:
            edges.append((a, b, pts))
    adjacency = {}
    for k, (a, b, _) in enumerate(edges):
        adjacency.setdefault(a, []).append(k)
        adjacency.setdefault(b, []).append(k)
    seen = set()
    loops, open_chains, rings = 0, 0, []
    for start in range(len(edges)):
        if start in seen:
            continue
        # The component of this edge.
        component, stack = [], [start]
        seen.add(start)
        while stack:
            k = stack.pop()
            component.append(k)
            for n in (edges[k][0], edges[k][1]):
                for j in adjacency[n]:
                    if j not in seen:
                        seen.add(j)
                        stack.append(j)
        touched = {n for k in component for n in edges[k][:2]}
        if all(len(adjacency[n]) == 2 for n in touched if edges[component[0]][0] != edges[component[0]][1]) \
                and all(len(adjacency[n]) % 2 == 0 for n in touched):
            ring = walk_ring(edges, adjacency, component)
            if ring is not None:
                loops += 1
                rings.append(ring)
                continue
        open_chains += 1
    area_shape = None
    for ring in rings:
        poly = Polygon(ring).buffer(0)
        area_shape = poly if area_shape is None else area_shape.symmetric_difference(poly)
    ends = {}
    for pts in pieces:
        for p in (pts[0], pts[-1]):
            n = nodes.node(p)
            ends[n] = ends.get(n, 0) + 1
    xs = [p[0] for pts in pieces for p in pts]
    ys = [p[1] for pts in pieces for p in pts]
    return {
        "rings": rings,
        "loops": loops,
        "open_chains": open_chains,
        "open_ends": sum(1 for c in ends.values() if c % 2),
        "area": 0.0 if area_shape is None else area_shape.area,
        "length": sum(math.dist(a, b) for pts in pieces for a, b in zip(pts, pts[1:])),
        "bbox": [min(xs), min(ys), max(xs), max(ys)] if xs else [],
    }


def walk_ring(edges, adjacency, component):
    if len(component) == 1:
        a, b, pts = edges[component[0]]
        return pts if a == b else None
    ring, used = [], set()
    k = component[0]
    a, b, pts = edges[k]
    ring.extend(pts)
    used.add(k)
    node = b
    while len(used) < len(component):
        nxt = [j for j in adjacency[node] if j not in used]
        if not nxt:
            return None
        j = nxt[0]
        a, b, pts = edges[j]
        if a == node:
            ring.extend(pts[1:])
            node = b
        else:
            ring.extend(list(reversed(pts))[1:])
            node = a
        used.add(j)
    return ring if node == edges[component[0]][0] else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+")
    parser.add_argument("--no-curves", action="store_true")
    parser.add_argument("--no-inserts", action="store_true")
    parser.add_argument("--blocks", action="store_true")
    parser.add_argument("--tolerance", type=float, default=1e-3)
    args = parser.parse_args()
    for name in args.files:
        doc = ezdxf.readfile(name)
        # ezdxf cannot copy entities whose extension dictionary holds data
        # of some writers, and leaves such entities out of a block
        # reference's expansion; the dictionaries hold no geometry.
        for block in doc.blocks:
            for e in block:
                if e.has_extension_dict:
                    e.discard_extension_dict()
        pieces = drawing_pieces(doc, not args.no_curves, not args.no_inserts, args.blocks)
        result = figures(pieces, args.tolerance)
        del result["rings"]
        result["file"] = name
        print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
