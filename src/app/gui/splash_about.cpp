// The splash window, the about box and the program's own pictures.
#include "app/gui/splash_about.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/report/shell_report.h"

namespace {

// Nested parts on a sheet, in a w x h box: the picture of the splash and the icon.
void PaintSheet(QPainter& p, const QRectF& box, const QColor& sheet, const QColor& edge, qreal line) {
  // The render hint, pen and brush set here stay on the painter after the call, as nothing is
  // saved or restored. Both callers draw nothing more with that painter afterwards.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(edge, line));
  p.setBrush(sheet);
  p.drawRect(box);
  const qreal w = box.width();
  const qreal h = box.height();
  // Turns fractions of the box into points, so one set of numbers serves both sizes. In the icon's
  // box, which starts at (3, 8) and measures 58 x 48, at(0.06, 0.08) gives (6.48, 11.84).
  auto at = [&](qreal fx, qreal fy) { return QPointF(box.left() + fx * w, box.top() + fy * h); };
  p.setBrush(Qt::NoBrush);
  // An L-plate, a flange with its bore, a gusset and a strap with round ends.
  QPainterPath l_plate;
  l_plate.moveTo(at(0.06, 0.08));
  l_plate.lineTo(at(0.44, 0.08));
  l_plate.lineTo(at(0.44, 0.34));
  l_plate.lineTo(at(0.22, 0.34));
  l_plate.lineTo(at(0.22, 0.9));
  l_plate.lineTo(at(0.06, 0.9));
  l_plate.closeSubpath();
  p.drawPath(l_plate);
  const QPointF centre = at(0.66, 0.3);
  // The radius follows the height alone, which keeps the flange a circle in a box of any
  // proportions: 9.6 for the icon and 22 for the splash.
  const qreal r = 0.2 * h;
  p.drawEllipse(centre, r, r);
  p.drawEllipse(centre, r * 0.45, r * 0.45);
  QPainterPath gusset;
  gusset.moveTo(at(0.27, 0.42));
  gusset.lineTo(at(0.27, 0.9));
  gusset.lineTo(at(0.55, 0.9));
  gusset.closeSubpath();
  p.drawPath(gusset);
  // The strap is 0.24 of the height tall, so a corner radius of 0.12 of the height makes each end
  // a half circle.
  p.drawRoundedRect(QRectF(at(0.6, 0.62), at(0.94, 0.86)), 0.12 * h, 0.12 * h);
}

}  // namespace

QIcon AppIcon() {
  QPixmap pixmap(64, 64);
  // A new pixmap starts with undefined pixels, so it is cleared before anything is drawn around
  // the sheet.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The box leaves room for the pen: half of 2.5 lies outside the edge, so the sheet covers 1.75
  // to 62.25 across the 64 pixels.
  PaintSheet(p, QRectF(3, 8, 58, 48), QColor(0xF4, 0xF1, 0xE8), QColor(0x1E, 0x4E, 0x8C), 2.5);
  // Painting ends before the pixmap is handed to the icon, so that the copy is not taken from a
  // pixmap still being painted on.
  p.end();
  return QIcon(pixmap);
}

// Each case sets its own pen and brush, so none depends on another. A value outside the enum would
// give a fully transparent icon.
QIcon ToolIcon(TToolIcon kind) {
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  switch (kind) {
    case TToolIcon::Exit: {  // a door with an arrow going out
      p.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
      p.setBrush(QColor(0xE8, 0xE2, 0xD0));
      p.drawRect(QRectF(5, 5, 18, 30));
      // Round caps and joins let the three strokes meet cleanly at the tip (34, 20). The tip
      // reaches x = 36, still inside the 40 pixels.
      QPen arrow(QColor(0x1E, 0x4E, 0x8C), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(arrow);
      p.drawLine(QPointF(15, 20), QPointF(34, 20));
      p.drawLine(QPointF(27, 13), QPointF(34, 20));
      p.drawLine(QPointF(27, 27), QPointF(34, 20));
      break;
    }
    case TToolIcon::Run: {  // a green triangle
      QPainterPath play;
      play.moveTo(10, 5);
      play.lineTo(35, 20);
      play.lineTo(10, 35);
      play.closeSubpath();
      p.setPen(QPen(QColor(0x1B, 0x6E, 0x20), 2));
      p.setBrush(QColor(0x3C, 0xB0, 0x43));
      p.drawPath(play);
      break;
    }
    case TToolIcon::Help: {  // a blue disc with a question mark
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1E, 0x6A, 0xC8));
      p.drawEllipse(QRectF(3, 3, 34, 34));
      QFont font;
      // A size in pixels, not points, keeps the question mark in proportion to the 34-pixel disc
      // at any screen resolution.
      font.setPixelSize(26);
      font.setBold(true);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRectF(3, 3, 34, 34), Qt::AlignCenter, "?");
      break;
    }
    case TToolIcon::Stop: {  // a red square
      p.setPen(QPen(QColor(0x8E, 0x1B, 0x1B), 2));
      p.setBrush(QColor(0xD9, 0x3A, 0x3A));
      p.drawRoundedRect(QRectF(7, 7, 26, 26), 4, 4);
      break;
    }
  }
  p.end();
  return QIcon(pixmap);
}

