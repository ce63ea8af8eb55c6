#!/usr/bin/python3
"""Writes the example job in examples/job/.

A small order of a sheet-metal shop: eleven part kinds in two materials
(S235 steel 3 mm and AlMg3 aluminium 2 mm) and three stock sheet sizes, with
the two batch lists that name them.

The DXF text is written here by hand, not through a DXF library, so that each
file is exactly the dialect it is meant to show: closed LWPOLYLINEs with
bulges (R2000), R12 POLYLINE/VERTEX/SEQEND, loose LINE/ARC/CIRCLE entities,
polyline circles made of two half-circle bulges; LF or CR LF line ends; group
codes right-aligned with leading spaces or flush left; several number forms.
All sizes are in millimetres, each drawing's bounding box starts at (0, 0).

Usage: make_examples.py [OUTPUT_DIR]   (default: examples/job beside this script)
The output is deterministic: running it twice gives the same bytes.
"""
import math
import os
import sys

Q = math.tan(math.radians(22.5))   # bulge of a quarter circle


# ---------------------------------------------------------------- geometry

def fillet_loop(corners, radii):
    """Closed loop of (x, y, bulge) from the corners of a polygon.

    Corner i is rounded with radii[i] (0 keeps it sharp): the corner is
    replaced by the two tangent points and the bulge of the arc between them.
    A left turn gives a positive bulge (counter-clockwise arc), a right turn a
    negative one, so the loop may run either way round and have concave
    corners."""
    n = len(corners)
    out = []
    for i in range(n):
        px, py = corners[i]
        r = radii[i]
        if r == 0:
            out.append((px, py, 0.0))
            continue
        ax, ay = corners[i - 1]
        bx, by = corners[(i + 1) % n]
        l1 = math.hypot(px - ax, py - ay)
        l2 = math.hypot(bx - px, by - py)
        d1 = ((px - ax) / l1, (py - ay) / l1)
        d2 = ((bx - px) / l2, (by - py) / l2)
        turn = math.atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1])
        t = r * math.tan(abs(turn) / 2)
        out.append((px - d1[0] * t, py - d1[1] * t, math.tan(turn / 4)))
        out.append((px + d2[0] * t, py + d2[1] * t, 0.0))
    return [(snap(x), snap(y), b) for x, y, b in out]


def snap(v):
    """Removes the last-bit noise of the construction (60.00000000000001 -> 60)."""
    r = round(v, 9)
    return 0.0 if r == 0 else r


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def slot_loop(cx, cy, length, width, vertical=False):
    """Obround slot, overall length x width, as a closed bulge loop."""
    h = (length - width) / 2
    r = width / 2
    if vertical:
        return [(cx + r, cy - h, 0.0), (cx + r, cy + h, 1.0),
                (cx - r, cy + h, 0.0), (cx - r, cy - h, 1.0)]
    return [(cx - h, cy - r, 0.0), (cx + h, cy - r, 1.0),
            (cx + h, cy + r, 0.0), (cx - h, cy + r, 1.0)]


def loop_segments(loop):
    """Lines and arcs of a closed bulge loop.

    ('LINE', p, q) or ('ARC', centre, radius, start_deg, end_deg), the arc
    always counter-clockwise from start to end as DXF ARCs are."""
    segs = []
    n = len(loop)
    for i in range(n):
        x1, y1, b = loop[i]
        x2, y2, _ = loop[(i + 1) % n]
        if b == 0:
            segs.append(('LINE', (x1, y1), (x2, y2)))
            continue
        theta = 4 * math.atan(b)
        c = math.hypot(x2 - x1, y2 - y1)
        h = (c / 2) / math.tan(theta / 2)          # centre offset to the left of the chord
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        nx, ny = -(y2 - y1) / c, (x2 - x1) / c
        cx, cy = snap(mx + nx * h), snap(my + ny * h)
        r = snap(abs(c / (2 * math.sin(theta / 2))))
        a1 = angle_deg(x1 - cx, y1 - cy)
        a2 = angle_deg(x2 - cx, y2 - cy)
        if theta > 0:
            segs.append(('ARC', (cx, cy), r, a1, a2))
        else:
            segs.append(('ARC', (cx, cy), r, a2, a1))
    return segs


