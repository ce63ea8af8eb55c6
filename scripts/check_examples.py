#!/usr/bin/python3
"""Independent check of a batch job folder (by default examples/job).

Reads the two batch lists of the job, raw_panels.csv and profiles.csv, the
way the program splits them (fields up to the expected commas, the DXF path is
the rest of the line), and checks every DXF file they name twice:

  * as text, by the rules of the program's DXF reader: group code / value
    pairs, which entities of the ENTITIES section are read (LINE, ARC, CIRCLE,
    LWPOLYLINE, POLYLINE/VERTEX/SEQEND) and which are passed over (TEXT and
    the like); a polyline must be closed by its own flags group, and a VERTEX
    must not carry a flags group (the reader takes the last group 70 before
    SEQEND as the closed flag);
  * as geometry, with ezdxf and shapely: every entity is turned into a path,
    open paths are chained end to end within 1e-6 into closed rings, and the
    rings must form exactly one outline with holes: each ring simple, every
    other ring inside the largest one, no two rings touching or nested.

Prints per file the dialect, entity counts, loops, bounding box and area, and
per job the part area per material against the sheet area. Exit status 0
when everything holds, 1 when a check failed, 2 when the lists are missing.

Usage: check_examples.py [JOB_DIR]
"""
import math
import os
import sys

import ezdxf
from ezdxf import path as ezdxf_path
from ezdxf import recover as ezdxf_recover
from shapely.geometry import Polygon

CHAIN_TOL = 1e-6     # ends of consecutive elements must meet this closely
FLATTEN = 0.001      # chord error when curves are turned into polygons, mm
MIN_WEB = 3.0        # least material between two contours of a part, mm
GEOMETRY = ('LINE', 'ARC', 'CIRCLE', 'LWPOLYLINE', 'POLYLINE')
READ_BY_PROGRAM = ('LINE', 'LWPOLYLINE', 'POLYLINE', 'SEQEND', 'VERTEX', 'ARC', 'CIRCLE', 'ELLIPSE')
PASSED_OVER = ('TEXT', 'MTEXT', 'POINT', 'DIMENSION')
MAX_POINTS = 1025    # the reader keeps this many points per entity


# ---------------------------------------------------------------- lists

def split_record(line, nfields):
    """Fields of one list line, or None when a comma is missing."""
    fields = []
    rest = line
    for _ in range(nfields - 1):
        if ',' not in rest:
            return None
        head, rest = rest.split(',', 1)
        fields.append(head.strip())
    fields.append(rest.strip())
    return fields


def read_list(path, nfields, problems):
    rows = []
    with open(path, 'rb') as f:
        data = f.read().decode('latin-1')
    for n, line in enumerate(data.split('\n'), 1):
        line = line.rstrip('\r')
        if ',' not in line:
            break                           # the program stops at the first line without a comma
        row = split_record(line, nfields)
        if row is None:
            problems.append('%s line %d: fewer than %d fields' % (os.path.basename(path), n, nfields))
            continue
        rows.append((n, row))
    return rows


# ---------------------------------------------------------------- DXF text

