// What the shell's operations keep in step as they work (lists, rows, the
// shown layout, the run state and its progress) goes through this interface;
// so do the notes a caller shows (ShowNotes). The operations themselves ask
// nothing and show no message: they return what they have to say, and the
// caller (the window, batch mode) asks its questions before calling them.
// The desktop window implements it with widgets, batch mode writes messages
// to standard error, and the tests record the calls.
#pragma once

#include <optional>
#include <string>

class TH_Layout;
struct TH_Progress;

// The tabs of the main window, in page order.
enum class TShellTab { RawPanels, Profiles, Layouts, Reports, Test, Setting };

// Fields of the Setting tab that a refused run puts the focus on.
enum class TShellField { BladeWidth, EdgeMargin, DxfFontSize, Rotation };

// The list boxes: one line per row of a table, or per layout of the result.
enum class TShellList { RawPanels, Profiles, Layouts };

// The two table tabs (file label, field editor).
enum class TShellTable { RawPanels, Profiles };

class TShellUi {
 public:
  virtual ~TShellUi() = default;

  // A warning box with a single Yes button; returns when it is answered.
  virtual void ShowMessage(const std::string& text) = 0;
  // A notice of work done (what an export wrote): information with an OK
  // button where the interface tells the two apart.
  virtual void ShowNotice(const std::string& text) { ShowMessage(text); }

  // List boxes.
  virtual void ListClear(TShellList list) = 0;
  virtual void ListAdd(TShellList list, const std::string& line) = 0;
  virtual void ListSelect(TShellList list, int index) = 0;  // -1 selects nothing
  virtual int ListSelected(TShellList list) const = 0;      // -1 when nothing is selected

  // The file name label across the top of a table tab.
  virtual void SetFileLabel(TShellTable table, const std::string& text) = 0;
  // Shows row `index` of the table in the tab's field editor (spaces when the
  // index is outside the table) and repaints the preview.
  virtual void ShowTableRow(TShellTable table, int index) = 0;
  // Writes the field editors of both table tabs back into their selected
  // rows, so that an edit not yet committed takes part in a run.
  virtual void CommitTableEditors() = 0;
  // Rows of the table changed in place (no row added or removed): the tab
  // shows them again and keeps its selection.
  virtual void TableRowsChanged(TShellTable table) { (void)table; }

  virtual void ActivateTab(TShellTab tab) = 0;
  virtual void FocusField(TShellField field) = 0;

  // The Layouts tab shows this layout (its fields, parts grid and view);
  // nullptr blanks them.
  virtual void ShowLayout(const TH_Layout* layout) = 0;
  // Run state of the window: true shows the run button and hides Stop
  // (Idle, Stopping), false the reverse (Running).
  virtual void ShowRunButton(bool visible) = 0;
  // The controls of the Layouts tab, disabled while a run works; the
  // progress bar goes back to 0 whenever this is called.
  virtual void EnableLayoutsTab(bool enabled) = 0;
  // The buttons "Update All Tables", "Add Profile", "Delete Profile" and "Auto Fill".
  virtual void EnableLayoutEditing(bool enabled) = 0;

  // Plays a sound file (given without a folder) to its end.
  virtual void PlaySound(const std::string& name) = 0;

  // Progress of a run. Called on the thread that runs the engine (the
  // worker thread in the window), never on the window thread.
  virtual void Progress(const TH_Progress& progress) = 0;

  // The undo history or the job's saved state changed (the window updates
  // its Undo and Redo entries and its modified mark).
  virtual void HistoryChanged() {}
  // A line for the status bar: why an edit was refused.
  virtual void ShowStatus(const std::string& text) { (void)text; }
};
