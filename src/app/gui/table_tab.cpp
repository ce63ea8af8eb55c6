// A Raw Panels or Profiles tab: grid, field editor, preview, and the buttons
// Open, Save, Save As, Add (from DXF), Layers, Delete and Delete All.
#include "app/gui/table_tab.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/gui/gui_services.h"
#include "app/gui/layer_dialog.h"
#include "app/gui/paint_box.h"
#include "app/gui/scrolling_content.h"
#include "app/gui/table_grid.h"
#include "app/gui/value_editor.h"
#include "app/report/outline_shape.h"
#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/user_numtext.h"
#include "model/profile_io.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QFont PixelFont(const QFont& base, int pixels) {
  QFont font(base);
  font.setPixelSize(pixels);
  return font;
}

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// The local files of a drag (URLs of other kinds are left out).
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

// The layers of the drawings that can be chosen (not left out by Layers never read).
std::vector<TDxfLayer> ReadableLayers(const std::vector<std::string>& paths, const TDxfReadSettings& settings) {
  std::vector<TDxfLayer> layers;
  for (const TDxfLayer& layer : LayersOfDrawings(paths, settings))
    if (!LayerLeftOut(layer.name, settings, {})) layers.push_back(layer);
  return layers;
}

}  // namespace

TTableTab::TTableTab(bool panels, TGuiServices& gui_services, TShellState& shell_state, TShellUi& shell_ui,
                     TOutlineLibrary& outlines, QWidget* tab_page)
    : QWidget(tab_page),
      b_panels(panels),
      page(tab_page),
      services(gui_services),
      shell(shell_state),
      ui(shell_ui),
      outlines_(outlines) {
  Build();
}

void TTableTab::Build() {
  // The tab is the page's content: a scroll area over its controls.
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(this);
  QWidget* content = ScrollingContent(this);
  TTableTab& tab = *this;
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);

  tab.file_label = new QLabel(content);
  tab.file_label->setFont(PixelFont(content->font(), 16));
  tab.file_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path does not widen the window; the hint shows it whole.
  tab.file_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tab.file_label->setMinimumWidth(0);
  tab.size_label = new QLabel(content);
  tab.size_label->setFont(PixelFont(content->font(), 16));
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
    auto* b = new QPushButton(caption, content);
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
  }, content);
  tab.list->setToolTip(b_panels ? "raw panels table: double-click a cell or type to edit it; with several rows "
                                  "selected, the value goes to all of them; click a heading to sort"
                                : "profiles table: double-click a cell or type to edit it; with several rows "
                                  "selected, the value goes to all of them; click a heading to sort");
  tab.list->setMinimumHeight(120);
  tab.list->Model()->on_edit = [this](int row, TTableField field, const std::string& text) {
    OnGridEdit(row, field, text);
  };
  tab.editor = new TValueListEditor(content);
  tab.editor->setToolTip(b_panels ? "Fields of current raw panel" : "fields of current profile");
  const int editor_rows = b_panels ? 7 : 6;
  tab.editor->setFixedHeight(tab.editor->horizontalHeader()->sizeHint().height() + editor_rows * 20 + 4);
  tab.editor->setFixedWidth(117 + 130 + 4);
  tab.editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(tab.list, 1, 1, 1, 2);
  grid->addWidget(tab.editor, 2, 1, Qt::AlignTop);

  tab.preview = new TPaintBox(content);
  tab.preview->setToolTip("preview");
  tab.preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  tab.preview->on_paint = [this](QPainter& painter, int width, int height) { PaintPreview(painter, width, height); };
  tab.preview->setMinimumSize(120, 120);

  // DXF files dropped anywhere on the tab are added to its table.
  page->setAcceptDrops(true);
  page->installEventFilter(this);
  grid->addWidget(tab.preview, 2, 2);
  grid->addLayout(buttons, 1, 0, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 3);
  grid->setRowStretch(2, 2);

  connect(tab.list, &TTableGrid::CurrentRowChanged, this, [this] {
    if (list_update_ == 0) OnListClick();  // a row chosen with the mouse or the keys
  });
  connect(tab.open, &QPushButton::clicked, this, &TTableTab::OpenTableButton);
  connect(tab.save, &QPushButton::clicked, this, &TTableTab::SaveTableButton);
  connect(tab.save_as, &QPushButton::clicked, this, &TTableTab::SaveTableAsButton);
  connect(tab.add, &QPushButton::clicked, this, &TTableTab::AddFromDxfButton);
  connect(tab.layers, &QPushButton::clicked, this, &TTableTab::EditRowLayers);
  connect(tab.del, &QPushButton::clicked, this, &TTableTab::DeleteRowButton);
  connect(tab.del_all, &QPushButton::clicked, this, &TTableTab::DeleteAllButton);
}

