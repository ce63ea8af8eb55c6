// The application shell without widgets: the two tables and their archives,
// the last run's result, the options of the next run, the environment record, the
// flags of batch mode, and the model of the Setting tab's controls, with the
// operations of start-up, options file, command line, CSV import, table
// loading, the optimisation run and the export. The desktop window mirrors
// its widgets to and from this state; batch mode drives it directly.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/layout_edit.h"
#include "app/shell/settings_table.h"
#include "app/shell/shell_ui.h"
#include "app/shell/table_edit.h"
#include "app/shell/undo.h"
#include "engine/cutting_rules.h"
#include "base/captions.h"
#include "base/drawing_settings.h"
#include "base/globals.h"
#include "dxf/dxf_settings.h"
#include "engine/run.h"
#include "engine/run_result.h"

// The shell's current files and folders, then the state of the layout view.
struct TH_Env_var {
  std::string m_cur_dir;                    // start directory
  std::string m_cur_raw_panels_file;        // raw panel table file in use
  std::string m_cur_profiles_file;          // profile table file in use
  std::string m_cur_raw_panel_dxf_file_dir; // last folder of an added raw panel; offcut folder
  std::string m_cur_profile_dxf_file_dir;   // last folder of an added profile
  std::string m_cur_dxf_export_dir;         // folder of the last layout export
  int m_cur_layout = -1;                    // index in result.layouts of the layout on the Layouts tab; -1: none
  TH_XRect m_layout_max_block;
  double m_layout_max_display_rate = -1.0;
  int m_layout_selected_profile_index = -1;
  bool m_layout_on_moving_profile = false;
  TH_XPOINT m_layout_on_moving_pick_up_pointer;
  TH_XPOINT m_layout_on_moving_mouse_pointer;
  double m_layout_on_moving_rotating_angle = 0;
  std::chrono::steady_clock::time_point m_layout_on_moving_wheel_time{};
  bool m_layout_mirror = false;
  TH_Profile m_layout_on_moving_entity;
  int m_index_auto_fill = -1;
};

// The value of one command-line switch (see TShellState::GetParaValue).
std::string GetParaValue(const std::vector<std::string>& args, const std::string& tag);
// A switch value meaning yes: "yes" in any letter case.
bool IsYesValue(const std::string& value);
// The arguments (1 up to the first empty one) that are none of the switches
// -panel:, -profile:, -auto:, -hide:, -export:, -report:, in command-line order.
std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args);
// The value of -time: as seconds: a finite number of 0 or more, in the
// user's number form or with a point.
bool TrySearchSeconds(const std::string& text, double& seconds);
// A blade width as the Setting tab and the options file hold it: a finite
// number of 0 or more, in the user's number form.
bool TryBladeWidth(const std::string& text, double& width);
// An edge margin, likewise: a finite number of 0 or more.
bool TryEdgeMargin(const std::string& text, double& margin);
// What the blade width and the edge margin give on the sheet, as the
// Setting tab shows it: how far apart parts are cut, how far from the
// sheet's edge and from its holes and defects, and (with nesting in holes)
// from the edge of a part's hole they sit in. Numbers in the user's form.
std::string CuttingGapsText(double blade_width, double edge_margin, bool nest_in_holes);
// "" when the folder of the export prefix exists and the program may write
// into it; else the message, which names the first file and the folder.
std::string ExportFolderProblem(const std::string& prefix);

