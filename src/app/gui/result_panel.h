// The result panel of the Layouts tab: what the current result amounts to,
// per material (sheets used with each layout's utilisation, parts placed
// against wanted, parts not placed with the reason, panels beyond stock,
// cost when the run optimised it) under a heading with the totals and the
// run's time. It shows a TResultSummary and nothing else.
#pragma once

#include <QWidget>

#include "app/shell/result_summary.h"

class QLabel;
class QTreeWidget;

class TResultPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TResultPanel(QWidget* parent = nullptr);
  void Show(const TResultSummary& summary);
  void Clear();

  QLabel* heading = nullptr;
  // One top-level line per material; under it a line per layout, then the
  // parts not placed and the panels beyond stock.
  QTreeWidget* tree = nullptr;
};
