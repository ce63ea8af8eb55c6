// A Raw Panels or Profiles tab (the two tabs are twins; `b_panels` says which
// one): the table as a grid, the selected row's field editor and preview,
// and the buttons Open, Save, Save As, Add (from DXF, dropped files too),
// Layers, Delete and Delete All, with the import of a CSV list. The table
// and its edits are the shell's; the tab shows them and hands the user's
// changes to the shell's operations.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QEvent;
class QLabel;
class QPainter;
class QPushButton;
class TGuiServices;
class TOutlineLibrary;
class TPaintBox;
class TShellState;
class TShellUi;
class TTableGrid;
class TValueListEditor;
enum class TTableField;

class TTableTab : public QWidget {
  Q_OBJECT
 public:
  // The tab's controls go into `page`, the page of the tab control; files
  // dropped anywhere on the page are added to the table. Messages go to
  // `ui` (the window); the previews and the grid's figures draw the
  // outlines of `outlines`.
  TTableTab(bool b_panels, TGuiServices& services, TShellState& shell, TShellUi& ui, TOutlineLibrary& outlines,
            QWidget* page);

  const bool b_panels;
  QWidget* const page;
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

  // The field editor's rows, with their captions.
  void InitCaptions();
  // Row `index` into the field editor (spaces outside the table) and the preview.
  void ShowRow(int index);
  void UpdateFields_to_listbox(int index);
  // The editor into row `index` through the shell (one undo step); throws
  // EConvertError at a field that does not convert.
  void UpdateFields_to_database(int index);
  // The open cell editor and the field editor into the current row; false
  // after showing the conversion error.
  bool CommitEditorOrSay();
  // The grid read again (rows added or removed) or its rows shown again.
  void Reload();
  void RowsChanged();
  // The current row, set without running the handlers of a user's choice.
  void Select(int index);
  int Selected() const;
  void SetFileLabel(const std::string& text);
  void RepaintPreview();

  // The buttons and the File menu's entries of the table.
  void OpenTableButton();     // ButtonOpenRawPanelsFileClick / ButtonOpenProfilesFileClick
  void SaveTableButton();     // ButtonRawPanelsSaveClick / ButtonProfilesSaveClick
  void SaveTableAsButton();   // ButtonRawPanelsSaveAsClick / ButtonProfilesSaveAsClick
  void AddFromDxfButton();    // ButtonRawPanelAddClick / ButtonProfileAddClick
  void DeleteRowButton();     // ButtonRawPanelDeleteClick / ButtonProfileDeleteClick
  void DeleteAllButton();     // ButtonRawPanelsDeleteAllClick / ButtonProfilesDeleteAllClick
  void OnListClick();         // OnClickrawpanelslistbox / OnClicklistboxprofiles
  void OnEditorExit();        // valuelisteditorrawpanelsexit / Onexitprofilevaluelisteditor
  // The layer editor of the current row: its drawing read again with the layers ticked.
  void EditRowLayers();
  // Adds drawings dropped on the tab to its table.
  void AddDroppedFiles(const std::vector<std::string>& paths);
  // File > Import ... List (CSV): the list's rows are added to the table.
  void ImportCsvList();

 signals:
  // The grid was read again (rows added or removed).
  void Reloaded();

 protected:
  // Drags and drops of files on the page.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TGuiServices& services;
  TShellState& shell;
  TShellUi& ui;
  TOutlineLibrary& outlines_;
  int list_update_ = 0;  // > 0 while the tab itself changes the grid's selection
  void Build();
  // A value typed into a cell: set on the selected rows when the cell's row
  // is one of them, else on that row.
  void OnGridEdit(int row, TTableField field, const std::string& text);
  void PaintPreview(QPainter& painter, int width, int height);
  // The notes of an edit in one box, one line each (none: no box).
  void ShowInOneBox(const std::vector<std::string>& notes);
};
