#!/usr/bin/python3
"""Independent check of a finished batch run of tessor.

    check_layouts.py [options] RUN_FOLDER

RUN_FOLDER holds what went into the run and what came out of it: the two
batch lists (raw_panels.csv, profiles.csv), the source drawings they name
(paths relative to the folder), the layout drawings PREFIX_1.dxf,
PREFIX_2.dxf, ... and the reports PREFIX_summary.csv and PREFIX_detail_1.csv.
Nothing of the program is used: the drawings are read with ezdxf, every
entity evaluated as DXF defines it (arcs counter-clockwise from the start to
the end angle in their object coordinate system, so an arc whose extrusion
points down runs clockwise in the drawing plane; polyline bulges likewise),
and measured with shapely.

For every layout drawing it reads back the sheet and each placed part:

  * with KEEP_DXF_LAYER=0 the sheet lies on layer "Raw Panels" and part i on
    "Profiles_<i+1>_<i>"; with the source layers kept, the entities are
    chained into closed rings in the order the drawing lists them (each
    outline is written in one piece, the sheet first) and rings that lie in
    the material of the ring before them are that part's holes;
  * the drawn sheet must have the shape of the sheet the detail report names
    for the layout, and every drawn part the area and the shape of one listed
    part: the listed part's drawing, moved by the placement recovered from
    the geometry (turned, moved, possibly turned over), must lie within the
    tolerance of the drawn outline everywhere (Hausdorff distance of the
    boundaries). A part turned over although its mirror flag forbids it, or
    put on a sheet of another material, is a finding;
  * every part lies inside its sheet's usable region (the outline less its
    holes and defects);
  * the blade width w keeps parts apart: every outline is widened by w before
    nesting (holes of sheets and parts grow by w as well, a sheet's outline
    grows outwards), so two drawn parts lie at least 2 w apart, a part at
    least 2 w from a hole of its sheet, and it may touch the sheet's outline;
  * a part nested in a hole of another part keeps the same 2 w from that
    hole's edge; with an edge margin m (EDGE_MARGIN of the folder's
    default.opt, or --edge-margin), every part lies at least m from the
    sheet's outline and from its holes (and still 2 w from the holes);
  * every part lies at a turn its rotation rule allows: the part's own rule
    (the ROTATION key of its section in the profile table the import saved
    beside the list, PROFILES.ppd), else the job's (ROTATION of default.opt,
    or --rotation; free when there is none): free any turn, 90 the quarter
    turns, 180 the half turns, none (or fixed) as drawn. A turned-over copy
    obeys the same rule;
  * the parts found per layout are those the detail report lists; the parts
    cut in all (a layout counts as often as its quantity) match the wanted
    quantities of profiles.csv and the summary report's "Used" column, and
    the sheets used per raw panel match the summary and stay within the stock
    of raw_panels.csv.

Shapes are compared within --tol (default 0.005: an exported arc ends 0.001
degree short, and coordinates have four decimals); overlaps, parts outside
their sheet and gaps are measured within --place-tol, by default the same.
The end-to-end runs give --place-tol 0.0002, the noise of four decimals.

Each finding is printed on its own line, starting with "FINDING"; notes that
are not findings start with "note". The last line sums up (as JSON with
--json). Exit status: 0 no finding, 1 findings, 2 the run's files are
missing or unreadable.
"""
import argparse
import glob
import json
import math
import os
import re
import sys
import tempfile

import ezdxf
from ezdxf import path as ezdxf_path
from ezdxf import recover as ezdxf_recover
from shapely import affinity
from shapely.geometry import MultiPolygon, Polygon
from shapely.validation import make_valid

FLATTEN = 0.001           # largest distance between an arc and its chords
MAX_ARC_POINTS = 4096     # chords of a whole circle at most
CHAIN_TOL = 0.001         # ends of consecutive drawn elements meet this closely
SOURCE_CHAIN_TOL = 0.005  # source drawings close as the program closes them
PART_LAYER = re.compile(r"^Profiles_(\d+)_(\d+)$")
SHEET_LAYER = "Raw Panels"
# A layout on a roll carries its cut across the roll on a layer of its own.
ROLL_CUT_LAYER = "Roll cut"


class RunError(Exception):
    """The run's files are missing or cannot be read."""


# ---------------------------------------------------------------- drawing elements

class Element:
    """One straight or curved piece of a drawing, flattened into points in
    the drawing plane. Lines keep their ends and arcs their circle, which the
    placement recovery uses as features."""

    def __init__(self, kind, layer, pts, index, centre=None, radius=None):
        self.kind = kind          # "line", "arc" or "curve"
        self.layer = layer
        self.pts = pts
        self.index = index        # position in the drawing, for ordering
        self.centre = centre
        self.radius = radius

    def length(self):
        return math.dist(self.pts[0], self.pts[-1])


def arc_steps(radius, sweep):
    """Number of chords for an arc of this radius and sweep (radians)."""
    if radius <= FLATTEN:
        return max(1, int(math.ceil(abs(sweep) / (math.pi / 2))))
    step = 2 * math.acos(max(-1.0, 1 - FLATTEN / radius))
    step = max(step, 2 * math.pi / MAX_ARC_POINTS)
    return max(1, int(math.ceil(abs(sweep) / step)))


def arc_points(cx, cy, r, start, sweep):
    """Points of the arc from angle start through the signed sweep (radians)."""
    n = arc_steps(r, sweep)
    return [(cx + r * math.cos(start + sweep * k / n), cy + r * math.sin(start + sweep * k / n))
            for k in range(n + 1)]


def to_plane(ocs, pts):
    """Object coordinates to the drawing plane (z dropped)."""
    out = []
    for x, y in pts:
        v = ocs.to_wcs((x, y, 0))
        out.append((v[0], v[1]))
    return out


