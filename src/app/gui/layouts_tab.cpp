// The Layouts tab's controls, the list of a run's layouts, and the fields and
// parts grid of the layout shown. The view's painting and mouse model are in
// layout_paint.cpp, the buttons' work in layout_edit.cpp.
#include "app/gui/layouts_tab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/gui/layout_view.h"
#include "app/gui/gui_services.h"
#include "app/gui/scrolling_content.h"
#include "app/gui/result_panel.h"
#include "app/gui/value_editor.h"
#include "base/user_numtext.h"

namespace {

// Qt reads the std::string bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A plain QLabel lets its parent show through, so the colour appears only with autoFillBackground
// on. palette() and font() are changed as copies, which is why both are set back.
void SetLabelBackground(QLabel* label, const QColor& color) {
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, color);
  label->setPalette(pal);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

TLayoutsTab::TLayoutsTab(TGuiServices& gui_services, TShellState& shell_state, TShellUi& shell_ui,
                         TOutlineLibrary& outlines, TLayoutsFrame frame, QWidget* parent)
    : QWidget(parent),
      services(gui_services),
      shell(shell_state),
      ui(shell_ui),
      outlines_(outlines),
      frame_(std::move(frame)) {
  BuildLayoutsTab();
}

TLayoutsTab::~TLayoutsTab() { qApp->removeEventFilter(this); }

void TLayoutsTab::BuildLayoutsTab() {
  QWidget* page = ScrollingContent(this);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(6, 6, 6, 6);

  auto* left = new QVBoxLayout;
  auto button = [page](QBoxLayout* box, const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, page);
    b->setToolTip(hint);
    box->addWidget(b);
    return b;
  };
  ButtonExportDXF = button(left, "Export DXF and Report", "export all layouts to DXF files");
  ButtonCutSheetReport = button(left, "Cut-Sheet Report...",
                                "write the cut sheets of all layouts (drawing, part numbers, parts list) as PDF or SVG");
  ButtonUpdateAll = button(left, "Update All Tables", "update all tables");
  ListBoxLayouts = new QListWidget(page);
  ListBoxLayouts->setToolTip("layouts list(merged the same)");
  ListBoxLayouts->setMinimumHeight(60);
  left->addWidget(ListBoxLayouts, 1);
  ButtonInsertLayout = button(left, "Insert layout", "add a new empty layout");
  ButtonDeleteLayout = button(left, "Delete Layout", "delete current layout");
  ButtonChangeLayoutQuantity = button(left, "Change Layout Quantity", "change current layouts quantity");
  ValueListEditorLayout = new TValueListEditor(page, true);
  ValueListEditorLayout->setToolTip("fields of current layout");
  ValueListEditorLayout->setFixedHeight(ValueListEditorLayout->horizontalHeader()->sizeHint().height() + 5 * 20 + 4);
  left->addWidget(ValueListEditorLayout);
  StringGridPartsInLayout = new QTableWidget(1, 2, page);
  StringGridPartsInLayout->setToolTip("profiles list in current layout ");
  StringGridPartsInLayout->setHorizontalHeaderLabels({"", ""});
  StringGridPartsInLayout->verticalHeader()->hide();
  StringGridPartsInLayout->verticalHeader()->setDefaultSectionSize(20);
  StringGridPartsInLayout->setColumnWidth(0, 123);
  StringGridPartsInLayout->setColumnWidth(1, 64);
  StringGridPartsInLayout->horizontalHeader()->setStretchLastSection(true);
  StringGridPartsInLayout->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridPartsInLayout->setTextElideMode(Qt::ElideMiddle);
  StringGridPartsInLayout->setMinimumHeight(80);
  StringGridPartsInLayout->setMaximumHeight(180);
  left->addWidget(StringGridPartsInLayout, 1);
  // The column scrolls on its own when the window is low, the view stays.
  auto* left_scroll = new QScrollArea(page);
  left_scroll->setFrameShape(QFrame::NoFrame);
  left_scroll->setWidgetResizable(true);
  left_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* left_box = new QWidget(left_scroll);
  left_box->setLayout(left);
  left->setContentsMargins(0, 0, 0, 0);
  left_box->setFixedWidth(117 + 130 + 4);
  left_scroll->setWidget(left_box);
  left_scroll->setFixedWidth(left_box->width() + left_scroll->verticalScrollBar()->sizeHint().width());
  outer->addWidget(left_scroll);

