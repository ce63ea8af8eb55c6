#include "engine/improve/strip_kinds.h"

bool StraightSegments(const TH_1Poly& k, std::vector<TRasterSegment>& out) {
  for (const TH_ATOM& a : k.atoms) {
    if (a.line_type == SHAPE_ARC) return false;
    out.push_back({a.pt1, a.pt2});
  }
  return true;
}

bool StripKindsOf(const TH_numbers& numbers, const TH_Profiles& parts, TRotationRule job_rotation,
                  std::vector<TStripKind>& kinds, std::vector<const TH_Profile*>& protos) {
  for (const TH_ID_QTY& e : numbers.guids_qty) {
    if (e.quanity <= 0) continue;
    const TH_Profile* p = parts.Get_with_guid(e.GUID);
    if (!p || p->lines_set.length() == 0) return false;
    TStripKind k;
    if (!StraightSegments(p->lines_set.polys[0], k.outline)) return false;
    k.count = e.quanity;
    k.turns = AllowedTurns(EffectiveRotationRule(p->rotation_rule, job_rotation));
    if (k.turns.empty()) k.turns = AllowedTurns(TRotationRule::quarter);
    k.mirror = p->bCanMirror;
    kinds.push_back(std::move(k));
    protos.push_back(p);
  }
  return true;
}

TH_Layout LayoutOfPlacements(const TH_Profile& container, const std::vector<TStripPlacement>& placed,
                             const std::vector<const TH_Profile*>& protos) {
  TH_Layout out;
  out.container_profile = container;
  for (const TStripPlacement& q : placed) {
    TH_Profile part(*protos[static_cast<size_t>(q.kind)]);
    if (q.mirror) part.Mirror();
    TH_XFORM m;
    MatrixRotate(m, q.turn);
    MatrixMove(m, q.dx, q.dy);
    part.ConvMatrix(m);
    out.AddProfile(part);
  }
  out.GetUtil();
  return out;
}
