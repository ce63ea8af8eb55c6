// The Raw Panels and Profiles tabs: list, field editor, preview, and the
// buttons Open, Save, Save As, Add (from DXF), Delete and Delete All. The two
// tabs are twins; `b_panels` says which one.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "app/gui/color_picker.h"
#include "app/gui/layer_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/paint_box.h"
#include "app/gui/table_grid.h"
#include "app/report/sheet_stats.h"
#include "app/gui/value_editor.h"
#include "base/errors.h"
#include "base/user_numtext.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"
#include "model/outline_clean.h"
#include "model/profile_io.h"

namespace fs = std::filesystem;

namespace {

// The bytes are read as UTF-8, as QString::fromStdString does.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QFont PixelFont(const QFont& base, int pixels) {
  QFont font(base);
  font.setPixelSize(pixels);
  return font;
}

// A name without a folder gives an empty string: "jobs/a.rpd" gives "jobs", but "a.rpd" gives "".
// The open and save dialogs below check for that case.
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Only the last extension counts, in either case: "PART.DXF" passes, "part.dxf.bak" does not.
bool IsDxfName(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // The character goes in as unsigned char because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII letters.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".dxf";
}

// The local files of a drag (URLs of other kinds are left out).
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

// Reads the drawing as its parts into import. "" when it reads and closes;
// else why not, naming the file.
std::string ReadCheckedDrawing(TDxfImport& import, const std::string& path, const TDxfReadSettings& dxf_read,
                               const std::vector<std::string>& skip_layers) {
  TMessages messages;
  std::string refusal;
  try {
    if (!ImportDxfParts(path, dxf_read, skip_layers, import, &messages)) refusal = Trim(messages.Text());
    else refusal = import.problem;
  } catch (const std::exception& e) {  // the file cannot be opened or read
    refusal = e.what();
  }
  return refusal;
}

// The rows whose drawing cannot be used, one line each ("" when none).
std::string UnusableRows(const TH_Profiles& table) {
  std::string text;
  for (const TH_Profile& row : table.profiles) {
    const std::string problem = DescribeShapeProblem(row.lines_set);
    if (problem.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += "  " + row.Name + " (" + row.SourceFile + "): " + problem;
  }
  return text;
}

}  // namespace