// The controls of the Setting tab, hidden ones included: the slots of the
// settings table (settings_table.h). The options file fills them; a run reads
// them (ReadOptions); the window mirrors its widgets through SettingValue and
// SetSetting.
struct TSettingControls {
  int speed_position = 0;              // TrackBarOptimizeSpeed, 0 (Fastest) to 10 (Slowest)
  int search_seconds = 10;             // "Search time (s)": 0 is the method alone
  int threads = 0;                     // "Threads": 0 follows the machine
  bool rolling_selected = false;       // radio "Rolling"; "Normal" is selected when false
  bool cost_optimize_checked = false;  // "Cost Optimize"
  bool order_optimize_checked = true;  // "Order Optimize"
  std::string blade_width_text = "0";  // ButtonedEditBladeWidth
  std::string edge_margin_text = "0";  // "Edge margin"
  std::string dxf_font_size_text = "8";      // LabeledEditDxfFontSize
  std::string display_font_size_text = "8";  // hidden
  std::string print_font_size_text = "8";    // hidden
  TColor color_font = 0;                // "Font Color"
  TColor color_fill_profile = 0x808080; // "Fill Profile Color"
  TColor color_fill_raw_panel = 0xFFFFFF; // "Fill Raw Panel Color"
  TColor color_edge_profile = 0;        // ColorBoxEdgeProfile
  TColor color_edge_raw_panel = 0;      // ColorBoxEdgeRawPanel
  bool nest_in_closed_checked = false;  // "use inner"
  bool keep_dxf_layer_checked = true;   // "Keep DXF Layers"
  bool ignore_blocks_checked = true;    // "Ignore BLOCKS sections"
  std::string dxf_units_text = "as drawn";  // "Units": as drawn, mm or inch
  std::string dxf_join_gap_text = "0.001";  // "Join ends closer than"
  std::string dxf_ignore_layers_text;       // "Layers never read"
  bool fill_profile_checked = false;    // "fill profile"
  bool stock_is_limit_checked = false;  // "Stock is a limit"
  bool compact_last_sheet_checked = true;  // "Keep the offcut in one piece"
  std::string rotation_text = "free";   // "Rotation": the turns of parts without a rule of their own
};

// What an operation has to tell the user, in order, for its caller to show:
// a warning (or the end of a run's message), a sound to play, a line for the
// status bar. The window shows them in boxes, plays and writes them; batch
// mode writes the warnings to standard error.
struct TShellNote {
  enum Kind { Warning, Sound, Status } kind = Warning;
  std::string text;
};
using TShellNotes = std::vector<TShellNote>;
// Each note through `ui`: ShowMessage, PlaySound or ShowStatus.
void ShowNotes(TShellUi& ui, const TShellNotes& notes);

// How a table file or a CSV list was loaded: `ok` false when it could not be
// (nothing after the fault was taken), and what the caller is to say.
struct TTableLoad {
  bool ok = true;
  TShellNotes notes;
  explicit operator bool() const { return ok; }
};

// Why a run did not start.
enum class TRunStart { Started, AlreadyRunning, RawPanelsEmpty, ProfilesEmpty, InvalidOptions, OutlineOpen };

// How a run's start went (and, run to its end, what the run said).
struct TRunReport {
  TRunStart start = TRunStart::Started;
  TShellNotes notes;  // the refusal, or the warnings of a start; then the run's end
};

// How a run on the worker ended: its result, or the error that ended it.
struct TRunOutcome {
  bool completed = false;  // false when the engine raised an error
  TRunResult result;       // when completed
  std::string failure;     // the error's text (when not completed)
  double seconds = -1;     // how long the run took; below 0 when not measured
};

struct TExportResult {
  enum Status { NothingToExport, Cancelled, Exported, Failed } status = NothingToExport;
  std::vector<std::string> files;  // written, in order
  std::vector<std::string> removed;  // drawings of an earlier export of the prefix, removed
  std::string error;               // when Failed
  std::string notice;              // when Exported: what was written, in words
  std::vector<std::string> reports;  // when Exported: the summary and the detail report
};

// What the user is asked before an export to a prefix: nothing is written
// when the result is wrong (`fault`, the refusal); the layouts that break a
// cutting rule (`breaches`: export anyway?) and the files of an earlier
// export that it writes over (`overwrite`: write over them?) each need a yes.
// Each is "" when there is nothing to ask.
struct TExportQuestions {
  std::string fault;
  std::string breaches;
  std::string overwrite;
};

// How Update All Tables went: the offcut drawings written and the tables
// updated, refused (`error`: a wrong result or a file that could not be
// written, nothing deducted), or not done because the layouts break a
// cutting rule and the user has not said to go on.
struct TUpdateAllResult {
  bool updated = false;
  bool cancelled = false;
  std::vector<std::string> files;  // the offcut drawings written
  std::string error;
  std::string notice;              // when updated: what was written and where
};

// What Update All Tables says when it is done: the number of offcut
// drawings and their folder ("3 offcut drawings written to ...").
std::string OffcutNotice(size_t files, const std::string& folder);

class TShellState {
 public:
  // m_cur_dir := start_dir (the process's current directory at start).
  TShellState(TShellUi& ui, std::string start_dir);
  TShellState(const TShellState&) = delete;
  TShellState& operator=(const TShellState&) = delete;