def dxf_arc(entity, layer, index, whole):
    """ARC or CIRCLE: counter-clockwise from the start angle to the end angle
    in the entity's object coordinates; equal angles make no arc at all in
    DXF, and are taken as a whole circle, as the program reads them."""
    c = entity.dxf.center
    r = entity.dxf.radius
    if whole:
        start, sweep = 0.0, 2 * math.pi
    else:
        a1, a2 = entity.dxf.start_angle, entity.dxf.end_angle
        sweep_deg = (a2 - a1) % 360.0
        if sweep_deg < 1e-9:
            sweep_deg = 360.0
        start, sweep = math.radians(a1), math.radians(sweep_deg)
    ocs = entity.ocs()
    pts = to_plane(ocs, arc_points(c[0], c[1], r, start, sweep))
    centre = to_plane(ocs, [(c[0], c[1])])[0]
    return Element("arc", layer, pts, index, centre, r)


def bulge_piece(p1, p2, bulge, ocs, layer, index):
    """One polyline segment: straight, or the arc whose included angle is
    4 atan(bulge), counter-clockwise (in object coordinates) when positive."""
    if abs(bulge) < 1e-12 or math.dist(p1, p2) < 1e-12:
        return Element("line", layer, to_plane(ocs, [p1, p2]), index)
    theta = 4 * math.atan(bulge)
    mx, my = (p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    d = math.hypot(dx, dy)
    nx, ny = -dy / d, dx / d                     # left of the chord
    k = (d / 2) / math.tan(theta / 2)            # signed: the centre lies left for a CCW arc
    cx, cy = mx + nx * k, my + ny * k
    r = math.hypot(p1[0] - cx, p1[1] - cy)
    start = math.atan2(p1[1] - cy, p1[0] - cx)
    pts = arc_points(cx, cy, r, start, theta)
    pts[-1] = p2
    return Element("arc", layer, to_plane(ocs, pts), index, to_plane(ocs, [(cx, cy)])[0], r)


def polyline_pieces(vertices, closed, ocs, layer, index):
    """vertices: [(x, y, bulge)] in object coordinates."""
    pieces = []
    n = len(vertices)
    for i in range(n if closed else n - 1):
        x1, y1, b = vertices[i]
        x2, y2, _ = vertices[(i + 1) % n]
        if math.dist((x1, y1), (x2, y2)) < 1e-12:
            continue
        pieces.append(bulge_piece((x1, y1), (x2, y2), b, ocs, layer, index))
    return pieces


def entity_elements(entity, index, depth=0):
    """The elements of one entity (block references expanded)."""
    t = entity.dxftype()
    layer = entity.dxf.get("layer", "0")
    if t == "LINE":
        s, e = entity.dxf.start, entity.dxf.end
        return [Element("line", layer, [(s[0], s[1]), (e[0], e[1])], index)]
    if t == "ARC":
        return [dxf_arc(entity, layer, index, whole=False)]
    if t == "CIRCLE":
        return [dxf_arc(entity, layer, index, whole=True)]
    if t == "LWPOLYLINE":
        verts = [(x, y, b) for x, y, b in entity.get_points("xyb")]
        return polyline_pieces(verts, entity.closed, entity.ocs(), layer, index)
    if t == "POLYLINE":
        if entity.is_poly_face_mesh or entity.is_polygon_mesh:
            return []
        verts = [(v.dxf.location[0], v.dxf.location[1], v.dxf.get("bulge", 0.0)) for v in entity.vertices]
        if entity.is_3d_polyline:
            verts = [(x, y, 0.0) for x, y, _ in verts]
            return polyline_pieces(verts, entity.is_closed, ezdxf.math.OCS(), layer, index)
        return polyline_pieces(verts, entity.is_closed, entity.ocs(), layer, index)
    if t in ("ELLIPSE", "SPLINE"):
        pts = [(v.x, v.y) for v in ezdxf_path.make_path(entity).flattening(FLATTEN)]
        return [Element("curve", layer, pts, index)] if len(pts) >= 2 else []
    if t == "INSERT" and depth < 16:
        out = []
        for sub in entity.virtual_entities():
            out.extend(entity_elements(sub, index, depth + 1))
        return out
    return []


def read_without_subclass_markers(path):
    """Drawings of only an ENTITIES section often write LWPOLYLINEs without
    their subclass markers, which even the recovering reader refuses: the
    markers (and a version, when the drawing names none) are put in and the
    text read again."""
    with open(path, "r", encoding="utf-8", errors="replace", newline=None) as f:
        lines = f.read().split("\n")
    pairs = [(lines[i].strip(), lines[i + 1].rstrip("\r")) for i in range(0, len(lines) - 1, 2)]
    common = {"5", "6", "8", "48", "60", "62", "67", "102", "330", "360", "370", "410", "420", "440"}
    out = []
    i = 0
    while i < len(pairs):
        out.append(pairs[i])
        if pairs[i][0] == "0" and pairs[i][1].strip() == "LWPOLYLINE":
            j = i + 1
            while j < len(pairs) and pairs[j][0] != "0":
                j += 1
            tags = pairs[i + 1:j]
            if not any(c == "100" and v.strip() == "AcDbPolyline" for c, v in tags):
                # The entity's common tags, then the polyline's own.
                out.append(("100", "AcDbEntity"))
                out += [t for t in tags if t[0] in common]
                out.append(("100", "AcDbPolyline"))
                out += [t for t in tags if t[0] not in common and t[0] != "100"]
                i = j
                continue
        i += 1
    text = "".join(f"{c}\n{v}\n" for c, v in out)
    if "$ACADVER" not in text:
        # Without a version the drawing reads as R12, which has no LWPOLYLINE.
        text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n" + text
    with tempfile.NamedTemporaryFile("w", suffix=".dxf", delete=False) as tmp:
        tmp.write(text)
    try:
        doc, _ = ezdxf_recover.readfile(tmp.name)
    finally:
        os.unlink(tmp.name)
    return doc


def read_elements(path):
    """Every element of the drawing's model space, in the order of the file."""
    try:
        try:
            doc = ezdxf.readfile(path)
        except ezdxf.DXFStructureError:
            # Hand-written and older drawings often leave out what a strict
            # reading wants (subclass markers, tables); the recovering
            # reader takes them as CAD programs do.
            try:
                doc, _ = ezdxf_recover.readfile(path)
            except ezdxf.DXFStructureError:
                doc = read_without_subclass_markers(path)
    except (IOError, ezdxf.DXFError) as e:
        raise RunError(f"cannot read {path}: {e}")
    out = []
    for index, entity in enumerate(doc.modelspace()):
        out.extend(entity_elements(entity, index))
    return out


# ---------------------------------------------------------------- rings

class Ring:
    def __init__(self, elements, pts):
        self.elements = elements
        self.pts = pts
        self.index = min(e.index for e in elements)
        self.polygon = valid_polygon(pts)


def polygonal(g):
    """The polygons of a geometry; set operations can leave lines and points
    where outlines touch, which carry no area."""
    if g.is_empty:
        return Polygon()
    if g.geom_type in ("Polygon", "MultiPolygon"):
        return g
    if g.geom_type == "GeometryCollection":
        polys = [p for q in g.geoms for p in ([q] if q.geom_type == "Polygon" else
                                              list(q.geoms) if q.geom_type == "MultiPolygon" else [])]
        return MultiPolygon(polys) if len(polys) > 1 else (polys[0] if polys else Polygon())
    return Polygon()


def valid_polygon(pts):
    poly = Polygon(pts) if len(pts) >= 3 else Polygon()
    if not poly.is_valid:
        poly = polygonal(make_valid(poly))
    return poly


class Nodes:
    """End points snapped together within a tolerance."""

    def __init__(self, tol):
        self.tol = tol
        self.cells = {}
        self.points = []

    def node(self, pt):
        cx, cy = int(math.floor(pt[0] / self.tol)), int(math.floor(pt[1] / self.tol))
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for n in self.cells.get((cx + i, cy + j), ()):
                    if math.dist(self.points[n], pt) <= self.tol:
                        return n
        n = len(self.points)
        self.points.append(pt)
        self.cells.setdefault((cx, cy), []).append(n)
        return n


def chain_rings(elements, tol):
    """Chains elements, taken in order, into closed rings. An element joins
    the open chain that was extended last among those it touches, so the
    outlines that a drawing lists one after another stay apart even where
    they touch. Returns (rings, open chains as lists of end points)."""
    nodes = Nodes(tol)
    chains = {}        # id -> [head node, tail node, [(element, reversed)]]
    at_node = {}       # node -> set of chain ids with a free end there
    rings = []
    serial = 0

    def detach(cid):
        head, tail, _ = chains[cid]
        for n in (head, tail):
            at_node.get(n, set()).discard(cid)

    def attach(cid):
        head, tail, _ = chains[cid]
        at_node.setdefault(head, set()).add(cid)
        at_node.setdefault(tail, set()).add(cid)

    def close(cid):
        detach(cid)
        _, _, pieces = chains.pop(cid)
        pts = []
        for e, rev in pieces:
            seq = e.pts[::-1] if rev else e.pts
            pts.extend(seq if not pts else seq[1:])
        rings.append(Ring([e for e, _ in pieces], pts))

    last_used = {}
    for step, e in enumerate(elements):
        a, b = nodes.node(e.pts[0]), nodes.node(e.pts[-1])
        if a == b:
            if len(e.pts) > 2:
                rings.append(Ring([e], e.pts))
            continue  # a straight element shorter than the tolerance joins nothing
        cands_a = sorted(at_node.get(a, ()), key=lambda c: -last_used[c])
        cands_b = sorted(at_node.get(b, ()), key=lambda c: -last_used[c])
        if cands_a:
            cid = cands_a[0]
            detach(cid)
            head, tail, pieces = chains[cid]
            if tail == a:
                pieces.append((e, False))
                tail = b
            else:
                pieces.insert(0, (e, True))
                head = b
            chains[cid] = [head, tail, pieces]
            other = [c for c in cands_b if c != cid]
            if head == tail:
                last_used[cid] = step
                close(cid)
                continue
            if other:
                oid = other[0]
                detach(oid)
                ohead, otail, opieces = chains.pop(oid)
                if tail == b:
                    if ohead == b:
                        pieces += opieces
                        tail = otail
                    else:
                        pieces += [(x, not r) for x, r in reversed(opieces)]
                        tail = ohead
                else:  # head == b
                    if otail == b:
                        pieces[:0] = opieces
                        head = ohead
                    else:
                        pieces[:0] = [(x, not r) for x, r in reversed(opieces)]
                        head = otail
                chains[cid] = [head, tail, pieces]
                if head == tail:
                    last_used[cid] = step
                    close(cid)
                    continue
            attach(cid)
            last_used[cid] = step
        elif cands_b:
            cid = cands_b[0]
            detach(cid)
            head, tail, pieces = chains[cid]
            if tail == b:
                pieces.append((e, True))
                tail = a
            else:
                pieces.insert(0, (e, False))
                head = a
            chains[cid] = [head, tail, pieces]
            attach(cid)
            last_used[cid] = step
        else:
            cid = serial
            serial += 1
            chains[cid] = [a, b, [(e, False)]]
            attach(cid)
            last_used[cid] = step
    open_chains = [(nodes.points[h], nodes.points[t]) for h, t, _ in chains.values()]
    return sorted(rings, key=lambda r: r.index), open_chains


# ---------------------------------------------------------------- shapes

class Shape:
    """A set of rings read as one piece of material (even-odd: the region
    is the symmetric difference of the rings' insides)."""

    def __init__(self, rings):
        self.rings = list(rings)
        self.elements = [e for r in self.rings for e in r.elements]
        self.region = Polygon()
        self.envelope = Polygon()
        for r in self.rings:
            self._include(r)

    def _include(self, ring):
        self.region = polygonal(self.region.symmetric_difference(ring.polygon))
        self.envelope = polygonal(self.envelope.union(ring.polygon))

    def add(self, ring):
        self.rings.append(ring)
        self.elements.extend(ring.elements)
        self._include(ring)

    @property
    def area(self):
        return self.region.area

    def where(self):
        c = self.region.centroid if not self.region.is_empty else None
        return f"({c.x:.3f}, {c.y:.3f})" if c else "(nowhere)"


def within(poly, region, tol):
    """poly lies in region, but for slivers thinner than tol."""
    rest = poly.difference(region)
    return rest.is_empty or rest.area <= tol * max(rest.length, 1e-12) / 2


def group_parts(rings, tol):
    """Rings in drawing order into parts: a ring that lies in the material
    of the part before it is one of its holes, a ring that holds that whole
    part is its outline (holes drawn first); any other ring starts a part
    (also one lying in a hole of the part before it)."""
    parts = []
    for ring in rings:
        if parts:
            cur = parts[-1]
            if within(ring.polygon, cur.region, tol) or within(cur.envelope, ring.polygon, tol):
                cur.add(ring)
                continue
        parts.append(Shape([ring]))
    return parts


class Source:
    """A listed part or raw panel: its row and its drawing."""

    def __init__(self, row, folder, is_panel):
        self.row = row
        self.label, self.material, self.qty = row["label"], row["material"], row["qty"]
        self.mirror = row.get("mirror", False)
        path = os.path.join(folder, row["file"])
        self.file = row["file"]
        self.shape = None
        self.problem = None
        try:
            rings, open_chains = chain_rings(read_elements(path), SOURCE_CHAIN_TOL)
        except RunError as e:
            self.problem = str(e)
            return
        if not rings:
            self.problem = f"{row['file']} holds no closed outline"
            return
        self.shape = Shape(rings)
        self.ring_count = len(rings)

    def name(self):
        return f"'{self.label}' ({self.material})"


# ---------------------------------------------------------------- rotation rules

RULES = {"free": None, "90": 90.0, "180": 180.0, "none": 360.0, "fixed": 360.0}
TURN_TOL = 0.01  # degrees


def rule_of(text):
    """A rule's text as the tables and options write it; None when it is none of them."""
    t = (text or "").strip().lower()
    return t if t in RULES else None


def turn_allowed(rule, turn):
    """Whether a turn (degrees) is one the rule allows."""
    step = RULES.get(rule)
    if step is None:
        return True
    rest = turn % step
    return min(rest, step - rest) <= TURN_TOL


def read_ini(path):
    """{section: {KEY: value}} of an INI text; {} when the file is missing."""
    sections, cur = {}, None
    try:
        lines = read_text_lines(path)
    except RunError:
        return {}
    for line in lines:
        t = line.strip()
        if t.startswith("[") and t.endswith("]"):
            cur = sections.setdefault(t[1:-1].strip(), {})
        elif cur is not None and "=" in t:
            k, v = t.split("=", 1)
            cur.setdefault(k.strip().upper(), v.strip())
    return sections


def table_rules(path, rows):
    """The ROTATION of each list row from the profile table saved beside the
    list: sections PROFILE1, PROFILE2, ... in list order, matched by label
    and material. None where the table gives no rule of its own."""
    sections = read_ini(path)
    out = [None] * len(rows)
    for i, row in enumerate(rows):
        sec = sections.get(f"PROFILE{i + 1}")
        if sec and sec.get("LABEL", "").strip() == row["label"] and sec.get("MAT_TYPE", "").strip() == row["material"]:
            out[i] = rule_of(sec.get("ROTATION", ""))
    return out


# ---------------------------------------------------------------- placement recovery

def mirrored_features(elements, mirror):
    """Straight pieces as (p1, p2) and arcs as (centre, radius), turned over
    (x -> -x) when asked."""
    f = (lambda p: (-p[0], p[1])) if mirror else (lambda p: p)
    lines = [(f(e.pts[0]), f(e.pts[-1])) for e in elements if e.kind == "line"]
    arcs = [(f(e.centre), e.radius) for e in elements if e.kind == "arc"]
    return lines, arcs


def angle_of(p, q):
    return math.atan2(q[1] - p[1], q[0] - p[0])


def candidate_turns(src_elements, drawn, mirror, c_src, c_drawn, tol):
    """Angles that may turn the source onto the drawn shape: its longest
    straight piece laid on each drawn piece of that length (both ways); for
    shapes without straight pieces the arc centre farthest from the centroid
    laid on each drawn centre of that radius and distance; else 0."""
    lines, arcs = mirrored_features(src_elements, mirror)
    d_lines, d_arcs = mirrored_features(drawn.elements, False)
    turns = []
    if lines:
        p1, p2 = max(lines, key=lambda l: math.dist(*l))
        length = math.dist(p1, p2)
        a = angle_of(p1, p2)
        for q1, q2 in d_lines:
            if abs(math.dist(q1, q2) - length) <= max(tol, 1e-6 * length):
                b = angle_of(q1, q2)
                turns += [b - a, b - a + math.pi]
    if not turns and arcs:
        centre, radius = max(arcs, key=lambda a: math.dist(a[0], c_src))
        rho = math.dist(centre, c_src)
        if rho > tol:
            a = angle_of(c_src, centre)
            for dc, dr in d_arcs:
                if abs(dr - radius) <= tol and abs(math.dist(dc, c_drawn) - rho) <= 10 * tol:
                    turns.append(angle_of(c_drawn, dc) - a)
    if not turns:
        turns = [0.0]
    seen, out = set(), []
    for t in turns:
        key = round(math.remainder(t, 2 * math.pi), 9)
        if key not in seen:
            seen.add(key)
            out.append(t)
    return out


def place(region, mirror, turn, c_src, c_drawn):
    """The source region turned over (when asked), turned about its
    centroid and moved onto the drawn centroid."""
    g = affinity.scale(region, xfact=-1, yfact=1, origin=(0, 0)) if mirror else region
    g = affinity.rotate(g, turn, origin=c_src, use_radians=True)
    return affinity.translate(g, c_drawn[0] - c_src[0], c_drawn[1] - c_src[1])


def close_to(a, b, tol):
    """Every point of either boundary lies within tol of the other one."""
    ab, bb = a.boundary, b.boundary
    return bb.buffer(tol).contains(ab) and ab.buffer(tol).contains(bb)


def recover_placement(src, drawn, tol, measure=False):
    """Best placement of the source on the drawn shape, not turned over
    first: (deviation, mirrored, turn in degrees). A placement fits when the
    boundaries lie within tol of each other everywhere; the deviation (the
    Hausdorff distance of the boundaries) is measured when none fits, or
    when asked."""
    if src.region.is_empty or drawn.region.is_empty:
        return (math.inf, False, 0.0)
    cd = drawn.region.centroid
    c_drawn = (cd.x, cd.y)
    closest = None
    for mirror in (False, True):
        region = affinity.scale(src.region, xfact=-1, yfact=1, origin=(0, 0)) if mirror else src.region
        cs = region.centroid
        c_src = (cs.x, cs.y)
        scored = []
        for turn in candidate_turns(src.elements, drawn, mirror, c_src, c_drawn, tol):
            moved = place(src.region, mirror, turn, c_src, c_drawn)
            scored.append((polygonal(moved.symmetric_difference(drawn.region)).area, turn, moved))
        scored.sort(key=lambda s: s[0])
        for area, turn, moved in scored[:3]:
            if close_to(moved, drawn.region, tol):
                dev = moved.boundary.hausdorff_distance(drawn.region.boundary) if measure else 0.0
                return (dev, mirror, math.degrees(turn) % 360.0)
        if scored and (closest is None or scored[0][0] < closest[0]):
            closest = (scored[0][0], mirror, scored[0][1], scored[0][2])
    _, mirror, turn, moved = closest
    return (moved.boundary.hausdorff_distance(drawn.region.boundary), mirror, math.degrees(turn) % 360.0)


def fits_allowed(src, drawn, tol, rule, may_mirror):
    """Whether some placement of the source that its rules allow (a turn the
    rule allows, turned over only when it may be) lies on the drawn shape:
    congruent parts fit several ways, one of them may be allowed."""
    if src.region.is_empty or drawn.region.is_empty:
        return False
    cd = drawn.region.centroid
    c_drawn = (cd.x, cd.y)
    for mirror in ((False, True) if may_mirror else (False,)):
        region = affinity.scale(src.region, xfact=-1, yfact=1, origin=(0, 0)) if mirror else src.region
        cs = region.centroid
        c_src = (cs.x, cs.y)
        for turn in candidate_turns(src.elements, drawn, mirror, c_src, c_drawn, tol):
            for t in (turn, turn + math.pi / 2, turn + math.pi, turn + 3 * math.pi / 2):
                if not turn_allowed(rule, math.degrees(t) % 360.0):
                    continue
                if close_to(place(src.region, mirror, t, c_src, c_drawn), drawn.region, tol):
                    return True
    return False


# ---------------------------------------------------------------- lists and reports

def split_record(line, nfields):
    """Fields as the program splits a list line: at the first commas, the
    last field is the rest of the line; blanks around fields dropped."""
    fields = []
    rest = line
    for _ in range(nfields - 1):
        if "," not in rest:
            return None
        head, rest = rest.split(",", 1)
        fields.append(head.strip())
    fields.append(rest.strip())
    return fields


def read_text_lines(path):
    try:
        with open(path, "rb") as f:
            data = f.read().decode("latin-1")
    except OSError as e:
        raise RunError(f"cannot read {path}: {e.strerror}")
    return [l.rstrip("\r") for l in data.split("\n")]


def to_int(text):
    try:
        return int(text.strip())
    except ValueError:
        return None


def read_list(path, panels):
    rows = []
    for n, line in enumerate(read_text_lines(path), 1):
        if "," not in line:
            break  # the program's lists end at the first line without a comma
        f = split_record(line, 7 if panels else 6)
        if f is None or to_int(f[2]) is None:
            raise RunError(f"{os.path.basename(path)} line {n}: not a list record: {line!r}")
        row = {"label": f[0], "material": f[1], "qty": to_int(f[2]), "file": f[-1], "line": n}
        if not panels:
            row["mirror"] = to_int(f[3]) == 1
        rows.append(row)
    return rows


def row_of(text, rows):
    """The first row whose label and material open the report line."""
    for i, r in enumerate(rows):
        if text.startswith(f"{r['label']},{r['material']},"):
            return i, text[len(r["label"]) + len(r["material"]) + 2:]
    return None, None


def read_detail(path, panels, parts):
    """Layouts of the detail report: [(panel row, quantity, {part row: count})]."""
    layouts = []
    lines = read_text_lines(path)
    for n, line in enumerate(lines[1:], 2):
        if not line.strip():
            continue
        if line.startswith(",,,,,,,,"):
            i, rest = row_of(line[8:], parts)
            if i is None or not layouts:
                raise RunError(f"{os.path.basename(path)} line {n}: part line of no listed part: {line!r}")
            layouts[-1][2][i] = layouts[-1][2].get(i, 0) + to_int(rest.split(",")[0])
        else:
            i, rest = row_of(line, panels)
            if i is None:
                raise RunError(f"{os.path.basename(path)} line {n}: sheet line of no listed panel: {line!r}")
            layouts.append((i, to_int(rest.split(",")[0]), {}))
    return layouts


def read_summary(path, panels, parts):
    """Blade width, and the "Used" column per panel row and per part row."""
    blade, used_panels, used_parts = None, {}, {}
    section = None
    for line in read_text_lines(path):
        if line.startswith("Blade width,"):
            blade = float(line.split(",", 1)[1].strip().replace(",", "."))
        elif line.strip() in ("Raw Panels", "Profiles"):
            section = line.strip()
        elif section and "," in line and not line.startswith("Label,"):
            rows, used = (panels, used_panels) if section == "Raw Panels" else (parts, used_parts)
            i, rest = row_of(line, rows)
            if i is not None:
                fields = rest.split(",")
                used[i] = to_int(fields[1]) if len(fields) > 1 else None
    return blade, used_panels, used_parts


# ---------------------------------------------------------------- the check

class Checker:
    def __init__(self, args):
        self.args = args
        self.folder = args.folder
        self.tol = args.tol
        self.place_tol = args.tol if args.place_tol is None else args.place_tol
        self.findings = []
        self.notes = []
        self.min_gap = None
        self.parts_checked = 0
        self.turned_over = 0
        self.forbidden_turns = 0

    def finding(self, text):
        self.findings.append(text)
        print("FINDING " + text)

    def note(self, text):
        self.notes.append(text)
        print("note " + text)

    def run(self):
        a = self.args
        self.panels = read_list(os.path.join(self.folder, a.panels), True)
        self.parts = read_list(os.path.join(self.folder, a.profiles), False)
        prefix = os.path.join(self.folder, a.export)
        self.layouts = read_detail(prefix + "_detail_1.csv", self.panels, self.parts)
        blade, self.used_panels, self.used_parts = read_summary(prefix + "_summary.csv", self.panels, self.parts)
        self.blade = a.blade if a.blade is not None else blade
        if self.blade is None:
            raise RunError("no blade width: give --blade or a summary report with one")
        options = read_ini(os.path.join(self.folder, "default.opt")).get("OPTIONS", {})
        self.job_rule = rule_of(a.rotation if a.rotation is not None else options.get("ROTATION", "free"))
        if self.job_rule is None:
            raise RunError(f"rotation rule {a.rotation if a.rotation is not None else options.get('ROTATION')!r} "
                           "is none of free, 90, 180, none")
        margin = a.edge_margin if a.edge_margin is not None else options.get("EDGE_MARGIN", "0")
        try:
            self.margin = max(0.0, float(str(margin).replace(",", ".")))
        except ValueError:
            raise RunError(f"edge margin {margin!r} is not a number")
        own_rules = table_rules(os.path.join(self.folder, a.profiles + ".ppd"), self.parts)
        for row, rule in zip(self.parts, own_rules):
            row["rotation"] = rule or self.job_rule
        self.panel_src = [Source(r, self.folder, True) for r in self.panels]
        self.part_src = [Source(r, self.folder, False) for r in self.parts]
        for s in self.panel_src + self.part_src:
            if s.problem:
                self.finding(f"list drawing of {s.name()}: {s.problem}")

        cut = [0] * len(self.parts)
        sheets = [0] * len(self.panels)
        for n, (panel_row, qty, listed) in enumerate(self.layouts, 1):
            found = self.check_layout(n, prefix + f"_{n}.dxf", panel_row, listed)
            sheets[panel_row] += qty
            for i, c in found.items():
                cut[i] += c * qty
        extra = prefix + f"_{len(self.layouts) + 1}.dxf"
        if os.path.exists(extra):
            self.finding(f"{os.path.basename(extra)} belongs to no layout of the detail report")
        self.check_counts(cut, sheets)
        return cut, sheets

    # -- one layout

    def read_layout(self, n, path, sheet_src):
        """(sheet shape, [part shapes]) of a layout drawing."""
        elements = read_elements(path)
        self.roll_cuts = [e for e in elements if e.layer == ROLL_CUT_LAYER and e.kind == "line"]
        elements = [e for e in elements if e.layer != ROLL_CUT_LAYER]
        layered = elements and all(e.layer == SHEET_LAYER or self.part_layer(e.layer) is not None for e in elements)
        if layered:
            by_layer = {}
            for e in elements:
                by_layer.setdefault(e.layer, []).append(e)
            sheet_rings = self.rings_of(n, by_layer.pop(SHEET_LAYER, []), "the sheet")
            parts = []
            for layer in sorted(by_layer, key=self.part_layer):
                rings = self.rings_of(n, by_layer[layer], f"layer {layer}")
                if rings:
                    parts.append(Shape(rings))
            return (Shape(sheet_rings) if sheet_rings else None), parts
        rings = self.rings_of(n, elements, "the drawing")
        count = sheet_src.ring_count if sheet_src.shape else 1
        sheet = Shape(rings[:count]) if len(rings) >= count else None
        return sheet, group_parts(rings[count:], self.tol)

    @staticmethod
    def part_layer(layer):
        m = PART_LAYER.match(layer)
        if m and int(m.group(1)) == int(m.group(2)) + 1:
            return int(m.group(2))
        return None

    def rings_of(self, n, elements, what):
        rings, open_chains = chain_rings(elements, CHAIN_TOL)
        for p, q in open_chains:
            self.finding(f"layout {n}: {what} has an open outline from ({p[0]:.4f}, {p[1]:.4f}) "
                         f"to ({q[0]:.4f}, {q[1]:.4f})")
        return rings

    def check_roll_cut(self, where, sheet, shapes):
        """A cut across a roll runs from side to side of the sheet, and every
        part lies before it (on the side of the roll's start)."""
        for cut in getattr(self, "roll_cuts", []):
            (x1, y1), (x2, y2) = cut.pts[0], cut.pts[-1]
            left, top, right, bottom = sheet.envelope.bounds
            across_y = abs(x1 - x2) <= self.tol
            if across_y:
                spans = abs(min(y1, y2) - top) <= self.tol and abs(max(y1, y2) - bottom) <= self.tol
            else:
                spans = abs(min(x1, x2) - left) <= self.tol and abs(max(x1, x2) - right) <= self.tol
            if not spans:
                self.finding(f"{where}: the roll's cut does not run across the roll")
            for k, part in shapes:
                b = part.envelope.bounds
                beyond = b[2] - x1 if across_y else b[3] - y1
                if beyond > self.tol:
                    self.finding(f"{where}: part {k} reaches {beyond:.4f} beyond the roll's cut")

    def check_layout(self, n, path, panel_row, listed):
        """Checks one drawing; returns {part row: parts found}."""
        if not os.path.exists(path):
            self.finding(f"layout {n}: {os.path.basename(path)} is missing")
            return {}
        sheet_src = self.panel_src[panel_row]
        sheet, drawn = self.read_layout(n, path, sheet_src)
        where = f"layout {n} ({os.path.basename(path)})"
        if sheet is None:
            self.finding(f"{where}: no sheet outline")
            return {}
        if sheet_src.shape:
            dev, mirrored, _ = recover_placement(sheet_src.shape, sheet, self.tol)
            if dev > self.tol:
                self.finding(f"{where}: the sheet is not the drawing of panel {sheet_src.name()} "
                             f"(deviation {dev:.4f})")
            elif mirrored:
                self.finding(f"{where}: the sheet {sheet_src.name()} is drawn turned over")
        found = {}
        shapes = []
        budget = dict(listed)
        for k, part in enumerate(drawn, 1):
            self.parts_checked += 1
            row = self.identify(f"{where} part {k}", part, sheet_src, budget)
            if row is not None:
                found[row] = found.get(row, 0) + 1
            shapes.append((k, part))
        self.check_places(where, sheet, shapes, sheet_src)
        self.check_roll_cut(where, sheet, shapes)
        for i in sorted(set(found) | set(listed)):
            if found.get(i, 0) != listed.get(i, 0):
                self.finding(f"{where}: {found.get(i, 0)} of {self.part_src[i].name()} drawn, "
                             f"the detail report lists {listed.get(i, 0)}")
        return found

    def identify(self, what, part, sheet_src, budget):
        """The listed part the drawn one is, by area and shape. Of listed
        parts with the same shape (congruent drawings), one of the sheet's
        material that the layout still lists (budget: row -> count not yet
        found) and that may be turned over if this one is, is taken first."""
        area = part.area
        area_tol = max(1e-6 * area, self.tol * part.region.length)
        same_area = [s for s in self.part_src if s.shape and abs(s.shape.area - area) <= area_tol]
        if not same_area:
            near = min((s for s in self.part_src if s.shape), key=lambda s: abs(s.shape.area - area), default=None)
            hint = f"; nearest {near.name()} of area {near.shape.area:.2f}" if near else ""
            self.finding(f"{what} at {part.where()}: drawn area {area:.2f} matches no listed part{hint}")
            return None
        material = sheet_src.material.strip()
        index = {id(s): i for i, s in enumerate(self.part_src)}
        same_area.sort(key=lambda s: (s.material.strip() != material, budget.get(index[id(s)], 0) <= 0))
        fits, best, by_file = [], None, {}
        for s in same_area:
            if s.file not in by_file:
                by_file[s.file] = recover_placement(s.shape, part, self.tol, self.args.verbose)
            dev, mirrored, turn = by_file[s.file]
            if best is None or dev < best[0]:
                best = (dev, mirrored, turn, s)
            if dev <= self.tol:
                fits.append((s, mirrored, turn, dev))
        if not fits:
            dev, _, _, s = best
            self.finding(f"{what} at {part.where()}: has the area of {s.name()} ({area:.2f}) but not its "
                         f"shape (deviates by {dev:.4f})")
            return None
        s, mirrored, turn, dev = next((f for f in fits if f[0].mirror or not f[1]), fits[0])
        row = index[id(s)]
        budget[row] = budget.get(row, 0) - 1
        self.turned_over += mirrored
        if self.args.verbose:
            print(f"  {what}: {s.name()} turned {turn:.3f} deg{' and over' if mirrored else ''}, "
                  f"deviation {dev:.5f}")
        rule = s.row.get("rotation", "free")
        # A shape symmetric under turning over (a ring turned a quarter) may
        # be recovered turned over though a placement without it fits too.
        if mirrored and not s.mirror and not fits_allowed(s.shape, part, self.tol, rule, False):
            self.finding(f"{what} at {part.where()}: {s.name()} is turned over, but its mirror flag forbids it")
        if not turn_allowed(rule, turn) and not fits_allowed(s.shape, part, self.tol, rule, s.mirror):
            self.forbidden_turns += 1
            self.finding(f"{what} at {part.where()}: {s.name()} is turned {turn:.3f} deg, which its rotation rule "
                         f"{rule} does not allow")
        if s.material.strip() != material:
            self.finding(f"{what}: {s.name()} lies on a sheet of material {sheet_src.material}")
        return row

    def check_places(self, where, sheet, shapes, sheet_src):
        """Inside the sheet, apart from its holes and from each other."""
        w2 = 2 * self.blade
        tol = self.place_tol
        margin = self.margin
        usable = sheet.region
        outline = max((r.polygon for r in sheet.rings), key=lambda p: p.area)
        holes = [r.polygon for r in sheet.rings if r.polygon is not outline]
        for k, part in shapes:
            rest = part.region.difference(usable)
            if not rest.is_empty and rest.area > tol * rest.length / 2:
                self.finding(f"{where} part {k} at {part.where()}: {rest.area:.3f} of its area lies outside "
                             f"the sheet's usable region")
            if margin > 0:
                d = part.region.distance(outline.exterior)
                if d < margin - tol:
                    self.finding(f"{where} part {k} at {part.where()}: {d:.4f} from the sheet's outline, "
                                 f"less than the edge margin {margin:.4f}")
            need = max(w2, margin)
            if need > 0:
                for h in holes:
                    d = part.region.distance(h.boundary) if not within(part.region, h, tol) else 0.0
                    if d < need - tol:
                        what = "twice the blade width" if w2 >= margin else "the edge margin"
                        self.finding(f"{where} part {k} at {part.where()}: {d:.4f} from a hole of the sheet, "
                                     f"less than {what} {need:.4f}")
        boxes = [(k, p, p.region.bounds) for k, p in shapes]
        reach = w2 + tol
        for i in range(len(boxes)):
            ki, pi, bi = boxes[i]
            for j in range(i + 1, len(boxes)):
                kj, pj, bj = boxes[j]
                if bi[0] > bj[2] + reach or bj[0] > bi[2] + reach or bi[1] > bj[3] + reach or bj[1] > bi[3] + reach:
                    continue
                d = pi.region.distance(pj.region)
                self.min_gap = d if self.min_gap is None else min(self.min_gap, d)
                inter = pi.region.intersection(pj.region)
                overlap = inter.area if not inter.is_empty else 0.0
                if overlap > tol * max(inter.length, 1e-12) / 2:
                    self.finding(f"{where}: parts {ki} and {kj} overlap by {overlap:.3f} "
                                 f"(at {pi.where()} and {pj.where()})")
                elif w2 > 0 and d < w2 - tol:
                    # A part in a hole of the other keeps the same gap from the hole's edge.
                    nested = next(((a, b) for a, b, pa, pb in ((ki, kj, pi, pj), (kj, ki, pj, pi))
                                   if within(pa.region, pb.envelope, tol)), None)
                    if nested:
                        self.finding(f"{where}: part {nested[0]} lies in a hole of part {nested[1]}, {d:.4f} from "
                                     f"its edge, less than twice the blade width {w2:.4f} "
                                     f"(at {pi.where()} and {pj.where()})")
                    else:
                        self.finding(f"{where}: parts {ki} and {kj} are {d:.4f} apart, less than twice the "
                                     f"blade width {w2:.4f} (at {pi.where()} and {pj.where()})")

    # -- totals

    def check_counts(self, cut, sheets):
        for i, s in enumerate(self.part_src):
            used = self.used_parts.get(i)
            if used is not None and used != cut[i]:
                self.finding(f"{s.name()}: the summary reports {used} used, the drawings cut {cut[i]}")
            if cut[i] > s.qty:
                self.finding(f"{s.name()}: {cut[i]} cut, only {s.qty} wanted")
            elif cut[i] < s.qty:
                text = f"{s.name()}: {cut[i]} of {s.qty} wanted are cut"
                self.note(text) if self.args.allow_short else self.finding(text)
        for i, s in enumerate(self.panel_src):
            used = self.used_panels.get(i)
            if used is not None and used != sheets[i]:
                self.finding(f"panel {s.name()}: the summary reports {used} used, the layouts use {sheets[i]}")
            if sheets[i] > s.qty:
                text = f"panel {s.name()}: {sheets[i]} sheets used, {s.qty} in stock"
                self.note(text) if self.args.allow_over_stock else self.finding(text)


def default_prefix(folder):
    found = glob.glob(os.path.join(folder, "*_detail_1.csv"))
    if len(found) != 1:
        raise RunError(f"give --export: {len(found)} detail reports in {folder}")
    return os.path.basename(found[0])[: -len("_detail_1.csv")]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folder", help="the run's folder")
    ap.add_argument("--panels", default="raw_panels.csv", help="raw panel list (default raw_panels.csv)")
    ap.add_argument("--profiles", default="profiles.csv", help="profile list (default profiles.csv)")
    ap.add_argument("--export", help="export prefix (default: from the one *_detail_1.csv)")
    ap.add_argument("--blade", type=float, help="blade width (default: from the summary report)")
    ap.add_argument("--rotation", help="the job's rotation rule (free, 90, 180, none; default: ROTATION of the "
                                       "folder's default.opt, else free)")
    ap.add_argument("--edge-margin", type=float, help="edge margin (default: EDGE_MARGIN of the folder's "
                                                      "default.opt, else 0)")
    ap.add_argument("--tol", type=float, default=0.005, help="tolerance in drawing units (default 0.005)")
    ap.add_argument("--place-tol", type=float, default=None,
                    help="tolerance of the placement checks alone (overlaps, parts outside their sheet, gaps); "
                         "default: --tol. The shape comparison keeps --tol: exported arcs end 0.001 degree "
                         "short and coordinates have four decimals, so shapes agree only to about 0.002")
    ap.add_argument("--allow-over-stock", action="store_true", help="panels used beyond their stock are notes")
    ap.add_argument("--allow-short", action="store_true", help="wanted parts left out are notes")
    ap.add_argument("--verbose", action="store_true", help="print how each part was recognised")
    ap.add_argument("--json", action="store_true", help="end with a JSON summary line")
    args = ap.parse_args()
    checker = Checker(args)
    try:
        if args.export is None:
            args.export = default_prefix(args.folder)
        cut, sheets = checker.run()
    except RunError as e:
        print(f"check_layouts.py: {e}", file=sys.stderr)
        return 2
    summary = {"layouts": len(checker.layouts), "sheets": sum(sheets), "parts_drawn": checker.parts_checked,
               "parts_cut": sum(cut), "parts_wanted": sum(r["qty"] for r in checker.parts),
               "parts_turned_over": checker.turned_over, "parts_at_forbidden_turn": checker.forbidden_turns,
               "rotation": checker.__dict__.get("job_rule"), "edge_margin": checker.__dict__.get("margin"), "blade": checker.blade, "min_part_gap": checker.min_gap, "findings": len(checker.findings),
               "notes": len(checker.notes)}
    if args.json:
        print(json.dumps(summary))
    else:
        print(f"{summary['layouts']} layouts on {summary['sheets']} sheets, {summary['parts_drawn']} parts drawn, "
              f"{summary['parts_cut']} of {summary['parts_wanted']} wanted cut: "
              f"{summary['findings']} finding{'s' if summary['findings'] != 1 else ''}")
    return 1 if checker.findings else 0


if __name__ == "__main__":
    sys.exit(main())
