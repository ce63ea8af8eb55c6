// The main window: frame (menus, tool bar, page control, timer), the
// Setting tab, the Raw Panels and Profiles tabs, the Layouts tab's controls
// and the background run. It is the shell's user interface: the shell state
// (src/app/shell) holds the data and the logic that needs no widgets, the
// window mirrors its widgets to and from it.
//
// The code is split by concern: main_window.cpp (frame, menus and keys,
// start-up, exit, messages, the shell's interface), setting_tab.cpp,
// table_tabs.cpp (with adding drawings, dropped ones too, and CSV lists),
// layouts_tab.cpp (the Layouts tab's controls, list, fields and parts grid),
// layout_paint.cpp (the layout view's painting, labels and figures, and the
// mouse model), layout_view.cpp and layout_viewport.cpp (the view widget,
// its zoom and pan), layout_edit.cpp (the Layouts tab's buttons),
// cut_sheet_window.cpp (the cut-sheet report), run_controller.cpp (the
// worker thread, timer, Stop and the progress text), splash_about.cpp. The
// outlines, sheet figures and the report itself are in src/app/report.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QRectF>
#include <QString>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <array>
#include <vector>

#include "app/gui/gui_services.h"
#include "app/gui/table_grid.h"
#include "app/report/outline_shape.h"
#include "app/shell/shell.h"
#include "model/dxf_import.h"

class QAction;
class QCheckBox;
class QPainter;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QComboBox;
class QMenu;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QThread;
class QTimer;
class QToolButton;
class TLayoutPaintBox;
class TPaintBox;
class TValueListEditor;
class TResultPanel;
class TStartPanel;
class QStackedWidget;
class TBladeWidthValidator;

// A colour picker: a button that shows its colour and opens the colour dialog.
class TColorPicker;
struct TSettingBinding;

// The widgets of one table tab (the two tabs are twins).
struct TTableTab {
  bool b_panels = true;
  QWidget* page = nullptr;
  QLabel* file_label = nullptr;   // LabelRawPanelsFilename / LabelProfilesFilename
  TTableGrid* list = nullptr;     // ListBoxRawPanelsTable / ListBoxProfilesTable: the table, a column per field
  TValueListEditor* editor = nullptr;  // ValueListEditorRawPanel / ValueListEditorProfile
  TPaintBox* preview = nullptr;   // PaintBoxRawPanelPreview / PaintBoxProfilePreview
  QLabel* size_label = nullptr;   // LabelRawpanelsize / LabelProfileSize
  QPushButton* open = nullptr;
  QPushButton* save = nullptr;
  QPushButton* save_as = nullptr;
  QPushButton* add = nullptr;
  QPushButton* layers = nullptr;  // the layers of the current row's drawing
  QPushButton* del = nullptr;
  QPushButton* del_all = nullptr;
  int failed_step = 0;            // of the last preview paint
};

