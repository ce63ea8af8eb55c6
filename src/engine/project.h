// The optimisation project: options, prepared tables, seeds, candidates and
// the best result, with the operations of the nesting engine. The operations
// are split by concern: project.cpp (lists, preparation), slide.cpp (pair
// sliding), generation.cpp (seeds and scheme generation), selection.cpp
// (result selection), driver.cpp (the solution driver), manual.cpp (manual
// placement), improve/phase.cpp (the improvement phase).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "engine/layout.h"
#include "engine/slide_memo.h"
#include "engine/thread_pool.h"

struct TH_Options {
  int speed = 0;
  bool cost_optimize = false;
  bool order_optimize = false;
  bool rolling_sheet = false;
  double blade_width = 0;
  bool be_nest_in_closed = false;
  bool stock_is_limit = false;
  // Seconds the whole run may take to improve on the method's plan (0: the
  // method alone).
  double search_seconds = 0;
  // Threads of the search: the panels of the method side by side, and the
  // work units of the improvement phase (each unit's method then on one
  // thread). 0 follows the machine, 1 keeps the run on its own thread.
  int threads = 0;
  // Repeated pair slides are replayed from the run's slide memo (off: every
  // slide is made, for comparisons in tests and benchmarks).
  bool slide_memo = true;
  // Work units of the improvement phase at most (0: the full list).
  int search_units = 0;
  // The turns allowed to every part without a rule of its own.
  TRotationRule rotation = TRotationRule::free;
  // Least distance (drawing units) from a part's true outline to the raw
  // panel's outline, holes and defects; 0 keeps only the blade width.
  double edge_margin = 0;
  // The parts of each material's least-filled sheet are packed against one
  // side of it, so that the rest of the sheet is one free strip.
  bool compact_last_sheet = true;
};

// How far the run's preparation moves the contours of a raw panel
// (b_sheet) or a part from their drawn lines (see TContourOffsets). A part
// grows by the blade width, so that two parts keep twice the blade width
// apart. A raw panel's usable region grows by the blade width less the edge
// margin, so that a part's true outline keeps the margin from the panel's
// true outline; its holes and defects keep twice the blade width, or the
// edge margin where that is more. With nesting in holes, a part's holes
// shrink by the blade width, so that a part nested in one keeps twice the
// blade width from its edge, as two parts side by side do.
TContourOffsets PreparedOffsets(bool b_sheet, const TH_Options& options);

struct TH_MaterialPlan;

// One entry of the edge sorter: an element's position and its length.
struct TH_Index_Dis {
  int index = 0;
  double distance = 0;
};

// Orders a contour's elements by length, longest first.
class TH_Sort_Profile_Lines {
 public:
  std::vector<TH_Index_Dis> Line_Dis_array;
  int Len_Line_Dis_array = 0;

  TH_Sort_Profile_Lines() { removeall(); }
  void removeall() {
    Line_Dis_array.clear();
    Len_Line_Dis_array = 0;
  }
  void sort(const TH_1Poly& p_1poly);
};

// What a run reports while it works (for the progress display only; it
// changes nothing in the search).
struct TH_Progress {
  int material_index = 0;   // 0-based
  int material_count = 0;
  std::string material;
  int panel_index = 0;      // 0-based among the prepared panels
  int panel_count = 0;
  int generation = 0;
  int candidates = 0;       // candidate layouts collected so far for this material
  // While the improvement phase works: the best plan so far, all materials
  // done so far included.
  bool improving = false;
  int best_sheets = 0;
  double best_utilisation = 0;  // 0 to 1
  // The run's search time (0: the method alone) and the seconds since the
  // run started, at the moment of the report.
  double search_seconds = 0;
  double seconds = 0;
};

// What a run says: why it did not run (empty when it ran) and its messages.
struct TH_RunText {
  std::string refusal;
  std::string log;
};

