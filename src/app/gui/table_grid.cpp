// The spreadsheet of a table tab: the model over the shell's table, the
// pick lists of its cells, and the grid with table indexes.
#include "app/gui/table_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <set>

#include "app/report/sheet_stats.h"
#include "app/shell/shell.h"
#include "base/numtext.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Numeric(TTableField field) {
  return field == TTableField::Quantity || field == TTableField::Priority || field == TTableField::Cost;
}

// The choices of a cell, "" when it is typed freely: Mirror, Prority and
// Rotation from fixed lists, Material type from the materials of both
// tables (a new one may be typed).
class TPickListDelegate : public QStyledItemDelegate {
 public:
  TPickListDelegate(TShellState& shell, const TTableModel& model, QObject* parent)
      : QStyledItemDelegate(parent), shell_(shell), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TTableModel::TColumn& column = model_.Columns()[static_cast<size_t>(index.column())];
    QStringList picks;
    bool editable = false;
    switch (column.field) {
      case TTableField::Mirror: picks = {Q(shell_.captions.CAP_YES), Q(shell_.captions.CAP_NO)}; break;
      case TTableField::Priority: picks = {"1", "2", "3"}; editable = true; break;
      case TTableField::Rotation: picks = {"", "free", "90", "180", "none"}; break;
      case TTableField::Material: {
        std::set<std::string> materials;
        for (const TH_Profiles* table : {&shell_.raw_panels_table, &shell_.profiles_table})
          for (const TH_Profile& row : table->profiles)
            if (!Trim(row.Material_type).empty()) materials.insert(Trim(row.Material_type));
        for (const std::string& m : materials) picks << Q(m);
        editable = true;
        break;
      }
      default: return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    combo->addItems(picks);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const QString text = index.data(Qt::EditRole).toString();
      const int at = combo->findText(text);
      if (at >= 0) combo->setCurrentIndex(at);
      else if (combo->isEditable()) combo->setEditText(text);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  TShellState& shell_;
  const TTableModel& model_;
};

}  // namespace

// ---------------------------------------------------------------- model

TTableModel::TTableModel(TShellState& shell, bool b_panels, TFiguresOf figures, QObject* parent)
    : QAbstractTableModel(parent), shell_(shell), b_panels_(b_panels), figures_of_(std::move(figures)) {
  for (TTableField field : TableFields(b_panels))
    columns_.push_back({TColumn::Field, field, Q(TableFieldCaption(field, b_panels, shell.captions))});
  columns_.push_back({TColumn::Area, TTableField::Label, Q(shell.captions.CAP_RAW_PANEL_AREA)});
  columns_.push_back({TColumn::Size, TTableField::Label, "Size"});
}

const TH_Profiles& TTableModel::Table() const { return b_panels_ ? shell_.raw_panels_table : shell_.profiles_table; }

int TTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Table().length(); }

int TTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int TTableModel::ColumnOf(TTableField field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].kind == TColumn::Field && columns_[i].field == field) return static_cast<int>(i);
  return -1;
}

std::string TTableModel::Problem(int row) const {
  auto known = problems_.find(row);
  if (known == problems_.end()) known = problems_.emplace(row, TableRowProblem(shell_, b_panels_, row)).first;
  return known->second;
}

const TTableModel::TOutlineFigures& TTableModel::Figures(int row) const {
  auto known = figures_.find(row);
  if (known == figures_.end())
    known = figures_.emplace(row, figures_of_ ? figures_of_(Table()[row]) : TOutlineFigures{}).first;
  return known->second;
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  if (!index.isValid() || row < 0 || row >= Table().length() || index.column() >= columnCount()) return {};
  const TColumn& column = columns_[static_cast<size_t>(index.column())];
  const TH_Profile& entry = Table()[row];
  if (role == kTableIndexRole) return row;
  const std::string problem = Problem(row);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (column.kind == TColumn::Field) return Q(TableFieldText(entry, column.field, shell_.captions));
      if (!Figures(row).valid) return QString();
      if (column.kind == TColumn::Area) return Q(LengthText(Figures(row).area));
      return Q(SizeText(Figures(row).width, Figures(row).height));
    case kSortRole:
      if (column.kind == TColumn::Area) return Figures(row).area;
      if (column.kind == TColumn::Size) return Figures(row).width * Figures(row).height;
      if (column.field == TTableField::Quantity) return entry.Num;
      if (column.field == TTableField::Priority) return entry.prority;
      if (column.field == TTableField::Cost) return entry.cost;
      return Q(TableFieldText(entry, column.field, shell_.captions)).trimmed().toLower();
    case Qt::ToolTipRole:
      // The reason of a row that cannot be used, else the whole text.
      if (!problem.empty()) return Q(problem);
      return data(index, Qt::DisplayRole);
    case Qt::ForegroundRole:
      if (!problem.empty()) return QColor(Qt::red);
      return {};
    case Qt::DecorationRole:
      if (!problem.empty() && column.kind == TColumn::Field && column.field == TTableField::Label)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::TextAlignmentRole:
      if (column.kind != TColumn::Field || Numeric(column.field))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
    const TColumn& column = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return column.caption;
    if (role == Qt::ToolTipRole) {
      if (column.kind == TColumn::Area) return "The outline's area, holes subtracted, in square drawing units";
      if (column.kind == TColumn::Size) return "The outline's width × height in drawing units";
      if (column.field == TTableField::Rotation)
        return "The turns the part may be cut at: free, 90, 180 or none; empty: the job's rule";
      return column.caption + " (click to sort)";
    }
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && columns_[static_cast<size_t>(index.column())].kind == TColumn::Field) f |= Qt::ItemIsEditable;
  return f;
}

bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= Table().length()) return false;
  const TColumn& column = columns_[static_cast<size_t>(index.column())];
  if (column.kind != TColumn::Field || !on_edit) return false;
  // The edit goes through the shell (one undo step); it tells the views.
  on_edit(index.row(), column.field, value.toString().toStdString());
  return true;
}

void TTableModel::Reload() {
  beginResetModel();
  problems_.clear();
  figures_.clear();
  endResetModel();
}

void TTableModel::RowsChanged() {
  problems_.clear();
  figures_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---------------------------------------------------------------- grid

TTableGrid::TTableGrid(TShellState& shell, bool b_panels, TTableModel::TFiguresOf figures, QWidget* parent)
    : QTableView(parent) {
  model_ = new TTableModel(shell, b_panels, std::move(figures), this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(TTableModel::kSortRole);
  proxy_->setDynamicSortFilter(false);  // an edit does not move the row under the pointer
  setModel(proxy_);
  setItemDelegate(new TPickListDelegate(shell, *model_, this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSortingEnabled(true);
  sortByColumn(-1, Qt::AscendingOrder);  // table order until a heading is clicked
  setWordWrap(false);
  setAlternatingRowColors(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  const int source = model_->ColumnOf(TTableField::SourceFile);
  for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, c == source ? 180 : (c == 0 ? 120 : 80));
  // The comment takes the room left; the figures keep theirs.
  horizontalHeader()->setSectionResizeMode(model_->ColumnOf(TTableField::Comment), QHeaderView::Stretch);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit CurrentRowChanged(); });
  // A reset loses the selection model's current row: it is told as a change.
  connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { emit CurrentRowChanged(); });
}

int TTableGrid::count() const { return model_->rowCount(); }

int TTableGrid::TableRowOf(int view_row) const {
  if (view_row < 0 || view_row >= proxy_->rowCount()) return -1;
  return proxy_->mapToSource(proxy_->index(view_row, 0)).row();
}

int TTableGrid::ViewRowOf(int row) const {
  if (row < 0 || row >= model_->rowCount()) return -1;
  return proxy_->mapFromSource(model_->index(row, 0)).row();
}

int TTableGrid::currentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? TableRowOf(current.row()) : -1;
}

void TTableGrid::setCurrentRow(int row) { SelectRows(row >= 0 && row < count() ? std::vector<int>{row} : std::vector<int>{}); }

void TTableGrid::SelectRows(const std::vector<int>& rows) {
  QItemSelection selection;
  for (int row : rows) {
    const int view_row = ViewRowOf(row);
    if (view_row < 0) continue;
    selection.select(proxy_->index(view_row, 0), proxy_->index(view_row, proxy_->columnCount() - 1));
  }
  if (selection.isEmpty()) {
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  selectionModel()->setCurrentIndex(proxy_->index(ViewRowOf(rows.front()), column), QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> TTableGrid::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.insert(TableRowOf(index.row()));
  rows.erase(-1);
  return {rows.begin(), rows.end()};
}

QString TTableGrid::CellText(int row, TTableField field) const {
  const int column = model_->ColumnOf(field);
  if (row < 0 || row >= count() || column < 0) return {};
  return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

QString TTableGrid::ToolTipOf(int row) const {
  if (row < 0 || row >= count()) return {};
  return model_->data(model_->index(row, 0), Qt::ToolTipRole).toString();
}

bool TTableGrid::Marked(int row) const { return !model_->Problem(row).empty(); }

void TTableGrid::SortBy(TTableField field, Qt::SortOrder order) {
  const int column = model_->ColumnOf(field);
  if (column >= 0) sortByColumn(column, order);
}
