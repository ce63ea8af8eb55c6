#!/usr/bin/python3
"""Writes the curve and block-reference fixtures of the DXF reader's tests and
their expected figures.

    make_dxf_fixtures.py [FOLDER]      (default: tests/fixtures/dxf/curves)
    make_dxf_fixtures.py --drawings [FOLDER]   (default: tests/fixtures/dxf/drawings)

Each fixture is one small drawing written with ezdxf: ellipses in every
quadrant and rotation, seen from below; splines of degree 1 to 3, rational,
closed, with a corner, through fit points; block references moved, rotated,
mirrored, scaled unevenly, seen from below, nested, in arrays and with
attributes. expected.txt gets one line per fixture with the figures that
scripts/dxf_figures.py computes for it independently of the program (ezdxf
and shapely): closed loops, open ends, even-odd area and total length.

Debian packages: python3-ezdxf, python3-shapely.
"""
import math
import os
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dxf_figures  # noqa: E402

CASES = []


def case(function):
    CASES.append(function)
    return function


def new():
    doc = ezdxf.new("R2000")
    return doc, doc.modelspace()


def chord(msp, entity):
    """The straight line that closes a partial curve."""
    msp.add_line(entity.start_point, entity.end_point)


def ellipse(msp, centre, major, ratio, start, end, extrusion=(0, 0, 1)):
    e = msp.add_ellipse(centre, major_axis=major, ratio=ratio, start_param=start, end_param=end,
                        dxfattribs={"extrusion": extrusion})
    return e


@case
def ellipse_full_rotated(doc, msp):
    a = math.radians(30)
    ellipse(msp, (10, 5), (40 * math.cos(a), 40 * math.sin(a)), 0.5, 0, 2 * math.pi)


@case
def ellipse_first_to_third_quadrant(doc, msp):
    chord(msp, ellipse(msp, (0, 0), (30, 0), 0.6, math.pi / 4, 5 * math.pi / 4))


@case
def ellipse_second_to_fourth_quadrant_rotated(doc, msp):
    a = math.radians(120)
    chord(msp, ellipse(msp, (5, -5), (25 * math.cos(a), 25 * math.sin(a)), 0.4, 3 * math.pi / 4, 7 * math.pi / 4))


@case
def ellipse_across_zero(doc, msp):
    chord(msp, ellipse(msp, (0, 0), (0, 20), 0.7, 5.5, 1.0))


@case
def ellipse_seen_from_below(doc, msp):
    chord(msp, ellipse(msp, (-10, 3), (20, 10), 0.5, 0.3, 3.6, extrusion=(0, 0, -1)))


def clamped_knots(count, degree, interior=None):
    inner = interior if interior is not None else [i / (count - degree) for i in range(1, count - degree)]
    return [0.0] * (degree + 1) + inner + [1.0] * (degree + 1)


def spline(msp, points, degree, knots=None, weights=None, closed=False):
    s = msp.add_open_spline(points, degree=degree, knots=knots)
    if weights is not None:
        s.weights = weights
        s.dxf.flags = s.dxf.flags | ezdxf.entities.Spline.RATIONAL
    if closed:
        s.dxf.flags = s.dxf.flags | ezdxf.entities.Spline.CLOSED
    return s


@case
def spline_degree_1(doc, msp):
    pts = [(0, 0), (30, 0), (35, 20), (10, 30), (-5, 15), (0, 0)]
    spline(msp, pts, 1, clamped_knots(len(pts), 1), closed=True)


@case
def spline_degree_2_closed(doc, msp):
    pts = [(0, 0), (20, -10), (40, 0), (45, 25), (20, 40), (-5, 25), (0, 0)]
    spline(msp, pts, 2, clamped_knots(len(pts), 2), closed=True)


@case
def spline_degree_3_uneven_knots(doc, msp):
    pts = [(0, 0), (10, 15), (25, 18), (40, 5), (55, 20), (70, 0)]
    s = spline(msp, pts, 3, clamped_knots(len(pts), 3, [0.2, 0.7]))
    msp.add_line(pts[-1], pts[0])


