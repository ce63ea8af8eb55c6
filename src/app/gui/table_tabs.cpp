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
#include "app/gui/main_window.h"
#include "app/gui/paint_box.h"
#include "app/gui/value_editor.h"
#include "base/errors.h"
#include "base/user_numtext.h"
#include "model/dxfcheck.h"
#include "model/outline_clean.h"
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

bool IsDxfName(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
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

// Reads the drawing into row. "" when it reads and closes; else why not,
// naming the file.
std::string ReadCheckedDrawing(TH_Profile& row, bool b_panels, const std::string& path,
                               const TDxfReadSettings& dxf_read) {
  TMessages messages;
  std::string refusal;
  try {
    if (!row.ReadDXFFile(b_panels, path, dxf_read, &messages)) refusal = Trim(messages.Text());
  } catch (const std::exception& e) {  // the file cannot be opened or read
    refusal = e.what();
  }
  if (!refusal.empty()) return refusal;
  // Zero-width spurs go; an outline that encloses nothing is refused.
  if (const std::string none = CleanOutlineAfterReading(row.lines_set, DEFAULT_TOLERANCE); !none.empty())
    return "DXF file \"" + path + "\": " + none;
  const std::string problem = DescribeShapeProblem(row.lines_set);
  return problem.empty() ? "" : "DXF file \"" + path + "\": " + problem;
}

// Rows whose outline cannot be used are kept but shown in red, with the
// reason as their tool tip; one line per such row is returned.
std::string MarkUnusableRows(QListWidget* list, const TH_Profiles& table) {
  std::string text;
  for (int i = 0; i < table.length() && i < list->count(); ++i) {
    const std::string problem = DescribeShapeProblem(table[i].lines_set);
    QListWidgetItem* item = list->item(i);
    item->setForeground(problem.empty() ? QBrush() : QBrush(Qt::red));
    // The hint: the reason of a row that cannot be used, else the whole label.
    item->setToolTip(problem.empty() ? item->text() : Q(problem));
    if (problem.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += table[i].Name + " [" + table[i].SourceFile + "]: " + problem;
  }
  return text;
}

// Whether two rows hold the same values in every field the tabs show or set.
bool SameTableFields(const TH_Profile& a, const TH_Profile& b) {
  return a.Name == b.Name && a.Num == b.Num && a.prority == b.prority && a.Material_type == b.Material_type &&
         a.cost == b.cost && a.bCanMirror == b.bCanMirror && a.comment == b.comment && a.SourceFile == b.SourceFile &&
         a.GUID == b.GUID;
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
  tab.del = button("Delete", b_panels ? "delete current raw panel from table" : "delete current profile record from table");
  tab.del_all = button("Delete All", b_panels ? "remove all from table" : "remove all profiles from table");
  buttons->addStretch(1);
  grid->addLayout(buttons, 1, 0);

  // The list above the field editor.
  auto* column = new QVBoxLayout;
  tab.list = new QListWidget(page);
  tab.list->setToolTip(b_panels ? "raw panels table" : "profiles table");
  tab.editor = new TValueListEditor(page);
  tab.editor->setToolTip(b_panels ? "Fields of current raw panel" : "fields of current profile");
  const int editor_rows = b_panels ? 7 : 6;
  tab.editor->setFixedHeight(tab.editor->horizontalHeader()->sizeHint().height() + editor_rows * 20 + 4);
  tab.editor->setFixedWidth(117 + 130 + 4);
  tab.list->setFixedWidth(117 + 130 + 4);
  tab.list->setMinimumHeight(60);
  column->addWidget(tab.list, 1);
  column->addWidget(tab.editor);
  grid->addLayout(column, 1, 1);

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
  grid->addWidget(tab.preview, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 1);

  connect(tab.list, &QListWidget::clicked, this, [this, b_panels] { OnListClick(b_panels); });
  connect(tab.list, &QListWidget::currentRowChanged, this, [this, b_panels] {
    if (list_update_ == 0) OnListClick(b_panels);  // a line chosen with the keys
  });
  connect(tab.open, &QPushButton::clicked, this, [this, b_panels] { OpenTableButton(b_panels); });
  connect(tab.save, &QPushButton::clicked, this, [this, b_panels] { SaveTableButton(b_panels); });
  connect(tab.save_as, &QPushButton::clicked, this, [this, b_panels] { SaveTableAsButton(b_panels); });
  connect(tab.add, &QPushButton::clicked, this, [this, b_panels] { AddFromDxfButton(b_panels); });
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
    if (row.comment.empty()) row.comment = " ";
    ed->SetValue(c.CAP_PROFILE_COMMENT, row.comment);
    ed->SetValue(c.CAP_PROFILE_SOURCE_FILE, row.SourceFile);
  }
}

void TMainForm::UpdateFields_to_database(bool b_panels, int index) {
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  if (index < 0 || index >= table.length()) return;
  TH_Profile& row = table[index];
  const TH_Profile before(row);
  // The fields written before a conversion error count as a change too.
  auto record = [&] {
    if (SameTableFields(before, row)) return;
    TShellSnapshot snapshot = shell.Snapshot(kSnapshotTables);
    (b_panels ? snapshot.raw_panels_table : snapshot.profiles_table)[index] = before;
    shell.RecordUndo(b_panels ? "Edit raw panel" : "Edit profile", std::move(snapshot));
  };
  try {
    WriteEditorToRow(b_panels, row);
  } catch (...) {
    record();
    throw;
  }
  record();
}

void TMainForm::WriteEditorToRow(bool b_panels, TH_Profile& row) {
  TValueListEditor* ed = Tab(b_panels).editor;
  const TH_Caption_List& c = shell.captions;
  // A number that does not convert stops here with the conversion error;
  // the fields before it are written, the GUID is not computed again.
  if (b_panels) {
    row.Name = Trim(ed->Value(c.CAP_RAW_PANEL_LABEL));
    row.Num = StrToInt(ed->Value(c.CAP_RAW_PANEL_QUANTITY));
    row.prority = StrToInt(ed->Value(c.CAP_RAW_PANEL_PRORITY));
    row.Material_type = Trim(ed->Value(c.CAP_RAW_PANEL_MAT_TYPE));
    row.cost = StrToFloat(ed->Value(c.CAP_RAW_PANEL_COST));
    row.comment = Trim(ed->Value(c.CAP_RAW_PANEL_COMMENT));
    row.SourceFile = Trim(ed->Value(c.CAP_RAW_PANEL_SOURCE_FILE));
  } else {
    row.Name = Trim(ed->Value(c.CAP_PROFILE_LABEL));
    row.Num = StrToInt(ed->Value(c.CAP_PROFILE_QUANTITY));
    row.Material_type = Trim(ed->Value(c.CAP_PROFILE_MAT_TYPE));
    row.bCanMirror = ed->Value(c.CAP_PROFILE_B_MIRROR) == c.CAP_YES;
    row.comment = Trim(ed->Value(c.CAP_PROFILE_COMMENT));
    row.SourceFile = Trim(ed->Value(c.CAP_PROFILE_SOURCE_FILE));
  }
  // A new identity: layouts made before keep the old GUID.
  row.Gen_GUID(DecimalSeparator());
}

void TMainForm::RecordTableChange(const std::string& name, TShellSnapshot before) {
  const auto differs = [](const TH_Profiles& a, const TH_Profiles& b) {
    if (a.length() != b.length()) return true;
    for (int i = 0; i < a.length(); ++i)
      if (!SameTableFields(a[i], b[i])) return true;
    return false;
  };
  if (differs(before.raw_panels_table, shell.raw_panels_table) || differs(before.profiles_table, shell.profiles_table) ||
      before.raw_panels_file != shell.env_var.m_cur_raw_panels_file ||
      before.profiles_file != shell.env_var.m_cur_profiles_file)
    shell.RecordUndo(name, std::move(before));
}

void TMainForm::RawPanels_UpdateFields_to_listbox(int index) { UpdateFields_to_listbox(true, index); }
void TMainForm::Profiles_UpdateFields_to_listbox(int index) { UpdateFields_to_listbox(false, index); }
void TMainForm::RawPanels_UpdateFields_to_database(int index) { UpdateFields_to_database(true, index); }
void TMainForm::Profiles_UpdateFields_to_database(int index) { UpdateFields_to_database(false, index); }

void TMainForm::OnEditorExit(bool b_panels) {
  try {
    UpdateFields_to_database(b_panels, Tab(b_panels).list->currentRow());
  } catch (const EConvertError& e) {
    ShowMessage(e.what());
  }
  // The raw panel tab shows the committed outline again; the profile tab does not.
  if (b_panels) RepaintPreview(true);
}

void TMainForm::OnListClick(bool b_panels) {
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
  RecordTableChange(b_panels ? "Open raw panel table" : "Open profile table", std::move(before));
  const std::string unusable = MarkUnusableRows(Tab(b_panels).list, b_panels ? shell.raw_panels_table : shell.profiles_table);
  if (!unusable.empty()) ShowMessage(c.MSG_DXF_ERROR_NO_CLOSED + ":\r\n" + unusable);
  RepaintPreview(b_panels);
}

void TMainForm::SaveTableButton(bool b_panels) {
  if (!b_panels) ListBoxProfilesTableClick();
  const std::string file = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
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
  // The drawings in the order chosen, as one step; the messages of those
  // that cannot be read in one box.
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  GatherMessages();
  for (const std::string& path : chosen) AddDxfFile(b_panels, path);
  RecordTableChange(b_panels ? "Add raw panels" : "Add profiles", std::move(before));
  ShowGatheredMessages();
}

bool TMainForm::AddDxfFile(bool b_panels, const std::string& path) {
  std::string& folder = b_panels ? shell.env_var.m_cur_raw_panel_dxf_file_dir : shell.env_var.m_cur_profile_dxf_file_dir;
  folder = FolderOf(path);  // remembered whatever the outcome

  // A drawing that cannot be read, reads empty or does not close is refused
  // at once, with the reason.
  TH_Profile row;
  const std::string refusal = ReadCheckedDrawing(row, b_panels, path, shell.dxf_read);
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return false;
  }
  row.SourceFile = path;
  row.Name = fs::path(path).filename().string();
  row.Num = 1;
  row.Material_type = " ";
  row.comment = " ";
  if (b_panels) {
    row.prority = 1;
    row.cost = 0;
    row.Area = 0;
  } else {
    row.bCanMirror = false;
  }
  if (row.GUID.empty()) row.Gen_GUID(DecimalSeparator());

  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  table.Add(row);
  (b_panels ? shell.raw_panels_archive : shell.profiles_archive).Add(row);
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  ListAdd(list, row.Name);
  ListSelect(list, table.length() - 1);
  UpdateFields_to_listbox(b_panels, table.length() - 1);
  RepaintPreview(b_panels);
  return true;
}