  TShellUi& ui;

  TH_Profiles raw_panels_table;
  TH_Profiles profiles_table;
  TH_Profiles raw_panels_archive;
  TH_Profiles profiles_archive;
  // The current result: the last run's, edited by the Layouts tab's
  // operations, read by the export, the reports, the batch summary and the
  // window, saved and opened with the job.
  TRunResult result;
  // Where the next run reports its progress (on the run's thread): the
  // window's progress bar, batch mode's progress line; none by default.
  TRunProgress on_progress;
  TH_Options options;  // order_optimize is always set for a run
  TH_Caption_List captions;
  TH_Env_var env_var;

  bool b_auto_run = false;
  bool b_hide_window = false;
  std::string s_export_path;
  bool b_layouts_ready = false;
  std::atomic<bool> b_optimizing{false};
  // Whether the result's layouts may be edited (Add and Delete Profile, Auto
  // Fill, Update All Tables): after a run, not after the tables were updated
  // from them. Undo and redo of the tables carry it.
  bool layout_editing = false;
  void SetLayoutEditing(bool enabled);
  std::string s_solution_message;
  double last_run_seconds = -1;  // how long the last run took (below 0: not known)
  bool b_fill_profile = false;
  std::string update_url;  // the address the update question opens; empty: no question
  // The main window as it was closed: "x,y,width,height" of its normal
  // place (empty: not known) and whether it was maximised.
  std::string window_geometry;
  bool window_maximized = false;
  TSettingControls setting;
  // The values the settings table puts in use: the colours the views and
  // reports paint with, and the DXF reader's and writer's settings.
  TDisplaySettings display;
  TDxfReadSettings dxf_read;
  TDxfWriteSettings dxf_write;
  // The stop request of the running optimisation (the run's context points
  // at it): set by the Stop button, cleared when a run starts.
  std::atomic<bool> stop_request{false};
  // What ReadOptionsFile found wrong with the options file, one message per
  // fault, each naming the file (and the key and value where one is at fault).
  // Batch mode refuses to run with any; the window shows them once and asks
  // before it writes over the file.
  std::vector<std::string> options_file_problems;
  // Set when a table file named for start-up cannot be loaded (its message
  // has been shown).
  bool b_table_load_failed = false;

  // The command line; args[0] is the program.
  std::vector<std::string> args;

  // ---- start-up, command line, options file, exit ----
  std::string OptionsFileName() const;  // m_cur_dir / "default.opt"
  std::string GetParaValue(const std::string& tag) const;
  void ReadOptionsFile(const std::string& s_filename);
  // Writes and flushes; throws EInOutError when the file cannot be written.
  void WriteOptionsFile(const std::string& s_filename);
  // The Setting tab's values into the options: "" when valid, else the message.
  std::string ReadOptions();
  // The value a key's control holds, and a control's change: the value into
  // its slot and, for switches and colours, at once where it goes. Unknown
  // keys and values of another kind are ignored.
  TSettingValue SettingValue(std::string_view key);
  void SetSetting(std::string_view key, const TSettingValue& value);
  // Start-up after the options file: the command line (CSV imports, flags)
  // and the two tables. False when a CSV list failed to import (start-up
  // stops there: no table is loaded). What the caller is to say goes into
  // `notes` in order (kept there when a table file throws).
  bool FormCreate(TShellNotes& notes);
  // The command line alone; false when a CSV list failed to import.
  bool ReadCommandLine(TShellNotes& notes);
  // The question before exit writes over an options file that could not be
  // read whole at start; "" when there is nothing to ask.
  std::string OptionsOverwriteQuestion() const;
  // Exit: writes the options file when `write_options`; throws EInOutError
  // when it cannot be written.
  void FormExit(bool write_options);
  // The update question after exit, when `now` is more than 180 days after
  // 29 April 2012 and an update address is set; else "".
  std::string UpdateQuestion(std::chrono::system_clock::time_point now) const;
  void OnActivateMyInit();

  // ---- tables ----
  // A CSV list's rows added to its table, which is then saved beside the
  // list; what the list left out or why it could not be imported in the notes.
  TTableLoad Read_Panels_CSV_File(const std::string& filename);
  TTableLoad Read_Profiles_CSV_File(const std::string& filename);
  // Load a table file into its table, list and tab; not ok (the message in
  // the notes) when the file cannot be read or holds a quantity that
  // cannot be taken. An empty name does nothing.
  TTableLoad OpenRawPanelsFile(const std::string& s_filename);
  TTableLoad OpenProfilesFile(const std::string& s_filename);