void TTableTab::InitCaptions() {
  const TH_Caption_List& c = shell.captions;
  TValueListEditor* ed = editor;
  ed->setRowCount(0);
  // Empty until a row is shown: no value that looks like a row's.
  if (b_panels) {
    ed->AddRow(c.CAP_RAW_PANEL_LABEL, "");
    ed->AddRow(c.CAP_RAW_PANEL_MAT_TYPE, "");
    ed->AddRow(c.CAP_RAW_PANEL_QUANTITY, "");
    ed->AddRow(c.CAP_RAW_PANEL_PRORITY, "", {"1", "2", "3"});
    ed->AddRow(c.CAP_RAW_PANEL_COST, "");
    ed->AddRow(c.CAP_RAW_PANEL_COMMENT, "");
    ed->AddRow(c.CAP_RAW_PANEL_SOURCE_FILE, "");
    ed->SetPickListSource(c.CAP_RAW_PANEL_MAT_TYPE, [this] { return KnownMaterials(shell); });
  } else {
    ed->AddRow(c.CAP_PROFILE_LABEL, "");
    ed->AddRow(c.CAP_PROFILE_MAT_TYPE, "");
    ed->AddRow(c.CAP_PROFILE_QUANTITY, "");
    ed->AddRow(c.CAP_PROFILE_B_MIRROR, "", {c.CAP_YES, c.CAP_NO});
    ed->AddRow(c.CAP_PROFILE_ROTATION, "", {c.CAP_ROTATION_JOB_DEFAULT, "free", "90", "180", "none"});
    ed->AddRow(c.CAP_PROFILE_COMMENT, "");
    ed->AddRow(c.CAP_PROFILE_SOURCE_FILE, "");
    ed->SetPickListSource(c.CAP_PROFILE_MAT_TYPE, [this] { return KnownMaterials(shell); });
  }
}

// ---------------------------------------------------------------- table <-> editor

void TTableTab::UpdateFields_to_listbox(int index) {
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  TValueListEditor* ed = editor;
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

void TTableTab::UpdateFields_to_database(int index) {
  // The editor's values in its order, through the shell: one undo step; a
  // number that does not convert stops there with the conversion error.
  std::vector<std::pair<TTableField, std::string>> values;
  for (TTableField field : EditorCommitOrder(b_panels)) {
    const std::string key = TableFieldCaption(field, b_panels, shell.captions);
    if (editor->RowOf(key) >= 0) values.emplace_back(field, editor->Value(key));
  }
  const TTableEdit edit = shell.WriteTableRow(b_panels, index, values);
  if (!edit.refusal.empty()) throw EConvertError(edit.refusal);
}

bool TTableTab::CommitEditorOrSay() {
  try {
    editor->CommitOpenEditor();
    UpdateFields_to_database(list->currentRow());
  } catch (const EConvertError& e) {
    ui.ShowMessage(e.what());
    return false;
  }
  return true;
}

void TTableTab::OnGridEdit(int row, TTableField field, const std::string& text) {
  // A value typed into a row of the selection goes to every selected row.
  std::vector<int> rows = list->SelectedRows();
  if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows = {row};
  const TTableEdit edit = shell.SetTableField(b_panels, rows, field, text);
  if (!edit.refusal.empty()) ui.ShowMessage(edit.refusal);
}

void TTableTab::ShowRow(int index) {
  UpdateFields_to_listbox(index);
  RepaintPreview();
}

void TTableTab::Reload() {
  ++list_update_;
  list->Model()->Reload();
  --list_update_;
  emit Reloaded();
}

void TTableTab::RowsChanged() { list->Model()->RowsChanged(); }

void TTableTab::Select(int index) {
  ++list_update_;
  list->setCurrentRow(index);
  --list_update_;
}

int TTableTab::Selected() const { return list->currentRow(); }

void TTableTab::SetFileLabel(const std::string& text) {
  file_label->setText(Q(text));
  file_label->setToolTip(Q(text));
}

void TTableTab::OnEditorExit() {
  try {
    UpdateFields_to_database(list->currentRow());
  } catch (const EConvertError& e) {
    ui.ShowMessage(e.what());
  }
  // The raw panel tab shows the committed outline again; the profile tab does not.
  if (b_panels) RepaintPreview();
}

void TTableTab::OnListClick() {
  UpdateFields_to_listbox(list->currentRow());
  RepaintPreview();
}

void TTableTab::ShowInOneBox(const std::vector<std::string>& notes) {
  // One box for all of them, each on its own line.
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "\r\n") + note;
  if (!text.empty()) ui.ShowMessage(text);
}