void CenterOnScreen(QWidget* widget) {
  QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  // Without any screen the widget stays where it is.
  if (screen == nullptr) return;
  // The available area leaves out task bars, and its left and top need not be 0 on a second
  // screen, which is why they are added below. A 319 x 207 window in a 1920 x 1040 area at (0, 0)
  // goes to (800, 416).
  const QRect area = screen->availableGeometry();
  const QSize size = widget->frameGeometry().size();
  widget->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

TFormStartLog::TFormStartLog(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  // The labels and the picture are placed by absolute pixels, so the size must not change. The
  // sheet ends at y = 124, above the product label at 138.
  setFixedSize(319, 207);
  setModal(true);
  auto* product = new QLabel("Tessor Plano", this);
  QFont product_font("Verdana");
  product_font.setPixelSize(24);
  product_font.setBold(true);
  product_font.setItalic(true);
  product->setFont(product_font);
  product->setStyleSheet("color: white;");
  product->setGeometry(16, 138, 290, 32);
  auto* version = new QLabel(QString::fromStdString(ProgramVersion()), this);
  QFont version_font("Tahoma");
  version_font.setPixelSize(19);
  version_font.setBold(true);
  version_font.setItalic(true);
  version->setFont(version_font);
  version->setStyleSheet("color: #F5C542;");
  version->setGeometry(18, 170, 120, 26);

  // The timer is only prepared here; showEvent starts it, so the time before the window is shown
  // does not count.
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &TFormStartLog::ontimertodo);
}

void TFormStartLog::ontimertodo() {
  ++ticks_;
  if (ticks_ >= 3) {
    // Stopped before the dialog is accepted, so that no further tick arrives. With one tick a
    // second, this happens about three seconds after the window is shown.
    timer_->stop();
    accept();
  }
}

void TFormStartLog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(this);
  timer_->start();
}

void TFormStartLog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0x1E, 0x4E, 0x8C));
  sky.setColorAt(1, QColor(0x0B, 0x1F, 0x3A));
  p.fillRect(rect(), sky);
  PaintSheet(p, QRectF(150, 14, 152, 110), QColor(0xE8, 0xEC, 0xF1), QColor(0x0B, 0x1F, 0x3A), 1.5);
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Tessor Plano");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(64, 64));
  // The version that tessor --version prints.
  auto* title = new QLabel(QString::fromStdString(ProgramTitle()), this);
  QFont font("Tahoma");
  font.setPixelSize(16);
  font.setBold(true);
  title->setFont(font);
  row->addWidget(icon);
  row->addSpacing(12);
  row->addWidget(title, 1);
  layout->addLayout(row);
  auto* ok = new QPushButton("OK", this);
  // The default button also answers the Enter key.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFormAbout::ButtonOKClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Taken last, when the layout holds everything its size hint must cover. Width and height are
  // each raised to the minimum separately: a hint of 260 x 150 would give 300 x 150.
  setFixedSize(sizeHint().expandedTo(QSize(300, 140)));
}

void TFormAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done on showing rather than in the constructor, so that it uses the screen and size the window
  // has at that moment.
  CenterOnScreen(this);
}