  // ---- table edits (table_edit.cpp) ----
  // One field of several rows set to one value, as one undo step; refused
  // (nothing changed) when the text does not convert.
  TTableEdit SetTableField(bool b_panels, const std::vector<int>& rows, TTableField field, const std::string& text);
  // The field editor into row `index`, the fields in their order; a value
  // that does not convert stops the write there (refusal set) with the
  // fields before it written. A change is one undo step.
  TTableEdit WriteTableRow(bool b_panels, int index, const std::vector<std::pair<TTableField, std::string>>& values);
  // Rows deleted (the archive keeps its copies); the first row is then selected.
  TTableEdit DeleteTableRows(bool b_panels, const std::vector<int>& rows);
  TTableEdit DeleteAllTableRows(bool b_panels);
  // Drawings added in the order given, a row per part of each (LABEL-1,
  // LABEL-2, ... for a drawing of several parts), as one undo step; the
  // last added is then selected. A drawing that cannot be read, reads empty
  // or does not close is left out with the reason in `notes` (with
  // `dxf_names_only`, a name that is no DXF drawing too), and what a drawing
  // left out of itself follows it there. The folder of each is remembered
  // for the next Add.
  TTableEdit AddDrawings(bool b_panels, const std::vector<std::string>& paths,
                         const std::vector<std::string>& skip_layers, bool dxf_names_only = false);
  // Row `index` read again from its drawing with the layers `skip_layers`
  // left out, as one undo step; a drawing that now holds several parts
  // gives a row per part in its place. Refused, the row as it was, when the
  // drawing cannot be read or does not close.
  TTableEdit ReadRowLayers(bool b_panels, int index, const std::vector<std::string>& skip_layers);
  // A change of the tables (rows added, opened, imported) as one undo step
  // when they differ from `before`.
  void RecordTableChange(const std::string& name, TShellSnapshot before);

  // ---- the run ----
  // A full run's start: empties the result, then the common start.
  TRunReport OnClickStartOptimize();
  // The common start of a full run and of Auto Fill: the checks (a refusal
  // is the report's note; the caller shows it, and the empty table's tab),
  // then the Running state. The caller then runs ExecuteRun on a worker with
  // MakeRunJob's copies and MakeRunContext, and calls ThreadDone on the
  // window thread.
  TRunReport OnClickStartOptimize_fulloptimize();
  // Copies of the tables, the options and (for an Auto Fill) the result's
  // layouts: no later edit reaches the run.
  TRunJob MakeRunJob() const;
  // The stop request and the user's decimal separator of the run's messages.
  TRunContext MakeRunContext() const;
  // The worker's body: Nest, or AutoFill when the job names a layout to
  // complete. Catches the engine's errors.
  static TRunOutcome ExecuteRun(const TRunJob& job, const TRunContext& context, const TRunProgress& progress = {});
  // Completion on the window thread: the outcome's result becomes the
  // current one (an engine error keeps the result as it was). Returns what
  // the end says: the engine's error, the sound, the result in words, an
  // Auto Fill taken back.
  TShellNotes ThreadDone(TRunOutcome outcome);
  TShellNotes generate_layouts();
  void SpeedButtonStopClick();
  // Start, run on the calling thread, complete: what batch mode and the
  // tests do. Returns how the start went and what the start and the end said.
  TRunReport RunToCompletion();

  // Batch mode refuses a run whose raw panel drawings leave open chains; the
  // message names every such file ("" when all close). A part that does not
  // close is the engine's to name and leave out.
  std::string CheckOutlinesClose() const;