void TMainForm::BuildTableTab(TTableTab& tab) {
  const bool b_panels = tab.b_panels;
  QWidget* page = ScrollingContent(tab.page);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);

  tab.file_label = new QLabel(page);
  tab.file_label->setFont(PixelFont(page->font(), 16));
  tab.file_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path does not widen the window; the hint shows it whole.
  tab.file_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tab.file_label->setMinimumWidth(0);
  tab.size_label = new QLabel(page);
  tab.size_label->setFont(PixelFont(page->font(), 16));
  tab.size_label->setAutoFillBackground(true);
  QPalette white = tab.size_label->palette();
  white.setColor(QPalette::Window, Qt::white);
  tab.size_label->setPalette(white);
  tab.size_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  tab.size_label->setMinimumWidth(120);
  tab.size_label->setToolTip("the outline's width X height in drawing units");
  grid->addWidget(tab.file_label, 0, 0, 1, 2);
  grid->addWidget(tab.size_label, 0, 2, Qt::AlignRight);

  // The buttons, from the top: Open, Save, Save As, a gap, Add, Delete, Delete All.
  auto* buttons = new QVBoxLayout;
  auto button = [&](const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, page);
    b->setToolTip(hint);
    buttons->addWidget(b);
    return b;
  };
  tab.open = button("Open", b_panels ? "open a raw panels table" : "open a profiles table");
  tab.save = button("Save", b_panels ? "save raw panels table" : "save profiles table");
  tab.save_as = button("Save As", b_panels ? "save raw panels table as" : "save profiles table as");
  buttons->addSpacing(24);
  tab.add = button("Add", b_panels ? "add raw panels from DXF files (or drop DXF files on this tab)"
                                   : "add profiles from DXF files (or drop DXF files on this tab)");
  tab.layers = button("Layers", b_panels ? "choose the layers of the current raw panel's drawing to read"
                                          : "choose the layers of the current profile's drawing to read");
  tab.del = button("Delete", b_panels ? "delete current raw panel from table" : "delete current profile record from table");
  tab.del_all = button("Delete All", b_panels ? "remove all from table" : "remove all profiles from table");
  buttons->addStretch(1);

  // The table as a spreadsheet; under it the selected row's fields and the
  // preview of its drawing.
  tab.list = new TTableGrid(shell, b_panels, [this](const TH_Profile& row) {
    const TOutlineShape shape = outlines_.Row(row);
    TTableModel::TOutlineFigures figures;
    if (shape.Empty() || !shape.box.isValid()) return figures;
    figures.valid = true;
    figures.area = shape.net_area;
    figures.width = shape.box.width();
    figures.height = shape.box.height();
    return figures;
  }, page);
  tab.list->setToolTip(b_panels ? "raw panels table: double-click a cell or type to edit it; with several rows "
                                  "selected, the value goes to all of them; click a heading to sort"
                                : "profiles table: double-click a cell or type to edit it; with several rows "
                                  "selected, the value goes to all of them; click a heading to sort");
  tab.list->setMinimumHeight(120);
  tab.list->Model()->on_edit = [this, b_panels](int row, TTableField field, const std::string& text) {
    OnGridEdit(b_panels, row, field, text);
  };
  tab.editor = new TValueListEditor(page);
  tab.editor->setToolTip(b_panels ? "Fields of current raw panel" : "fields of current profile");
  const int editor_rows = b_panels ? 7 : 6;
  tab.editor->setFixedHeight(tab.editor->horizontalHeader()->sizeHint().height() + editor_rows * 20 + 4);
  tab.editor->setFixedWidth(117 + 130 + 4);
  tab.editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(tab.list, 1, 1, 1, 2);
  grid->addWidget(tab.editor, 2, 1, Qt::AlignTop);

  tab.preview = new TPaintBox(page);
  tab.preview->setToolTip("preview");
  tab.preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  tab.preview->on_paint = [this, b_panels](QPainter& painter, int width, int height) {
    PaintPreview(b_panels, painter, width, height);
  };
  tab.preview->setMinimumSize(120, 120);

  // DXF files dropped anywhere on the tab are added to its table.
  tab.page->setAcceptDrops(true);
  tab.page->installEventFilter(this);
  grid->addWidget(tab.preview, 2, 2);
  grid->addLayout(buttons, 1, 0, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 3);
  grid->setRowStretch(2, 2);

  connect(tab.list, &TTableGrid::CurrentRowChanged, this, [this, b_panels] {
    if (list_update_ == 0) OnListClick(b_panels);  // a row chosen with the mouse or the keys
  });
  connect(tab.open, &QPushButton::clicked, this, [this, b_panels] { OpenTableButton(b_panels); });
  connect(tab.save, &QPushButton::clicked, this, [this, b_panels] { SaveTableButton(b_panels); });
  connect(tab.save_as, &QPushButton::clicked, this, [this, b_panels] { SaveTableAsButton(b_panels); });
  connect(tab.add, &QPushButton::clicked, this, [this, b_panels] { AddFromDxfButton(b_panels); });
  connect(tab.layers, &QPushButton::clicked, this, [this, b_panels] { EditRowLayers(b_panels); });
  connect(tab.del, &QPushButton::clicked, this, [this, b_panels] { DeleteRowButton(b_panels); });
  connect(tab.del_all, &QPushButton::clicked, this, [this, b_panels] { DeleteAllButton(b_panels); });
}

