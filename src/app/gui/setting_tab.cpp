// The Setting tab: its controls, visible and hidden, and their handlers. Each
// control writes its state into the shell's control model (and its setting)
// at once; the options file fills the controls through that model.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

#include "app/gui/color_picker.h"
#include "app/gui/scrolling_content.h"
#include "app/gui/setting_tab.h"
#include "app/shell/shell.h"
#include "base/user_numtext.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The Blade Width and Edge margin fields take only what is or can become a finite width of 0
// or more: digits with one decimal separator (the user's, or a point). A
// field left empty or with a lone separator gets its last width back. A text
// that came from the options file as it was, valid or not, can be edited
// freely until it becomes a width; it is never replaced by one the user did
// not give.
class TBladeWidthValidator : public QValidator {
 public:
  explicit TBladeWidthValidator(QObject* parent) : QValidator(parent) {}

  void Reset(const QString& text) {
    double width = 0;
    const bool valid = TryBladeWidth(text.toStdString(), width);
    accepted_ = valid ? text : QString();
    lenient_ = !valid;
  }

  State validate(QString& input, int&) const override {
    double width = 0;
    if (TryBladeWidth(input.toStdString(), width)) {
      accepted_ = input;
      lenient_ = false;
      return Acceptable;
    }
    if (lenient_) return Intermediate;
    const QChar separator = QChar::fromLatin1(DecimalSeparator());
    int separators = 0;
    for (const QChar c : input) {
      if (c == '.' || c == separator) ++separators;
      else if (c < '0' || c > '9') return Invalid;
    }
    return separators <= 1 ? Intermediate : Invalid;
  }

  void fixup(QString& input) const override {
    if (!accepted_.isEmpty()) input = accepted_;
  }

 private:
  mutable QString accepted_;
  mutable bool lenient_ = false;
};

TSettingTab::TSettingTab(TGuiServices& gui_services, TShellState& shell_state, QWidget* parent)
    : QWidget(parent), services(gui_services), shell(shell_state) {
  Build();
}