  // ---- the Layouts tab's edits (layout_edit.cpp) ----
  // The layouts of the current result, which the Layouts tab shows and edits.
  TH_Schemes& ResultLayouts();
  const TH_Schemes& ResultLayouts() const;
  // The layout shown, null when none is.
  TH_Layout* ShownLayout();
  const TH_Layout* ShownLayout() const;
  // Shows the layout at `index` (-1 or out of range: none).
  void SetShownLayout(int index);
  // A left press on the shown layout when nothing is picked up: selects the
  // part under the point, or picks it up when it is the selected one.
  TLayoutEdit PressOnLayout(const TH_XPOINT& pt);
  TLayoutEdit TurnPickedUp(double angle);
  TLayoutEdit MirrorPickedUp();
  // Places the picked-up part where the pointer is; a placement that fails
  // leaves the layout exactly as it was. A part of another material than
  // the sheet's (DropQuestion) is refused, the pick-up ended, unless
  // `material_allowed`.
  TLayoutEdit DropPickedUp(const TH_XPOINT& pt, bool b_auto_anchor, bool material_allowed = false);
  // The question to ask before the picked-up part is dropped, or before
  // part `part` of the prepared table is added: its material is not the
  // shown sheet's. "" when there is nothing to ask.
  std::string DropQuestion() const;
  std::string InsertQuestion(int part) const;
  // Ends a pick-up and the selection; true when there was one.
  bool EndPickUp();
  TLayoutEdit DeleteSelectedProfile();
  // The chooser's rows of Add Profile and Insert layout: label, quantity,
  // and what is left once the result's layouts have taken their share.
  std::vector<std::array<std::string, 3>> ProfileChooserRows() const;
  std::vector<std::array<std::string, 3>> RawPanelChooserRows() const;
  // The checks before a chooser opens: the table is not empty and the
  // settings are valid; "" when they pass, else the refusal.
  std::string CheckManualInsert(bool b_panels);
  // The engine's preparation of both tables with the settings' options,
  // whose outlines the result then takes (the layouts stay); "" or the
  // refusal's text.
  std::string PrepareManualInsert();
  // The part of row `part` to the shown layout's lower right corner; one of
  // another material (InsertQuestion) only when `material_allowed`.
  TLayoutEdit InsertProfile(int part, bool material_allowed = false);
  // An empty layout on one sheet of the panel of row `sheet`, before `at`
  // (out of range: first).
  TLayoutEdit InsertLayout(int at, int sheet);
  TLayoutEdit DeleteLayout(int index);
  TLayoutEdit SetLayoutQuantity(int index, int quantity);
  // The layout Auto Fill fills; false (and none) when out of range.
  bool SetAutoFillLayout(int index);
  // Keyboard edits of the selected part (not picked up): a move by (dx, dy)
  // and a turn about the middle of its box. Refused (DropRefused, with the
  // reason) when the part would leave the sheet or overlap another part,
  // blade width included, where it did not before.
  TLayoutEdit NudgeSelected(double dx, double dy);
  TLayoutEdit TurnSelected(double angle);
  // The window's overlap highlight: every placed part's be_overlap set to 2
  // when it breaks a cutting rule (with another part, the sheet or on its
  // own), else to 1.
  void MarkRuleBreaches(TH_Layout& layout) const;
  // The question to ask before a part of another material goes onto the
  // shown sheet; "" when the materials agree.
  std::string MaterialQuestion(const TH_Profile& part) const;

  // ---- undo, redo and the job's saved state (undo.cpp) ----
  TUndoHistory history;
  bool settings_changed = false;  // a setting changed since the job was saved or opened
  std::string job_file;           // the job file in use; empty: none yet
  std::vector<std::string> recent_jobs;  // most recent first, at most kMaxRecentJobs
  static constexpr size_t kMaxRecentJobs = 8;
  // The editable state, or the parts of it named by `parts` (TSnapshotParts).
  TShellSnapshot Snapshot(unsigned parts = kSnapshotAll) const;
  // Puts the snapshot's parts back and shows them (lists, rows, layout);
  // a pick-up and the selection end.
  void Restore(const TShellSnapshot& snapshot);
  // A change was made; `before` is the state it changed.
  void RecordUndo(const std::string& name, TShellSnapshot before);
  // One step back or forward; false when there is none or a run works.
  bool Undo();
  bool Redo();
  // Forgets the history: `saved` when the state now is the job file's.
  void ClearHistory(bool saved);
  // Anything not in the job file: an edit, a setting, a new result.
  bool JobModified() const;
  void MarkJobSaved();
  void MarkSettingsChanged();
  // Every table, the settings' lists and the result shown again (a job opened).
  void ShowEverything();
  // The job file's path to the head of the recent list.
  void AddRecentJob(const std::string& path);