void TMainForm::InitAllCaptions() {
  const TH_Caption_List& c = shell.captions;
  TValueListEditor* raw = raw_tab_.editor;
  raw->setRowCount(0);
  // Empty until a row is shown: no value that looks like a row's.
  raw->AddRow(c.CAP_RAW_PANEL_LABEL, "");
  raw->AddRow(c.CAP_RAW_PANEL_MAT_TYPE, "");
  raw->AddRow(c.CAP_RAW_PANEL_QUANTITY, "");
  raw->AddRow(c.CAP_RAW_PANEL_PRORITY, "", {"1", "2", "3"});
  raw->AddRow(c.CAP_RAW_PANEL_COST, "");
  raw->AddRow(c.CAP_RAW_PANEL_COMMENT, "");
  raw->AddRow(c.CAP_RAW_PANEL_SOURCE_FILE, "");
  raw->SetPickListSource(c.CAP_RAW_PANEL_MAT_TYPE, [this] { return KnownMaterials(); });

  TValueListEditor* prof = profile_tab_.editor;
  prof->setRowCount(0);
  prof->AddRow(c.CAP_PROFILE_LABEL, "");
  prof->AddRow(c.CAP_PROFILE_MAT_TYPE, "");
  prof->AddRow(c.CAP_PROFILE_QUANTITY, "");
  prof->AddRow(c.CAP_PROFILE_B_MIRROR, "", {c.CAP_YES, c.CAP_NO});
  prof->AddRow(c.CAP_PROFILE_ROTATION, "", {c.CAP_ROTATION_JOB_DEFAULT, "free", "90", "180", "none"});
  prof->AddRow(c.CAP_PROFILE_COMMENT, "");
  prof->AddRow(c.CAP_PROFILE_SOURCE_FILE, "");
  prof->SetPickListSource(c.CAP_PROFILE_MAT_TYPE, [this] { return KnownMaterials(); });

  TValueListEditor* lay = ValueListEditorLayout;
  lay->setRowCount(0);
  lay->AddRow(c.CAP_RAW_PANEL_LABEL, " ");
  lay->AddRow(c.CAP_RAW_PANEL_MAT_TYPE, " ");
  lay->AddRow(c.CAP_RAW_PANEL_USED, " ");
  lay->AddRow(c.CAP_RAW_PANEL_COST, " ");
  lay->AddRow(c.CAP_RAW_PANEL_COMMENT, " ");
}

std::vector<std::string> TMainForm::KnownMaterials() const {
  // The set sorts the names and drops repeats. "Steel" and " Steel " become one entry after
  // trimming, while "steel" stays a separate one. Both tables are searched, so a material entered
  // on one tab is offered on the other too.
  std::set<std::string> materials;
  for (const TH_Profiles* table : {&shell.raw_panels_table, &shell.profiles_table})
    for (const TH_Profile& row : table->profiles)
      if (!Trim(row.Material_type).empty()) materials.insert(Trim(row.Material_type));
  return {materials.begin(), materials.end()};
}

// ---------------------------------------------------------------- table <-> editor

void TMainForm::UpdateFields_to_listbox(bool b_panels, int index) {
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  TValueListEditor* ed = Tab(b_panels).editor;
  const TH_Caption_List& c = shell.captions;
  ed->CommitOpenEditor();
  if (index < 0 || index >= table.length()) {
    for (const std::string& key : ed->Keys()) ed->SetValue(key, " ");
    return;
  }
  TH_Profile& row = table[index];
  if (b_panels) {
    ed->SetValue(c.CAP_RAW_PANEL_LABEL, row.Name);
    ed->SetValue(c.CAP_RAW_PANEL_QUANTITY, IntToStr(row.Num));
    ed->SetValue(c.CAP_RAW_PANEL_PRORITY, IntToStr(row.prority));
    if (row.Material_type.empty()) row.Material_type = " ";
    ed->SetValue(c.CAP_RAW_PANEL_MAT_TYPE, row.Material_type);
    ed->SetValue(c.CAP_RAW_PANEL_COST, FloatToStr(row.cost));
    if (row.comment.empty()) row.comment = " ";
    ed->SetValue(c.CAP_RAW_PANEL_COMMENT, row.comment);
    ed->SetValue(c.CAP_RAW_PANEL_SOURCE_FILE, row.SourceFile);
  } else {
    ed->SetValue(c.CAP_PROFILE_LABEL, row.Name);
    ed->SetValue(c.CAP_PROFILE_QUANTITY, IntToStr(row.Num));
    if (row.Material_type.empty()) row.Material_type = " ";
    ed->SetValue(c.CAP_PROFILE_MAT_TYPE, row.Material_type);
    ed->SetValue(c.CAP_PROFILE_B_MIRROR, row.bCanMirror ? c.CAP_YES : c.CAP_NO);
    ed->SetValue(c.CAP_PROFILE_ROTATION, row.rotation_rule == TRotationRule::job_default
                                             ? c.CAP_ROTATION_JOB_DEFAULT
                                             : RotationRuleText(row.rotation_rule));
    if (row.comment.empty()) row.comment = " ";
    ed->SetValue(c.CAP_PROFILE_COMMENT, row.comment);
    ed->SetValue(c.CAP_PROFILE_SOURCE_FILE, row.SourceFile);
  }
}

