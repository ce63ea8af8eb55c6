#!/usr/bin/env python3
"""Converts a bin packing instance in the public JSON form of the leather
hide benchmarks (snake_case keys: "items" with "demand", "shape",
"min_quality", "allowed_orientations"; "bins" with "stock", "cost", "shape"
and quality "zones") into a benchmark folder of this project:

  item_<id>.dxf    one part kind, its outline (and holes) as closed LWPOLYLINEs,
                   moved so that its bounding box starts at (0,0)
  bin_<id>.dxf     one hide: its usable outline with every defect as a hole
  profiles.csv     label, material, quantity, mirror, comment, DXF file
  raw_panels.csv   label, material, quantity (the hide's stock), priority,
                   cost, comment, DXF file
  instance.json    what was converted and how (see bench/instances/README.md)

    bench/convert_instance.py SOURCE.json OUT_DIR --name baldacci2 \\
        [--entry baldacci2] [--path assets/baldacci2.json] [--commit SHA]

A hide's usable region is its outline less its holes and less its defects.
A quality zone is a defect when some part may not lie on it: always when
some part has no minimum quality ("conservative"), otherwise when its quality
is below the highest minimum quality of the parts. Defects that cross or
touch the outline are cut out of it; where that cuts the hide in pieces, the
largest piece is kept and the others are listed as dropped, with their area,
their least width (of the convex hull) and whether some part could fit in one
at all (area and least width both large enough).

The region is computed exactly: every edge of the outline, the holes and the
defects is split at every crossing (rational arithmetic), each piece is kept
as a border where the region lies on one side of it only, and the kept pieces
are chained into outlines. Only the Python standard library is used. The
drawings are written in the DXF R2000 form of bench/lwpolyline_template.dxf,
coordinates as Python writes floats.
"""
import argparse
import json
import math
import os
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATE = os.path.join(HERE, 'lwpolyline_template.dxf')
FIRST_HANDLE = 0x2F


# ---------------------------------------------------------------- geometry

def signed_area(ring):
    n = len(ring)
    return sum(ring[i][0] * ring[(i + 1) % n][1] - ring[(i + 1) % n][0] * ring[i][1]
               for i in range(n)) / 2


def open_ring(points):
    """The ring without its closing point and without repeated points."""
    ring = []
    for p in points:
        p = (p[0], p[1])
        if not ring or ring[-1] != p:
            ring.append(p)
    while len(ring) > 1 and ring[0] == ring[-1]:
        ring.pop()
    return ring


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def on_segment(p, a, b):
    """p lies on the closed segment a-b (exact; p collinear assumed checked)."""
    return min(a[0], b[0]) <= p[0] <= max(a[0], b[0]) and min(a[1], b[1]) <= p[1] <= max(a[1], b[1])


def split_points(a, b, c, d):
    """Points of segment c-d that split segment a-b (exact, Fractions)."""
    d1 = cross(a, b, c)
    d2 = cross(a, b, d)
    d3 = cross(c, d, a)
    d4 = cross(c, d, b)
    out = []
    if d1 == 0 and d2 == 0:
        for p in (c, d):
            if on_segment(p, a, b):
                out.append(p)
        return out
    if ((d1 > 0) != (d2 > 0) or d1 == 0 or d2 == 0) and ((d3 > 0) != (d4 > 0) or d3 == 0 or d4 == 0):
        if d1 == 0:
            if on_segment(c, a, b):
                out.append(c)
        elif d2 == 0:
            if on_segment(d, a, b):
                out.append(d)
        else:
            t = d3 / (d3 - d4)
            out.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
    return out


def inside_float(ring, x, y):
    """Even-odd test of a point that lies on no edge."""
    inside = False
    n = len(ring)
    j = n - 1
    for i in range(n):
        xi, yi = ring[i]
        xj, yj = ring[j]
        if (yi > y) != (yj > y):
            if x < xj + (y - yj) * (xi - xj) / (yi - yj):
                inside = not inside
        j = i
    return inside