  auto* right = new QVBoxLayout;
  auto* bar = new QHBoxLayout;
  ButtonInsertProfile = button(bar, "Add Profile", "add a profile to The lower right corner");
  ButtonDeleteProfile = button(bar, "Delete Profile", "delete selected profile from layout");
  ButtonAutoFill = button(bar, "Auto Fill", "automatic fill the rest profiles in the table");
  CheckBoxHighlightOverlap = new QCheckBox("Highlight overlap", page);
  CheckBoxHighlightOverlap->setToolTip("overlap check (slower)");
  CheckBoxAutoAnchor = new QCheckBox("Auto Anchor", page);
  CheckBoxAutoAnchor->setToolTip("automatic anchor to the closest line");
  CheckBoxAutoAnchor->setChecked(true);
  bar->addStretch(1);
  right->addLayout(bar);

  // The two check boxes, the selected profile's name and the pointer's
  // position (both empty until there is one).
  auto* readouts = new QHBoxLayout;
  readouts->addWidget(CheckBoxHighlightOverlap);
  readouts->addWidget(CheckBoxAutoAnchor);
  LabelLayoutProfileName = new QLabel(page);
  SetLabelBackground(LabelLayoutProfileName, QColor(0xFF, 0xFB, 0xF0));  // cream
  LabelLayoutProfileName->setToolTip("the selected profile");
  LabelLayoutMouseXY = new QLabel(page);
  SetLabelBackground(LabelLayoutMouseXY, Qt::white);
  LabelLayoutMouseXY->setToolTip("the pointer's position in drawing units");
  // They share what room there is; a name too long for it is in the hint.
  for (QLabel* readout : {LabelLayoutProfileName, LabelLayoutMouseXY}) {
    readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readout->setMinimumWidth(0);
    readouts->addWidget(readout, 1);
  }
  right->addLayout(readouts);

  PaintBoxLayout = new TLayoutPaintBox(page);
  PaintBoxLayout->setToolTip("click and scroll wheel to move and rotate profile\n"
                             "Ctrl+wheel zooms, the middle button or Space+drag pans, F fits the panel\n"
                             "the arrow keys move the selected profile (Shift: by 10), R turns it, Delete removes it");
  PaintBoxLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PaintBoxLayout->setMinimumSize(200, 120);
  right->addWidget(PaintBoxLayout, 1);

  // Under the view: labels, zoom, and the figures of the shown sheet.
  auto* view_bar = new QHBoxLayout;
  view_bar->addWidget(new QLabel("Labels", page));
  ComboBoxLayoutLabels = new QComboBox(page);
  ComboBoxLayoutLabels->addItems({"None", "Part numbers", "Names"});
  ComboBoxLayoutLabels->setCurrentIndex(kLabelsNumbers);
  ComboBoxLayoutLabels->setToolTip("what is written on the parts (numbers as in the cut-sheet report)");
  view_bar->addWidget(ComboBoxLayoutLabels);
  auto view_button = [page, view_bar](const char* text, const char* hint) {
    auto* b = new QToolButton(page);
    b->setText(text);
    b->setToolTip(hint);
    view_bar->addWidget(b);
    return b;
  };
  ButtonLayoutFit = view_button("Fit", "show the whole panel (F, Ctrl+0)");
  ButtonLayoutZoomOut = view_button("\u2212", "zoom out (Ctrl+-, Ctrl+wheel)");
  ButtonLayoutZoomIn = view_button("+", "zoom in (Ctrl++, Ctrl+wheel)");
  LabelLayoutInfo = new QLabel(page);
  LabelLayoutInfo->setToolTip("the shown layout: sheet size, parts on one sheet, utilisation and scrap");
  LabelLayoutInfo->setMinimumWidth(0);
  LabelLayoutInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // At a large scaling the figures go on in a second line instead of being cut off.
  LabelLayoutInfo->setWordWrap(true);
  view_bar->addSpacing(8);
  view_bar->addWidget(LabelLayoutInfo, 1);
  right->addLayout(view_bar);
  ResultPanel = new TResultPanel(page);
  ResultPanel->setMinimumHeight(60);
  ResultPanel->setMaximumHeight(170);
  right->addWidget(ResultPanel);
  outer->addLayout(right, 1);

  connect(ListBoxLayouts, &QListWidget::clicked, this, &TLayoutsTab::OnChangeLayoutClick);
  connect(ListBoxLayouts, &QListWidget::currentRowChanged, this, [this] {
    if (list_update_ == 0) OnChangeLayoutClick();
  });

