#!/usr/bin/python3
"""Writes the export stress job in tests/fixtures/export_job/.

A job made to try every way an arc can reach an exported drawing: fillets in
all four quadrants, arcs crossing 0 degrees, whole circles (CIRCLE entities
and two-bulge polyline circles), bulges of both signs in LWPOLYLINEs and R12
POLYLINEs, arcs drawn with their extrusion pointing down (as mirrored CAD
drawings hold them), holes in parts and a defect in a sheet. The asymmetric
parts may be turned over and come in quantities that pair them with their
mirror images, so the result holds turned-over copies; one asymmetric part
may not be turned over. Two materials keep their parts apart.

Arcs bend both ways: the hook and the bracket have inside fillets (material
outside the arc's circle), the 400 x 400 plate and the aluminium sheet have
rounded corners, and the plate a half-round notch in its top side (a
re-entrant arc of the sheet). The nesting bounds every arc from the side
that keeps parts out of each other and on their sheets, so the checker must
find nothing beyond numeric noise.

Usage: make_export_job.py [OUTPUT_DIR]   (default tests/fixtures/export_job)
The output is deterministic: running it twice gives the same bytes. The DXF
writer is the example job's (scripts/make_examples.py).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_examples import Dxf, fillet_loop, loop_segments, num_fixed6, num_general, num_repr, slot_loop  # noqa: E402


class StressDxf(Dxf):
    def arc_downwards(self, layer, centre, r, a1, a2):
        """The drawing-plane arc counter-clockwise from a1 to a2 (degrees),
        written with its extrusion pointing down: in its object coordinates
        x is mirrored, so the centre's x is negated and the arc runs from
        180 - a2 to 180 - a1."""
        self._head('ARC', layer, 'AcDbCircle')
        self._e(10, -centre[0]); self._e(20, centre[1]); self._e(30, 0.0)
        self._e(40, r)
        self._e(210, 0.0); self._e(220, 0.0); self._e(230, -1.0)
        if self.acdb:
            self._e(100, 'AcDbArc')
        self._e(50, (180.0 - a2) % 360.0); self._e(51, (180.0 - a1) % 360.0)
        self._grow(centre[0], centre[1], r)

    def loop_as_entities(self, layer, loop, downwards=()):
        """A closed bulge loop as loose LINE and ARC entities; the arcs whose
        indices are in `downwards` are written with the extrusion down."""
        for i, s in enumerate(loop_segments(loop)):
            if s[0] == 'LINE':
                self.line(layer, s[1], s[2])
            elif i in downwards:
                self.arc_downwards(layer, s[1], s[2], s[3], s[4])
            else:
                self.arc(layer, s[1], s[2], s[3], s[4])


# ---------------------------------------------------------------- parts

def fillet_plate():
    """130 x 80 plate with a fillet of another radius in each corner (arcs in
    all four quadrants), drawn clockwise so that its convex fillets are
    negative bulges, a 20 mm hole off the middle and an 8 x 30 slot drawn
    counter-clockwise (positive bulges): closed LWPOLYLINEs and a CIRCLE,
    R2000."""
    d = StressDxf('AC1015', '\n', True, num_repr, handles=True)
    d.layer('CUT', 7)
    d.lwpolyline('CUT', fillet_loop([(0, 0), (0, 80), (130, 80), (130, 0)], [4, 20, 12, 8]))
    d.circle('CUT', (35.0, 35.0), 10.0)
    d.lwpolyline('CUT', slot_loop(95, 30, 30, 8))
    return d


def hook():
    """Hook 110 x 90: an L whose foot ends in a full round end (an arc from
    270 to 90 degrees, across 0), with an R6 outer corner and an R8 inside
    fillet, drawn as loose LINEs and ARCs, the round end with its extrusion
    pointing down; a 12 mm hole as a two-bulge LWPOLYLINE drawn clockwise
    (bulges -1)."""
    d = StressDxf('AC1015', '\r\n', True, num_fixed6)
    d.layer('0', 7)
    loop = [(6.0, 0.0, 0.0), (95.0, 0.0, 1.0),             # the foot's lower edge, the round end
            (95.0, 30.0, 0.0), (38.0, 30.0, -math.tan(math.radians(90) / 4)),  # R8 inside fillet
            (30.0, 38.0, 0.0), (30.0, 90.0, 0.0), (0.0, 90.0, 0.0),
            (0.0, 6.0, math.tan(math.radians(90) / 4))]        # R6 outer corner
    d.loop_as_entities('0', loop, downwards=(1,))
    d.lwpolyline('0', [(21.0, 70.0, -1.0), (9.0, 70.0, -1.0)])
    return d


def cam():
    """Cam 100 x 70: an irregular pentagon with fillets of five radii, the
    rightmost one across 0 degrees, and a 16 mm bore: an R12 POLYLINE with
    bulges and a CIRCLE."""
    d = StressDxf('AC1009', '\n', False, num_general)
    d.layer('CAM', 7)
    corners = [(0, 10), (60, 0), (100, 35), (55, 70), (5, 55)]
    d.polyline_r12('CAM', fillet_loop(corners, [5, 9, 18, 7, 11]))
    d.circle('CAM', (45.0, 33.0), 8.0)
    return d


def latch():
    """Latch 90 x 45, not to be turned over: a plate with an R15 corner at
    its lower right, a half-round tab of radius 10 on its left side and a
    6 mm hole; loose LINEs and ARCs, the tab's arc with the extrusion down."""
    d = StressDxf('AC1015', '\r\n', True, num_fixed6, handles=True)
    d.layer('CUT', 7)
    loop = [(10.0, 0.0, 0.0), (75.0, 0.0, math.tan(math.radians(90) / 4)),
            (90.0, 15.0, 0.0), (90.0, 45.0, 0.0), (10.0, 45.0, 0.0),
            (10.0, 32.0, 1.0), (10.0, 12.0, 0.0)]
    d.loop_as_entities('CUT', loop, downwards=(5,))
    d.circle('CUT', (75.0, 30.0), 3.0)
    return d