class Ring:
    def __init__(self, points):
        self.exact = [(Fraction(x), Fraction(y)) for x, y in points]
        self.flt = [(float(x), float(y)) for x, y in points]
        xs = [p[0] for p in self.flt]
        ys = [p[1] for p in self.flt]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        b = self.box
        if x < b[0] or x > b[2] or y < b[1] or y > b[3]:
            return False
        return inside_float(self.flt, x, y)

    def edges(self):
        n = len(self.exact)
        return [(self.exact[i], self.exact[(i + 1) % n]) for i in range(n)]


def boxes_meet(a, b, c, d):
    return (max(a[0], b[0]) >= min(c[0], d[0]) and max(c[0], d[0]) >= min(a[0], b[0]) and
            max(a[1], b[1]) >= min(c[1], d[1]) and max(c[1], d[1]) >= min(a[1], b[1]))


def ring_is_simple(ring):
    """No two edges of the ring meet except neighbours at their shared end."""
    e = ring.edges()
    n = len(e)
    for i in range(n):
        a, b = e[i]
        for j in range(i + 1, n):
            c, d = e[j]
            if not boxes_meet(a, b, c, d):
                continue
            pts = split_points(a, b, c, d)
            if j == i + 1 or (i == 0 and j == n - 1):
                shared = b if j == i + 1 else a
                if any(p != shared for p in pts):
                    return False
            elif pts:
                return False
    return True


def region(outer, cuts):
    """Outlines of the region inside `outer` and outside every ring of `cuts`
    (lists of points), as (rings with the region on their left, original vertices).
    """
    rings = [Ring(outer)] + [Ring(c) for c in cuts]
    segments = []
    for r in rings:
        segments.extend(r.edges())
    original = set()
    for r in rings:
        original.update(r.exact)
    # Split every edge at every point where another edge meets it.
    pieces = set()
    for i, (a, b) in enumerate(segments):
        pts = {a, b}
        for j, (c, d) in enumerate(segments):
            if i != j and boxes_meet(a, b, c, d):
                pts.update(split_points(a, b, c, d))
        dx = b[0] - a[0]
        dy = b[1] - a[1]
        key = (lambda p: p[0] - a[0]) if abs(dx) >= abs(dy) else (lambda p: p[1] - a[1])
        order = sorted(pts, key=key, reverse=(dx if abs(dx) >= abs(dy) else dy) < 0)
        for p, q in zip(order, order[1:]):
            if p != q:
                pieces.add((p, q) if p < q else (q, p))

    def in_region(x, y):
        if not rings[0].contains(x, y):
            return False
        return not any(r.contains(x, y) for r in rings[1:])

    span = max(rings[0].box[2] - rings[0].box[0], rings[0].box[3] - rings[0].box[1])
    eps = span * 1e-9
    out_edges = {}
    for p, q in pieces:
        mx = float(p[0] + q[0]) / 2
        my = float(p[1] + q[1]) / 2
        dx = float(q[0] - p[0])
        dy = float(q[1] - p[1])
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * eps, dx / length * eps
        left = in_region(mx + nx, my + ny)
        right = in_region(mx - nx, my - ny)
        if left == right:
            continue
        s, e = (p, q) if left else (q, p)
        out_edges.setdefault(s, []).append(e)

    def angle(frm, to):
        return math.atan2(float(to[1] - frm[1]), float(to[0] - frm[0]))

    result = []
    while out_edges:
        start = min(out_edges)
        ring = [start]
        prev = start
        cur = out_edges[start].pop(0)
        if not out_edges[start]:
            del out_edges[start]
        while cur != start:
            ring.append(cur)
            choices = out_edges[cur]
            back = angle(cur, prev)
            # the first outgoing edge clockwise from the way back keeps to
            # the piece of region just passed along
            best = min(range(len(choices)),
                       key=lambda k: (back - angle(cur, choices[k])) % (2 * math.pi) or 2 * math.pi)
            nxt = choices.pop(best)
            if not choices:
                del out_edges[cur]
            prev, cur = cur, nxt
        result.append(ring)
    # Points made by splitting where the border runs straight on are no vertices.
    cleaned = []
    for ring in result:
        changed = True
        while changed and len(ring) > 3:
            changed = False
            for k in range(len(ring)):
                a, v, b = ring[k - 1], ring[k], ring[(k + 1) % len(ring)]
                if v not in original and cross(a, v, b) == 0:
                    del ring[k]
                    changed = True
                    break
        cleaned.append(ring)
    return cleaned


