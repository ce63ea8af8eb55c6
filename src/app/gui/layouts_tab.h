// The Layouts tab: the list of the result's layouts, the shown layout's
// fields and parts grid, the layout view with its labels, zoom and figures,
// the result panel, and the buttons (Add Profile, Delete Profile, Auto Fill,
// Insert layout, Delete Layout, Change Layout Quantity, Update All Tables,
// Export DXF and Report, Cut-Sheet Report). The result and its edits are the
// shell's; the tab shows them and hands the user's clicks, keys and wheel to
// the shell's layout operations. What it needs of the window around it (the
// status bar, the run, the table tabs' editors) goes through TLayoutsFrame.
//
// The code is split by concern: layouts_tab.cpp (controls, list, fields and
// parts grid), layout_paint.cpp (painting, labels, figures, the mouse model
// and the wheel), layout_edit.cpp (the buttons, the keys of the view, the
// export), layout_clipboard.cpp (Cut, Copy and Paste of a part),
// cut_sheet_window.cpp (the cut-sheet report).
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QTableWidget;
class QToolButton;
class TGuiServices;
class TLayoutPaintBox;
class TOutlineLibrary;
class TResultPanel;
class TValueListEditor;

// What the Layouts tab asks of the window it sits in. A callback left
// empty does nothing; the queries then answer as a window without a run
// or open editors would.
struct TLayoutsFrame {
  // A line in the status bar for `timeout_ms`; an empty text clears it.
  std::function<void(const QString& text, int timeout_ms)> show_status;
  // Auto Fill has chosen its layout: the run starts.
  std::function<void()> start_auto_fill;
  // A run works: the engine owns the result.
  std::function<bool()> run_working;
  // The open field editor of the Raw Panels (true) or Profiles table
  // written back; false after saying why it cannot be.
  std::function<bool(bool b_panels)> commit_table_editor;
  // The result shown again (after a run, an edit, an undo).
  std::function<void()> result_shown;
};

class TLayoutsTab : public QWidget {
  Q_OBJECT
 public:
  // Messages and the tab to show go to `ui` (the window); the view and the
  // figures draw the outlines of `outlines`.
  TLayoutsTab(TGuiServices& services, TShellState& shell, TShellUi& ui, TOutlineLibrary& outlines,
              TLayoutsFrame frame, QWidget* parent = nullptr);
  ~TLayoutsTab() override;

  // ---- the list and the layout shown ----
  // The field editor's rows, with their captions.
  void InitLayoutCaptions();
  // The layout shown: its fields, parts grid and view (nullptr blanks them).
  void ShowLayout(const TH_Layout* layout);
  // The layout of the list's current line shown.
  void Update_layout();
  void OnChangeLayoutClick();
  // The result panel shows the current result again (after a run or an edit).
  void ShowResultPanel();
  // The list of layouts, changed without running the handlers of a user's choice.
  void ListClear();
  void ListAdd(const std::string& line);
  void ListSelect(int index);  // -1 selects nothing
  int ListSelected() const;    // -1 when nothing is selected
  // Disabled while a run works; a pick-up ends.
  void EnableLayoutsTab(bool enabled);
  // The buttons "Update All Tables", "Add Profile", "Delete Profile" and "Auto Fill".
  void EnableLayoutEditing(bool enabled);

  // ---- the view ----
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
  // One wheel step each, while a profile is picked up.
  void OnMouseWheelUp();
  void OnMouseWheeldown();
  // Ends a pick-up (the profile stays where it was) and clears the selection.
  void EndLayoutPickUp();
  // A key pressed on the view: arrows nudge the selected part (Shift: 10
  // units), R turns it by 90 degrees (Shift+R the other way), Delete
  // removes it, Escape ends a pick-up. True when the key was used.
  bool OnLayoutKey(int key, Qt::KeyboardModifiers modifiers);
  // What a layout edit says: its reason in the status bar, an engine error in a box.
  void ShowEditOutcome(const TLayoutEdit& edit);
  // The clock of the wheel steps (tests set their own).
  std::function<std::chrono::steady_clock::time_point()> layout_clock = [] {
    return std::chrono::steady_clock::now();
  };

  // ---- the buttons ----
  void ButtonInsertProfileClick();
  void ButtonDeleteProfileClick();
  void ButtonAutoFillClick();
  void ButtonInsertLayoutClick();
  void ButtonDeleteLayoutClick();
  void ButtonChangeLayoutQuantityClick();
  void ButtonUpdateAllClick();
  // Asks for the name, what must be asked, exports, says what was written
  // and opens the reports.
  TExportResult ButtonExportDXFClick();
  // Writes the cut sheets of the result as PDF or SVG (the file name's
  // extension decides) and opens the file.
  void ButtonCutSheetReportClick();

  // ---- Cut, Copy and Paste (layout_clipboard.cpp) ----
  // Copy (b_cut: and delete) the selected part; Paste adds it as Add Profile
  // does and picks it up for the user to place. False (said why) when
  // nothing was done.
  bool CopyLayoutPart(bool b_cut);
  bool PasteLayoutPart();
  // The focus is on the layout view.
  bool LayoutHasFocus() const;

  // ---- widgets (names kept stable: the tests find the controls by them) ----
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
  QLabel* LabelLayoutInfo = nullptr;    // the shown sheet's size, parts, utilisation and scrap
  TResultPanel* ResultPanel = nullptr;  // the whole result per material

 protected:
  // The window's wheel events (any of its widgets) turn a picked-up profile
  // while this tab is the one shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TGuiServices& services;
  TShellState& shell;
  TShellUi& ui;
  TOutlineLibrary& outlines_;
  TLayoutsFrame frame_;

  void BuildLayoutsTab();
  // The window's parts, through the frame.
  void ShowStatusLine(const QString& text, int timeout_ms);
  bool RunWorking() const;
  // The questions, asked over the window.
  bool Confirm(const std::string& text);
  bool AskExportAnyway(const std::string& text);
  // The export's file dialog: the chosen name prefix as typed, or nothing
  // when cancelled.
  std::optional<std::string> ChooseExportPrefix(const std::string& initial_dir, const std::string& title);
  // This tab is the page shown in its window.
  bool Shown() const;
  void LayoutWheelStep(bool b_down);
  // Pixel of the layout view to drawing units, as the last paint drew.
  TH_XPOINT LayoutViewToReal(int X, int Y) const;
  void OnLayoutViewChanged();
  void PaintLayoutLabels(QPainter& painter, const TH_Layout& layout, const QTransform& view);
  // The figures of the shown layout under the view (blank without one).
  void ShowLayoutFigures(const TH_Layout* layout);
  bool PrepareManualInsert(bool b_panels);
  // The material question asked ("" asks nothing): true to go on.
  bool AskMaterial(const std::string& question);
  int ChooseAndPrepare(const std::string& title, const std::array<std::string, 3>& header,
                       const std::vector<std::array<std::string, 3>>& rows);
  // The index in the result of the layout shown, -1 when none.
  int ShownLayoutIndex() const;

  std::optional<std::string> layout_clipboard_;  // the GUID of the part copied from a layout
  const TH_Layout* fitted_layout_ = nullptr;     // the layout the view last fitted
  int list_update_ = 0;  // > 0 while the tab itself changes the list's selection
  // The last pointer position seen by the layout view, in pixels.
  int layout_last_x_ = 0;
  int layout_last_y_ = 0;
  int wheel_rest_ = 0;  // wheel angle not yet turned into steps (1/8 degree units)
};