// ---------------------------------------------------------------- buttons

namespace {

// The file dialog of a table file (.rpd or .ppd), opened in the folder of
// the table's current file, else in the current folder.
TFileDialogSpec TableFileRequest(const TShellState& shell, bool b_panels, TFileDialogSpec::Kind kind) {
  const TH_Caption_List& c = shell.captions;
  const std::string& current = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  TFileDialogSpec request;
  request.kind = kind;
  request.title = b_panels ? c.CAP_RAW_PANELS_OPEN_FILE_TITLE : c.CAP_PROFILES_OPEN_FILE_TITLE;
  request.filter = request.title + (b_panels ? "(*.rpd)|*.rpd" : "(*.ppd)|*.ppd");
  request.default_ext = b_panels ? "rpd" : "ppd";
  request.initial_dir = Trim(current).empty() ? shell.env_var.m_cur_dir : FolderOf(current);
  if (request.initial_dir.empty()) request.initial_dir = shell.env_var.m_cur_dir;
  return request;
}

}  // namespace

void TTableTab::OpenTableButton() {
  const std::optional<std::string> chosen =
      services.ChooseFile(this, TableFileRequest(shell, b_panels, TFileDialogSpec::Open));
  if (!chosen) return;
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  try {
    ::ShowNotes(ui, (b_panels ? shell.OpenRawPanelsFile(*chosen) : shell.OpenProfilesFile(*chosen)).notes);
  } catch (const std::exception& e) {
    ui.ShowMessage(e.what());
  }
  shell.RecordTableChange(b_panels ? "Open raw panel table" : "Open profile table", std::move(before));
  // The rows stay, marked in the table; the message names them once.
  const std::string unusable = UnusableRows(b_panels ? shell.raw_panels_table : shell.profiles_table);
  if (!unusable.empty())
    ui.ShowMessage("These rows of " + *chosen + " have drawings that cannot be used (marked red in the table):\r\n" +
                   unusable);
  RepaintPreview();
}

void TTableTab::SaveTableButton() {
  if (!b_panels) OnListClick();
  const std::string file = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  if (Trim(file).empty()) {
    SaveTableAsButton();
    return;
  }
  try {
    SaveProfileTable(b_panels ? shell.raw_panels_table : shell.profiles_table, file, DecimalSeparator());
  } catch (const std::exception& e) {
    ui.ShowMessage(e.what());
  }
}

void TTableTab::SaveTableAsButton() {
  if (!b_panels) OnListClick();
  std::string& current = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  const std::optional<std::string> chosen =
      services.ChooseFile(this, TableFileRequest(shell, b_panels, TFileDialogSpec::SaveAs));
  if (!chosen) return;
  current = *chosen;
  try {
    SaveProfileTable(b_panels ? shell.raw_panels_table : shell.profiles_table, current, DecimalSeparator());
  } catch (const std::exception& e) {
    ui.ShowMessage(e.what());
  }
  SetFileLabel(current);
}