def lint_text(path, problems):
    """Dialect of the file and the program reader's view of its ENTITIES section."""
    name = os.path.relpath(path)
    raw = open(path, 'rb').read()
    crlf = raw.count(b'\r\n')
    lf = raw.count(b'\n')
    eol = 'CRLF' if crlf == lf else ('LF' if crlf == 0 else 'mixed')
    if eol == 'mixed':
        problems.append('%s: mixed line ends' % name)
    lines = raw.decode('latin-1').replace('\r\n', '\n').split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    if len(lines) % 2:
        problems.append('%s: odd number of lines' % name)
    pairs = []
    for i in range(0, len(lines) - 1, 2):
        code = lines[i].strip()
        try:
            int(code)
        except ValueError:
            problems.append('%s line %d: group code %r is not an integer' % (name, i + 1, code))
            return None
        pairs.append((code, lines[i + 1].strip()))
    padded = any(lines[i] != lines[i].lstrip() for i in range(0, len(lines), 2))
    version = ''
    for k, (c, v) in enumerate(pairs):
        if c == '9' and v == '$ACADVER' and k + 1 < len(pairs):
            version = pairs[k + 1][1]

    sections = []
    entities = []       # [type, [(code, value)...]]
    section = None
    k = 0
    while k < len(pairs):
        c, v = pairs[k]
        if c == '0' and v == 'SECTION' and k + 1 < len(pairs) and pairs[k + 1][0] == '2':
            section = pairs[k + 1][1]
            sections.append(section)
            k += 2
            continue
        if c == '0' and v == 'ENDSEC':
            section = None
        elif section == 'ENTITIES':
            if c == '0':
                entities.append([v, []])
            elif entities:
                entities[-1][1].append((c, v))
        k += 1

    counts = {}
    in_polyline = False
    for kind, groups in entities:
        counts[kind] = counts.get(kind, 0) + 1
        codes = [c for c, _ in groups]
        if kind not in READ_BY_PROGRAM and kind not in PASSED_OVER:
            problems.append('%s: entity %s is not read by the program (its outline would be incomplete)'
                            % (name, kind))
        if kind in READ_BY_PROGRAM and '8' not in codes:
            problems.append('%s: %s without a layer group (the reader would keep the previous layer)'
                            % (name, kind))
        if kind == 'LWPOLYLINE':
            flags = [int(v) for c, v in groups if c == '70']
            if not flags or not flags[-1] & 1:
                problems.append('%s: LWPOLYLINE not closed by its flags' % name)
            if codes.count('10') > MAX_POINTS:
                problems.append('%s: LWPOLYLINE with more than %d points' % (name, MAX_POINTS))
            if codes.count('10') < 2:
                problems.append('%s: LWPOLYLINE with fewer than 2 points' % name)
        elif kind == 'POLYLINE':
            flags = [int(v) for c, v in groups if c == '70']
            if not flags or not flags[-1] & 1:
                problems.append('%s: POLYLINE not closed by its header flags' % name)
            in_polyline = True
            vertices = 0
        elif kind == 'VERTEX':
            if not in_polyline:
                problems.append('%s: VERTEX outside a POLYLINE' % name)
            if '70' in codes:
                problems.append('%s: VERTEX with a flags group (the reader would take it as the closed flag)'
                                % name)
            vertices += 1
        elif kind == 'SEQEND':
            if not in_polyline or vertices < 2:
                problems.append('%s: SEQEND without a POLYLINE of 2 or more vertices' % name)
            in_polyline = False
    if 'ENTITIES' not in sections:
        problems.append('%s: no ENTITIES section' % name)
    if 'BLOCKS' in sections:
        problems.append('%s: has a BLOCKS section (read by the program when BLOCKS are not ignored)' % name)
    return {'version': version, 'eol': eol, 'codes': 'padded' if padded else 'flush',
            'sections': sections, 'counts': counts}


# ---------------------------------------------------------------- DXF geometry

def load(path):
    try:
        return ezdxf.readfile(path), False
    except ezdxf.DXFStructureError:
        doc, _ = ezdxf_recover.readfile(path)
        return doc, True


def entity_points(entity):
    p = ezdxf_path.make_path(entity)
    return [(v.x, v.y) for v in p.flattening(FLATTEN)]


