// The method again on the material, with the unit's speed and seed order.
#include "engine/improve/strategies.h"

TH_Schemes RestartMethod(TUnitWork& u, const TUnitSettings&) {
  TH_numbers wanted(u.wanted);
  TH_Schemes plan;
  u.w.NestMaterial(u.material, u.stock, wanted, plan);
  return plan;
}
