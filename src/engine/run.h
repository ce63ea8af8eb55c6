// The engine's entry point: a run is a plain function from a complete job
// and a context to a result. Prepare only prepares the tables (what a hand
// edit places copies of), Nest runs the whole optimisation, AutoFill completes
// one layout of the job's layouts. None of them changes its job; each works
// on a project of its own (TH_Project, the engine's working state), so runs
// on several threads at once never meet.
#pragma once

#include <functional>
#include <string>

#include "base/run_context.h"
#include "engine/project.h"
#include "engine/run_result.h"

// All a run reads: copies of the two tables, the options with the rules
// (rotation, edge margin, blade width), and for an Auto Fill the layouts of
// the result with the index of the one to complete.
struct TRunJob {
  TH_Profiles raw_sheets;
  TH_Profiles raw_parts;
  TH_Options options;
  TH_Schemes layouts;  // the result an Auto Fill completes; empty for Nest and Prepare
  int fill = -1;       // Auto Fill: the index in `layouts` of the layout to complete
};

// Called on the run's thread with a copy of the search's state.
using TRunProgress = std::function<void(const TH_Progress&)>;

// The context gives the stop request, the decimal separator of the run's
// messages and, optionally, a log that receives them as well; its tolerance
// is not read (every run starts at DEFAULT_TOLERANCE and the result keeps the
// one it came to).
TRunResult Prepare(const TRunJob& job, const TRunContext& context);
TRunResult Nest(const TRunJob& job, const TRunContext& context, const TRunProgress& progress = {});
TRunResult AutoFill(const TRunJob& job, const TRunContext& context, const TRunProgress& progress = {});

// A part placed by hand on a layout of `result` (manual placement, anchored
// against the nearest edge when `b_auto_anchor`), with the result's options
// and tolerance; false leaves the layout as it was.
bool PlaceByHand(const TRunResult& result, TH_Layout& layout, const TH_Profile& part, bool b_auto_anchor);
