// The chooser of the Layouts tab: a raw panel for Insert layout, a profile
// for Add Profile. One row per row of the table with its label, quantity and
// the rest that the result leaves.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

class TFormInsertLayout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormInsertLayout(QWidget* parent = nullptr);

  // The three column captions and the rows (label, quantity, rest).
  void SetRows(const std::array<std::string, 3>& header, const std::vector<std::array<std::string, 3>>& rows);
  // The index of the chosen row in the listed table: set by OK on a row,
  // -1 after Cancel, after closing the dialog otherwise, or without a row.
  int Result() const { return result_; }

  void ButtonOKClick();
  void ButtonCancelClick();

  QTableWidget* StringGridSelectLayout = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int result_ = -1;
};
