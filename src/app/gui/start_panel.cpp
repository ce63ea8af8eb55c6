#include "app/gui/start_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Note(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  return label;
}

}  // namespace

TStartPanel::TStartPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("StartPanel");
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* column = new QWidget(this);
  column->setMaximumWidth(640);
  auto* grid = new QGridLayout(column);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(10);

  heading = new QLabel("Start a nesting job", column);
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  heading->setFont(big);
  grid->addWidget(heading, 0, 0, 1, 2);
  grid->addWidget(Note("The tables are empty. Give the program the stock sheets to cut (raw panels) and the parts "
                       "to cut out of them, then press Find a solution (F5).",
                       column),
                  1, 0, 1, 2);

  auto button = [column](const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, column);
    b->setToolTip(hint);
    b->setMinimumWidth(220);
    return b;
  };
  add_panels = button("1. Add Raw Panels (DXF)...", "add stock sheets, one DXF drawing each");
  add_parts = button("2. Add Parts (DXF)...", "add parts, one DXF drawing each (quantities and material on the Profiles tab)");
  import_panels = button("Import Raw Panel List (CSV)...", "label, material, quantity, priority, cost, comment, DXF file: one line per sheet");
  import_parts = button("Import Profile List (CSV)...", "label, material, quantity, mirror (0 or 1), comment, DXF file: one line per part");
  open_job = button("Open Job...", "a saved job: both tables, the settings and the layouts (Ctrl+O)");
  open_example = button("Open the Example Job", "a small sheet-metal order in two materials, to try the program on");

  int row = 2;
  grid->addWidget(add_panels, row, 0);
  grid->addWidget(Note("The sheets in stock, with their material type and quantity.", column), row++, 1);
  grid->addWidget(add_parts, row, 0);
  grid->addWidget(Note("The parts, each with its material type and how many are wanted.", column), row++, 1);
  grid->addWidget(import_panels, row, 0);
  grid->addWidget(import_parts, row++, 1);
  grid->addWidget(open_job, row, 0);
  grid->addWidget(open_example, row++, 1);
  grid->addWidget(Note("Drawing files can also be dropped on the Raw Panels and Profiles tabs.", column), row++, 0, 1, 2);

  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(column, 4);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(2);
}
