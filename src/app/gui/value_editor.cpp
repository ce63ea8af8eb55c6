// The key/value editor and its cell editors.
#include "app/gui/value_editor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Shows key/value pairs in a two-column table and finds a row by the text of its key cell. Two
// vectors run parallel to the table rows, so a row number found by key also indexes that row's
// fixed pick list and its optional callback. The delegate on column 1 asks the table for the
// choices when it creates an editor and records that editor in the table. CommitOpenEditor uses
// the record to write back text that is still being typed.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A line edit for plain rows, an editable drop-down for rows with a pick
// list. The drop-down takes the text as typed: no completion and no case
// folding, so "yes" stays "yes".
class TValueDelegate : public QStyledItemDelegate {
 public:
  explicit TValueDelegate(TValueListEditor* owner) : QStyledItemDelegate(owner), owner_(owner) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = nullptr;
    const std::vector<std::string> picks = owner_->PickListOfRow(index.row());
    if (!picks.empty()) {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setCompleter(nullptr);
      // By default Enter would add the typed text to the list as a new item.
      combo->setInsertPolicy(QComboBox::NoInsert);
      for (const auto& item : picks) combo->addItem(Q(item));
      editor = combo;
    } else {
      editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The member is a QPointer, so it also turns null if the widget is deleted without passing
    // through destroyEditor.
    owner_->open_editor_ = editor;
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Adding the first item made it current and put it in the edit field; the row's own value,
      // which need not be on the list, replaces it here.
      combo->setEditText(index.data(Qt::EditRole).toString());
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

  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // If another editor has been recorded since, tearing down the old one must not clear the newer
    // pointer.
    if (owner_->open_editor_ == editor) owner_->open_editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

 private:
  TValueListEditor* owner_;
};

TValueListEditor::TValueListEditor(QWidget* parent, bool read_only) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels({"Key", "Value"});
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  setColumnWidth(0, 117);
  setColumnWidth(1, 130);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTextElideMode(Qt::ElideMiddle);  // a path keeps its file name in view
  setItemDelegateForColumn(1, new TValueDelegate(this));
  // A value wider than its column can be read in full as the cell's hint.
  connect(this, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
    // Setting the hint raises itemChanged again; the nested call sets an equal value, which the
    // item ignores, so the recursion ends.
    if (item->column() == 1) item->setToolTip(item->text());
  });
  // Read-only affects the user's editing alone: SetValue still changes the cells.
  if (read_only) setEditTriggers(QAbstractItemView::NoEditTriggers);
  else
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

// Grows both pick vectors together with the table, because their index must equal the row number.
// Duplicate keys are accepted, but lookups reach the first one.
void TValueListEditor::AddRow(const std::string& key, const std::string& value,
                              const std::vector<std::string>& pick_list) {
  const int row = rowCount();
  insertRow(row);
  auto* key_item = new QTableWidgetItem(Q(key));
  key_item->setFlags(Qt::ItemIsEnabled);
  setItem(row, 0, key_item);
  setItem(row, 1, new QTableWidgetItem(Q(value)));
  pick_lists_.push_back(pick_list);
  pick_sources_.emplace_back();
}

// A row of -1, as RowOf gives for an unknown key, yields an empty list. A source replaces the
// fixed list entirely, even when it returns nothing.
std::vector<std::string> TValueListEditor::PickListOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(pick_lists_.size())) return {};
  const auto& source = pick_sources_[static_cast<size_t>(row)];
  return source ? source() : pick_lists_[static_cast<size_t>(row)];
}

// Call after AddRow: a key without a row is silently ignored.
void TValueListEditor::SetPickListSource(const std::string& key, std::function<std::vector<std::string>()> source) {
  const int r = RowOf(key);
  if (r >= 0) pick_sources_[static_cast<size_t>(r)] = std::move(source);
}

int TValueListEditor::RowOf(const std::string& key) const {
  const QString k = Q(key);
  for (int r = 0; r < rowCount(); ++r)
    if (item(r, 0) != nullptr && item(r, 0)->text() == k) return r;
  return -1;
}

// Reads the cell, so text in an open editor is missing until it is committed.
std::string TValueListEditor::Value(const std::string& key) const {
  const int r = RowOf(key);
  if (r < 0 || item(r, 1) == nullptr) return {};
  return item(r, 1)->text().toStdString();
}

void TValueListEditor::SetValue(const std::string& key, const std::string& value) {
  const int r = RowOf(key);
  if (r >= 0) item(r, 1)->setText(Q(value));
}

std::vector<std::string> TValueListEditor::Keys() const {
  std::vector<std::string> keys;
  for (int r = 0; r < rowCount(); ++r) keys.push_back(item(r, 0)->text().toStdString());
  return keys;
}

std::vector<std::string> TValueListEditor::PickList(const std::string& key) const {
  return PickListOfRow(RowOf(key));
}

void TValueListEditor::CommitOpenEditor() {
  if (open_editor_ == nullptr) return;
  // Closing leads to destroyEditor, which resets open_editor_, hence the local copy. Committing
  // comes first because closing alone drops the typed text.
  QWidget* editor = open_editor_;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}