  // ---- export ----
  // The folder the export's file dialog opens in: the last export's, else
  // the start directory.
  std::string ExportDialogFolder() const;
  // The questions to ask before ExportLayouts writes under `prefix`; the
  // prefix's folder is remembered for the next dialog.
  TExportQuestions ExportQuestions(const std::string& prefix);
  // Writes the layout drawings and the two reports under `prefix`, all or
  // none, replacing an earlier export of the prefix whole. Refused (Failed,
  // the reason in `error`) when the result is wrong, or when layouts break
  // a cutting rule and `breaches_allowed` is false; an I/O failure is Failed
  // with its message. Shows and opens nothing.
  TExportResult ExportLayouts(const std::string& prefix, bool breaches_allowed);
  // The question before Update All Tables when layouts break a cutting rule; "" when none.
  std::string UpdateAllQuestion() const;
  // Writes the offcut drawings, all or none, and only then deducts the
  // result from the tables (none written and nothing deducted when one could
  // not be written or the result fails the check before export).
  TUpdateAllResult UpdateAllTables(bool breaches_allowed);

 private:
  TTableLoad ReadCsvList(const std::string& filename, bool b_panels);
  // A table's list, selection, row and file label shown again.
  void ShowTable(bool b_panels, int row);
  // The result's list shown again, with the layout shown selected.
  void ShowResultList();
  // The cutting rules for hand edits (layout_keys.cpp): what part `index`
  // of `layout` breaks; the breaches of `after` that `before` did not have
  // (a distance rule broken by more counts as new; a material breach counts
  // only when the user has not allowed it); the breaches in words (the first
  // two, then how many more: a status bar line).
  std::vector<TRuleBreach> PartBreaches(const TH_Layout& layout, int index) const;
  std::vector<TRuleBreach> NewBreaches(const TH_Layout& layout_before, const std::vector<TRuleBreach>& before,
                                       const TH_Layout& layout_after, const std::vector<TRuleBreach>& after,
                                       bool material_allowed) const;
  std::string BreachesText(const TH_Layout& layout, const std::vector<TRuleBreach>& breaches) const;
  // The rotation rule and the mirror flag that hold for a placed part (its
  // table row's as the result read it, the job's rule where it has none).
  TRotationRule RotationRuleOf(const TH_Profile& placed) const;
  bool MayMirror(const TH_Profile& placed) const;
  // The turn to make for a turn by `angle` of a part now at turn `current`:
  // `angle` itself under free, the step to the next allowed turn in its
  // direction under 90 and 180, nothing under none.
  std::optional<double> AllowedTurnStep(const TH_Profile& placed, double current, double angle) const;
  std::string TurnRefusal(const TH_Layout& layout, int index) const;
  // Why the layout at `index`, just filled by Auto Fill from `before`,
  // cannot be kept: the rules it breaks that `before` did not; "" when none.
  std::string AutoFillRefusal(const TH_Layout* before, int index) const;
  // The transform a drop at `pt` applies to the picked-up part: the mirror
  // about the pick-up point's vertical, the turn about it, the move.
  TH_XFORM PickUpTransform(const TH_XPOINT& pt) const;
  // Moves the selected part by `t` unless that puts it where it conflicts
  // with the sheet or a part it did not conflict with before.
  TLayoutEdit TransformSelected(const TH_XFORM& t, TLayoutEdit::Kind kind, const std::string& name);
  // The result as it was before an Auto Fill that works now.
  std::optional<TShellSnapshot> auto_fill_before_;
  TTableLoad OpenTableFile(const std::string& s_filename, bool b_panels);
  // The text of the table file just saved from a raw panel list [0] or a
  // profile list [1], and the file's identity after the save (device, inode,
  // size, modification time): opening that file again while it is unchanged
  // parses the text instead of reading the file back.
  struct TSavedTableText {
    std::string file;
    std::string text;
    std::array<long long, 5> identity{};
  };
  std::optional<TSavedTableText> saved_table_text_[2];
  // The units each drawing of an imported list declares, as the import read
  // them, with the file's identity taken before that read: the mixed-units
  // check at the start of a run takes them while the file is unchanged
  // instead of reading its header again.
  struct TImportedUnits {
    std::array<long long, 5> identity{};
    int units = -1;
  };
  std::map<std::string, TImportedUnits> imported_units_;

 public:
  // The units a drawing declares: the import's reading while the file is
  // unchanged since, else its header read again.
  int DeclaredUnitsOf(const std::string& file) const;
};