@case
def spline_rational_circle(doc, msp):
    # The quadratic NURBS circle of radius 10: nine control points, corner weights 1/sqrt(2).
    w = math.sqrt(0.5)
    pts = [(10, 0), (10, 10), (0, 10), (-10, 10), (-10, 0), (-10, -10), (0, -10), (10, -10), (10, 0)]
    weights = [1, w, 1, w, 1, w, 1, w, 1]
    spline(msp, pts, 2, [0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1], weights, closed=True)


@case
def spline_rational_weights(doc, msp):
    pts = [(0, 0), (10, 30), (30, 35), (50, -10), (60, 10)]
    spline(msp, pts, 3, clamped_knots(len(pts), 3), [1, 3, 0.5, 2, 1])
    msp.add_lwpolyline([pts[-1], (60, -20), (0, -20), pts[0]])


@case
def spline_closed_periodic(doc, msp):
    # A closed cubic written as CAD programs write them: the control points
    # wrap round, flags closed and periodic.
    ring = [(20 * math.cos(t), 12 * math.sin(t) + 3 * math.sin(3 * t)) for t in
            [2 * math.pi * k / 7 for k in range(7)]]
    pts = ring + ring[:3]
    n = len(pts)
    knots = [float(i) for i in range(n + 4)]
    s = msp.add_open_spline(pts, degree=3, knots=knots)
    s.dxf.flags = ezdxf.entities.Spline.CLOSED | ezdxf.entities.Spline.PERIODIC | ezdxf.entities.Spline.PLANAR


@case
def spline_with_a_corner(doc, msp):
    # Two cubic pieces meeting at a corner: an inner knot repeated three times.
    pts = [(0, 0), (10, 20), (20, 20), (30, 0), (40, 20), (50, 20), (60, 0)]
    spline(msp, pts, 3, [0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1])
    msp.add_line(pts[-1], pts[0])


@case
def spline_fit_points(doc, msp):
    fit = [(0, 0), (15, 12), (30, 8), (45, 20), (60, 0)]
    s = msp.add_spline(fit)
    s.dxf.start_tangent = (0, 1, 0)
    s.dxf.end_tangent = (1, -1, 0)
    msp.add_line(fit[-1], fit[0])


@case
def spline_fit_points_without_tangents(doc, msp):
    fit = [(0, 0), (10, 25), (35, 30), (50, 10), (45, -5), (20, -10)]
    msp.add_spline(fit)
    msp.add_line(fit[-1], fit[0])


def part_block(doc, name="PART"):
    """A rounded plate with a round and an elliptic hole, corner at (0, 0)."""
    block = doc.blocks.new(name=name, base_point=(5, 5))
    block.add_lwpolyline([(0, 0, 0), (60, 0, 0), (60, 30, math.tan(math.pi / 8)), (50, 40, 0), (0, 40, 0)],
                         format="xyb", close=True)
    block.add_circle((15, 20), 6)
    block.add_ellipse((40, 18), major_axis=(8, 3), ratio=0.5)
    return block


def insert(msp, name, at, **attribs):
    return msp.add_blockref(name, at, dxfattribs=attribs)


@case
def insert_moved(doc, msp):
    part_block(doc)
    insert(msp, "PART", (100, 50))


@case
def insert_rotated_scaled(doc, msp):
    part_block(doc)
    insert(msp, "PART", (100, 50), rotation=30, xscale=2, yscale=2)


@case
def insert_mirrored(doc, msp):
    part_block(doc)
    insert(msp, "PART", (0, 0), rotation=10, xscale=-1, yscale=1)


@case
def insert_uneven_scale(doc, msp):
    part_block(doc)
    insert(msp, "PART", (20, -30), rotation=25, xscale=2, yscale=0.5)


@case
def insert_seen_from_below(doc, msp):
    part_block(doc)
    insert(msp, "PART", (40, 10), rotation=15, extrusion=(0, 0, -1))


@case
def insert_nested(doc, msp):
    part_block(doc)
    outer = doc.blocks.new(name="PAIR", base_point=(0, 0))
    outer.add_blockref("PART", (0, 0))
    outer.add_blockref("PART", (150, 0), dxfattribs={"rotation": 90, "xscale": -1})
    insert(msp, "PAIR", (10, 10), rotation=-20, xscale=1.5, yscale=1.5)