class TMainForm : public QMainWindow, public TShellUi {
  Q_OBJECT
 public:
  // The shell state is made first, with the start directory and the
  // command line (args[0] the program); then the window's controls.
  TMainForm(TGuiServices& services, std::vector<std::string> args, std::string start_dir,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  TGuiServices& services;
  TShellState shell;

  // ---- start-up and exit ----
  // The window's part of start-up: tabs, editor keys, title, options file,
  // command line, tables and, with -auto:yes, the run.
  void FormCreate();
  // The options file into the shell state and the Setting tab's controls.
  void ReadOptionsFile(const std::string& s_filename);
  void WriteOptionsFile(const std::string& s_filename);
  std::string ReadOptions();
  // Runs when the window closes: a run in progress is stopped and waited
  // for, then the options file is written (and the update question asked).
  void FormExit();
  void OnActivateMyInit();
  void HelpContents();
  // Opens a document the user asked to see; when the desktop has no program
  // for it, says so and where the file is.
  void OpenOrSay(const std::string& path, const std::string& what);
  void HelpAboutItemClick();
  void FileExit();
  // Where a file the window looks for lies: the start directory first, then
  // beside the executable; empty when in neither.
  std::string FindBesideStart(const std::string& name) const;

  // ---- the Setting tab ----
  void SettingToControls();  // the shell's control model into the widgets

  // ---- the table tabs ----
  TTableTab& Tab(bool b_panels) { return b_panels ? raw_tab_ : profile_tab_; }
  const TTableTab& Tab(bool b_panels) const { return b_panels ? raw_tab_ : profile_tab_; }
  void InitAllCaptions();
  void RawPanels_UpdateFields_to_listbox(int index);
  void Profiles_UpdateFields_to_listbox(int index);
  // Editor into row `index`; throws EConvertError at a field that does not convert.
  void RawPanels_UpdateFields_to_database(int index);
  void Profiles_UpdateFields_to_database(int index);
  void OpenTableButton(bool b_panels);     // ButtonOpenRawPanelsFileClick / ButtonOpenProfilesFileClick
  void SaveTableButton(bool b_panels);     // ButtonRawPanelsSaveClick / ButtonProfilesSaveClick
  void SaveTableAsButton(bool b_panels);   // ButtonRawPanelsSaveAsClick / ButtonProfilesSaveAsClick
  void AddFromDxfButton(bool b_panels);    // ButtonRawPanelAddClick / ButtonProfileAddClick
  void DeleteRowButton(bool b_panels);     // ButtonRawPanelDeleteClick / ButtonProfileDeleteClick
  void DeleteAllButton(bool b_panels);     // ButtonRawPanelsDeleteAllClick / ButtonProfilesDeleteAllClick
  void OnListClick(bool b_panels);         // OnClickrawpanelslistbox / OnClicklistboxprofiles
  void OnEditorExit(bool b_panels);        // valuelisteditorrawpanelsexit / Onexitprofilevaluelisteditor
  void ListBoxProfilesTableClick();
  // Adds one drawing to a table as Add does; false (its message shown) when
  // it cannot be read.
  bool AddDxfFile(bool b_panels, const std::string& path, const std::vector<std::string>& skip_layers = {});
  // The layers of the drawings that can be chosen (not left out by Layers never read).
  std::vector<TDxfLayer> ReadableLayers(const std::vector<std::string>& paths) const;
  // The layer editor of the current row: its drawing read again with the layers ticked.
  void EditRowLayers(bool b_panels);
  // Adds drawings to the table of the tab they were dropped on.
  void AddDroppedFiles(bool b_panels, const std::vector<std::string>& paths);
  // File > Import ... List (CSV): the list's rows are added to the table.
  void ImportCsvList(bool b_panels);

  // ---- the run ----
  void OnClickStartOptimize();
  // The common start of a full run and of Auto Fill.
  void OnClickStartOptimize_fulloptimize();
  void SpeedButtonStopClick();
  void OntimerPlay();
  bool RunWorking() const { return worker_ != nullptr; }
  // The layout shown on the Layouts tab: its fields and parts grid.
  void Update_layout();
  void OnChangeLayoutClick();

  // ---- the Layouts tab's view and editing ----
  // Paints the shown layout into the view's picture.
  void OnPaintLayout(QPainter& painter, int width, int height);
  // Draws the ghost of the picked-up profile once (nothing when none is).
  void paint_moving_profile(QPainter& painter, int height);
  // Drawing units to view pixels, as the last paint fitted the panel and
  // through the view's zoom and pan.
  QTransform LayoutViewTransform(int height) const;
  // What the labels on the parts show (ComboBoxLayoutLabels).
  static constexpr int kLabelsNone = 0;
  static constexpr int kLabelsNumbers = 1;
  static constexpr int kLabelsNames = 2;
  // The labels the view writes on the parts of `layout` drawn through
  // `view`: each wholly inside its part (its text, font and box in pixels).
  struct TViewLabel {
    int part = -1;
    QString text;
    QFont font;
    QRectF box;
  };
  std::vector<TViewLabel> LayoutLabels(const TH_Layout& layout, const QTransform& view);
  void OnMouseDownLayoutPaintbox(Qt::MouseButton button, int X, int Y);
  void LayoutOnMouseMove(int X, int Y);
  // One wheel step each, while a profile is picked up on the Layouts tab.
  void OnMouseWheelUp();
  void OnMouseWheeldown();
  // Ends a pick-up (the profile stays where it was) and clears the selection.
  void EndLayoutPickUp();
  void ButtonInsertProfileClick();
  void ButtonDeleteProfileClick();
  void ButtonAutoFillClick();
  void ButtonInsertLayoutClick();
  void ButtonDeleteLayoutClick();
  void ButtonChangeLayoutQuantityClick();
  void ButtonUpdateAllClick();
  void ButtonExportDXFClick();
  // Writes the cut sheets of the result as PDF or SVG (the file name's
  // extension decides) and opens the file.
  void ButtonCutSheetReportClick();
  // The clock of the wheel steps (tests set their own).
  std::function<std::chrono::steady_clock::time_point()> layout_clock = [] {
    return std::chrono::steady_clock::now();
  };

  // ---- jobs, undo and questions before losing work (job_window.cpp, edit_history.cpp) ----
  // File > Open Job..., Save Job, Save Job As... and a recent job.
  void FileOpenJob();
  bool FileSaveJob();
  bool FileSaveJobAs();
  void OpenRecentJob(const std::string& path);
  // Opens a job file into the window; false (its message shown) when it cannot.
  bool OpenJobFile(const std::string& path);
  // Writes the job file; false (its message shown) when it cannot.
  bool SaveJobTo(const std::string& path);
  // The job's name for the title and the questions: the file's name, or "Untitled".
  std::string JobDisplayName() const;
  // Asks `question` with Save, Discard and Cancel: true to go on (saved or
  // discarded), false when cancelled or the save failed.
  bool AskToKeepChanges(const std::string& question);
  // "Save changes to ...?" when the job has unsaved changes; true to go on.
  bool KeepChangesBeforeLosingThem();
  // A job is not opened while a run works (and the user is told).
  bool RefuseJobDuringRun();
  bool CommitTableEditorsOrSay();
  void EditUndo();
  void EditRedo();
  // Cut, Copy and Paste of a part of the layout shown (layout_clipboard.cpp):
  // Copy (b_cut: and delete) the selected part; Paste adds it as Add Profile
  // does and picks it up for the user to place. False (said why) when nothing
  // was done.
  bool CopyLayoutPart(bool b_cut);
  bool PasteLayoutPart();
  bool LayoutHasFocus() const;
  void UpdateTitle();
  void UpdateRecentMenu();
  // A key pressed on the Layouts view: arrows nudge the selected part (Shift:
  // 10 units), R turns it by 90 degrees (Shift+R the other way), Delete
  // removes it, Escape ends a pick-up. True when the key was used.
  bool OnLayoutKey(int key, Qt::KeyboardModifiers modifiers);
  // What a layout edit says: its reason in the status bar, an engine error in a box.
  void ShowEditOutcome(const TLayoutEdit& edit);

  // ---- messages ----
  // Information (what was done) with an OK button; ShowMessage shows
  // warnings, and the shell's notices of work done as information.
  void ShowInformation(const std::string& text);
  // Between these two calls messages are kept and then shown in one box,
  // one line each (adding several drawings at once, say).
  void GatherMessages();
  void ShowGatheredMessages();

  // ---- TShellUi ----
  void ShowMessage(const std::string& text) override;
  void ShowNotice(const std::string& text) override { ShowInformation(text); }
  bool Confirm(const std::string& text) override;
  bool AskExportAnyway(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void ListClear(TShellList list) override;
  void ListAdd(TShellList list, const std::string& line) override;
  void ListSelect(TShellList list, int index) override;
  int ListSelected(TShellList list) const override;
  void SetFileLabel(TShellTable table, const std::string& text) override;
  void ShowTableRow(TShellTable table, int index) override;
  void CommitTableEditors() override;
  void TableRowsChanged(TShellTable table) override;
  void ActivateTab(TShellTab tab) override;
  void FocusField(TShellField field) override;
  void ShowLayout(const TH_Layout* layout) override;
  void ShowRunButton(bool visible) override;
  void EnableLayoutsTab(bool enabled) override;
  void EnableLayoutEditing(bool enabled) override;
  void OpenDocument(const std::string& path) override;
  void PlaySound(const std::string& name) override;
  std::optional<std::string> ChooseExportPrefix(const std::string& initial_dir, const std::string& title) override;
  void Progress(const TH_Progress& progress) override;
  void HistoryChanged() override;

  // ---- widgets (names kept stable: the tests find the controls by them) ----
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetRawPanels = nullptr;
  QWidget* TabSheetProfiles = nullptr;
  QWidget* TabSheetLayouts = nullptr;
  QWidget* TabSheetReports = nullptr;
  QWidget* TabSheetTest = nullptr;
  QWidget* TabSheetSetting = nullptr;

  QAction* FileOpenJobItem = nullptr;    // Ctrl+O
  QAction* FileSaveJobItem = nullptr;    // Ctrl+S
  QAction* FileSaveJobAsItem = nullptr;  // Ctrl+Shift+S
  QMenu* FileRecentMenu = nullptr;       // the recent job files
  QAction* FileImportPanelsItem = nullptr;
  QAction* FileImportProfilesItem = nullptr;
  QAction* FileOpenTableItem = nullptr;    // Ctrl+Alt+O: the table of the tab shown
  QAction* FileSaveTableItem = nullptr;    // Ctrl+Alt+S
  QAction* FileSaveTableAsItem = nullptr;
  QAction* FileExitItem = nullptr;
  QAction* RunStartItem = nullptr;  // F5, as the run button
  QAction* RunStopItem = nullptr;   // Shift+F5, as the Stop button
  QAction* EditUndoItem = nullptr;  // Ctrl+Z
  QAction* EditRedoItem = nullptr;  // Ctrl+Shift+Z, Ctrl+Y
  QAction* EditCutItem = nullptr;
  QAction* EditCopyItem = nullptr;
  QAction* EditPasteItem = nullptr;
  QAction* HelpContentsItem = nullptr;
  QAction* HelpAboutItem = nullptr;

  QToolButton* SpeedButtonExit = nullptr;
  QToolButton* SpeedButtonStartOptimize = nullptr;
  QToolButton* SpeedButtonHelp = nullptr;
  QToolButton* SpeedButtonStop = nullptr;
  // The tool bar's places of the run and Stop buttons: their visibility is
  // the buttons' (the tool bar shows and hides the buttons when it lays out).
  QAction* SpeedButtonStartOptimizeAction = nullptr;
  QAction* SpeedButtonStopAction = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;
  QLabel* StatusProgress = nullptr;  // the engine's progress in the status bar

  // Setting tab.
  QSlider* TrackBarOptimizeSpeed = nullptr;
  QSpinBox* SpinBoxSearchSeconds = nullptr;
  QSpinBox* SpinBoxThreads = nullptr;
  QCheckBox* CheckBoxNestInClosed = nullptr;
  QCheckBox* CheckBoxStockIsLimit = nullptr;
  QCheckBox* CheckBoxCompactLastSheet = nullptr;
  QComboBox* ComboBoxRotation = nullptr;  // "Rotation": the job's rotation rule
  QLineEdit* ButtonedEditBladeWidth = nullptr;
  QLineEdit* EditEdgeMargin = nullptr;
  QLabel* LabelCuttingGaps = nullptr;  // what the blade width and the edge margin give
  TColorPicker* ColorBoxEdgeProfile = nullptr;
  TColorPicker* ColorBoxEdgeRawPanel = nullptr;
  QLineEdit* LabeledEditDxfFontSize = nullptr;
  QCheckBox* CheckBoxIgnoreBlock = nullptr;
  QComboBox* ComboBoxDxfUnits = nullptr;        // "Units"
  QLineEdit* EditDxfJoinGap = nullptr;          // "Join ends closer than"
  QLineEdit* EditDxfIgnoreLayers = nullptr;     // "Layers never read"
  QCheckBox* CheckBoxKeepLayer = nullptr;
  // Hidden controls that carry their keys of the options file.
  QGroupBox* RadioGroupRawPanels = nullptr;
  QRadioButton* RadioButtonNormal = nullptr;
  QRadioButton* RadioButtonRolling = nullptr;
  QGroupBox* GroupBoxOptimizeMode = nullptr;
  QCheckBox* CheckBoxCostOptimize = nullptr;
  QCheckBox* CheckBoxOrderOptimize = nullptr;
  TColorPicker* ColorBoxFont = nullptr;
  TColorPicker* ColorBoxFillProfile = nullptr;
  TColorPicker* ColorBoxFillRawPanel = nullptr;
  QCheckBox* CheckBoxFillProfile = nullptr;
  QLineEdit* EditFontSizeDisplay = nullptr;
  QLineEdit* EditFontSizePrint = nullptr;

  // TEST tab.
  QPushButton* ButtonTestLeak = nullptr;
  QPlainTextEdit* MemoTest = nullptr;

  // Layouts tab (its view and editing come with the layout view).
  QPushButton* ButtonExportDXF = nullptr;
  QPushButton* ButtonCutSheetReport = nullptr;
  QPushButton* ButtonUpdateAll = nullptr;
  QListWidget* ListBoxLayouts = nullptr;
  QPushButton* ButtonInsertLayout = nullptr;
  QPushButton* ButtonDeleteLayout = nullptr;
  QPushButton* ButtonChangeLayoutQuantity = nullptr;
  TValueListEditor* ValueListEditorLayout = nullptr;
  QTableWidget* StringGridPartsInLayout = nullptr;
  QPushButton* ButtonInsertProfile = nullptr;
  QPushButton* ButtonDeleteProfile = nullptr;
  QPushButton* ButtonAutoFill = nullptr;
  QCheckBox* CheckBoxHighlightOverlap = nullptr;
  QCheckBox* CheckBoxAutoAnchor = nullptr;
  QLabel* LabelLayoutProfileName = nullptr;
  QLabel* LabelLayoutMouseXY = nullptr;
  TLayoutPaintBox* PaintBoxLayout = nullptr;
  QComboBox* ComboBoxLayoutLabels = nullptr;  // no labels, part numbers or names on the parts
  QToolButton* ButtonLayoutFit = nullptr;
  QToolButton* ButtonLayoutZoomIn = nullptr;
  QToolButton* ButtonLayoutZoomOut = nullptr;
  QLabel* LabelLayoutInfo = nullptr;  // the shown sheet's size, parts, utilisation and scrap
  TResultPanel* ResultPanel = nullptr;  // the whole result per material
  // The first screen, in place of the Raw Panels tab while both tables and
  // the result are empty.
  QStackedWidget* StackRawPanels = nullptr;
  TStartPanel* StartPanel = nullptr;
  void UpdateStartScreen();
  // Copies the example job into the user's data folder and imports its two
  // lists; false (said why) when it is not installed or cannot be copied.
  bool OpenExampleJob();
  // The example job's folder: examples/job in the start directory or beside
  // the program; empty when there is none.
  std::string ExampleJobFolder() const;
  // The window's place, size and maximised state from and to the options.
  void RestoreWindowGeometry();
  void RememberWindowGeometry();
  // The result panel shows the current result again (after a run or an edit).
  void ShowResultPanel();

  void TestLeakClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // The window's wheel events (any of its widgets) turn a picked-up profile.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TBladeWidthValidator* blade_width_validator_ = nullptr;  // owned by the Blade Width field
  TBladeWidthValidator* edge_margin_validator_ = nullptr;  // owned by the Edge margin field
  void ShowCuttingGaps();  // LabelCuttingGaps from the fields as they are
  void BuildFrame();
  void BuildSettingTab();
  // Tool tips with units for the Setting tab's controls, the units beside the fields.
  void DescribeSettingControls(QGridLayout* grid);
  void BuildTableTab(TTableTab& tab);
  void BuildStartPanel();
  void BuildLayoutsTab();
  void BuildTestTab();
  // A scroll area filling the tab page and the widget inside it that takes
  // the tab's controls: a window smaller than the controls need scrolls
  // them instead of growing past the screen.
  QWidget* ScrollingContent(QWidget* page);
  void ConnectSettingHandlers();
  // A control's change into the shell; the job is modified when the value is new.
  void ChangeSetting(const std::string& key, const TSettingValue& value);
  std::vector<TSettingBinding> SettingBindings() const;
  QWidget* TabPage(TShellTab tab) const;
  // The Layouts list box; null for the tables, which are grids.
  QListWidget* ListOf(TShellList list) const;
  void ReloadGrid(bool b_panels);
  void UpdateFields_to_listbox(bool b_panels, int index);
  // Editor into row `index`; a change is one step of the undo history.
  void UpdateFields_to_database(bool b_panels, int index);
  // A value typed into a cell of the table: set on the selected rows when
  // the cell's row is one of them, else on that row.
  void OnGridEdit(bool b_panels, int row, TTableField field, const std::string& text);
  // A change of a table as one undo step when it differs from `before`.
  void RecordTableChange(const std::string& name, TShellSnapshot before) {
    shell.RecordTableChange(name, std::move(before));
  }
  void BuildFileMenu();
  void BuildEditMenu();
  void RepaintPreview(bool b_panels);
  void PaintPreview(bool b_panels, QPainter& painter, int width, int height);
  // The material types of both tables, for the editors' drop-downs.
  std::vector<std::string> KnownMaterials() const;
  // Drags and drops of files on a table tab; true when the event was one.
  bool TableTabDropEvent(QObject* watched, QEvent* event);
  void StartWorker();
  void OnRunFinished();
  void OnFocusChanged(QWidget* old_focus, QWidget* new_focus);
  void ShowProgressText();
  void LayoutWheelStep(bool b_down);
  // Pixel of the layout view to drawing units, as the last paint drew.
  TH_XPOINT LayoutViewToReal(int X, int Y) const;
  void OnLayoutViewChanged();
  void PaintLayoutLabels(QPainter& painter, const TH_Layout& layout, const QTransform& view);
  // The figures of the shown layout under the view (blank without one).
  void ShowLayoutFigures(const TH_Layout* layout);
  // The profile editor (b_panels false) or raw panel editor into its row;
  // false after showing the conversion error.
  bool CommitTableEditor(bool b_panels);
  bool PrepareManualInsert(bool b_panels);
  int ChooseAndPrepare(const std::string& title, const std::array<std::string, 3>& header,
                       const std::vector<std::array<std::string, 3>>& rows);
  // The index in the result of the layout shown, -1 when none.
  int ShownLayoutIndex() const;

  TTableTab raw_tab_;
  TTableTab profile_tab_;
  std::optional<std::string> layout_clipboard_;  // the GUID of the part copied from a layout
  // The outlines the views draw, by GUID.
  TOutlineLibrary outlines_;
  const TH_Layout* fitted_layout_ = nullptr;  // the layout the view last fitted
  bool activated_once_ = false;
  bool exited_ = false;
  bool completing_ = false;  // the completion of a run is showing its result
  int list_update_ = 0;      // > 0 while the window itself changes a list's selection
  // The last pointer position seen by the layout view, in pixels.
  int layout_last_x_ = 0;
  int layout_last_y_ = 0;
  int wheel_rest_ = 0;       // wheel angle not yet turned into steps (1/8 degree units)
  int gathering_ = 0;        // > 0 while messages are gathered for one box
  std::vector<std::string> gathered_;
  TMessageKind gathered_kind_ = TMessageKind::Information;
  void Say(const std::string& text, TMessageKind kind);

  // The run's worker and what it hands back.
  std::unique_ptr<QThread> worker_;
  TRunOutcome outcome_;
  std::mutex progress_mutex_;
  TH_Progress progress_;
  bool progress_posted_ = false;  // the engine has reported since the run started
  std::chrono::steady_clock::time_point run_started_{};
  // The running search's time (0: none): the progress bar then shows how
  // much of it has passed.
  double run_search_seconds_ = 0;
  // The best plan found so far, once the engine reports one (sheets, utilisation).
  std::string best_so_far_;
  int posted_material_ = -1;
  int posted_panel_ = -1;
  int posted_sheets_ = -1;  // the best plan the status bar was last asked to show
  double posted_utilisation_ = 0;
};

// Runs the window: the application, start-up, splash and message loop.
int RunWindow(int argc, char** argv);
