// The quantity dialog.
#include "app/gui/chgquantity_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/gui_services.h"
#include "base/numtext.h"

// Each widget gets this dialog as parent, so Qt deletes them with it.
TFormChgquantity::TFormChgquantity(TGuiServices& services, std::string invalid_text, QWidget* parent)
    : QDialog(parent), services_(services), invalid_text_(std::move(invalid_text)) {
  setWindowTitle("Change Quantity");
  auto* label = new QLabel("Quantity", this);
  EditQuantity = new QLineEdit("0", this);
  label->setBuddy(EditQuantity);
  ButtonOK = new QPushButton("OK", this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton("Cancel", this);
  connect(ButtonOK, &QPushButton::clicked, this, &TFormChgquantity::buttonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormChgquantity::ButtonCancelClick);

  auto* field = new QHBoxLayout;
  field->addWidget(label);
  field->addWidget(EditQuantity, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(field);
  layout->addLayout(buttons);
  setMinimumWidth(260);
}

// Changes only the field's text; Quantity() keeps its old value until OK accepts a number.
void TFormChgquantity::SetQuantity(int quantity) { EditQuantity->setText(QString::fromStdString(IntToStr(quantity))); }

void TFormChgquantity::buttonOKClick() {
  int value = 0;
  // The parse comes first, so value is compared only when it holds a number: "0" passes, while
  // "-1" parses but is refused.
  if (!TryStrToInt(EditQuantity->text().toStdString(), value) || value < 0) {
    services_.ShowMessage(this, invalid_text_, TMessageKind::Warning);
    return;
  }
  // Both results are stored before accept(), which ends the dialog's exec() and lets the caller
  // read them.
  quantity_ = value;
  accepted_ = true;
  accept();
}

void TFormChgquantity::ButtonCancelClick() {
  // Clears an acceptance left from an earlier showing; quantity_ is not reset, so Accepted() must
  // be asked first.
  accepted_ = false;
  reject();
}