def chain_rings(paths, problems, name):
    """Closed paths are rings as they are; open paths are chained end to end.

    Every open end must meet exactly one other end within CHAIN_TOL: a third
    end there would make the chaining ambiguous (contours touching)."""
    rings = []
    open_paths = []
    for pts in paths:
        if len(pts) < 2:
            continue
        if math.dist(pts[0], pts[-1]) <= CHAIN_TOL and len(pts) > 2:
            rings.append(pts[:-1])
        else:
            open_paths.append(pts)
    ends = [(i, side) for i in range(len(open_paths)) for side in (0, 1)]

    def point(i, side):
        return open_paths[i][0] if side == 0 else open_paths[i][-1]

    partner = {}
    for i, side in ends:
        hits = [(j, s) for j, s in ends if (j, s) != (i, side)
                and math.dist(point(i, side), point(j, s)) <= CHAIN_TOL]
        if len(hits) != 1:
            x, y = point(i, side)
            problems.append('%s: %d other ends meet the end at (%.6f, %.6f)' % (name, len(hits), x, y))
            return rings, False
        partner[(i, side)] = hits[0]
    used = [False] * len(open_paths)
    for start in range(len(open_paths)):
        if used[start]:
            continue
        ring = []
        i, side = start, 0                   # walk from the start end of path `start`
        while not used[i]:
            used[i] = True
            pts = open_paths[i] if side == 0 else open_paths[i][::-1]
            ring.extend(pts[:-1])
            i, side = partner[(i, 1 - side)]
        if (i, side) != (start, 0):
            problems.append('%s: a chain does not return to its start' % name)
            return rings, False
        rings.append(ring)
    return rings, True


def check_part(path, problems):
    name = os.path.relpath(path)
    before = len(problems)
    info = lint_text(path, problems)
    try:
        doc, recovered = load(path)
    except Exception as exc:              # anything ezdxf cannot make sense of
        problems.append('%s: ezdxf cannot read it: %s' % (name, exc))
        return dict(info or {}, rings=0, area=0.0, bbox=None, poly=None, holes=0, web=None)
    if recovered:
        problems.append('%s: ezdxf needed the recover mode' % name)
    units = doc.header.get('$INSUNITS', 0)
    if units != 4:
        problems.append('%s: $INSUNITS is %s, not 4 (millimetres)' % (name, units))
    paths = []
    for e in doc.modelspace():
        if e.dxftype() in GEOMETRY:
            paths.append(entity_points(e))
    rings, ok = chain_rings(paths, problems, name)
    result = dict(info or {}, rings=len(rings), area=0.0, bbox=None, poly=None, holes=0, web=None)
    if not ok or not rings:
        if not rings:
            problems.append('%s: no closed contour' % name)
        return result
    polys = []
    for r in rings:
        p = Polygon(r)
        if not p.is_valid or p.area <= 0:
            problems.append('%s: contour near (%.3f, %.3f) crosses itself' % (name, r[0][0], r[0][1]))
            return result
        polys.append(p)
    polys.sort(key=lambda p: -p.area)
    outline, holes = polys[0], polys[1:]
    web = math.inf
    for k, h in enumerate(holes):
        if not outline.contains(h):
            problems.append('%s: contour near %s is not inside the outline' % (name, h.representative_point().coords[0]))
        web = min(web, outline.exterior.distance(h.exterior))
        for g in holes[k + 1:]:
            if h.intersects(g):
                problems.append('%s: two holes overlap or are nested' % name)
            web = min(web, h.distance(g))
    if holes and web < MIN_WEB:
        problems.append('%s: only %.2f mm of material between two contours' % (name, web))
    shape = Polygon(outline.exterior.coords, [h.exterior.coords for h in holes])
    if not shape.is_valid:
        problems.append('%s: outline with holes is not a valid polygon' % name)
    result.update(area=shape.area, bbox=shape.bounds, poly=shape, holes=len(holes),
                  web=None if not holes else web)
    if len(problems) == before and min(shape.bounds[:2]) < -CHAIN_TOL:
        problems.append('%s: drawing extends below or left of the origin' % name)
    return result


def describe(res):
    c = res.get('counts', {})
    ents = ' '.join('%s %d' % (k, c[k]) for k in sorted(c))
    dialect = '%s %s codes %s' % (res.get('version', '?'), res.get('eol', '?'), res.get('codes', '?'))
    if res['bbox'] is None:
        return '%s | %s | rings %d' % (dialect, ents, res['rings'])
    x0, y0, x1, y1 = (round(v, 6) + 0.0 for v in res['bbox'])
    web = '' if res['web'] is None else ' web %.1f' % res['web']
    return '%s | %s | 1 outline + %d holes | bbox %.1f x %.1f at (%.1f, %.1f) | area %.1f mm2%s' % (
        dialect, ents, res['holes'], x1 - x0, y1 - y0, x0, y0, res['area'], web)