def angle_deg(dx, dy):
    a = math.degrees(math.atan2(dy, dx))
    if a < 0:
        a += 360.0
    a = snap(a)
    return 0.0 if a >= 360.0 else a


# ---------------------------------------------------------------- DXF text

def num_repr(v):
    return repr(float(v))


def num_fixed6(v):
    return '%.6f' % v


def num_general(v):
    s = '%.12f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('', '-0') else s


class Dxf:
    """One DXF file in a chosen dialect.

    version:  'AC1009' (R12) or 'AC1015' (R2000)
    eol:      '\\n' or '\\r\\n'
    align:    True writes group codes right-aligned in three columns ('  0',
              ' 10'), False flush left ('0', '10')
    num:      the number formatter
    handles:  write entity and table handles (group 5)

    R2000 and later files carry the subclass markers (group 100) that those
    versions require; R12 files have none."""

    def __init__(self, version, eol, align, num, handles=False):
        self.version = version
        self.eol = eol
        self.align = align
        self.num = num
        self.acdb = version != 'AC1009'
        self.handles = handles
        self.lines = []
        self.layers = []           # (name, colour) in first-use order
        self.entities = []         # text lines of the ENTITIES section
        self.handle = 0x100
        self.box = [math.inf, math.inf, -math.inf, -math.inf]

    # -- low level
    def _pair(self, target, code, value):
        c = ('%3d' % code) if self.align else str(code)
        target.append(c)
        target.append(value if isinstance(value, str) else self.num(value))

    def _e(self, code, value):
        self._pair(self.entities, code, value)

    def _grow(self, x, y, r=0.0):
        b = self.box
        b[0] = min(b[0], x - r)
        b[1] = min(b[1], y - r)
        b[2] = max(b[2], x + r)
        b[3] = max(b[3], y + r)

    def layer(self, name, colour):
        if name not in [n for n, _ in self.layers]:
            self.layers.append((name, colour))

    def _head(self, kind, layer, subclass):
        self._e(0, kind)
        if self.handles:
            self._e(5, '%X' % self.handle)
            self.handle += 1
        if self.acdb:
            self._e(100, 'AcDbEntity')
        self._e(8, layer)
        if self.acdb and subclass:
            self._e(100, subclass)

    # -- entities
    def line(self, layer, p, q):
        self._head('LINE', layer, 'AcDbLine')
        self._e(10, p[0]); self._e(20, p[1]); self._e(30, 0.0)
        self._e(11, q[0]); self._e(21, q[1]); self._e(31, 0.0)
        self._grow(*p); self._grow(*q)

    def arc(self, layer, centre, r, a1, a2):
        self._head('ARC', layer, 'AcDbCircle')
        self._e(10, centre[0]); self._e(20, centre[1]); self._e(30, 0.0)
        self._e(40, r)
        if self.acdb:
            self._e(100, 'AcDbArc')
        self._e(50, a1); self._e(51, a2)
        self._grow(centre[0], centre[1], r)   # only used for the header extents

    def circle(self, layer, centre, r):
        self._head('CIRCLE', layer, 'AcDbCircle')
        self._e(10, centre[0]); self._e(20, centre[1]); self._e(30, 0.0)
        self._e(40, r)
        self._grow(centre[0], centre[1], r)

    def lwpolyline(self, layer, loop):
        """Closed LWPOLYLINE (R2000): 70 = 1, a 42 after a vertex only when its bulge is not 0."""
        self._head('LWPOLYLINE', layer, 'AcDbPolyline')
        self._e(90, '%d' % len(loop))
        self._e(70, '1')
        self._e(43, 0.0)
        for x, y, b in loop:
            self._e(10, x); self._e(20, y)
            if b != 0:
                self._e(42, b)
            self._grow(x, y)

    def polyline_r12(self, layer, loop):
        """Closed R12 POLYLINE: the closed flag on the header, VERTEX entities
        with a 42 where the bulge is not 0, then SEQEND. The vertices carry no
        flags group: only the header's 70 says that the polyline is closed."""
        self._head('POLYLINE', layer, 'AcDb2dPolyline')
        self._e(66, '1')
        self._e(10, 0.0); self._e(20, 0.0); self._e(30, 0.0)
        self._e(70, '1')
        for x, y, b in loop:
            self._head('VERTEX', layer, None)
            if self.acdb:
                self._e(100, 'AcDbVertex'); self._e(100, 'AcDb2dVertex')
            self._e(10, x); self._e(20, y); self._e(30, 0.0)
            if b != 0:
                self._e(42, b)
            self._grow(x, y)
        self._head('SEQEND', layer, None)

    def lines_arcs(self, layer, loop, order=None, flip=()):
        """A closed loop as loose LINE and ARC entities.

        order: the sequence in which the segments are written (CAD programs
        rarely keep the chain order); flip: indices of lines written from
        their end to their start."""
        segs = loop_segments(loop)
        for i in (order if order is not None else range(len(segs))):
            s = segs[i]
            if s[0] == 'LINE':
                p, q = s[1], s[2]
                if i in flip:
                    p, q = q, p
                self.line(layer, p, q)
            else:
                self.arc(layer, s[1], s[2], s[3], s[4])
        return len(segs)

    def circle_as_arcs(self, layer, centre, r):
        """A round hole drawn as two half-circle ARCs."""
        self.arc(layer, centre, r, 0.0, 180.0)
        self.arc(layer, centre, r, 180.0, 0.0)

    def text(self, layer, x, y, height, value):
        self._head('TEXT', layer, 'AcDbText')
        self._e(10, x); self._e(20, y); self._e(30, 0.0)
        self._e(40, height)
        self._e(1, value)
        if self.acdb:
            self._e(100, 'AcDbText')

    # -- file
    def text_out(self):
        out = []
        p = lambda c, v: self._pair(out, c, v)
        p(0, 'SECTION'); p(2, 'HEADER')
        p(9, '$ACADVER'); p(1, self.version)
        if self.version != 'AC1009':
            p(9, '$DWGCODEPAGE'); p(3, 'ANSI_1252')
        p(9, '$INSBASE'); p(10, 0.0); p(20, 0.0); p(30, 0.0)
        p(9, '$EXTMIN'); p(10, self.box[0]); p(20, self.box[1]); p(30, 0.0)
        p(9, '$EXTMAX'); p(10, self.box[2]); p(20, self.box[3]); p(30, 0.0)
        p(9, '$INSUNITS'); p(70, '4')
        p(9, '$MEASUREMENT'); p(70, '1')
        if self.handles:
            p(9, '$HANDSEED'); p(5, '%X' % (self.handle + 0x100))
        p(0, 'ENDSEC')

        p(0, 'SECTION'); p(2, 'TABLES')
        h = 0x20

        def table_head(name, count):
            nonlocal h
            p(0, 'TABLE'); p(2, name)
            if self.handles:
                p(5, '%X' % h); h += 1
            if self.acdb:
                p(100, 'AcDbSymbolTable')
            p(70, '%d' % count)

        def record_head(kind, rec_class):
            nonlocal h
            p(0, kind)
            if self.handles:
                p(5, '%X' % h); h += 1
            if self.acdb:
                p(100, 'AcDbSymbolTableRecord'); p(100, rec_class)

        table_head('LTYPE', 1)
        record_head('LTYPE', 'AcDbLinetypeTableRecord')
        p(2, 'CONTINUOUS'); p(70, '0'); p(3, 'Solid line'); p(72, '65'); p(73, '0'); p(40, 0.0)
        p(0, 'ENDTAB')
        layers = [('0', 7)] + [l for l in self.layers if l[0] != '0']
        table_head('LAYER', len(layers))
        for name, colour in layers:
            record_head('LAYER', 'AcDbLayerTableRecord')
            p(2, name); p(70, '0'); p(62, '%d' % colour); p(6, 'CONTINUOUS')
        p(0, 'ENDTAB')
        p(0, 'ENDSEC')

        p(0, 'SECTION'); p(2, 'ENTITIES')
        out.extend(self.entities)
        p(0, 'ENDSEC')
        p(0, 'EOF')
        return self.eol.join(out) + self.eol

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(self.text_out().encode('ascii'))


