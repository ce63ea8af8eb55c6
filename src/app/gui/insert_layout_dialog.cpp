// The chooser of a raw panel or a profile.
#include "app/gui/insert_layout_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Offers a three-column table and reports which row the user took. The constructor builds the
// widgets, SetRows fills the table, and the two button handlers store the outcome in result_
// before they close the dialog. The caller fills the rows first, runs the dialog modally and then
// reads Result(); each new showing starts again without a choice.
TFormInsertLayout::TFormInsertLayout(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Insert layout");
  // Kept above the other windows; fixed size (no resize grip).
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);

  StringGridSelectLayout = new QTableWidget(0, 3, this);
  StringGridSelectLayout->verticalHeader()->hide();  // no fixed column
  StringGridSelectLayout->verticalHeader()->setDefaultSectionSize(20);
  StringGridSelectLayout->setColumnWidth(0, 236);
  StringGridSelectLayout->setColumnWidth(1, 89);
  StringGridSelectLayout->setColumnWidth(2, 82);
  StringGridSelectLayout->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGridSelectLayout->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGridSelectLayout->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The width follows the column widths set above: 236 + 89 + 82 = 407 pixels, plus the frame on
  // both sides and 20 more. Change them together.
  StringGridSelectLayout->setFixedSize(236 + 89 + 82 + 2 * StringGridSelectLayout->frameWidth() + 20, 240);

  ButtonOK = new QPushButton("OK", this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton("Cancel", this);
  connect(ButtonOK, &QPushButton::clicked, this, &TFormInsertLayout::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormInsertLayout::ButtonCancelClick);
  // A double click counts as OK: its press has already made the row current, and Qt drops the
  // signal's row and column because the handler takes none.
  connect(StringGridSelectLayout, &QTableWidget::cellDoubleClicked, this, &TFormInsertLayout::ButtonOKClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGridSelectLayout);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormInsertLayout::SetRows(const std::array<std::string, 3>& header,
                                const std::vector<std::array<std::string, 3>>& rows) {
  QTableWidget* grid = StringGridSelectLayout;
  grid->setHorizontalHeaderLabels(
      {QString::fromStdString(header[0]), QString::fromStdString(header[1]), QString::fromStdString(header[2])});
  // The rows must exist before the cells are set, since setItem ignores a position outside the
  // table.
  grid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]));
      item->setToolTip(item->text());  // a label wider than its column
      // The table takes ownership of the item and deletes the one it replaces, so SetRows can be
      // called again.
      grid->setItem(r, c, item);
    }
  // The first row is current, as in a grid that has just been filled.
  if (!rows.empty()) grid->setCurrentCell(0, 0);
}

void TFormInsertLayout::ButtonOKClick() {
  const int row = StringGridSelectLayout->currentRow();
  // currentRow() is -1 when no cell is current, so OK on an empty table closes the dialog as
  // rejected.
  result_ = row >= 0 && row < StringGridSelectLayout->rowCount() ? row : -1;
  done(result_ >= 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TFormInsertLayout::ButtonCancelClick() {
  result_ = -1;
  reject();
}

void TFormInsertLayout::showEvent(QShowEvent* event) {
  // Every way of closing but OK leaves -1.
  result_ = -1;
  QDialog::showEvent(event);
}