void TMainForm::AddDroppedFiles(bool b_panels, const std::vector<std::string>& paths) {
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  GatherMessages();
  for (const std::string& path : paths) {
    if (IsDxfName(path)) AddDxfFile(b_panels, path);
    else ShowMessage("Only DXF drawings can be added here: " + path);
  }
  RecordTableChange(b_panels ? "Add raw panels" : "Add profiles", std::move(before));
  ShowGatheredMessages();
}

bool TMainForm::TableTabDropEvent(QObject* watched, QEvent* event) {
  for (bool b_panels : {true, false}) {
    if (watched != Tab(b_panels).page) continue;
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
  RecordTableChange(b_panels ? "Import raw panel list" : "Import profile list", std::move(tables_before));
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
  TTableTab& tab = Tab(b_panels);
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = tab.list->currentRow();
  if (index < 0 || index >= table.length()) return;
  shell.RecordUndo(b_panels ? "Delete raw panel" : "Delete profile", shell.Snapshot(kSnapshotTables));
  // The archive keeps its copy.
  table.DeleteAt(index);
  ++list_update_;
  delete tab.list->takeItem(index);
  --list_update_;
  ListSelect(b_panels ? TShellList::RawPanels : TShellList::Profiles, tab.list->count() > 0 ? 0 : -1);
  UpdateFields_to_listbox(b_panels, tab.list->currentRow());
  RepaintPreview(b_panels);
}

void TMainForm::DeleteAllButton(bool b_panels) {
  // The table file is not touched until Save.
  if ((b_panels ? shell.raw_panels_table : shell.profiles_table).length() > 0)
    shell.RecordUndo(b_panels ? "Delete all raw panels" : "Delete all profiles", shell.Snapshot(kSnapshotTables));
  ListClear(b_panels ? TShellList::RawPanels : TShellList::Profiles);
  (b_panels ? shell.raw_panels_table : shell.profiles_table).RemoveAll();
  UpdateFields_to_listbox(b_panels, -1);
  RepaintPreview(b_panels);
}

// ---------------------------------------------------------------- preview

void TMainForm::RepaintPreview(bool b_panels) { Tab(b_panels).preview->update(); }

void TMainForm::PaintPreview(bool b_panels, QPainter& painter, int width, int height) {
  TTableTab& tab = Tab(b_panels);
  TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const int index = tab.list->currentRow();
  const TH_Profile* row = tab.list->count() > 0 && index >= 0 && index < table.length() ? &table[index] : nullptr;
  // The outline in the colour of the Setting tab's picker; steps are
  // numbered from 100 in the raw panel preview and from 1 in the profile one.
  const TColor color = b_panels ? ColorBoxEdgeRawPanel->color() : ColorBoxEdgeProfile->color();
  const TPreviewOutcome outcome = PaintOutlinePreview(painter, width, height, row, color, b_panels ? 100 : 1,
                                                      shell.captions.MSG_DXF_ERROR_DISPLAY_ERROR, &outlines_);
  tab.failed_step = outcome.failed_step;
  // Without an outline there is no size to show.
  const QString size = Q(outcome.size_text);
  if (tab.size_label->text() != size) tab.size_label->setText(size);
}