# ---------------------------------------------------------------- the parts
#
# Each builder returns the Dxf; the dialect is chosen per file.

def mounting_bracket():
    """160 x 90 plate, R10 corners, two vertical 9 x 30 adjusting slots,
    a 22 mm centre hole and two 6.6 mm holes for M6."""
    d = Dxf('AC1015', '\n', True, num_repr, handles=True)
    d.layer('CUT', 7)
    d.lwpolyline('CUT', fillet_loop(rect(0, 0, 160, 90), [10] * 4))
    d.lwpolyline('CUT', slot_loop(25, 45, 30, 9, vertical=True))
    d.lwpolyline('CUT', slot_loop(135, 45, 30, 9, vertical=True))
    d.circle('CUT', (80, 45), 11)
    d.circle('CUT', (80, 15), 3.3)
    d.circle('CUT', (80, 75), 3.3)
    return d


def l_plate():
    """L-shaped plate, legs 220 x 60 and 160 x 50, R10 outer corners, R15 at
    the heel, an R12 fillet in the inside corner, four 11 mm holes (M10)."""
    d = Dxf('AC1009', '\r\n', True, num_fixed6)
    d.layer('CUT', 7)
    d.layer('HOLES', 1)
    corners = [(0, 0), (220, 0), (220, 60), (50, 60), (50, 160), (0, 160)]
    d.polyline_r12('CUT', fillet_loop(corners, [15, 10, 10, 12, 10, 10]))
    for c in [(195, 30), (130, 30), (25, 135), (25, 90)]:
        d.circle('HOLES', c, 5.5)
    return d


