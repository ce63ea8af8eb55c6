#!/usr/bin/python3
"""Writes the curve and block-reference fixtures of the DXF reader's tests and
their expected figures.

    make_dxf_fixtures.py [FOLDER]      (default: tests/fixtures/dxf/curves)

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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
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