void TMainForm::UpdateFields_to_database(bool b_panels, int index) {
  // The editor's values in its order, through the shell: one undo step; a
  // number that does not convert stops there with the conversion error.
  TValueListEditor* ed = Tab(b_panels).editor;
  std::vector<std::pair<TTableField, std::string>> values;
  for (TTableField field : EditorCommitOrder(b_panels)) {
    const std::string key = TableFieldCaption(field, b_panels, shell.captions);
    if (ed->RowOf(key) >= 0) values.emplace_back(field, ed->Value(key));
  }
  const TTableEdit edit = shell.WriteTableRow(b_panels, index, values);
  if (!edit.refusal.empty()) throw EConvertError(edit.refusal);
}

void TMainForm::OnGridEdit(bool b_panels, int row, TTableField field, const std::string& text) {
  // A value typed into a row of the selection goes to every selected row.
  TTableTab& tab = Tab(b_panels);
  std::vector<int> rows = tab.list->SelectedRows();
  if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows = {row};
  const TTableEdit edit = shell.SetTableField(b_panels, rows, field, text);
  if (!edit.refusal.empty()) ShowMessage(edit.refusal);
}

void TMainForm::TableRowsChanged(TShellTable table) {
  const bool b_panels = table == TShellTable::RawPanels;
  // A raw panel's material decides whether a profile has a panel.
  raw_tab_.list->Model()->RowsChanged();
  profile_tab_.list->Model()->RowsChanged();
  UpdateFields_to_listbox(b_panels, Tab(b_panels).list->currentRow());
  RepaintPreview(b_panels);
}

void TMainForm::RawPanels_UpdateFields_to_listbox(int index) { UpdateFields_to_listbox(true, index); }
void TMainForm::Profiles_UpdateFields_to_listbox(int index) { UpdateFields_to_listbox(false, index); }
void TMainForm::RawPanels_UpdateFields_to_database(int index) { UpdateFields_to_database(true, index); }
void TMainForm::Profiles_UpdateFields_to_database(int index) { UpdateFields_to_database(false, index); }

void TMainForm::OnEditorExit(bool b_panels) {
  try {
    // The values go to the line that is current now, and with no current line nothing is written.
    // Only conversion errors are handled here; others pass to the caller.
    UpdateFields_to_database(b_panels, Tab(b_panels).list->currentRow());
  } catch (const EConvertError& e) {
    ShowMessage(e.what());
  }
  // The raw panel tab shows the committed outline again; the profile tab does not.
  if (b_panels) RepaintPreview(true);
}

void TMainForm::OnListClick(bool b_panels) {
  // Also serves an empty list: currentRow is then -1, which blanks the fields, and PaintPreview
  // finds no row to draw.
  UpdateFields_to_listbox(b_panels, Tab(b_panels).list->currentRow());
  RepaintPreview(b_panels);
}

void TMainForm::ListBoxProfilesTableClick() { OnListClick(false); }

// ---------------------------------------------------------------- buttons

