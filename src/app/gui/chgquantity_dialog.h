// The quantity dialog of the Layouts tab: how many sheets a layout stands for.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class TGuiServices;

class TFormChgquantity : public QDialog {
  Q_OBJECT
 public:
  // `invalid_text` is the warning shown when OK finds no quantity.
  TFormChgquantity(TGuiServices& services, std::string invalid_text, QWidget* parent = nullptr);

  void SetQuantity(int quantity);
  bool Accepted() const { return accepted_; }
  int Quantity() const { return quantity_; }

  // OK: a whole number of 0 or more closes the dialog as accepted; anything
  // else is refused with the warning and the dialog stays open.
  void buttonOKClick();
  void ButtonCancelClick();

  QLineEdit* EditQuantity = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  TGuiServices& services_;
  std::string invalid_text_;
  bool accepted_ = false;
  int quantity_ = 0;
};