void TSettingTab::Build() {
  QWidget* page = ScrollingContent(this);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  outer->addLayout(grid);
  outer->addStretch(1);
  int row = 0;

  // Speed: "Fastest" at position 0 on the left, "Slowest" at 10 on the right.
  grid->addWidget(new QLabel("Optimizing speed", page), row, 0);
  auto* speed_row = new QHBoxLayout;
  TrackBarOptimizeSpeed = new QSlider(Qt::Horizontal, page);
  TrackBarOptimizeSpeed->setRange(0, 10);
  TrackBarOptimizeSpeed->setPageStep(1);
  TrackBarOptimizeSpeed->setTickPosition(QSlider::TicksBelow);
  TrackBarOptimizeSpeed->setTickInterval(1);
  TrackBarOptimizeSpeed->setToolTip("change optimizing speed");
  TrackBarOptimizeSpeed->setMinimumWidth(260);
  speed_row->addWidget(new QLabel("Fastest", page));
  speed_row->addWidget(TrackBarOptimizeSpeed);
  speed_row->addWidget(new QLabel("Slowest", page));
  speed_row->addStretch(1);
  grid->addLayout(speed_row, row++, 1);

  // The improvement phase: how long to search beyond the method, on how many threads.
  grid->addWidget(new QLabel("Search time (s)", page), row, 0);
  auto* search_row = new QHBoxLayout;
  SpinBoxSearchSeconds = new QSpinBox(page);
  SpinBoxSearchSeconds->setRange(0, 86400);
  SpinBoxSearchSeconds->setToolTip("seconds a run may search for a plan with fewer sheets; 0: the method alone");
  search_row->addWidget(SpinBoxSearchSeconds);
  search_row->addSpacing(16);
  search_row->addWidget(new QLabel("Threads", page));
  SpinBoxThreads = new QSpinBox(page);
  SpinBoxThreads->setRange(0, 64);
  SpinBoxThreads->setSpecialValueText("auto");
  SpinBoxThreads->setToolTip("threads of the search; auto follows the machine");
  search_row->addWidget(SpinBoxThreads);
  search_row->addStretch(1);
  grid->addLayout(search_row, row++, 1);

  CheckBoxNestInClosed = new QCheckBox("use inner", page);
  grid->addWidget(CheckBoxNestInClosed, row++, 1);
  CheckBoxStockIsLimit = new QCheckBox("Stock is a limit", page);
  CheckBoxStockIsLimit->setToolTip("no raw panel is used more often than its quantity; parts that then fit nowhere "
                                   "are left out and named");
  grid->addWidget(CheckBoxStockIsLimit, row++, 1);
  CheckBoxCompactLastSheet = new QCheckBox("Keep the offcut in one piece", page);
  grid->addWidget(CheckBoxCompactLastSheet, row++, 1);
  // How raw panels are cut: as sheets, or a rectangle as a roll whose used
  // length is kept as short as the parts allow.
  RadioGroupRawPanels = new QGroupBox("Raw Panels", page);
  auto* radio_layout = new QHBoxLayout(RadioGroupRawPanels);
  RadioButtonNormal = new QRadioButton("Normal", RadioGroupRawPanels);
  RadioButtonRolling = new QRadioButton("Rolling", RadioGroupRawPanels);
  RadioButtonNormal->setToolTip("every raw panel is a sheet");
  RadioButtonRolling->setToolTip(
      "a raw panel drawn as a rectangle is a roll: its shorter side is the width, its longer side the most that "
      "may be used; the layout uses as little of its length as it can");
  RadioButtonNormal->setChecked(true);
  radio_layout->addWidget(RadioButtonNormal);
  radio_layout->addWidget(RadioButtonRolling);
  radio_layout->addStretch(1);
  grid->addWidget(RadioGroupRawPanels, row++, 1, Qt::AlignLeft);

  grid->addWidget(new QLabel("Rotation", page), row, 0);
  ComboBoxRotation = new QComboBox(page);
  ComboBoxRotation->addItems({"free", "90", "180", "none"});
  ComboBoxRotation->setToolTip("the turns parts without a rule of their own may be cut at: any, steps of 90 "
                               "degrees, 0 and 180 degrees, or only as drawn");
  grid->addWidget(ComboBoxRotation, row++, 1, Qt::AlignLeft);

  grid->addWidget(new QLabel("Blade Width", page), row, 0);
  ButtonedEditBladeWidth = new QLineEdit("0", page);
  ButtonedEditBladeWidth->setToolTip("blade width");
  blade_width_validator_ = new TBladeWidthValidator(ButtonedEditBladeWidth);
  ButtonedEditBladeWidth->setValidator(blade_width_validator_);
  ButtonedEditBladeWidth->setMaximumWidth(120);
  grid->addWidget(ButtonedEditBladeWidth, row++, 1, Qt::AlignLeft);

  grid->addWidget(new QLabel("Edge margin", page), row, 0);
  EditEdgeMargin = new QLineEdit("0", page);
  EditEdgeMargin->setToolTip("least distance from a part to the raw panel's edge, holes and defects");
  edge_margin_validator_ = new TBladeWidthValidator(EditEdgeMargin);
  EditEdgeMargin->setValidator(edge_margin_validator_);
  EditEdgeMargin->setMaximumWidth(120);
  grid->addWidget(EditEdgeMargin, row++, 1, Qt::AlignLeft);
  LabelCuttingGaps = new QLabel(page);
  // The longest line (nesting in holes, a margin of its own) wraps rather
  // than widening the tab beyond a small screen.
  LabelCuttingGaps->setWordWrap(true);
  grid->addWidget(LabelCuttingGaps, row++, 1, 1, 2);

  auto* color_group = new QGroupBox("Color", page);
  auto* color_grid = new QGridLayout(color_group);
  ColorBoxEdgeProfile = new TColorPicker(services, color_group);
  ColorBoxEdgeRawPanel = new TColorPicker(services, color_group);
  color_grid->addWidget(new QLabel("Edge Profile Color", color_group), 0, 0);
  color_grid->addWidget(ColorBoxEdgeProfile, 0, 1);
  color_grid->addWidget(new QLabel("Edge Raw Panel Color", color_group), 1, 0);
  color_grid->addWidget(ColorBoxEdgeRawPanel, 1, 1);
  color_grid->setColumnStretch(2, 1);
  grid->addWidget(color_group, row++, 0, 1, 2);

  grid->addWidget(new QLabel("DXF font size", page), row, 0);
  LabeledEditDxfFontSize = new QLineEdit("8", page);
  LabeledEditDxfFontSize->setMaximumWidth(120);
  grid->addWidget(LabeledEditDxfFontSize, row++, 1, Qt::AlignLeft);

  CheckBoxIgnoreBlock = new QCheckBox("Ignore BLOCKS sections", page);
  CheckBoxIgnoreBlock->setChecked(true);
  grid->addWidget(CheckBoxIgnoreBlock, row++, 1);

  // How drawings are read when they are added.
  grid->addWidget(new QLabel("Units", page), row, 0);
  ComboBoxDxfUnits = new QComboBox(page);
  ComboBoxDxfUnits->addItems({"as drawn", "mm", "inch"});
  ComboBoxDxfUnits->setToolTip("drawings that declare other units are scaled to these when they are added");
  grid->addWidget(ComboBoxDxfUnits, row++, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel("Join ends closer than", page), row, 0);
  EditDxfJoinGap = new QLineEdit("0.001", page);
  EditDxfJoinGap->setToolTip("gaps of a drawing's outlines up to this wide are closed when it is added (drawing units)");
  EditDxfJoinGap->setMaximumWidth(120);
  grid->addWidget(EditDxfJoinGap, row++, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel("Layers never read", page), row, 0);
  EditDxfIgnoreLayers = new QLineEdit(page);
  EditDxfIgnoreLayers->setToolTip("layer names separated by commas, * for any text (DIM*, TITLE)");
  EditDxfIgnoreLayers->setMinimumWidth(240);
  grid->addWidget(EditDxfIgnoreLayers, row++, 1, Qt::AlignLeft);
  CheckBoxKeepLayer = new QCheckBox("Keep DXF Layers", page);
  CheckBoxKeepLayer->setToolTip("the layouts will keep source DXF layer name");
  CheckBoxKeepLayer->setChecked(true);
  grid->addWidget(CheckBoxKeepLayer, row++, 1);
  grid->setColumnStretch(2, 1);


  // Hidden controls: they only carry their keys of the options file.
  GroupBoxOptimizeMode = new QGroupBox("Optimize Mode", page);
  auto* mode_layout = new QVBoxLayout(GroupBoxOptimizeMode);
  CheckBoxCostOptimize = new QCheckBox("Cost Optimize", GroupBoxOptimizeMode);
  CheckBoxOrderOptimize = new QCheckBox("Order Optimize", GroupBoxOptimizeMode);
  CheckBoxOrderOptimize->setChecked(true);
  mode_layout->addWidget(CheckBoxCostOptimize);
  mode_layout->addWidget(CheckBoxOrderOptimize);
  ColorBoxFont = new TColorPicker(services, page);
  ColorBoxFont->setToolTip("Font Color");
  ColorBoxFillProfile = new TColorPicker(services, page);
  ColorBoxFillProfile->setToolTip("Fill Profile Color");
  ColorBoxFillRawPanel = new TColorPicker(services, page);
  ColorBoxFillRawPanel->setToolTip("Fill Raw Panel Color");
  CheckBoxFillProfile = new QCheckBox("fill profile", page);
  EditFontSizeDisplay = new QLineEdit("8", page);
  EditFontSizePrint = new QLineEdit("8", page);
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{GroupBoxOptimizeMode, ColorBoxFont, ColorBoxFillProfile,
                                       ColorBoxFillRawPanel, CheckBoxFillProfile, EditFontSizeDisplay,
                                       EditFontSizePrint})
    hidden->hide();

  DescribeSettingControls(grid);
  ConnectSettingHandlers();
  SettingToControls();
}