// How the improvement phase of a run ended.
struct TH_SearchOutcome {
  bool time_reached = false;  // the search time cut the phase short
  bool stopped = false;       // a stop request ended it
  bool searched = false;      // the phase ran (on at least one material)
  double best_found_at = 0;   // seconds from the start of the run to the best plan kept
  int best_unit = 0;          // the work unit that found it (0: the method's plan)
  bool method_stopped = false;  // a stop request reached the method: its plan may be incomplete
  int failed_unit = -1;       // the work unit whose failure ended the phase (-1: none)
  std::string failure;        // what it failed with
};

class TH_Project : private TH_LiveCounter<LiveClass::Project> {
 public:
  TH_Options option;
  TH_Schemes seeds;
  TH_Profiles parts;
  TH_Profiles sheets;
  TH_Profiles raw_parts;
  TH_Profiles raw_sheets;
  TH_Schemes schemes;
  TH_Schemes BestResult;
  // Optional progress report, called on the thread that runs Solve:
  // at the start and end of every panel and after every generation.
  std::function<void(const TH_Progress&)> on_progress;
  // The state of the running search as the callback receives it.
  TH_Progress run_progress;
  // The run's tolerance, stop request and message log. Solve sets the
  // tolerance to DEFAULT_TOLERANCE and lowers it while it prepares the
  // tables; whoever may stop the run points `stop` at its request.
  TRunContext context;
  // The run's messages when the context names no other log.
  TMessages messages;
  // The run's slide memos, one per worker slot of the scheme generation;
  // emptied when a run starts (a copy of a project gets empty ones).
  TSlideMemos slide_memos;
  TMessages& Log() { return context.messages ? *context.messages : messages; }

  void removeall();
  void copy(const TH_Project& p_project);

  static void GetNumbers(const TH_Profiles& p_profiles, TH_numbers& p_numbers, const std::string& m_mat_type);
  std::string ImportData(bool b_sheets, const TH_Profiles& p_list);
  // The run: a full optimisation (n_auto_fill -1), the completion of one
  // layout of BestResult (its index), or only the preparation (b_initial).
  // Outside the engine a run goes through engine/run.h, which gives every
  // run a project of its own.
  TH_RunText Solve(int n_auto_fill, bool b_initial, TH_Profiles& p_raw_sheets, TH_Profiles& p_raw_parts,
                   const TH_Options& p_options);