def pieces_of(rings):
    """Groups border rings into pieces: [outer ring, hole rings...]."""
    outers = [r for r in rings if signed_area(r) > 0]
    holes = [r for r in rings if signed_area(r) < 0]
    pieces = [[o] for o in outers]
    for h in holes:
        # a point just on the region's side of the hole's longest edge
        best = None
        for k in range(len(h)):
            p, q = h[k], h[(k + 1) % len(h)]
            length = math.hypot(float(q[0] - p[0]), float(q[1] - p[1]))
            if best is None or length > best[0]:
                best = (length, p, q)
        length, p, q = best
        mx, my = float(p[0] + q[0]) / 2, float(p[1] + q[1]) / 2
        dx, dy = float(q[0] - p[0]) / length, float(q[1] - p[1]) / length
        x, y = mx - dy * 1e-6 * length, my + dx * 1e-6 * length
        owners = [pc for pc in pieces if inside_float([(float(a), float(b)) for a, b in pc[0]], x, y)]
        owner = min(owners, key=lambda pc: signed_area(pc[0]))
        owner.append(h)
    return pieces


def piece_area(piece):
    return float(sum(signed_area(r) for r in piece))


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def least_width(points):
    """Least width of the points' convex hull over all directions."""
    hull = [(float(x), float(y)) for x, y in convex_hull(points)]
    if len(hull) < 3:
        return 0.0
    best = math.inf
    n = len(hull)
    for i in range(n):
        a, b = hull[i], hull[(i + 1) % n]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        if length == 0:
            continue
        far = max(abs(cross(a, b, p)) / length for p in hull)
        best = min(best, far)
    return best


# ---------------------------------------------------------------- drawings

def write_dxf(path, rings):
    """Writes closed LWPOLYLINEs (lists of float points) in the template's form."""
    lines = open(TEMPLATE, newline='').read().split('\n')
    xs = [p[0] for r in rings for p in r]
    ys = [p[1] for r in rings for p in r]
    entities = []
    for k, ring in enumerate(rings):
        entities += ['  0', 'LWPOLYLINE', '  5', '%X' % (FIRST_HANDLE + k), '330', '17',
                     '100', 'AcDbEntity', '  8', '0', '100', 'AcDbPolyline',
                     ' 90', str(len(ring)), ' 70', '1']
        for x, y in ring:
            entities += [' 10', repr(float(x)), ' 20', repr(float(y))]
    written = FIRST_HANDLE + len(rings) + 2
    values = {'@EXTMAX_X@': repr(float(max(xs))), '@EXTMAX_Y@': repr(float(max(ys))),
              '@HANDSEED@': '%X' % (written + 1), '@WRITTEN@': '%X' % written}
    out = []
    for line in lines:
        if line == '@ENTITIES@':
            out += entities
        else:
            out.append(values.get(line, line))
    with open(path, 'w', newline='') as f:
        f.write('\n'.join(out))


# ---------------------------------------------------------------- instance

def shape_rings(shape):
    """Outer ring and holes of a source shape, as lists of points."""
    kind = shape['type']
    data = shape['data']
    if kind == 'simple_polygon':
        return open_ring(data), []
    if kind == 'polygon':
        return open_ring(data['outer']), [open_ring(r) for r in data.get('inner', [])]
    if kind == 'multi_polygon':
        raise SystemExit('multi_polygon shapes are not supported')
    raise SystemExit('unknown shape type %r' % kind)