@case
def insert_array(doc, msp):
    part_block(doc)
    insert(msp, "PART", (0, 0), rotation=15, column_count=3, row_count=2, column_spacing=80, row_spacing=60)


@case
def insert_with_attributes(doc, msp):
    part_block(doc)
    doc.blocks.get("PART").add_attdef("TAG", (2, 2), dxfattribs={"height": 2})
    ref = insert(msp, "PART", (100, 0))
    ref.add_attrib("TAG", "A-17", (102, 2))
    # A POLYLINE after the attributes' SEQEND: one more hole of the plate.
    msp.add_polyline2d([(118, 24), (125, 24), (125, 31), (118, 31)], close=True)


# ---- whole drawings: parts with annotation, sheets of parts, units, gaps, layers ----
#
# Each is written to tests/fixtures/dxf/drawings with the layers its parts
# lie on; drawings/expected.txt gets the parts and their area as shapely
# finds them on those layers alone, so that the reader, which reads every
# layer, has to find the same parts and set the rest aside by itself.

DRAWINGS = []


def drawing(part_layers, skip="-", join_gap=0.001, units=None, tol=1e-3, faces=False):
    def register(function):
        DRAWINGS.append((function, part_layers, skip, join_gap, units, tol, faces))
        return function
    return register


def rect(msp, x, y, w, h, layer="0"):
    msp.add_lwpolyline([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], close=True, dxfattribs={"layer": layer})


@drawing(["CUT"])
def plate_with_title_block_and_symbols(doc, msp):
    rect(msp, 0, 0, 100, 50, "CUT")
    msp.add_circle((25, 25), 5, dxfattribs={"layer": "CUT"})
    msp.add_circle((75, 25), 5, dxfattribs={"layer": "CUT"})
    # The title block: a frame with rows and columns meeting its sides, text.
    rect(msp, 120, -10, 100, 40, "TITLE")
    for y in (0, 10, 20):
        msp.add_line((120, y), (220, y), dxfattribs={"layer": "TITLE"})
    msp.add_line((170, -10), (170, 30), dxfattribs={"layer": "TITLE"})
    msp.add_text("PLATE 100 x 50", dxfattribs={"layer": "TITLE", "height": 3}).set_placement((122, 22))
    # Symbol blocks with attributes: a lamp (a circle crossed) and a camera.
    lamp = doc.blocks.new("LAMP")
    lamp.add_circle((0, 0), 3)
    lamp.add_line((-4.5, -4.5), (4.5, 4.5))
    lamp.add_line((-4.5, 4.5), (4.5, -4.5))
    lamp.add_attdef("TAG", (0, -6), dxfattribs={"height": 1.5})
    camera = doc.blocks.new("CAMERA")
    camera.add_lwpolyline([(-4, 2), (-4, -2), (3, -2), (3, 2)])
    camera.add_arc((3, 0), 1.5, -90, 90)
    camera.add_attdef("TAG", (0, -4), dxfattribs={"height": 1.5})
    for k in range(4):
        msp.add_blockref("LAMP", (10 + 25 * k, 70), dxfattribs={"layer": "ASHADE"}).add_auto_attribs({"TAG": f"L{k}"})
        msp.add_blockref("CAMERA", (10 + 25 * k, 90), dxfattribs={"layer": "ASHADE"}).add_auto_attribs({"TAG": f"C{k}"})


@drawing(["0"])
def dimensioned_plate(doc, msp):
    rect(msp, 0, 0, 80, 40)
    msp.add_circle((60, 20), 6)
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(80, 0), dxfattribs={"layer": "DIM"})
    dim.render()
    dim = msp.add_linear_dim(base=(-10, 0), p1=(0, 0), p2=(0, 40), angle=90, dxfattribs={"layer": "DIM"})
    dim.render()
    msp.add_radius_dim(center=(60, 20), radius=6, angle=45, dxfattribs={"layer": "DIM"}).render()
    # A leader and its note, a centre mark within the hole, touching nothing.
    msp.add_line((85, 45), (95, 55), dxfattribs={"layer": "DIM"})
    msp.add_line((95, 55), (110, 55), dxfattribs={"layer": "DIM"})
    msp.add_text("R6 THRU", dxfattribs={"layer": "DIM", "height": 2.5}).set_placement((96, 56))
    msp.add_line((58, 20), (62, 20), dxfattribs={"layer": "CENTER"})
    msp.add_line((60, 18), (60, 22), dxfattribs={"layer": "CENTER"})


