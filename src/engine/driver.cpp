// The solution driver: preparation of the two tables, the run material by
// material and panel by panel, auto fill of one result layout, the cutting
// order inside each result layout, and the progress report.
#include <chrono>
#include <cmath>
#include <utility>

#include "base/numtext.h"
#include "engine/improve/phase.h"
#include "engine/project.h"
#include "engine/thread_pool.h"

namespace {

// Left to right by hold centre; abscissas within the tolerance count as
// equal, and then the lower one comes first.
void OrderForCutting(TH_Layout& layout, double tol) {
  std::vector<TH_Profile>& p = layout.profiles.profiles;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const TH_XPOINT& a = p[i].hold_origin;
      const TH_XPOINT& b = p[j].hold_origin;
      const bool apart = std::fabs(a.X - b.X) >= tol;
      if ((apart && a.X > b.X) || (!apart && a.Y > b.Y)) std::swap(p[i], p[j]);
    }
  }
}

}  // namespace

void TH_Project::ReportProgress() {
  if (!on_progress) return;
  run_progress.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count();
  on_progress(run_progress);
}

void TH_Project::ReportGeneration(int generation) {
  if (!on_progress) return;
  run_progress.generation = generation;
  ReportProgress();
}

void TH_Project::AppendMethodLog(const std::string& log) {
  // The log lost the break before the first line it received while it was
  // empty for the method: a line appended after earlier text gets one.
  if (log.empty()) return;
  if (!Log().Empty() && log.compare(0, 2, "\r\n") != 0) Log().AppendRaw("\r\n");
  Log().AppendRaw(log);
}

bool TH_Project::AutoFill(const std::string& t, const std::string& fill_guid, int n_auto_fill, TH_numbers& P_t) {
  const std::string trimmed = Trim(t);
  for (int k = 0; k < sheets.length(); ++k) {
    const TH_Profile& panel = sheets[k];
    if (panel.GUID != fill_guid) continue;
    if (Trim(panel.Material_type) != trimmed) continue;
    if (panel.Num <= 0 && !option.order_optimize) continue;
    schemes.Removeall();
    run_progress.panel_index = k;
    run_progress.generation = 0;
    ReportProgress();
    TH_Layout W = *BestResult[n_auto_fill];
    GenerateSchemes(W, P_t, seeds, schemes);
    schemes.Filter_better_schemes(1000, true);
    schemes.clear_empty_Layouts();
    if (schemes.length() > 0) *BestResult[n_auto_fill] = *schemes[0];
    return true;
  }
  return false;
}

TH_Project::TH_PanelRound::TH_PanelRound(size_t panels)
    : found(panels), stopped(panels, 0), generation(std::make_unique<std::atomic<int>[]>(panels)), reported(panels, 0) {}

void TH_Project::ReportRoundGeneration(TH_PanelRound& r, int i) {
  const size_t u = static_cast<size_t>(i);
  const int g = r.generation[u].load(std::memory_order_relaxed);
  if (g == r.reported[u]) {
    // Still the same generation: the time moves on, so that batch mode's
    // line every few seconds comes while a long generation works.
    ReportProgress();
    return;
  }
  r.reported[u] = g;
  ReportGeneration(g);
}

TOrderedTasks TH_Project::PanelTasks(int panels) {
  TOrderedTasks tasks;
  tasks.tasks = panels;
  tasks.threads = std::min(RunThreads(option.threads), std::max(panels, 1));
  // Every worker's memo exists before the workers start: each then only uses its own.
  for (int slot = 0; slot < tasks.threads; ++slot) slide_memos.Slot(slot);
  return tasks;
}

