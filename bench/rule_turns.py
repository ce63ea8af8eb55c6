#!/usr/bin/python3
"""Counts the parts of an exported run that lie at a turn their rotation rule
forbids, with scripts/check_layouts.py's reading of the drawings.

    bench/rule_turns.py RULE FOLDER [check_layouts.py options]

RULE is free, 90, 180 or none (fixed), the rule of every part of the run.
The checker runs as usual (its findings and its JSON summary line with
--json); each part it recognises is then laid at every allowed turn (turned
over too, where the checker found it turned over) and counts as forbidden
when none of them covers its drawing. A shape with symmetries so counts as
allowed whenever one allowed turn draws it. The last line printed is
{"rule": ..., "shapes_checked": n, "parts_at_forbidden_turn": m}
(shapes: the sheets and the drawn parts, each counted once); the exit
status is 1 when m > 0, else the checker's.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import check_layouts as cl  # noqa: E402

TURNS = {"90": [0, 90, 180, 270], "180": [0, 180], "none": [0], "fixed": [0]}


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    rule, folder, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    allowed = TURNS.get(rule)
    verdicts = {}  # id of a drawn shape -> whether some matching source lies at an allowed turn
    recover = cl.recover_placement

    def checked(src, drawn, tol, measure=False):
        found = recover(src, drawn, tol, measure)
        if allowed is None or found[0] > tol:
            return found
        mirror = found[1]
        region = src.region
        if mirror:
            region = cl.affinity.scale(region, xfact=-1, yfact=1, origin=(0, 0))
        cs, cd = region.centroid, drawn.region.centroid
        for t in allowed:
            moved = cl.place(src.region, mirror, math.radians(t), (cs.x, cs.y), (cd.x, cd.y))
            if cl.close_to(moved, drawn.region, tol):
                verdicts[id(drawn)] = True
                return (found[0], mirror, float(t))
        if not verdicts.get(id(drawn), False):
            verdicts[id(drawn)] = False
            print(f"  forbidden turn: the shape at {drawn.where()}, turned {found[2]:.3f} deg", file=sys.stderr)
        return found

    cl.recover_placement = checked
    sys.argv = [sys.argv[0]] + rest + [folder]
    status = cl.main()
    forbidden = sum(1 for ok in verdicts.values() if not ok)
    print(json.dumps({"rule": rule, "shapes_checked": len(verdicts), "parts_at_forbidden_turn": forbidden}))
    return 1 if forbidden else status


if __name__ == "__main__":
    sys.exit(main())
