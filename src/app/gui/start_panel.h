// The first screen: shown in place of the Raw Panels tab while both tables
// and the result are empty, it says what to do first and offers it as
// buttons: add raw panels from DXF, add parts from DXF, import the CSV
// lists, open a job, open the example job.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TStartPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TStartPanel(QWidget* parent = nullptr);

  QLabel* heading = nullptr;
  QPushButton* add_panels = nullptr;
  QPushButton* add_parts = nullptr;
  QPushButton* import_panels = nullptr;
  QPushButton* import_parts = nullptr;
  QPushButton* open_job = nullptr;
  QPushButton* open_example = nullptr;  // hidden when no example job was installed
};
