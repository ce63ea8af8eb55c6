// The layers of one or more drawings, each with its entity count and a tick:
// the layers left unticked are not read.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "dxf/dxf_import.h"

class QListWidget;

class TLayerDialog : public QDialog {
  Q_OBJECT

 public:
  // layers: every layer with its entities; unticked: those shown unticked
  // (compared without regard to letter case).
  TLayerDialog(QWidget* parent, const std::string& title, const std::vector<TDxfLayer>& layers,
               const std::vector<std::string>& unticked);

  // The layers the user left unticked, in the list's order.
  std::vector<std::string> Unticked() const;
  // Ticks or unticks the named layer (for scripted use and tests).
  void SetTicked(const std::string& layer, bool ticked);

  QListWidget* list = nullptr;
};

// The layers of the drawings, counts summed over drawings, sorted by name,
// hidden when some drawing has them frozen or off; drawings that cannot be
// read are passed over.
std::vector<TDxfLayer> LayersOfDrawings(const std::vector<std::string>& paths, const TDxfReadSettings& settings);