void TTableTab::AddFromDxfButton() {
  const TH_Caption_List& c = shell.captions;
  const std::string& folder =
      b_panels ? shell.env_var.m_cur_raw_panel_dxf_file_dir : shell.env_var.m_cur_profile_dxf_file_dir;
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
  const std::vector<TDxfLayer> layers = ReadableLayers(chosen, shell.dxf_read);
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
  ShowInOneBox(shell.AddDrawings(b_panels, chosen, unticked).notes);
  RepaintPreview();
}

void TTableTab::EditRowLayers() {
  const TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = list->currentRow();
  if (index < 0 || index >= table.length()) return;
  const TH_Profile& row = table[index];
  const std::vector<TDxfLayer> layers = ReadableLayers({row.SourceFile}, shell.dxf_read);
  if (layers.empty()) {
    ui.ShowMessage(shell.captions.MSG_OPEN_FILE_ERROR + "[" + row.SourceFile + "]");
    return;
  }
  TLayerDialog dialog(this, "Layers of " + fs::path(row.SourceFile).filename().string(), layers, row.dxf_skip_layers);
  if (services.ExecDialog(dialog) != QDialog::Accepted) return;
  const TTableEdit edit = shell.ReadRowLayers(b_panels, index, dialog.Unticked());
  if (!edit.refusal.empty()) {
    ui.ShowMessage(edit.refusal);  // the row stays as it was
    return;
  }
  for (const std::string& note : edit.notes) ui.ShowMessage(note);
  RepaintPreview();
}

void TTableTab::AddDroppedFiles(const std::vector<std::string>& paths) {
  ShowInOneBox(shell.AddDrawings(b_panels, paths, {}, true).notes);
  RepaintPreview();
}

bool TTableTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched != page) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDropEvent*>(event);
    const std::vector<std::string> files = DraggedFiles(drag->mimeData());
    if (std::any_of(files.begin(), files.end(), IsDxfName)) drag->acceptProposedAction();
    else drag->ignore();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    drop->acceptProposedAction();
    AddDroppedFiles(DraggedFiles(drop->mimeData()));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TTableTab::ImportCsvList() {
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
  const TTableLoad load = b_panels ? shell.Read_Panels_CSV_File(*chosen) : shell.Read_Profiles_CSV_File(*chosen);
  ::ShowNotes(ui, load.notes);
  const bool imported = load.ok;
  shell.RecordTableChange(b_panels ? "Import raw panel list" : "Import profile list", std::move(tables_before));
  ui.ActivateTab(b_panels ? TShellTab::RawPanels : TShellTab::Profiles);
  if (table.length() > before) {
    Select(before);
    ShowRow(before);
  }
  if (imported)
    ui.ShowNotice(IntToStr(table.length() - before) + (table.length() - before == 1 ? " row" : " rows") +
                  " imported from " + *chosen + "\r\nThe table is saved as " +
                  (b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file));
}

void TTableTab::DeleteRowButton() {
  // The selected rows (the archive keeps its copies); the first row is selected then.
  std::vector<int> rows = list->SelectedRows();
  if (rows.empty() && list->currentRow() >= 0) rows = {list->currentRow()};
  shell.DeleteTableRows(b_panels, rows);
  RepaintPreview();
}

void TTableTab::DeleteAllButton() {
  shell.DeleteAllTableRows(b_panels);
  RepaintPreview();
}

// ---------------------------------------------------------------- preview

void TTableTab::RepaintPreview() { preview->update(); }

void TTableTab::PaintPreview(QPainter& painter, int width, int height) {
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = list->currentRow();
  const TH_Profile* row = list->count() > 0 && index >= 0 && index < table.length() ? &table[index] : nullptr;
  // The outline in the colour of the Setting tab's picker; steps are
  // numbered from 100 in the raw panel preview and from 1 in the profile one.
  const TColor color = b_panels ? shell.setting.color_edge_raw_panel : shell.setting.color_edge_profile;
  const TPreviewOutcome outcome = PaintOutlinePreview(painter, width, height, row, color, b_panels ? 100 : 1,
                                                      shell.captions.MSG_DXF_ERROR_DISPLAY_ERROR, &outlines_);
  failed_step = outcome.failed_step;
  // Without an outline there is no size to show.
  const QString size = Q(outcome.size_text);
  if (size_label->text() != size) size_label->setText(size);
}
