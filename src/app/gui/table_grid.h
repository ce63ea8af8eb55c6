// The table of a Raw Panels or Profiles tab as a spreadsheet: one row per
// row of the shell's table and one column per field, then the outline's area
// and size. Cells are edited in place; a value typed into a row of a
// selection of several rows goes to all of them. Columns sort by a click on
// their heading (numbers as numbers); the rows keep their table order
// underneath, and every index the grid hands out or takes is a table index.
// Rows with a problem are marked, with the reason as their tool tip.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell/table_edit.h"

class QSortFilterProxyModel;
class TShellState;

class TTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The role that sorts: numbers for the numeric columns, texts folded to
  // lower case for the others.
  static constexpr int kSortRole = Qt::UserRole + 1;
  static constexpr int kTableIndexRole = Qt::UserRole + 2;

  struct TColumn {
    enum Kind { Field, Area, Size } kind = Field;
    TTableField field = TTableField::Label;
    QString caption;
  };
  // What the model needs of an outline: its net area and its box.
  struct TOutlineFigures {
    double area = 0;
    double width = 0;
    double height = 0;
    bool valid = false;
  };
  using TFiguresOf = std::function<TOutlineFigures(const TH_Profile&)>;
  // A value typed into a cell: the row (table index), the field and the text.
  using TOnEdit = std::function<void(int row, TTableField field, const std::string& text)>;

  TTableModel(TShellState& shell, bool b_panels, TFiguresOf figures, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const std::vector<TColumn>& Columns() const { return columns_; }
  int ColumnOf(TTableField field) const;
  // The table's rows were added, removed or replaced.
  void Reload();
  // Rows changed in place (and the problems of the other table's rows may
  // have: a raw panel's material decides whether a profile has a panel).
  void RowsChanged();
  // Why row `row` cannot be used as it is ("" when nothing is wrong).
  std::string Problem(int row) const;

  TOnEdit on_edit;

 private:
  const TH_Profiles& Table() const;
  const TOutlineFigures& Figures(int row) const;
  TShellState& shell_;
  bool b_panels_;
  TFiguresOf figures_of_;
  std::vector<TColumn> columns_;
  // Kept until the rows change: the problem and figures of each row.
  mutable std::map<int, std::string> problems_;
  mutable std::map<int, TOutlineFigures> figures_;
};

class TTableGrid : public QTableView {
  Q_OBJECT
 public:
  TTableGrid(TShellState& shell, bool b_panels, TTableModel::TFiguresOf figures, QWidget* parent = nullptr);

  TTableModel* Model() const { return model_; }
  // The number of rows; the table index of the current row (-1: none); the
  // current row set to a table index, selected alone (-1: none).
  int count() const;
  int currentRow() const;
  void setCurrentRow(int row);
  // The table indexes of the selected rows, in table order.
  std::vector<int> SelectedRows() const;
  // Selects the rows with these table indexes (the first becomes current).
  void SelectRows(const std::vector<int>& rows);
  // The grid's row of a table index and back (they differ once sorted).
  int ViewRowOf(int row) const;
  int TableRowOf(int view_row) const;
  // A cell's text and tool tip, by table index.
  QString CellText(int row, TTableField field) const;
  QString LabelText(int row) const { return CellText(row, TTableField::Label); }
  QString ToolTipOf(int row) const;
  bool Marked(int row) const;
  void SortBy(TTableField field, Qt::SortOrder order);

 signals:
  void CurrentRowChanged();

 private:
  TTableModel* model_;
  QSortFilterProxyModel* proxy_;
};