  PaintBoxLayout->on_paint = [this](QPainter& p, int width, int height) { OnPaintLayout(p, width, height); };
  PaintBoxLayout->on_overlay = [this](QPainter& p, int, int height) { paint_moving_profile(p, height); };
  PaintBoxLayout->on_mouse_down = [this](Qt::MouseButton b, int x, int y) { OnMouseDownLayoutPaintbox(b, x, y); };
  PaintBoxLayout->on_mouse_move = [this](int x, int y) { LayoutOnMouseMove(x, y); };
  PaintBoxLayout->on_view_changed = [this] { OnLayoutViewChanged(); };
  PaintBoxLayout->on_key = [this](int key, Qt::KeyboardModifiers modifiers) { return OnLayoutKey(key, modifiers); };
  // The wheel turns a picked-up profile wherever the pointer is in the window.
  qApp->installEventFilter(this);

  // The view's keys work wherever the focus is on the Layouts tab.
  auto view_action = [this](const QList<QKeySequence>& keys, const std::function<void()>& work) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, work);
  };
  view_action({QKeySequence(Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { PaintBoxLayout->Fit(); });
  view_action({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { PaintBoxLayout->ZoomInOut(true); });
  view_action({QKeySequence::ZoomOut}, [this] { PaintBoxLayout->ZoomInOut(false); });
  connect(ButtonLayoutFit, &QToolButton::clicked, PaintBoxLayout, &TLayoutPaintBox::Fit);
  connect(ButtonLayoutZoomIn, &QToolButton::clicked, this, [this] { PaintBoxLayout->ZoomInOut(true); });
  connect(ButtonLayoutZoomOut, &QToolButton::clicked, this, [this] { PaintBoxLayout->ZoomInOut(false); });
  connect(ComboBoxLayoutLabels, &QComboBox::currentIndexChanged, PaintBoxLayout, &TLayoutPaintBox::Invalidate);

  connect(ButtonExportDXF, &QPushButton::clicked, this, &TLayoutsTab::ButtonExportDXFClick);
  connect(ButtonCutSheetReport, &QPushButton::clicked, this, &TLayoutsTab::ButtonCutSheetReportClick);
  connect(ButtonUpdateAll, &QPushButton::clicked, this, &TLayoutsTab::ButtonUpdateAllClick);
  connect(ButtonInsertLayout, &QPushButton::clicked, this, &TLayoutsTab::ButtonInsertLayoutClick);
  connect(ButtonDeleteLayout, &QPushButton::clicked, this, &TLayoutsTab::ButtonDeleteLayoutClick);
  connect(ButtonChangeLayoutQuantity, &QPushButton::clicked, this, &TLayoutsTab::ButtonChangeLayoutQuantityClick);
  connect(ButtonInsertProfile, &QPushButton::clicked, this, &TLayoutsTab::ButtonInsertProfileClick);
  connect(ButtonDeleteProfile, &QPushButton::clicked, this, &TLayoutsTab::ButtonDeleteProfileClick);
  connect(ButtonAutoFill, &QPushButton::clicked, this, &TLayoutsTab::ButtonAutoFillClick);
  connect(CheckBoxHighlightOverlap, &QCheckBox::toggled, PaintBoxLayout, &TLayoutPaintBox::Invalidate);
  ShowLayout(nullptr);
}

void TLayoutsTab::InitLayoutCaptions() {
  const TH_Caption_List& c = shell.captions;
  TValueListEditor* lay = ValueListEditorLayout;
  lay->setRowCount(0);
  lay->AddRow(c.CAP_RAW_PANEL_LABEL, " ");
  lay->AddRow(c.CAP_RAW_PANEL_MAT_TYPE, " ");
  lay->AddRow(c.CAP_RAW_PANEL_USED, " ");
  lay->AddRow(c.CAP_RAW_PANEL_COST, " ");
  lay->AddRow(c.CAP_RAW_PANEL_COMMENT, " ");
}

void TLayoutsTab::ShowLayout(const TH_Layout* layout) {
  const TH_Caption_List& c = shell.captions;
  // Whatever is shown now, a selection or pick-up of before does not carry over.
  EndLayoutPickUp();
  ShowResultPanel();
  TValueListEditor* ed = ValueListEditorLayout;
  QTableWidget* grid = StringGridPartsInLayout;
  grid->clearContents();
  // Another layout is shown whole; the same one after an edit keeps the zoom.
  if (layout != fitted_layout_) {
    fitted_layout_ = layout;
    PaintBoxLayout->Fit();
  }
  if (layout == nullptr) {
    for (const std::string& key : ed->Keys()) ed->SetValue(key, " ");
    grid->setRowCount(1);
    grid->setItem(0, 0, new QTableWidgetItem(" "));
    grid->setItem(0, 1, new QTableWidgetItem(" "));
  } else {
    const TH_Profile& panel = layout->container_profile;
    ed->SetValue(c.CAP_RAW_PANEL_LABEL, panel.Name);
    ed->SetValue(c.CAP_RAW_PANEL_MAT_TYPE, panel.Material_type + " ");
    ed->SetValue(c.CAP_RAW_PANEL_USED, IntToStr(panel.Num));
    ed->SetValue(c.CAP_RAW_PANEL_COST, FloatToStr(panel.cost));
    ed->SetValue(c.CAP_RAW_PANEL_COMMENT, panel.comment);
    // One row per part of the result, in its order, that the layout holds.
    grid->setRowCount(0);
    for (const TResultRow& part : shell.result.parts) {
      const int qty = layout->numbers.Quantity(part.GUID);
      if (qty <= 0) continue;
      const int r = grid->rowCount();
      grid->insertRow(r);
      auto* name = new QTableWidgetItem(Q(part.Name));
      name->setToolTip(Q(part.Name));
      grid->setItem(r, 0, name);
      grid->setItem(r, 1, new QTableWidgetItem(Q(IntToStr(qty))));
    }
  }
  PaintBoxLayout->Invalidate();
}

void TLayoutsTab::ShowResultPanel() {
  if (frame_.result_shown) frame_.result_shown();
  if (ResultPanel == nullptr) return;
  if (shell.result.empty()) ResultPanel->Clear();
  else ResultPanel->Show(SummariseResult(shell.result, shell.last_run_seconds));
}

void TLayoutsTab::Update_layout() {
  const int index = ListBoxLayouts->currentRow();
  if (index >= 0 && index < shell.result.layouts.length()) {
    shell.SetShownLayout(index);
    ShowLayout(shell.ShownLayout());
  } else {
    ShowLayout(nullptr);
  }
}

void TLayoutsTab::OnChangeLayoutClick() {
  if (RunWorking()) return;  // the engine owns the result while it works
  const int index = ListBoxLayouts->currentRow();
  if (index >= 0 && index < shell.result.layouts.length()) {
    Update_layout();
  } else if (index < 0) {
    EndLayoutPickUp();
    shell.SetShownLayout(-1);
    PaintBoxLayout->Invalidate();
  } else {
    PaintBoxLayout->Invalidate();
  }
}

void TLayoutsTab::EnableLayoutsTab(bool enabled) {
  // A run replaces the result: nothing stays picked up or selected in it.
  if (!enabled) EndLayoutPickUp();
  setEnabled(enabled);
  PaintBoxLayout->Invalidate();
}

void TLayoutsTab::EnableLayoutEditing(bool enabled) {
  for (QPushButton* b : {ButtonUpdateAll, ButtonInsertProfile, ButtonDeleteProfile, ButtonAutoFill})
    b->setEnabled(enabled);
}

void TLayoutsTab::ListClear() {
  ++list_update_;
  ListBoxLayouts->clear();
  --list_update_;
}

void TLayoutsTab::ListAdd(const std::string& line) {
  ++list_update_;
  auto* item = new QListWidgetItem(Q(line));
  item->setToolTip(Q(line));  // a long label can be read whole
  ListBoxLayouts->addItem(item);
  --list_update_;
}

void TLayoutsTab::ListSelect(int index) {
  ++list_update_;
  if (index >= 0 && index < ListBoxLayouts->count()) {
    ListBoxLayouts->setCurrentRow(index);
  } else {
    ListBoxLayouts->setCurrentRow(-1);
    ListBoxLayouts->clearSelection();
  }
  --list_update_;
}

int TLayoutsTab::ListSelected() const {
  const int row = ListBoxLayouts->currentRow();
  return row >= 0 && row < ListBoxLayouts->count() ? row : -1;
}

// ---------------------------------------------------------------- the frame

void TLayoutsTab::ShowStatusLine(const QString& text, int timeout_ms) {
  if (frame_.show_status) frame_.show_status(text, timeout_ms);
}

bool TLayoutsTab::RunWorking() const { return frame_.run_working && frame_.run_working(); }

bool TLayoutsTab::Confirm(const std::string& text) { return services.Confirm(window(), text); }

bool TLayoutsTab::AskExportAnyway(const std::string& text) {
  return services.AskOrCancel(window(), text, "Export anyway");
}

std::optional<std::string> TLayoutsTab::ChooseExportPrefix(const std::string& initial_dir, const std::string& title) {
  // The dialog says what it does; the files' names are made from the name given.
  (void)title;
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::SaveAs;
  request.title = "Export DXF and reports";
  request.filter = "All files(*)|*";
  request.initial_dir = initial_dir;
  return services.ChooseFile(window(), request);
}

// The current page of the window's tab control is the one page not hidden
// under it (a tab on its own counts when it is shown).
bool TLayoutsTab::Shown() const { return isVisibleTo(window()); }