  std::string PickUpBestResult(const TH_numbers& p_rest_sheets, const TH_numbers& p_rest_parts,
                               TH_Schemes& p_schemes, TH_Schemes& p_best_solution);
  void GenerateSeed(TH_Schemes& p_seeds);
  void filter_seeds(TH_Schemes& p_seeds, int n_limit);
  // The slides of a generation go through `slides` (none: every slide is made).
  void NestLayouts(bool b_seed, TH_Layout& p_layout1, const TH_Schemes& p_layout2s, TH_Schemes& p_layouts_dest,
                   int max_number, TH_numbers* p_old_numbers, const TH_numbers* p_rest_numbers, int scan_range1,
                   int scan_range2, const TSlideUse& slides = {});
  // Grows candidate layouts from p_layout (on the calling thread, with the
  // memo of slot 0) and appends the finished ones to p_schemes; a stop
  // request empties p_schemes.
  void GenerateSchemes(const TH_Layout& p_layout, const TH_numbers& p_rest_parts_number, const TH_Schemes& p_seeds,
                       TH_Schemes& p_schemes);
  // The search along an empty panel's straight edges with the edges of the
  // moving layouts that the scan ranges leave out: their convex hull's edges
  // first, then the rest of their outlines' edges.
  void NestAlongPanelFurther(const TH_Layout& p_layout1, const TH_Schemes& p_layout2s, TH_Schemes& p_layouts_dest,
                             int max_number, const TH_numbers& p_old_numbers, const TH_numbers& p_rest_numbers);
  // Lays an edge of the moving layout against an edge of the stationary one
  // and adds the lowest and highest free positions along it to p_layouts_dest.
  void Nest2Lines_Slide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                        const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest);
  // Places a dropped profile: where it was dropped, or (b_auto_dock) slid
  // against the edge of the layout it most nearly lies against. The layout
  // is anchored under the rules it was made with, `made_under` (the job's
  // rotation rule and whether parts go into holes: a result's options), not
  // under the options of the project's last run.
  bool manual_nest_layouts(TH_Layout& p_layout, const TH_Profile& p_profile, bool b_auto_dock,
                           const TH_Options& made_under);

  // How the last run's improvement phase ended.
  const TH_SearchOutcome& SearchOutcome() const { return search_outcome; }

  // What the improvement phase's work units use of a project.
  // A copy for one work unit: the options (on one thread), the prepared
  // lists and the seeds, the run's tolerance and stop request, and two more
  // stop flags of the unit's own (either may be null). It names no part as
  // left out and logs to messages of its own, which nobody reads.
  TH_Project UnitCopy(const std::atomic<bool>* stop, const std::atomic<bool>* also_stop) const;
  // The method on one material: candidates on every usable panel, then the
  // selection into plan (driver.cpp).
  std::string NestMaterial(const std::string& t, const TH_numbers& S_t, TH_numbers& P_t, TH_Schemes& plan);
  // A stop request reached the run, or one of the unit's own stop flags is set.
  bool Stopping() const {
    return context.StopRequested() || (unit_stop[0] && unit_stop[0]->load(std::memory_order_relaxed)) ||
           (unit_stop[1] && unit_stop[1]->load(std::memory_order_relaxed));
  }
  // Panels may be used beyond their stock (at the score penalty).
  bool BeyondStock() const { return option.order_optimize && !option.stock_is_limit; }

 private:
  // Parts that cannot be cut are named and left out (off while an auto fill
  // passes the materials before the one of its layout).
  bool b_leave_out_parts = true;
  // Stop flags of a work unit's own, set by the improvement phase for the
  // copies its units run on.
  const std::atomic<bool>* unit_stop[2] = {nullptr, nullptr};
  std::chrono::steady_clock::time_point run_start{};
  TH_SearchOutcome search_outcome;

  // The driver's step (driver.cpp): the completion of the layout of an
  // auto fill (false when the material has not its panel).
  bool AutoFill(const std::string& t, const std::string& fill_guid, int n_auto_fill, TH_numbers& P_t);
  // The improvement phase (improve/phase.cpp): every material's plan and message
  // are replaced by better ones found until the run's search time ends, its
  // units end, a stop request, or a unit fails.
  void ImproveMaterials(std::vector<TH_MaterialPlan>& materials);
  // Reports the best plans so far while the phase works.
  void ReportImprovement(const std::vector<TH_MaterialPlan>& materials);
  // Rolling mode (roll_plan.cpp): whether a raw panel of the material is a
  // roll (with roll false: whether one is a sheet), and the plan's layouts on
  // rolls packed again on the shortest stretch of their roll that holds their
  // parts, within this material's share of what is left of the search time
  // (materials_left counts this one).
  bool MaterialHasRoll(const std::string& t, bool roll = true) const;
  void ShortenRolls(const std::string& t, TH_Schemes& plan, size_t materials_left);
  // With compact_last_sheet (compact_sheet.cpp): the parts of the plan's
  // least-filled sheet on a rectangular panel packed again against the side
  // that leaves the largest free strip; the plan keeps its sheets and parts.
  void CompactLastSheet(const std::string& t, TH_Schemes& plan);
  // The line the run's messages get when an improvement phase ran
  // (SearchOutcomeText of improve/phase.h); empty without a phase.
  std::string SearchOutcomeText() const;

  void ReportProgress();
  void ReportGeneration(int generation);
  // Puts back what the log received while one material's method worked
  // (taken from it then), as if it had been appended in its place.
  void AppendMethodLog(const std::string& log);
  // What one panel's growth uses of its own: the memo of its worker slot,
  // and where it puts the number of its latest generation (null: reported
  // at once, on the run's thread).
  struct TH_PanelWork {
    TSlideMemo* memo = nullptr;
    std::atomic<int>* generation = nullptr;
  };
  // GenerateSchemes' search on one panel, safe beside the same search on
  // other panels: reads the project and the arguments only, and puts the
  // finished layouts into `found`. True when a stop request cut it short.
  bool GrowOnPanel(const TH_Layout& p_layout, const TH_numbers& p_rest_parts_number, const TH_Schemes& p_seeds,
                   const TH_PanelWork& work, TH_Schemes& found);
  // The results of one round of panel searches side by side, by task.
  struct TH_PanelRound {
    explicit TH_PanelRound(size_t panels);
    std::vector<TH_Schemes> found;
    std::vector<char> stopped;
    std::unique_ptr<std::atomic<int>[]> generation;  // written by the task's worker
    std::vector<int> reported;                       // the generation reported last
  };
  // Reports task i's latest generation when it has moved on (on the run's thread).
  void ReportRoundGeneration(TH_PanelRound& r, int i);
  // The task runner for `panels` independent panel searches, with as many
  // workers as the run may use and the panels need, and their slide memos.
  TOrderedTasks PanelTasks(int panels);
  // The working state of one selection: the stock and the parts still to
  // go, the layouts picked so far, and whether picks keep within the stock
  // (while panels in stock can still take parts, none is used beyond it).
  struct TH_Picking {
    TH_numbers rest_sheets;
    TH_numbers rest_parts;
    TH_Schemes picked;
    bool within_stock = false;
  };
  // Candidates on panels out of stock are passed over.
  bool StockOnly(const TH_Picking& w) const { return !BeyondStock() || w.within_stock; }
  // The selection's parts (selection.cpp): the score without the number of
  // profiles, a pick (repeated while nothing that decides it changes), the
  // best candidate of the main picking and of the fallback, and the fallback.
  double PickScore(const TH_Layout& c, const TH_Picking& w) const;
  void Pick(const TH_Layout& c, bool b_repeat, TH_Picking& w);
  TH_Layout* BestToPick(TH_Schemes& p_candidates, TH_Picking& w, bool& b_repeat);
  TH_Layout* BestOfTheRest(TH_Schemes& p_candidates, TH_Picking& w);
  // Picks the best candidates while one is eligible; true when nothing is left.
  bool MainPicking(TH_Schemes& p_candidates, TH_Picking& w);
  // New candidates for what is left, on the usable panels of the remaining
  // parts' material.
  void GenerateForTheRest(TH_Picking& w, TH_Schemes& p_candidates);
  // Picks from new candidates until nothing is left (true), leaving out what
  // fits nowhere, or ends without a solution (false); within the stock it
  // ends (false) once the panels in stock take nothing more.
  bool PickForTheRest(TH_Picking& w, std::vector<std::string>& left_out);
  // Parts are named as left out: set for a full run, and not after a stop request.
  bool LeavingOut() const;

  // Naming parts that are left out (left_out.cpp).
  static std::string LeftOutText(const TH_Profile& p_part, const std::string& cause);
  // The part alone finds a position on the empty panel.
  bool FitsAlone(const TH_Profile& p_part, const TH_Profile& p_panel);
  // The part fits one of its material's panels when both are prepared without a blade width and edge margin.
  bool FitsWithoutBlade(const TH_Profile& p_part);
  // Why a part that found no place on the usable panels is left out; the
  // panels p_rest_sheets has no stock of were not usable unless beyond_stock.
  std::string WhyLeftOut(const TH_Profile& p_part, const TH_numbers& p_rest_sheets, bool beyond_stock);
  // Names every part still wanted in p_rest_parts (one line each, in table
  // order) and takes it out of p_rest_parts.
  std::vector<std::string> LeaveOutTheRest(TH_numbers& p_rest_parts, const TH_numbers& p_rest_sheets,
                                           bool beyond_stock);
  // Before a full run's search: parts that do not close and parts of a
  // material no panel has are named; the GUIDs of those that do not close
  // are returned (the others are wanted by no material anyway).
  std::vector<std::string> LeaveOutBeforeTheRun(const std::vector<std::string>& materials);
  // Before a material's search: parts larger by area than every panel of
  // the material are named and taken out of p_rest_parts.
  void LeaveOutByArea(const std::string& material, TH_numbers& p_rest_parts, const TH_numbers& p_rest_sheets);
};


