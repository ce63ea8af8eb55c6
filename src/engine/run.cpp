#include "engine/run.h"

#include <utility>

namespace {

enum class TRunMode { Prepare, Nest, AutoFill };

TRunResult Run(TRunMode mode, const TRunJob& job, const TRunContext& context, const TRunProgress& progress) {
  TH_Project project;
  project.context.stop = context.stop;
  project.context.messages = context.messages;
  project.context.decimal_separator = context.decimal_separator;
  project.on_progress = progress;
  int fill = -1;
  if (mode == TRunMode::AutoFill) {
    project.BestResult = job.layouts;
    fill = job.fill;
  }
  TH_Profiles sheets = job.raw_sheets;
  TH_Profiles parts = job.raw_parts;
  TH_RunText text = project.Solve(fill, mode == TRunMode::Prepare, sheets, parts, job.options);
  TRunResult result = TakeRunResult(std::move(project));
  if (!text.refusal.empty()) result.refusals.push_back(std::move(text.refusal));
  result.log = std::move(text.log);
  result.messages = result.refusals.empty() ? result.log : result.refusals.front() + result.log;
  return result;
}

}  // namespace

TRunResult Prepare(const TRunJob& job, const TRunContext& context) {
  return Run(TRunMode::Prepare, job, context, {});
}

TRunResult Nest(const TRunJob& job, const TRunContext& context, const TRunProgress& progress) {
  return Run(TRunMode::Nest, job, context, progress);
}

TRunResult AutoFill(const TRunJob& job, const TRunContext& context, const TRunProgress& progress) {
  return Run(TRunMode::AutoFill, job, context, progress);
}

bool PlaceByHand(const TRunResult& result, TH_Layout& layout, const TH_Profile& part, bool b_auto_anchor) {
  TH_Project project;
  project.option = result.options;
  project.context.tolerance = result.tolerance;
  return project.manual_nest_layouts(layout, part, b_auto_anchor, result.options);
}
