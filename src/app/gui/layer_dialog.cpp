#include "app/gui/layer_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <map>

#include "base/numtext.h"

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

TLayerDialog::TLayerDialog(QWidget* parent, const std::string& title, const std::vector<TDxfLayer>& layers,
                           const std::vector<std::string>& unticked)
    : QDialog(parent) {
  setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Layers to read (untick those that hold no outline to cut):", this));
  list = new QListWidget(this);
  for (const TDxfLayer& layer : layers) {
    auto* item = new QListWidgetItem(QString::fromStdString(layer.name + "  (" + IntToStr(layer.entities) +
                                                           (layer.entities == 1 ? " entity" : " entities") +
                                                           (layer.hidden ? ", frozen or off in the drawing)" : ")")),
                                     list);
    item->setData(Qt::UserRole, QString::fromStdString(layer.name));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool off = std::any_of(unticked.begin(), unticked.end(),
                                 [&](const std::string& u) { return Lower(Trim(u)) == Lower(layer.name); });
    item->setCheckState(off ? Qt::Unchecked : Qt::Checked);
  }
  list->setMinimumSize(320, 200);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::vector<std::string> TLayerDialog::Unticked() const {
  std::vector<std::string> names;
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    if (item->checkState() != Qt::Checked) names.push_back(item->data(Qt::UserRole).toString().toStdString());
  }
  return names;
}

void TLayerDialog::SetTicked(const std::string& layer, bool ticked) {
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    if (Lower(item->data(Qt::UserRole).toString().toStdString()) == Lower(layer))
      item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<TDxfLayer> LayersOfDrawings(const std::vector<std::string>& paths, const TDxfReadSettings& settings) {
  std::map<std::string, int> counts;
  std::map<std::string, bool> hidden;
  for (const std::string& path : paths) {
    TDxfDrawing drawing;
    try {
      if (!ReadDxfDrawing(path, settings, drawing, nullptr)) continue;
    } catch (const std::exception&) {
      continue;  // the add says why when it reads the drawing
    }
    for (const TDxfLayer& layer : drawing.layers) {
      counts[layer.name] += layer.entities;
      hidden[layer.name] = hidden[layer.name] || layer.hidden;
    }
  }
  std::vector<TDxfLayer> layers;
  for (const auto& [name, entities] : counts) layers.push_back({name, entities, hidden[name]});
  return layers;
}
