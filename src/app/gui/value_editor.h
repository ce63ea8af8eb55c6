// A key/value editor of two columns: one row per field, keys fixed, values
// edited in place, with an editable pick list on rows that have one. Rows
// are found by their key caption.
#pragma once

#include <QPointer>
#include <QTableWidget>
#include <functional>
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
  // The row's pick list: its own, or what its source offers now.
  std::vector<std::string> PickList(const std::string& key) const;
  // A pick list made when the row's drop-down opens (the materials already
  // in the tables, say); the row's value stays free text.
  void SetPickListSource(const std::string& key, std::function<std::vector<std::string>()> source);
  // Writes an open cell editor's text into its row and closes it.
  void CommitOpenEditor();
  // The open cell editor, if any (for tests and focus tracking).
  QWidget* OpenEditor() const { return open_editor_; }

 private:
  friend class TValueDelegate;
  std::vector<std::string> PickListOfRow(int row) const;
  std::vector<std::vector<std::string>> pick_lists_;
  std::vector<std::function<std::vector<std::string>()>> pick_sources_;
  QPointer<QWidget> open_editor_;
};