std::string TH_Project::NestMaterial(const std::string& t, const TH_numbers& S_t, TH_numbers& P_t, TH_Schemes& plan) {
  const std::string trimmed = Trim(t);
  std::vector<int> panels;
  for (int k = 0; k < sheets.length(); ++k) {
    const TH_Profile& panel = sheets[k];
    if (Trim(panel.Material_type) != trimmed) continue;
    if (panel.Num <= 0 && !option.order_optimize) continue;
    // A panel out of stock cannot be used at all when the stock is a limit.
    if (option.stock_is_limit && S_t.Quantity(panel.GUID) < 1) continue;
    panels.push_back(k);
  }
  // Every panel's candidates depend only on the panel, the parts still
  // wanted and the seeds: the panels are searched side by side and their
  // candidates joined in panel order.
  TH_Schemes A;
  TH_PanelRound r(panels.size());
  TOrderedTasks tasks = PanelTasks(static_cast<int>(panels.size()));
  const bool parallel = tasks.Parallel();
  tasks.before = [&](int i) {
    run_progress.panel_index = panels[static_cast<size_t>(i)];
    run_progress.generation = 0;
    ReportProgress();
  };
  tasks.work = [&](int i, int slot) {
    const size_t u = static_cast<size_t>(i);
    TH_Layout W;
    W.container_profile = sheets[panels[u]];
    TH_Schemes grown;
    r.stopped[u] = GrowOnPanel(W, P_t, seeds, TH_PanelWork{&slide_memos.Slot(slot), parallel ? &r.generation[u] : nullptr},
                               grown);
    r.found[u].AppendSchemes(grown);
    r.found[u].Filter_better_schemes(1, true);
  };
  tasks.waiting = [&](int i) { ReportRoundGeneration(r, i); };
  tasks.take = [&](int i) {
    const size_t u = static_cast<size_t>(i);
    if (parallel) ReportRoundGeneration(r, i);
    if (!r.stopped[u] && !(parallel && Stopping())) A.AppendSchemes(r.found[u]);
    r.found[u].Removeall();
    run_progress.candidates = A.length();
    ReportProgress();
  };
  tasks.Run();
  schemes = A;
  schemes.clear_empty_Layouts();
  return PickUpBestResult(S_t, P_t, schemes, plan);
}