@drawing(["0"])
def sheet_of_21_parts_with_splines(doc, msp):
    for k in range(21):
        x, y = 30 * (k % 7), 30 * (k // 7)
        if k % 3 == 0:
            # A closed spline outline.
            ring = [(x + 10 + 9 * math.cos(t * math.pi / 4), y + 10 + 7 * math.sin(t * math.pi / 4)) for t in range(8)]
            pts = ring + ring[:3]
            s = msp.add_open_spline(pts, degree=3, knots=[float(i) for i in range(len(pts) + 4)])
            s.dxf.flags = ezdxf.entities.Spline.CLOSED | ezdxf.entities.Spline.PERIODIC | ezdxf.entities.Spline.PLANAR
        elif k % 3 == 1:
            # Three lines and a spline across the top.
            msp.add_line((x, y + 12), (x, y))
            msp.add_line((x, y), (x + 20, y))
            msp.add_line((x + 20, y), (x + 20, y + 12))
            msp.add_spline([(x + 20, y + 12), (x + 14, y + 20), (x + 6, y + 18), (x, y + 12)])
            msp.add_circle((x + 10, y + 7), 3)
        else:
            rect(msp, x, y, 20, 15)
            msp.add_spline([(x + 5, y + 5), (x + 10, y + 9), (x + 15, y + 5)])
            msp.add_line((x + 15, y + 5), (x + 5, y + 5))


@drawing(["0"])
def lettering_with_holes(doc, msp):
    # O: a ring; D: a bowl with a hole; L and I: no holes.
    msp.add_circle((10, 10), 10)
    msp.add_circle((10, 10), 6)
    msp.add_line((25, 0), (30, 0))
    msp.add_arc((30, 10), 10, -90, 90)
    msp.add_line((30, 20), (25, 20))
    msp.add_line((25, 20), (25, 0))
    msp.add_line((29, 4), (30, 4))
    msp.add_arc((30, 10), 6, -90, 90)
    msp.add_line((30, 16), (29, 16))
    msp.add_line((29, 16), (29, 4))
    msp.add_lwpolyline([(45, 0), (57, 0), (57, 4), (49, 4), (49, 20), (45, 20)], close=True)
    rect(msp, 62, 0, 4, 20)


@drawing(["0"], units=1)
def part_in_inches(doc, msp):
    doc.header["$INSUNITS"] = 1
    rect(msp, 0, 0, 4, 2)
    msp.add_circle((1, 1), 0.25)


@drawing(["0"], units=4)
def sheet_in_millimetres(doc, msp):
    doc.header["$INSUNITS"] = 4
    rect(msp, 0, 0, 300, 200)


@drawing(["0"], join_gap=0.02, tol=0.011)
def outline_with_a_gap_of_0_01(doc, msp):
    msp.add_lwpolyline([(0, 0), (60, 0), (60, 30), (0, 30), (0, 0.01)])
    msp.add_circle((30, 15), 5)


@drawing(["CUT"], skip="ENGRAVE")
def layer_to_untick(doc, msp):
    rect(msp, 0, 0, 120, 60, "CUT")
    msp.add_circle((100, 30), 8, dxfattribs={"layer": "CUT"})
    # An engraved frame within the plate: read, it would be cut as a hole.
    rect(msp, 10, 10, 60, 40, "ENGRAVE")


def sector_block(doc):
    """A quarter sector of radius 10 pointing up, its tip at the base point."""
    block = doc.blocks.new(name="SECTOR", base_point=(0, 0))
    block.add_arc((0, 0), 10, 45, 135)
    for angle in (45, 135):
        block.add_line((0, 0), (10 * math.cos(math.radians(angle)), 10 * math.sin(math.radians(angle))))


@drawing(["0"], faces=True)
def sectors_tip_to_tip_in_nested_blocks(doc, msp):
    # Two sectors meeting at their tips; two such pairs a quarter turn apart
    # make a circle divided by its radii, each radius drawn twice.
    sector_block(doc)
    bowtie = doc.blocks.new(name="BOWTIE", base_point=(0, 0))
    bowtie.add_blockref("SECTOR", (0, 0))
    bowtie.add_blockref("SECTOR", (0, 0), dxfattribs={"rotation": 180})
    pie = doc.blocks.new(name="PIE", base_point=(0, 0))
    pie.add_blockref("BOWTIE", (0, 0))
    pie.add_blockref("BOWTIE", (0, 0), dxfattribs={"rotation": 90})
    # An open partial ellipse beside them: annotation, set aside.
    swirl = doc.blocks.new(name="SWIRL", base_point=(0, 0))
    swirl.add_ellipse((0, 0), major_axis=(12, 5), ratio=0.4, start_param=1.3, end_param=4.5)
    sheet = doc.blocks.new(name="SHEET", base_point=(0, 0))
    sheet.add_blockref("BOWTIE", (0, 0), dxfattribs={"rotation": 30, "xscale": 1.5, "yscale": 1.5})
    sheet.add_blockref("SWIRL", (0, 60), dxfattribs={"rotation": 60, "xscale": 2, "yscale": 2})
    insert(msp, "BOWTIE", (30, 0), rotation=30, xscale=1.5, yscale=1.5)
    insert(msp, "PIE", (80, 0), rotation=15, xscale=-1)
    insert(msp, "SWIRL", (30, 60), rotation=60, xscale=2, yscale=2)
    insert(msp, "SHEET", (150, 0), rotation=120, xscale=-0.5, yscale=0.5)
    rect(msp, 0, -60, 20, 10)


def faces_of(pieces):
    """The regions that the pieces bound (shapely's polygonize): their number
    and total area."""
    from shapely.geometry import LineString
    from shapely.ops import polygonize, unary_union
    # Ends snapped to 1e-6, so that pieces meet exactly where they meet.
    snapped = [[(round(x, 6), round(y, 6)) for x, y in p] for p in pieces]
    regions = list(polygonize(unary_union([LineString(p) for p in snapped])))
    return len(regions), sum(r.area for r in regions)


def write_drawings(folder):
    os.makedirs(folder, exist_ok=True)
    lines = ["# file parts area skip_layers join_gap insunits  (scripts/dxf_figures.py on the parts' layers; "
             "written by scripts/make_dxf_fixtures.py)"]
    for function, part_layers, skip, join_gap, units, tol, faces in DRAWINGS:
        doc, msp = new()
        function(doc, msp)
        name = function.__name__ + ".dxf"
        path = os.path.join(folder, name)
        doc.saveas(path)
        reread = ezdxf.readfile(path)
        pieces = dxf_figures.layer_pieces(reread, part_layers)
        # Loops that meet at their ends are counted as the regions they bound.
        count, area = faces_of(pieces) if faces else dxf_figures.parts(pieces, tol)[:2]
        lines.append(f"{name} {count} {area:.6f} {skip} {join_gap} {units if units is not None else -1}")
    with open(os.path.join(folder, "expected.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1 and sys.argv[1] == "--drawings":
        write_drawings(sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "tests", "fixtures", "dxf", "drawings"))
        return 0
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "dxf", "curves")
    os.makedirs(folder, exist_ok=True)
    lines = ["# file loops open_ends area length  (scripts/dxf_figures.py; written by scripts/make_dxf_fixtures.py)"]
    for function in CASES:
        doc, msp = new()
        function(doc, msp)
        name = function.__name__ + ".dxf"
        path = os.path.join(folder, name)
        doc.saveas(path)
        reread = ezdxf.readfile(path)
        f = dxf_figures.figures(dxf_figures.drawing_pieces(reread, True, True, False), 1e-3)
        lines.append(f"{name} {f['loops']} {f['open_ends']} {f['area']:.6f} {f['length']:.6f}")
    with open(os.path.join(folder, "expected.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
