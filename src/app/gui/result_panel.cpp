#include "app/gui/result_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "base/numtext.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Percent(double share) { return QString::number(share * 100, 'f', 1) + " %"; }

}  // namespace

TResultPanel::TResultPanel(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  heading = new QLabel(this);
  heading->setWordWrap(true);
  heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  tree = new QTreeWidget(this);
  tree->setColumnCount(5);
  tree->setHeaderLabels({"Material / sheet", "Sheets", "Utilisation", "Parts placed", "Cost"});
  tree->setToolTip("the result per material: each layout's utilisation, what was not placed and why");
  tree->setRootIsDecorated(true);
  tree->setUniformRowHeights(true);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 5; ++c) tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  box->addWidget(heading);
  box->addWidget(tree, 1);
  Clear();
}

void TResultPanel::Clear() {
  heading->setText("No result yet: add raw panels and profiles, then Find a solution (F5).");
  tree->clear();
}

void TResultPanel::Show(const TResultSummary& s) {
  tree->clear();
  const std::vector<std::string> lines = ResultSummaryLines(s);
  heading->setText(Q(lines.front()));
  heading->setToolTip(Q(lines.front()));
  for (const TMaterialSummary& m : s.materials) {
    auto* material = new QTreeWidgetItem(tree);
    material->setText(0, Q(Trim(m.material).empty() ? std::string("(no material type)") : Trim(m.material)));
    material->setText(1, QString::number(m.sheets_used));
    if (m.sheets_used > 0) material->setText(2, Percent(m.utilisation));
    material->setText(3, QString::number(m.parts_placed) + " of " + QString::number(m.parts_wanted));
    if (s.cost_optimize) material->setText(4, QString::number(m.cost, 'f', 2));
    for (int c = 1; c < 5; ++c) material->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = material->font(0);
    bold.setBold(true);
    material->setFont(0, bold);
    if (!m.not_placed.empty() || !m.beyond_stock.empty()) material->setForeground(3, QColor(Qt::red));
    for (const TSheetSummary& sheet : m.sheets) {
      auto* line = new QTreeWidgetItem(material);
      line->setText(0, Q(sheet.label));
      line->setText(1, QString::number(sheet.count));
      line->setText(2, Percent(sheet.utilisation));
      for (int c = 1; c < 3; ++c) line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // What is left undone reads across the whole line.
    for (const std::vector<std::string>* notes : {&m.not_placed, &m.beyond_stock}) {
      for (const std::string& text : *notes) {
        auto* line = new QTreeWidgetItem(material);
        line->setText(0, Q(text));
        line->setToolTip(0, Q(text));
        line->setForeground(0, QColor(Qt::red));
        line->setFirstColumnSpanned(true);
      }
    }
  }
  tree->expandAll();
}