TH_RunText TH_Project::Solve(int n_auto_fill, bool b_initial, TH_Profiles& p_raw_sheets, TH_Profiles& p_raw_parts,
                             const TH_Options& p_options) {
  std::string R;
  const bool auto_fill = n_auto_fill >= 0 && n_auto_fill < BestResult.length();

  option = p_options;
  context.tolerance = DEFAULT_TOLERANCE;
  // Progress reports count from here until the search's own start below.
  run_start = std::chrono::steady_clock::now();
  Log().Clear();
  slide_memos.Clear();  // what an earlier run slid says nothing of this one's tables

  for (TH_Profile& p : p_raw_sheets.profiles) {
    p.b_sheet = true;
    p.Material_type = Trim(p.Material_type);
  }
  raw_sheets = p_raw_sheets;
  for (TH_Profile& p : p_raw_parts.profiles) {
    p.b_sheet = false;
    p.Material_type = Trim(p.Material_type);
  }
  raw_parts = p_raw_parts;

  auto finish = [&] {
    b_leave_out_parts = true;
    return TH_RunText{R, Log().Text()};
  };

  if (p_raw_sheets.length() == 0) {
    R = "Raw panels database is empty";
    return finish();
  }
  std::string m = ImportData(true, p_raw_sheets);
  if (!m.empty()) {
    R = "Raw panels : " + m;
    return finish();
  }
  if (p_raw_parts.length() == 0) {
    R = "Porfiles database is empty";
    return finish();
  }
  m = ImportData(false, p_raw_parts);
  if (!m.empty()) {
    R = "Profiles : " + m;
    return finish();
  }
  if (b_initial) return finish();

  std::vector<std::string> materials;
  for (const TH_Profile& s : sheets.profiles) {
    bool known = false;
    for (const std::string& t : materials) known = known || t == s.Material_type;
    if (!known) materials.push_back(s.Material_type);
  }

  // In a full run, parts that cannot take part are named before the search.
  b_leave_out_parts = !auto_fill;
  const std::vector<std::string> excluded = auto_fill ? std::vector<std::string>() : LeaveOutBeforeTheRun(materials);

  TH_numbers U_P;
  TH_numbers U_S;
  if (BestResult.length() > 0) BestResult.Get_used_profiles_and_panels_number(U_P, U_S);
  // The panel to complete, by GUID (its layout may be replaced while the loop runs).
  const std::string fill_guid = auto_fill ? BestResult[n_auto_fill]->container_profile.GUID : std::string();

  run_progress = TH_Progress{};
  run_progress.material_count = static_cast<int>(materials.size());
  run_progress.panel_count = sheets.length();

  // With a search time the method runs on every material first; then the
  // improvement phase searches the materials side by side for the rest of
  // the run's time, and the plans and messages follow in material order.
  const bool search = !auto_fill && option.search_seconds > 0;
  run_progress.search_seconds = search ? option.search_seconds : 0;
  std::vector<TH_MaterialPlan> searched;
  // The log as the materials found it: each material's part of it is put
  // back in order after the phase, with that material's message.
  const std::string log_before = search ? Log().Take() : std::string();

  run_start = std::chrono::steady_clock::now();
  search_outcome = TH_SearchOutcome{};
  bool stopped_without_plan = false;
  for (size_t mi = 0; mi < materials.size(); ++mi) {
    const std::string& t = materials[mi];
    TH_numbers S_t;
    TH_numbers P_t;
    GetNumbers(sheets, S_t, t);
    S_t.Minus(U_S);
    GetNumbers(parts, P_t, t);
    P_t.Minus(U_P);
    for (const std::string& g : excluded) {
      if (P_t.Quantity(g) != 0) P_t.assing_Item(g, 0);
    }
    if (!auto_fill) LeaveOutByArea(t, P_t, S_t);

    schemes.Removeall();
    // The seeds are made from all prepared parts whatever their material,
    // and nothing in the search changes them: the list of the first material
    // serves every later one as it is.
    if (mi == 0) GenerateSeed(seeds);

    run_progress.material_index = static_cast<int>(mi);
    run_progress.material = t;
    run_progress.candidates = 0;
    TH_Schemes plan;
    if (auto_fill) {
      // Only the panel of the layout to complete is searched; the materials
      // before its own pass to the selection without candidates.
      if (AutoFill(t, fill_guid, n_auto_fill, P_t)) return finish();
      schemes.Removeall();
      m = PickUpBestResult(S_t, P_t, schemes, plan);
    } else {
      m = NestMaterial(t, S_t, P_t, plan);
    }
    const bool method_stopped = Stopping();
    if (method_stopped) search_outcome.method_stopped = true;
    // On a roll the search is for length: the plan is packed again on
    // shorter stretches of it instead of being improved on the whole roll.
    // A material that also has sheets goes through the improvement phase
    // first and has its rolls shortened after it.
    const bool rolls = !auto_fill && option.rolling_sheet && MaterialHasRoll(t);
    if (search && (!rolls || MaterialHasRoll(t, false))) {
      TH_MaterialPlan mp;
      mp.material = t;
      mp.stock = S_t;
      mp.parts = P_t;
      mp.plan = std::move(plan);
      mp.message = m;
      mp.log = Log().Take();
      mp.method_stopped = method_stopped;
      mp.found_at = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count();
      searched.push_back(std::move(mp));
      continue;
    }
    if (rolls) ShortenRolls(t, plan, materials.size() - mi);
    if (!auto_fill) CompactLastSheet(t, plan);
    BestResult.AppendSchemes(plan);
    if (plan.length() == 0 && method_stopped) {
      // What the selection says of a search cut short is not the point.
      stopped_without_plan = true;
      continue;
    }
    Log().AppendLine(m);
  }
  if (search) {
    // The phase's units keep memos of their own: the method's are given
    // back first, so the phase's memory is not added to theirs.
    slide_memos.Clear();
    ImproveMaterials(searched);
    Log().AppendRaw(log_before);
    for (TH_MaterialPlan& mp : searched) {
      if (option.rolling_sheet && MaterialHasRoll(mp.material)) ShortenRolls(mp.material, mp.plan, 1);
      CompactLastSheet(mp.material, mp.plan);
      AppendMethodLog(mp.log);
      BestResult.AppendSchemes(mp.plan);
      if (mp.plan.length() == 0 && mp.method_stopped) {
        stopped_without_plan = true;
        continue;
      }
      Log().AppendLine(mp.message);
    }
  }
  if (stopped_without_plan) Log().AppendLine("Stopped before a complete plan was found");
  Log().AppendLine(SearchOutcomeText());

  for (auto& layout : BestResult.schemes) OrderForCutting(*layout, context.tolerance);
  return finish();
}