def flange():
    """Ring flange 240 mm across, 120 mm bore, eight 14 mm holes on a
    190 mm bolt circle: circles only."""
    d = Dxf('AC1015', '\n', False, num_general)
    d.layer('0', 7)
    c = (120.0, 120.0)
    d.circle('0', c, 120)
    d.circle('0', c, 60)
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        d.circle('0', (snap(c[0] + 95 * math.cos(a)), snap(c[1] + 95 * math.sin(a))), 7)
    return d


def gasket():
    """Flat seal 300 x 200 with R15 corners, a 220 x 120 window with R10
    corners and six 9 mm bolt holes; loose LINEs and ARCs as older CAD and
    CAM programs write them: not in chain order, some lines reversed, each
    bolt hole as two half-circle arcs."""
    d = Dxf('AC1009', '\r\n', False, num_fixed6)
    d.layer('0', 7)
    outer = fillet_loop(rect(0, 0, 300, 200), [15] * 4)
    window = fillet_loop(rect(40, 40, 260, 160), [10] * 4)
    d.lines_arcs('0', outer, order=[0, 2, 4, 6, 1, 3, 5, 7], flip=(1, 5))
    d.lines_arcs('0', window, order=[7, 6, 5, 4, 3, 2, 1, 0], flip=(3, 7))
    for c in [(20, 20), (150, 20), (280, 20), (280, 180), (150, 180), (20, 180)]:
        d.circle_as_arcs('0', c, 4.5)
    return d


def gusset():
    """Right-angle gusset, legs 150, tips cut off square at 10 mm and a
    R10 weld relief in the corner: the relief is a concave arc, a negative
    bulge in the LWPOLYLINE."""
    d = Dxf('AC1015', '\r\n', True, num_repr)
    d.layer('CUT', 7)
    loop = [(10.0, 0.0, 0.0), (140.0, 0.0, 0.0), (140.0, 10.0, 0.0),
            (10.0, 140.0, 0.0), (0.0, 140.0, 0.0), (0.0, 10.0, -Q)]
    d.lwpolyline('CUT', loop)
    return d


def cover_plate():
    """Cover 450 x 320 with R8 corners, a 300 x 180 window with R20 corners
    and twelve 5.5 mm holes (M5) round the window."""
    d = Dxf('AC1009', '\n', True, num_general)
    d.layer('CONTOUR', 7)
    d.layer('HOLES', 3)
    d.polyline_r12('CONTOUR', fillet_loop(rect(0, 0, 450, 320), [8] * 4))
    d.polyline_r12('CONTOUR', fillet_loop(rect(75, 70, 375, 250), [20] * 4))
    for x in (20, 122.5, 225, 327.5, 430):
        d.circle('HOLES', (x, 20), 2.75)
        d.circle('HOLES', (x, 300), 2.75)
    for c in [(20, 160), (430, 160)]:
        d.circle('HOLES', c, 2.75)
    return d


