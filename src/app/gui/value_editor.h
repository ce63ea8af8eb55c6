// A key/value editor of two columns: one row per field, keys fixed, values
// edited in place, with an editable pick list on rows that have one. Rows
// are found by their key caption.
#pragma once

#include <QPointer>
#include <QTableWidget>
#include <string>
#include <vector>

class TValueListEditor : public QTableWidget {
  Q_OBJECT
 public:
  explicit TValueListEditor(QWidget* parent = nullptr, bool read_only = false);

  // Appends a row; a pick list makes its value an editable drop-down.
  void AddRow(const std::string& key, const std::string& value, const std::vector<std::string>& pick_list = {});
  // The value of the first row with this key ("" when there is none).
  std::string Value(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);
  int RowOf(const std::string& key) const;
  std::vector<std::string> Keys() const;
  std::vector<std::string> PickList(const std::string& key) const;
  // Writes an open cell editor's text into its row and closes it.
  void CommitOpenEditor();
  // The open cell editor, if any (for tests and focus tracking).
  QWidget* OpenEditor() const { return open_editor_; }

 private:
  friend class TValueDelegate;
  std::vector<std::vector<std::string>> pick_lists_;
  QPointer<QWidget> open_editor_;
};