def bracket():
    """Bracket 120 x 100, an L with arms 35 wide: a quarter inside fillet of
    R12 and a 5 mm corner chamfer, and a slot in its foot; one closed
    LWPOLYLINE drawn counter-clockwise (the inside fillet a negative bulge)
    and a slot drawn clockwise."""
    d = StressDxf('AC1015', '\n', True, num_repr, handles=True)
    d.layer('CUT', 7)
    d.lwpolyline('CUT', fillet_loop([(0, 0), (120, 0), (120, 35), (35, 35), (35, 100), (0, 100)],
                                    [0, 0, 0, 12, 0, 0]))
    slot = slot_loop(80, 17.5, 40, 10)
    # Drawn the other way round: the segment into point i becomes the one out of it.
    d.lwpolyline('CUT', [(x, y, -slot[i - 1][2]) for i, (x, y, _) in reversed(list(enumerate(slot)))])
    return d


def washer():
    """Washer 50 mm across with a 20 mm bore: two CIRCLEs."""
    d = StressDxf('AC1015', '\n', True, num_repr)
    d.layer('0', 7)
    d.circle('0', (25.0, 25.0), 25.0)
    d.circle('0', (25.0, 25.0), 10.0)
    return d


# ---------------------------------------------------------------- sheets

def plate_sheet():
    """500 x 300 sheet with a defect: a 40 x 20 obround drawn as loose
    LINEs and ARCs, its two half-round ends with the extrusion pointing
    down, as a mirrored CAD drawing holds them."""
    d = StressDxf('AC1009', '\r\n', True, num_fixed6)
    d.layer('SHEET', 7)
    d.loop_as_entities('SHEET', [(0.0, 0.0, 0.0), (500.0, 0.0, 0.0), (500.0, 300.0, 0.0), (0.0, 300.0, 0.0)])
    d.loop_as_entities('SHEET', slot_loop(380, 90, 40, 20), downwards=(1, 3))
    return d


def square_sheet():
    """400 x 400 sheet with corners rounded R40 and a half-round notch of
    radius 30 in the middle of its top side (a re-entrant arc)."""
    d = StressDxf('AC1015', '\n', True, num_repr, handles=True)
    d.layer('SHEET', 7)
    loop = fillet_loop([(0, 0), (400, 0), (400, 400), (0, 400)], [40, 40, 40, 40])
    top = loop[5]  # the straight top side runs from loop[5] to loop[6]
    assert top[:2] == (360.0, 400.0) and top[2] == 0.0, top
    notch = [(230.0, 400.0, -1.0), (170.0, 400.0, 0.0)]  # clockwise half circle below the side
    d.lwpolyline('SHEET', loop[:6] + notch + loop[6:])
    return d


def alu_sheet():
    """300 x 200 sheet with corners rounded R50 (the washers reach them)."""
    d = StressDxf('AC1015', '\n', True, num_repr)
    d.layer('0', 7)
    d.lwpolyline('0', fillet_loop([(0, 0), (300, 0), (300, 200), (0, 200)], [50, 50, 50, 50]))
    return d


STEEL = 'Steel 2mm'
ALU = 'Alu 1mm'

# label, material, quantity, mirror, comment, file, builder
PARTS = [
    ('Fillet plate', STEEL, 6, 1, 'four fillets', 'parts/fillet_plate.dxf', fillet_plate),
    ('Hook', STEEL, 10, 1, 'round end across 0 degrees', 'parts/hook.dxf', hook),
    ('Cam', STEEL, 6, 1, 'five fillets', 'parts/cam.dxf', cam),
    ('Latch', STEEL, 6, 0, 'not to be turned over', 'parts/latch.dxf', latch),
    ('Bracket', STEEL, 5, 1, 'inside fillet', 'parts/bracket.dxf', bracket),
    ('Washer', ALU, 12, 1, 'two circles', 'parts/washer.dxf', washer),
]

# label, material, quantity, priority, cost, comment, file, builder
PANELS = [
    ('Plate 500x300', STEEL, 2, 1, 30, 'a defect', 'sheets/plate_500x300.dxf', plate_sheet),
    ('Plate 400x400', STEEL, 3, 1, 32, 'rounded and notched', 'sheets/plate_400x400.dxf', square_sheet),
    ('Alu 300x200', ALU, 1, 1, 12, 'rounded', 'sheets/alu_300x200.dxf', alu_sheet),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'tests', 'fixtures', 'export_job')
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