def rotation_rule(items):
    rules = set()
    for it in items:
        o = it.get('allowed_orientations')
        if o is None:
            rules.add('free')
            continue
        o = sorted(set(float(a) % 360 for a in o))
        if o == [0.0]:
            rules.add('fixed')
        elif o == [0.0, 180.0]:
            rules.add('180')
        elif o == [0.0, 90.0, 180.0, 270.0]:
            rules.add('90')
        else:
            raise SystemExit('allowed orientations %r have no rotation rule' % o)
    if len(rules) != 1:
        raise SystemExit('the items have different rotation rules: %s' % sorted(rules))
    return rules.pop()


def convert(src, out_dir, name, entry, path, commit, rev):
    os.makedirs(out_dir, exist_ok=True)
    items_src = src['items']
    bins_src = src['bins']
    rule = rotation_rule(items_src)
    allowed = items_src[0].get('allowed_orientations') if rule != 'free' else None
    qualities = [it.get('min_quality') for it in items_src]
    conservative = any(q is None for q in qualities)
    notes = []
    if conservative:
        notes.append('quality zones: some item has no min_quality, so every zone is a defect')
    top_quality = None if conservative else max(qualities)

    items = []
    item_dims = []
    total_area = 0.0
    profiles = []
    for it in items_src:
        outer, holes = shape_rings(it['shape'])
        rings = [outer] + holes
        mx = min(p[0] for p in outer)
        my = min(p[1] for p in outer)
        rings = [[(x - mx, y - my) for x, y in r] for r in rings]
        label = 'item_%d' % it['id']
        write_dxf(os.path.join(out_dir, label + '.dxf'), rings)
        area = abs(signed_area(rings[0])) - sum(abs(signed_area(h)) for h in rings[1:])
        width = max(p[0] for p in rings[0])
        height = max(p[1] for p in rings[0])
        rec = {'label': label, 'id': it['id'], 'file': label + '.dxf', 'demand': it['demand'],
               'area': area, 'width': width, 'height': height, 'holes': len(holes),
               'vertices': sum(len(r) for r in rings)}
        if it.get('min_quality') is not None:
            rec['min_quality'] = it['min_quality']
        items.append(rec)
        item_dims.append((area, least_width(rings[0])))
        total_area += area * it['demand']
        profiles.append('%s, m, %d, 0, -, %s.dxf' % (label, it['demand'], label))

    sheets = []
    panels = []
    clean = True
    for b in bins_src:
        outer, holes = shape_rings(b['shape'])
        source_area = abs(signed_area(outer)) - sum(abs(signed_area(h)) for h in holes)
        zones = b.get('zones', [])
        defects = []
        made = 0
        for z in zones:
            if conservative or z['quality'] < top_quality:
                zr, zh = shape_rings(z['shape'])
                if zh:
                    raise SystemExit('quality zones with holes are not supported')
                defects.append(zr)
                made += 1
        cuts = holes + defects
        outer_ring = Ring(outer)
        for r in [outer] + cuts:
            if not ring_is_simple(Ring(r)):
                clean = False
        crossing = 0
        oe = outer_ring.edges()
        for c in cuts:
            cr = Ring(c)
            if any(boxes_meet(a, bb, cc, d) and split_points(a, bb, cc, d)
                   for a, bb in oe for cc, d in cr.edges()):
                crossing += 1
        found = pieces_of(region(outer, cuts))
        found.sort(key=piece_area, reverse=True)
        keep, dropped = found[0], found[1:]
        label = 'bin_%d' % b['id']
        xs = [p[0] for p in keep[0]]
        ys = [p[1] for p in keep[0]]
        mx, my = min(xs), min(ys)
        rings = [[(float(x - mx), float(y - my)) for x, y in r] for r in keep]
        write_dxf(os.path.join(out_dir, label + '.dxf'), rings)
        dropped_rec = []
        for piece in dropped:
            area = piece_area(piece)
            width = least_width(piece[0])
            fits = any(ia <= area and iw <= width for ia, iw in item_dims)
            dropped_rec.append({'area': area, 'min_width': width, 'no_item_fits': not fits})
        bnotes = []
        if crossing:
            bnotes.append('%d defects cross or touch the outline and were cut out of it' % crossing)
        if dropped:
            lost = sum(d['area'] for d in dropped_rec)
            fit_word = ('no item fits in any of them' if all(d['no_item_fits'] for d in dropped_rec)
                        else 'an item might fit in some of them')
            bnotes.append('%d pieces cut off by defects dropped (area %.3f); %s' % (len(dropped), lost, fit_word))
        if zones:
            bnotes.append('%d of %d quality zones made defects' % (made, len(zones)))
        stock = b.get('stock', 1)
        cost = b.get('cost', 1)
        sheets.append({'label': label, 'file': label + '.dxf',
                       'width': float(max(xs) - mx), 'height': float(max(ys) - my),
                       'area': piece_area(keep), 'source_area': source_area,
                       'quantity': stock, 'cost': cost, 'holes': len(keep) - 1,
                       'vertices': sum(len(r) for r in keep), 'dropped_pieces': dropped_rec,
                       'notes': bnotes})
        panels.append('%s, m, %d, 1, %s, -, %s.dxf' % (label, stock, cost, label))

    # Fewest hides whose usable areas, largest first and each as often as its
    # stock, add up to the parts' area.
    areas = sorted((s['area'] for s in sheets for _ in range(s['quantity'])), reverse=True)
    bound, acc = 0, 0.0
    for a in areas:
        if acc >= total_area:
            break
        acc += a
        bound += 1
    info = {
        'name': name,
        'name_in_source': src.get('name', name),
        'source': {'entry': entry, 'path': path, 'rev': rev, 'commit': commit},
        'source_format': 'snake_case',
        'problem': 'bin',
        'item_kinds': len(items),
        'item_count': sum(it['demand'] for it in items_src),
        'total_item_area': total_area,
        'rotation': rule,
        'allowed_orientations': allowed,
        'mirror': 0,
        'sheet_kinds': len(sheets),
        'sheet_area_total': sum(s['area'] * s['quantity'] for s in sheets),
        'lower_bound_sheets': bound,
        'lower_bound_rule': 'fewest bins, largest usable areas first, whose areas add up to the total item area',
        'sheet': {'zones': 'conservative' if conservative else 'below the highest min_quality',
                  'stock': 'as in the instance'},
        'clean': clean,
        'dxf': {'dialect': 'lwpolyline', 'version': 'R2000', 'shuffle_lines': None, 'units': 'none (scale 1)'},
        'csv': {'raw_panels': 'raw_panels.csv', 'profiles': 'profiles.csv',
                'paths': 'relative to this folder', 'material': 'm'},
        'sheets': sheets,
        'items': items,
        'notes': notes,
    }
    with open(os.path.join(out_dir, 'instance.json'), 'w') as f:
        json.dump(info, f, indent=1)
        f.write('\n')
    with open(os.path.join(out_dir, 'profiles.csv'), 'w') as f:
        f.write('\n'.join(profiles) + '\n')
    with open(os.path.join(out_dir, 'raw_panels.csv'), 'w') as f:
        f.write('\n'.join(panels) + '\n')
    return info


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('source', help='the instance JSON')
    ap.add_argument('out_dir')
    ap.add_argument('--name', required=True)
    ap.add_argument('--entry', help='the entry name in the source (default: --name)')
    ap.add_argument('--path', help='the JSON file\'s path in its repository')
    ap.add_argument('--commit', help='the commit the JSON was taken from')
    ap.add_argument('--rev', default='HEAD')
    a = ap.parse_args(argv)
    with open(a.source) as f:
        src = json.load(f)
    info = convert(src, a.out_dir, a.name, a.entry or a.name, a.path, a.commit, a.rev)
    print('%s: %d parts of %d kinds on %d hides, lower bound %d, rotation %s' % (
        info['name'], info['item_count'], info['item_kinds'], info['sheet_kinds'],
        info['lower_bound_sheets'], info['rotation']))


if __name__ == '__main__':
    main(sys.argv[1:])