def fits(part_bbox, sheet_bbox):
    pw, ph = part_bbox[2] - part_bbox[0], part_bbox[3] - part_bbox[1]
    sw, sh = sheet_bbox[2] - sheet_bbox[0], sheet_bbox[3] - sheet_bbox[1]
    return (pw <= sw and ph <= sh) or (ph <= sw and pw <= sh)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    job = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'examples', 'job')
    job = os.path.normpath(job)
    problems = []
    panels_csv = os.path.join(job, 'raw_panels.csv')
    profiles_csv = os.path.join(job, 'profiles.csv')
    if not os.path.isfile(panels_csv) or not os.path.isfile(profiles_csv):
        print('no raw_panels.csv or profiles.csv in %s' % job)
        return 2
    panels = read_list(panels_csv, 7, problems)
    profiles = read_list(profiles_csv, 6, problems)
    if not panels or not profiles:
        print('an empty list in %s' % job)
        return 2

    os.chdir(job)                        # the DXF paths are relative to the job folder
    shapes = {}

    def shape_of(dxf):
        if dxf not in shapes:
            if not os.path.isfile(dxf):
                problems.append('missing DXF file %s' % dxf)
                shapes[dxf] = None
            else:
                shapes[dxf] = check_part(dxf, problems)
                print('%-28s %s' % (dxf, describe(shapes[dxf])))
        return shapes[dxf]

    sheets = {}       # material -> [(label, qty, area, bbox, cost)]
    print('-- raw panels')
    for n, (label, mat, qty, prio, cost, comment, dxf) in panels:
        try:
            qty, prio, cost = int(qty), int(prio), float(cost)
        except ValueError:
            problems.append('raw_panels.csv line %d: quantity, priority or cost is not a number' % n)
            continue
        res = shape_of(dxf)
        if res and res['poly'] is not None:
            sheets.setdefault(mat, []).append((label, qty, res['area'], res['bbox'], cost))
    print('-- profiles')
    parts = {}        # material -> [(label, qty, area, bbox)]
    for n, (label, mat, qty, mirror, comment, dxf) in profiles:
        try:
            qty, mirror = int(qty), int(mirror)
        except ValueError:
            problems.append('profiles.csv line %d: quantity or mirror is not an integer' % n)
            continue
        res = shape_of(dxf)
        if res and res['poly'] is not None:
            parts.setdefault(mat, []).append((label, qty, res['area'], res['bbox']))

    print('-- job')
    for mat in sorted(set(parts) | set(sheets)):
        plist = parts.get(mat, [])
        slist = sheets.get(mat, [])
        if not slist:
            problems.append('no raw panel of material %r' % mat)
            continue
        if not plist:
            print('%s: sheets but no parts' % mat)
            continue
        for label, qty, area, bbox in plist:
            if not any(fits(bbox, s[3]) for s in slist):
                problems.append('%s does not fit on any %s sheet' % (label, mat))
        part_area = sum(q * a for _, q, a, _ in plist)
        count = sum(q for _, q, _, _ in plist)
        stock_area = sum(q * a for _, q, a, _, _ in slist)
        print('%s: %d parts of %d kinds, %.3f m2; stock %d sheets, %.3f m2 (parts use %.0f%%)' % (
            mat, count, len(plist), part_area / 1e6, sum(s[1] for s in slist), stock_area / 1e6,
            100 * part_area / stock_area))
        for label, qty, area, bbox, cost in slist:
            print('    %-18s %.3f m2 each: parts = %.2f sheets at 100%%, %.2f at 75%%' % (
                label, area / 1e6, part_area / area, part_area / area / 0.75))
        if part_area > stock_area:
            problems.append('%s: the parts need more area than the stock holds' % mat)

    for p in problems:
        print('FAIL ' + p)
    print('%s: %d DXF files, %d problems' % ('FAILED' if problems else 'OK', len(shapes), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