def hinge_leaf():
    """Blank of a weld-on hinge leaf, 120 x 50 with two 30 mm knuckle tabs
    on one side (the mating leaf is its mirror image) and three 6.5 mm
    holes: loose LINEs and CIRCLEs."""
    d = Dxf('AC1009', '\n', True, num_repr)
    d.layer('CUT', 7)
    pts = [(0, 0), (120, 0), (120, 50), (90, 50), (90, 62), (60, 62),
           (60, 50), (30, 50), (30, 62), (0, 62)]
    for i in range(len(pts)):
        d.line('CUT', (float(pts[i][0]), float(pts[i][1])),
               (float(pts[(i + 1) % len(pts)][0]), float(pts[(i + 1) % len(pts)][1])))
    for c in [(20, 22), (60, 28), (100, 22)]:
        d.circle('CUT', (float(c[0]), float(c[1])), 3.25)
    return d


def clamp_strap():
    """Clamp strap 180 x 40 with full round ends, a 60 x 10 adjusting slot
    and two 8.5 mm holes; outline and slot as loose LINEs and ARCs."""
    d = Dxf('AC1015', '\r\n', True, num_fixed6, handles=True)
    d.layer('CUT', 7)
    d.layer('0', 7)
    strap = [(20.0, 0.0, 0.0), (160.0, 0.0, 1.0), (160.0, 40.0, 0.0), (20.0, 40.0, 1.0)]
    d.lines_arcs('CUT', strap, order=[0, 2, 1, 3], flip=(2,))
    d.lines_arcs('CUT', slot_loop(90, 20, 60, 10), order=[3, 1, 0, 2])
    d.circle('0', (20.0, 20.0), 4.25)
    d.circle('0', (160.0, 20.0), 4.25)
    return d


def spacer_ring():
    """Spacer ring 80 mm across with a 42 mm bore, both circles drawn as
    closed two-vertex LWPOLYLINEs with bulge 1, as several CAD programs
    export circles."""
    d = Dxf('AC1015', '\n', False, num_repr)
    d.layer('0', 7)
    d.lwpolyline('0', [(0.0, 40.0, 1.0), (80.0, 40.0, 1.0)])
    d.lwpolyline('0', [(19.0, 40.0, 1.0), (61.0, 40.0, 1.0)])
    return d


def base_plate():
    """Base plate 600 x 400 with 20 mm corner chamfers, four 18 mm anchor
    holes, a 60 mm cable passage and a part mark text (not cut)."""
    d = Dxf('AC1009', '\r\n', True, num_fixed6)
    d.layer('CUT', 7)
    d.layer('MARK', 2)
    corners = [(20, 0), (580, 0), (600, 20), (600, 380), (580, 400), (20, 400), (0, 380), (0, 20)]
    d.polyline_r12('CUT', [(float(x), float(y), 0.0) for x, y in corners])
    for c in [(40, 40), (560, 40), (560, 360), (40, 360)]:
        d.circle('CUT', (float(c[0]), float(c[1])), 9)
    d.circle('CUT', (300.0, 200.0), 30)
    d.text('MARK', 60.0, 185.0, 10.0, 'BP-600-01')
    return d


def motor_plate():
    """Motor mounting plate 300 x 250 with R6 corners, an 82 mm spigot bore
    and four 11 x 30 belt-tensioning slots; the outline is an LWPOLYLINE,
    the slots are loose LINEs and ARCs (mixed in one drawing, as CAM
    post-processed drawings often are)."""
    d = Dxf('AC1018', '\n', True, num_general, handles=True)
    d.layer('OUTER', 7)
    d.layer('INNER', 4)
    d.lwpolyline('OUTER', fillet_loop(rect(0, 0, 300, 250), [6] * 4))
    d.circle('INNER', (150.0, 125.0), 41)
    for cx, cy in [(70, 55), (230, 55), (230, 195), (70, 195)]:
        d.lines_arcs('INNER', slot_loop(cx, cy, 30, 11), order=[0, 1, 2, 3], flip=(2,))
    return d


# ---------------------------------------------------------------- the sheets

def sheet_lwpolyline(w, h):
    d = Dxf('AC1015', '\n', True, num_repr, handles=True)
    d.layer('SHEET', 7)
    d.lwpolyline('SHEET', [(0.0, 0.0, 0.0), (float(w), 0.0, 0.0), (float(w), float(h), 0.0), (0.0, float(h), 0.0)])
    return d


