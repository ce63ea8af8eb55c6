// Unit 0: the method's plan itself, which the finishing steps then improve.
#include "engine/improve/strategies.h"

TH_Schemes MethodPlan(TUnitWork& u, const TUnitSettings&) { return u.method_plan; }
