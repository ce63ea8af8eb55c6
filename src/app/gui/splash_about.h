// The splash window shown at start-up and the about box.
#pragma once

#include <QDialog>
#include <QIcon>

class QTimer;

// The program's icon: a sheet with nested parts, drawn by the program.
QIcon AppIcon();

// The tool bar's pictures, drawn by the program.
enum class TToolIcon { Exit, Run, Help, Stop };
QIcon ToolIcon(TToolIcon kind);

// Borderless, centred, 319 x 207 pixels: a picture with the product and
// version labels. Its timer ticks once a second; the third tick closes it.
class TFormStartLog : public QDialog {
  Q_OBJECT
 public:
  explicit TFormStartLog(QWidget* parent = nullptr);
  void ontimertodo();
  int Ticks() const { return ticks_; }
  QTimer* Timer() const { return timer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QTimer* timer_;
  int ticks_ = 0;
};

// "About Tessor Plano": an icon, the bold label and an OK button.
class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAbout(QWidget* parent = nullptr);
  void ButtonOKClick() { accept(); }
  void showEvent(QShowEvent* event) override;
};

// Moves a top-level widget to the centre of its screen.
void CenterOnScreen(QWidget* widget);