void TSettingTab::DescribeSettingControls(QGridLayout* grid) {
  // What each control does and in which unit, as its tool tip; a field with
  // a unit shows the unit beside it.
  struct TTip {
    QWidget* control;
    const char* tip;
    const char* unit;
  };
  const TTip tips[] = {
      {TrackBarOptimizeSpeed,
       "change optimizing speed: how hard the method works on each sheet, from 0 (Fastest: a plan at once) to 10 (Slowest: the most layouts "
       "tried). A step, not a time.",
       nullptr},
      {SpinBoxSearchSeconds,
       "Seconds a run may go on searching after the method for a plan with fewer sheets, in seconds; 0: the method "
       "alone. A new options file starts at 10 s.",
       nullptr},
      {SpinBoxThreads, "Processor threads the search runs on; auto: as many as the machine has.", nullptr},
      {CheckBoxNestInClosed, "Parts may be placed inside the holes of larger parts.", nullptr},
      {CheckBoxStockIsLimit,
       "No raw panel is used more often than its quantity; parts that then fit nowhere are left out and named.",
       nullptr},
      {CheckBoxCompactLastSheet,
       "The parts of each material's least-filled sheet are packed against one side of it, so that the rest of the "
       "sheet is one free strip to keep as an offcut.",
       nullptr},
      {ButtonedEditBladeWidth,
       "blade width: the width the cut takes away, in drawing units (millimetres in most drawings). Every outline is widened by "
       "it, so parts keep two blade widths apart. 0: no kerf.",
       "drawing units"},
      {EditEdgeMargin,
       "Least distance from a part to the raw panel's edge, its holes and its defects, in drawing units, for clamps, "
       "rough edges and the first cut. 0: the blade width alone.",
       "drawing units"},
      {EditDxfJoinGap,
       "Gaps of a drawing's outlines up to this wide are closed when it is added, in drawing units of the drawing; a "
       "wider gap is named with its place.",
       "drawing units"},
      {ColorBoxEdgeProfile, "Colour of the parts' outlines in the previews and the layout view.", nullptr},
      {ColorBoxEdgeRawPanel, "Colour of the raw panels' outlines in the previews and the layout view.", nullptr},
      {LabeledEditDxfFontSize,
       "Height of the labels written into the exported DXF layouts, in drawing units: a whole number above 0.",
       "drawing units"},
      {CheckBoxIgnoreBlock,
       "DXF import skips the BLOCKS section: what a drawing defines as blocks is not read as outline.", nullptr},
      {CheckBoxKeepLayer,
       "the layouts will keep source DXF layer name: the exported layouts keep the layer names of each part's source "
       "DXF file (else one layer per part).",
       nullptr},
  };
  for (const TTip& t : tips) {
    t.control->setToolTip(t.tip);
    if (t.unit == nullptr) continue;
    const int at = grid->indexOf(t.control);
    if (at < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(t.control);
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(t.control);
    auto* unit = new QLabel(t.unit, t.control->parentWidget());
    unit->setToolTip(t.tip);
    cell->addWidget(unit);
    cell->addStretch(1);
    grid->addLayout(cell, row, column, rows, columns);
  }
}

// A control of the Setting tab and the key of the settings table it shows.
// A radio button's partner is checked when the setting is off.
struct TSettingBinding {
  const char* key;
  QWidget* control;
  QAbstractButton* off_partner = nullptr;
};

std::vector<TSettingBinding> TSettingTab::SettingBindings() const {
  return {
      {"SPEED", TrackBarOptimizeSpeed},
      {"SEARCH_SECONDS", SpinBoxSearchSeconds},
      {"THREADS", SpinBoxThreads},
      {"ROLLING_MODE", RadioButtonRolling, RadioButtonNormal},
      {"COST_MODE", CheckBoxCostOptimize},
      {"ORDER_MODE", CheckBoxOrderOptimize},
      {"BLADE_WIDTH", ButtonedEditBladeWidth},
      {"EDGE_MARGIN", EditEdgeMargin},
      {"COLOR_FONT", ColorBoxFont},
      {"COLOR_FILL_PROFILE", ColorBoxFillProfile},
      {"COLOR_FILL_RAWPANEL", ColorBoxFillRawPanel},
      {"COLOR_EDGE_PROFILE", ColorBoxEdgeProfile},
      {"COLOR_EDGE_RAWPANEL", ColorBoxEdgeRawPanel},
      {"FONT_SIZE_DISPLAY", EditFontSizeDisplay},
      {"FONT_SIZE_PRINT", EditFontSizePrint},
      {"FONT_SIZE_DXF", LabeledEditDxfFontSize},
      {"KEEP_DXF_LAYER", CheckBoxKeepLayer},
      {"IGNORE_BLOCKS_SECTIONS", CheckBoxIgnoreBlock},
      {"DXF_UNITS", ComboBoxDxfUnits},
      {"DXF_JOIN_GAP", EditDxfJoinGap},
      {"DXF_IGNORE_LAYERS", EditDxfIgnoreLayers},
      {"USE_INNER", CheckBoxNestInClosed},
      {"FILL_PROFILE", CheckBoxFillProfile},
      {"STOCK_IS_LIMIT", CheckBoxStockIsLimit},
      {"COMPACT_LAST_SHEET", CheckBoxCompactLastSheet},
      {"ROTATION", ComboBoxRotation},
  };
}

void TSettingTab::ChangeSetting(const std::string& key, const TSettingValue& value) {
  // The job holds the settings: a change the job file does not have yet marks it.
  if (shell.SettingValue(key) != value) shell.MarkSettingsChanged();
  shell.SetSetting(key, value);
}

void TSettingTab::ConnectSettingHandlers() {
  for (const TSettingBinding& b : SettingBindings()) {
    const std::string key = b.key;
    // A colour picker is a button too: it is asked first.
    if (auto* picker = qobject_cast<TColorPicker*>(b.control))
      connect(picker, &TColorPicker::colorChanged, this, [this, key](TColor c) { ChangeSetting(key, c); });
    else if (auto* slider = qobject_cast<QSlider*>(b.control))
      connect(slider, &QSlider::valueChanged, this, [this, key](int v) { ChangeSetting(key, v); });
    else if (auto* spin = qobject_cast<QSpinBox*>(b.control))
      connect(spin, &QSpinBox::valueChanged, this, [this, key](int v) { ChangeSetting(key, v); });
    else if (auto* button = qobject_cast<QAbstractButton*>(b.control))
      connect(button, &QAbstractButton::toggled, this, [this, key](bool on) { ChangeSetting(key, on); });
    else if (auto* combo = qobject_cast<QComboBox*>(b.control))
      connect(combo, &QComboBox::currentTextChanged, this,
              [this, key](const QString& t) { ChangeSetting(key, t.toStdString()); });
    else if (auto* edit = qobject_cast<QLineEdit*>(b.control))
      connect(edit, &QLineEdit::textChanged, this,
              [this, key](const QString& t) { ChangeSetting(key, t.toStdString()); });
    else if (auto* combo = qobject_cast<QComboBox*>(b.control))
      connect(combo, &QComboBox::currentTextChanged, this,
              [this, key](const QString& t) { ChangeSetting(key, t.toStdString()); });
  }
  // What the numbers give, as they are typed.
  connect(ButtonedEditBladeWidth, &QLineEdit::textChanged, this, [this] { ShowCuttingGaps(); });
  connect(EditEdgeMargin, &QLineEdit::textChanged, this, [this] { ShowCuttingGaps(); });
  connect(CheckBoxNestInClosed, &QAbstractButton::toggled, this, [this] { ShowCuttingGaps(); });
  // The previews draw in the edge colours.
  connect(ColorBoxEdgeProfile, &TColorPicker::colorChanged, this, [this] { emit EdgeColorChanged(false); });
  connect(ColorBoxEdgeRawPanel, &TColorPicker::colorChanged, this, [this] { emit EdgeColorChanged(true); });
}

void TSettingTab::SettingToControls() {
  // Copies first: setting a control runs its handler, which writes into the
  // model that is being read.
  const TSettingControls s = shell.setting;
  std::vector<std::pair<TSettingBinding, TSettingValue>> values;
  for (const TSettingBinding& b : SettingBindings()) values.emplace_back(b, shell.SettingValue(b.key));
  for (const auto& [b, value] : values) {
    if (auto* picker = qobject_cast<TColorPicker*>(b.control)) {
      picker->setColor(std::get<TColor>(value));
    } else if (auto* slider = qobject_cast<QSlider*>(b.control)) {
      slider->setValue(std::get<int>(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(b.control)) {
      spin->setValue(std::get<int>(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(b.control)) {
      const bool on = std::get<bool>(value);
      if (b.off_partner != nullptr && !on) b.off_partner->setChecked(true);
      else button->setChecked(on);
    } else if (b.control == ComboBoxRotation) {
      auto* combo = ComboBoxRotation;
      // A rule the options file names in another form ("fixed") shows as the
      // rule it is; a value that is none shows no rule (a run is refused
      // until one is chosen, "free" too).
      const auto rule = ParseRotationRule(std::get<std::string>(value));
      const bool valid = rule && *rule != TRotationRule::job_default;
      combo->setCurrentIndex(valid ? combo->findText(Q(RotationRuleText(*rule))) : -1);
    } else if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
      // A text the list does not hold (a hand-edited options file) is shown as it is.
      const QString text = Q(Trim(std::get<std::string>(value))).toLower();
      const int at = combo->findText(text);
      if (at >= 0) {
        combo->setCurrentIndex(at);
      } else {
        combo->addItem(Q(std::get<std::string>(value)));
        combo->setCurrentIndex(combo->count() - 1);
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
      const QString text = Q(std::get<std::string>(value));
      edit->setText(text);
      if (edit == ButtonedEditBladeWidth) blade_width_validator_->Reset(text);
      if (edit == EditEdgeMargin) edge_margin_validator_->Reset(text);
    }
  }
  shell.setting = s;
  ShowCuttingGaps();
}

void TSettingTab::ShowCuttingGaps() {
  double width = 0;
  double margin = 0;
  if (!TryBladeWidth(ButtonedEditBladeWidth->text().toStdString(), width) ||
      !TryEdgeMargin(EditEdgeMargin->text().toStdString(), margin)) {
    LabelCuttingGaps->setText("Blade width and edge margin: numbers of 0 or more");
    return;
  }
  const std::string gaps = CuttingGapsText(width, margin, CheckBoxNestInClosed->isChecked());
  LabelCuttingGaps->setText(Q("Cut: " + gaps));
}