def sheet_lines(w, h):
    d = Dxf('AC1009', '\r\n', True, num_fixed6)
    d.layer('0', 7)
    pts = [(0.0, 0.0), (float(w), 0.0), (float(w), float(h)), (0.0, float(h))]
    for i in range(4):
        d.line('0', pts[i], pts[(i + 1) % 4])
    return d


def sheet_polyline_r12(w, h):
    d = Dxf('AC1009', '\n', False, num_general)
    d.layer('SHEET', 7)
    d.polyline_r12('SHEET', [(0.0, 0.0, 0.0), (float(w), 0.0, 0.0), (float(w), float(h), 0.0), (0.0, float(h), 0.0)])
    return d


STEEL = 'S235 3mm'
ALU = 'AlMg3 2mm'

# label, material, quantity, mirror, comment, file, builder
PARTS = [
    ('Mounting bracket', STEEL, 16, 0, 'drg 24-117-01 rev B', 'parts/mounting_bracket.dxf', mounting_bracket),
    ('L-plate', STEEL, 12, 1, 'drg 24-117-02 frame corner', 'parts/l_plate.dxf', l_plate),
    ('Flange D240', STEEL, 10, 0, 'drg 24-117-03 duct flange', 'parts/flange.dxf', flange),
    ('Gusset 150', STEEL, 20, 0, 'drg 24-117-04 weld relief R10', 'parts/gusset.dxf', gusset),
    ('Hinge leaf', STEEL, 16, 1, 'drg 24-117-05 8 pairs', 'parts/hinge_leaf.dxf', hinge_leaf),
    ('Clamp strap', STEEL, 20, 0, 'drg 24-117-06', 'parts/clamp_strap.dxf', clamp_strap),
    ('Base plate', STEEL, 8, 0, 'drg 24-117-07 machine foot', 'parts/base_plate.dxf', base_plate),
    ('Motor plate', STEEL, 10, 0, 'drg 24-117-08 belt drive', 'parts/motor_plate.dxf', motor_plate),
    ('Cover plate', ALU, 16, 0, 'drg 24-117-11 inspection cover', 'parts/cover_plate.dxf', cover_plate),
    ('Gasket 300x200', ALU, 16, 0, 'drg 24-117-12 hatch seal', 'parts/gasket.dxf', gasket),
    ('Spacer ring', ALU, 20, 0, 'drg 24-117-13', 'parts/spacer_ring.dxf', spacer_ring),
]

# label, material, quantity, priority, cost, comment, file, builder
PANELS = [
    ('S235 3000x1500', STEEL, 2, 1, 135, 'rack A hot rolled pickled', 'sheets/s235_3000x1500.dxf',
     lambda: sheet_lwpolyline(3000, 1500)),
    ('S235 2500x1250', STEEL, 2, 1, 92, 'rack A', 'sheets/s235_2500x1250.dxf',
     lambda: sheet_lines(2500, 1250)),
    ('AlMg3 2000x1000', ALU, 3, 1, 68, 'rack C foil one side', 'sheets/almg3_2000x1000.dxf',
     lambda: sheet_polyline_r12(2000, 1000)),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'examples', 'job')
    out = os.path.normpath(out)
    os.makedirs(out, exist_ok=True)
    for row in PANELS:
        row[-1]().save(os.path.join(out, row[6]))
    for row in PARTS:
        row[-1]().save(os.path.join(out, row[5]))
    with open(os.path.join(out, 'raw_panels.csv'), 'w', newline='\n', encoding='ascii') as f:
        for label, mat, qty, prio, cost, comment, path, _ in PANELS:
            f.write('%s, %s, %d, %d, %s, %s, %s\n' % (label, mat, qty, prio, cost, comment, path))
    with open(os.path.join(out, 'profiles.csv'), 'w', newline='\n', encoding='ascii') as f:
        for label, mat, qty, mirror, comment, path, _ in PARTS:
            f.write('%s, %s, %d, %d, %s, %s\n' % (label, mat, qty, mirror, comment, path))
    print('wrote %d panels and %d parts to %s' % (len(PANELS), len(PARTS), out))


if __name__ == '__main__':
    main()