void TMainForm::OpenTableButton(bool b_panels) {
  const TH_Caption_List& c = shell.captions;
  const std::string& current = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::Open;
  request.title = b_panels ? c.CAP_RAW_PANELS_OPEN_FILE_TITLE : c.CAP_PROFILES_OPEN_FILE_TITLE;
  request.filter = request.title + (b_panels ? "(*.rpd)|*.rpd" : "(*.ppd)|*.ppd");
  request.default_ext = b_panels ? "rpd" : "ppd";
  request.initial_dir = Trim(current).empty() ? shell.env_var.m_cur_dir : FolderOf(current);
  if (request.initial_dir.empty()) request.initial_dir = shell.env_var.m_cur_dir;
  const std::optional<std::string> chosen = services.ChooseFile(this, request);
  if (!chosen) return;
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  try {
    if (b_panels) shell.OpenRawPanelsFile(*chosen);
    else shell.OpenProfilesFile(*chosen);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  shell.RecordTableChange(b_panels ? "Open raw panel table" : "Open profile table", std::move(before));
  // The rows stay, marked in the table; the message names them once.
  const std::string unusable = UnusableRows(b_panels ? shell.raw_panels_table : shell.profiles_table);
  if (!unusable.empty())
    ShowMessage("These rows of " + *chosen + " have drawings that cannot be used (marked red in the table):\r\n" +
                unusable);
  RepaintPreview(b_panels);
}

void TMainForm::SaveTableButton(bool b_panels) {
  // The profile tab first loads its fields and preview again from the current row. What gets saved
  // is the table, not the editor.
  if (!b_panels) ListBoxProfilesTableClick();
  const std::string file = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  // A table that has no file yet goes through Save As, which asks for a name.
  if (Trim(file).empty()) {
    SaveTableAsButton(b_panels);
    return;
  }
  try {
    SaveProfileTable(b_panels ? shell.raw_panels_table : shell.profiles_table, file, DecimalSeparator());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TMainForm::SaveTableAsButton(bool b_panels) {
  if (!b_panels) ListBoxProfilesTableClick();
  const TH_Caption_List& c = shell.captions;
  // A reference, so that assigning the chosen path below changes the shell's own record of the
  // file in use.
  std::string& current = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::SaveAs;
  request.title = b_panels ? c.CAP_RAW_PANELS_OPEN_FILE_TITLE : c.CAP_PROFILES_OPEN_FILE_TITLE;
  request.filter = request.title + (b_panels ? "(*.rpd)|*.rpd" : "(*.ppd)|*.ppd");
  request.default_ext = b_panels ? "rpd" : "ppd";
  request.initial_dir = Trim(current).empty() ? shell.env_var.m_cur_dir : FolderOf(current);
  if (request.initial_dir.empty()) request.initial_dir = shell.env_var.m_cur_dir;
  const std::optional<std::string> chosen = services.ChooseFile(this, request);
  if (!chosen) return;
  // Set before the save is tried. If writing fails, this stays the file in use, the label shows
  // it, and the next Save tries it again.
  current = *chosen;
  try {
    SaveProfileTable(b_panels ? shell.raw_panels_table : shell.profiles_table, current, DecimalSeparator());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  SetFileLabel(b_panels ? TShellTable::RawPanels : TShellTable::Profiles, current);
}

void TMainForm::AddFromDxfButton(bool b_panels) {
  const TH_Caption_List& c = shell.captions;
  std::string& folder = b_panels ? shell.env_var.m_cur_raw_panel_dxf_file_dir : shell.env_var.m_cur_profile_dxf_file_dir;
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::Open;
  request.title = b_panels ? c.CAP_ADD_RAW_PANEL_DXF_FILE_TITLE : c.CAP_ADD_PROFILE_DXF_FILE_TITLE;
  request.filter = request.title + "(*.dxf)|*.dxf";
  request.default_ext = "dxf";
  request.initial_dir = folder;  // empty: the dialog's own default folder
  request.multiple = true;
  const std::vector<std::string> chosen = services.ChooseFiles(this, request);
  if (chosen.empty()) return;
  // Drawings of several layers: which to read (cancelled: nothing is added).
  std::vector<std::string> unticked;
  const std::vector<TDxfLayer> layers = ReadableLayers(chosen);
  if (layers.size() > 1) {
    // Layers the drawing has frozen or off are offered unticked.
    std::vector<std::string> hidden;
    for (const TDxfLayer& layer : layers)
      if (layer.hidden) hidden.push_back(layer.name);
    TLayerDialog dialog(this, request.title + " - layers", layers, hidden);
    if (services.ExecDialog(dialog) != QDialog::Accepted) return;
    unticked = dialog.Unticked();
  }
  // The drawings in the order chosen, as one step; the messages of those
  // that cannot be read in one box.
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  GatherMessages();
  for (const std::string& path : chosen) AddDxfFile(b_panels, path, unticked);
  shell.RecordTableChange(b_panels ? "Add raw panels" : "Add profiles", std::move(before));
  ShowGatheredMessages();
}

bool TMainForm::AddDxfFile(bool b_panels, const std::string& path, const std::vector<std::string>& skip_layers) {
  std::string& folder = b_panels ? shell.env_var.m_cur_raw_panel_dxf_file_dir : shell.env_var.m_cur_profile_dxf_file_dir;
  folder = FolderOf(path);  // remembered whatever the outcome

  // A drawing that cannot be read, reads empty or does not close is refused
  // at once, with the reason.
  TDxfImport import;
  const std::string refusal = ReadCheckedDrawing(import, path, shell.dxf_read, skip_layers);
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return false;
  }
  if (!import.left_out.empty()) ShowMessage("DXF file \"" + path + "\": " + import.left_out);
  TH_Profile row;
  row.SourceFile = path;
  row.Name = fs::path(path).filename().string();
  row.Num = 1;
  row.Material_type = " ";
  row.comment = " ";
  row.dxf_skip_layers = skip_layers;
  if (b_panels) {
    row.prority = 1;
    row.cost = 0;
    row.Area = 0;
  } else {
    row.bCanMirror = false;
  }
  // A drawing of several parts gives a row per part: LABEL-1, LABEL-2, ...
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  for (size_t k = 0; k < import.parts.size(); ++k) {
    TH_Profile part(row);
    part.lines_set = import.parts[k];
    if (import.parts.size() > 1) part.Name = row.Name + "-" + IntToStr(static_cast<long long>(k + 1));
    part.Gen_GUID(DecimalSeparator());
    table.Add(part);
    (b_panels ? shell.raw_panels_archive : shell.profiles_archive).Add(part);
    ListAdd(list, part.Name);
  }
  ListSelect(list, table.length() - 1);
  UpdateFields_to_listbox(b_panels, table.length() - 1);
  RepaintPreview(b_panels);
  return true;
}

std::vector<TDxfLayer> TMainForm::ReadableLayers(const std::vector<std::string>& paths) const {
  // Layers that Layers never read leaves out are not offered.
  std::vector<TDxfLayer> layers;
  for (const TDxfLayer& layer : LayersOfDrawings(paths, shell.dxf_read))
    if (!LayerLeftOut(layer.name, shell.dxf_read, {})) layers.push_back(layer);
  return layers;
}

void TMainForm::EditRowLayers(bool b_panels) {
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = Tab(b_panels).list->currentRow();
  if (index < 0 || index >= table.length()) return;
  const TH_Profile row = table[index];
  const std::vector<TDxfLayer> layers = ReadableLayers({row.SourceFile});
  if (layers.empty()) {
    ShowMessage(shell.captions.MSG_OPEN_FILE_ERROR + "[" + row.SourceFile + "]");
    return;
  }
  TLayerDialog dialog(this, "Layers of " + fs::path(row.SourceFile).filename().string(), layers, row.dxf_skip_layers);
  if (services.ExecDialog(dialog) != QDialog::Accepted) return;
  const std::vector<std::string> unticked = dialog.Unticked();
  TDxfImport import;
  const std::string refusal = ReadCheckedDrawing(import, row.SourceFile, shell.dxf_read, unticked);
  if (!refusal.empty()) {
    ShowMessage(refusal);  // the row stays as it was
    return;
  }
  if (!import.left_out.empty()) ShowMessage("DXF file \"" + row.SourceFile + "\": " + import.left_out);
  // The row takes the drawing's outline as now read; a drawing that now
  // holds several parts replaces it by a row per part.
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  std::vector<TH_Profile> rows;
  for (size_t k = 0; k < import.parts.size(); ++k) {
    TH_Profile part(row);
    part.lines_set = import.parts[k];
    part.dxf_skip_layers = unticked;
    if (import.parts.size() > 1) part.Name = row.Name + "-" + IntToStr(static_cast<long long>(k + 1));
    part.Gen_GUID(DecimalSeparator());
    rows.push_back(std::move(part));
  }
  table.profiles.erase(table.profiles.begin() + index);
  table.profiles.insert(table.profiles.begin() + index, rows.begin(), rows.end());
  for (const TH_Profile& part : rows) (b_panels ? shell.raw_panels_archive : shell.profiles_archive).Add(part);
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  ListClear(list);
  for (const TH_Profile& r : table.profiles) ListAdd(list, r.Name);
  ListSelect(list, index);
  RecordTableChange(b_panels ? "Layers of a raw panel" : "Layers of a profile", std::move(before));
  UpdateFields_to_listbox(b_panels, index);
  RepaintPreview(b_panels);
}

void TMainForm::AddDroppedFiles(bool b_panels, const std::vector<std::string>& paths) {
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  GatherMessages();
  for (const std::string& path : paths) {
    if (IsDxfName(path)) AddDxfFile(b_panels, path);
    else ShowMessage("Only DXF drawings can be added here: " + path);
  }
  shell.RecordTableChange(b_panels ? "Add raw panels" : "Add profiles", std::move(before));
  ShowGatheredMessages();
}

bool TMainForm::TableTabDropEvent(QObject* watched, QEvent* event) {
  for (bool b_panels : {true, false}) {
    // Events of other objects fall through to the final false, which lets them take their normal
    // course.
    if (watched != Tab(b_panels).page) continue;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves for
      // either.
      auto* drag = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = DraggedFiles(drag->mimeData());
      // One drawing among the files is enough to accept the drag; AddDroppedFiles then reports the
      // others.
      if (std::any_of(files.begin(), files.end(), IsDxfName)) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      drop->acceptProposedAction();
      AddDroppedFiles(b_panels, DraggedFiles(drop->mimeData()));
      return true;
    }
  }
  return false;
}

void TMainForm::ImportCsvList(bool b_panels) {
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::Open;
  request.title = b_panels ? "Import raw panel list" : "Import profile list";
  request.filter = "CSV list(*.csv)|*.csv|All files(*)|*";
  request.default_ext = "csv";
  request.initial_dir = shell.env_var.m_cur_dir;
  const std::optional<std::string> chosen = services.ChooseFile(this, request);
  if (!chosen) return;
  // The list's rows are added after the table's; the table is then saved
  // beside the list and becomes the table in use, as on the command line.
  const TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int before = table.length();
  TShellSnapshot tables_before = shell.Snapshot(kSnapshotTables);
  const bool imported = b_panels ? shell.Read_Panels_CSV_File(*chosen) : shell.Read_Profiles_CSV_File(*chosen);
  shell.RecordTableChange(b_panels ? "Import raw panel list" : "Import profile list", std::move(tables_before));
  ActivateTab(b_panels ? TShellTab::RawPanels : TShellTab::Profiles);
  if (table.length() > before) {
    ListSelect(b_panels ? TShellList::RawPanels : TShellList::Profiles, before);
    ShowTableRow(b_panels ? TShellTable::RawPanels : TShellTable::Profiles, before);
  }
  if (imported)
    ShowInformation(IntToStr(table.length() - before) + (table.length() - before == 1 ? " row" : " rows") +
                    " imported from " + *chosen + "\r\nThe table is saved as " +
                    (b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file));
}

void TMainForm::DeleteRowButton(bool b_panels) {
  // The selected rows (the archive keeps its copies); the first row is selected then.
  TTableTab& tab = Tab(b_panels);
  std::vector<int> rows = tab.list->SelectedRows();
  if (rows.empty() && tab.list->currentRow() >= 0) rows = {tab.list->currentRow()};
  shell.DeleteTableRows(b_panels, rows);
  RepaintPreview(b_panels);
}

void TMainForm::DeleteAllButton(bool b_panels) {
  shell.DeleteAllTableRows(b_panels);
  RepaintPreview(b_panels);
}

// ---------------------------------------------------------------- preview

void TMainForm::RepaintPreview(bool b_panels) { Tab(b_panels).preview->update(); }

void TMainForm::PaintPreview(bool b_panels, QPainter& painter, int width, int height) {
  TTableTab& tab = Tab(b_panels);
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = tab.list->currentRow();
  // The index is checked against the table as well as the list, because painting may happen while
  // one of them has already changed and the other has not. Without a valid row the pointer is
  // null.
  const TH_Profile* row = tab.list->count() > 0 && index >= 0 && index < table.length() ? &table[index] : nullptr;
  // The outline in the colour of the Setting tab's picker; steps are
  // numbered from 100 in the raw panel preview and from 1 in the profile one.
  const TColor color = b_panels ? ColorBoxEdgeRawPanel->color() : ColorBoxEdgeProfile->color();
  const TPreviewOutcome outcome = PaintOutlinePreview(painter, width, height, row, color, b_panels ? 100 : 1,
                                                      shell.captions.MSG_DXF_ERROR_DISPLAY_ERROR, &outlines_);
  // Kept on the tab, so the failed step of the latest painting can be read outside this method.
  tab.failed_step = outcome.failed_step;
  // Without an outline there is no size to show.
  const QString size = Q(outcome.size_text);
  // This runs during painting, so the text is set only when it differs. Setting it each time could
  // ask for a new layout and repaint after every paint.
  if (tab.size_label->text() != size) tab.size_label->setText(size);
}
