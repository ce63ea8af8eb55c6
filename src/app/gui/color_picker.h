// A colour picker of the Setting tab: a button showing its colour; a click
// opens the colour dialog (through the window's services).
#pragma once

#include <QPushButton>

#include "app/gui/gui_services.h"

class TColorPicker : public QPushButton {
  Q_OBJECT
 public:
  TColorPicker(TGuiServices& services, QWidget* parent = nullptr);

  TColor color() const { return color_; }
  // Sets the colour and emits colorChanged (also when it is the same).
  void setColor(TColor color);

 signals:
  void colorChanged(TColor color);

 private:
  void Choose();

  TGuiServices& services_;
  TColor color_ = 0;
};
