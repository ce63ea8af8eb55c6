// The Layouts tab's view: painting the shown layout (antialiased, through
// the view's zoom and pan, with the parts' numbers or names), the ghost of a
// picked-up profile, and the mouse model (select, pick up, move, turn with
// the wheel, mirror with the right button, drop).
#include "app/gui/layouts_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainterPathStroker>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/gui/layout_view.h"
#include "app/gui/qt_color.h"
#include "app/report/label_fit.h"
#include "app/report/sheet_stats.h"
#include "base/user_numtext.h"
#include "engine/rolls.h"

namespace {

// A line of `width` pixels; the outlines are mapped to pixels before they
// are drawn, so it keeps its width whatever the zoom, with true corners.
QPen ViewPen(TColor colour, Qt::PenStyle style, double width = 1) {
  return QPen(ToQColor(colour), width, style, Qt::SquareCap, Qt::MiterJoin);
}

// Draws a shape's outline through `t` (drawing units to view pixels), and
// the small mark at the point its own origin is placed on.
void StrokeShape(QPainter& p, const QPainterPath& stroke, const QTransform& t, const QPointF& origin_mark,
                 const QPen& pen, bool mark) {
  // The line's own outline filled: thin lines keep their corners whole,
  // which a one-pixel pen does not.
  p.fillPath(QPainterPathStroker(pen).createStroke(t.map(stroke)), pen.color());
  if (mark) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(origin_mark, 2.5, 2.5);
  }
}

const QColor kLabelColour(0x1E, 0x4E, 0x8C);

}  // namespace

// ---------------------------------------------------------------- painting

QTransform TLayoutsTab::LayoutViewTransform(int height) const {
  const TH_Env_var& v = shell.env_var;
  const double rate = v.m_layout_max_display_rate;
  const TH_XRect& b = v.m_layout_max_block;
  // The fitted picture: x = (X - left) * rate, y = (height - 4) - (Y - top) * rate;
  // then the view's zoom and pan; then the middle of the pixel.
  const QTransform fit(rate, 0, 0, -rate, -b.Left * rate, (height - 4) + b.Top * rate);
  return fit * PaintBoxLayout->Viewport().Transform() * QTransform::fromTranslate(0.5, 0.5);
}

void TLayoutsTab::OnPaintLayout(QPainter& p, int width, int height) {
  TH_Env_var& v = shell.env_var;
  p.fillRect(0, 0, width, height, Qt::white);
  TH_Layout* layout = shell.ShownLayout();
  ShowLayoutFigures(layout);
  if (layout == nullptr) return;

  const TOutlineSource panels = PanelOutlines(shell.result);
  const TOutlineSource parts = PartOutlines(shell.result);
  const TPlacedShape panel = outlines_.Placed(panels, layout->container_profile);
  const QRectF box = panel.place.mapRect(panel.shape.box);
  const double rate = std::min((width - 6) / box.width(), (height - 6) / box.height());
  if (panel.shape.Empty() || !(rate > 0) || !std::isfinite(rate)) {
    // No outline to fit (or no room): nothing is drawn, and the pointer
    // cannot be converted until a paint succeeds.
    v.m_layout_max_display_rate = -1;
    return;
  }
  v.m_layout_max_block = TH_XRect{box.left(), box.top(), box.right(), box.bottom()};
  v.m_layout_max_display_rate = rate;
  const QTransform view = LayoutViewTransform(height);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  StrokeShape(p, panel.shape.stroke, panel.place * view, QPointF(), ViewPen(shell.display.color_edge_raw_panel, Qt::SolidLine),
              false);

  // On a roll, the cut across it where the used length ends.
  const TRunResult& run = shell.result;
  if (const auto roll = RollUseOf(*layout, run.options, run.raw_sheets, run.raw_parts, run.tolerance);
      roll && roll->used > 0) {
    const TRoll& r = roll->roll;
    const double at = r.start + roll->used;
    const QTransform to_view = panel.place * view;
    const QPointF a = r.along_x ? QPointF(at, r.cross) : QPointF(r.cross, at);
    const QPointF b = r.along_x ? QPointF(at, r.cross + r.width) : QPointF(r.cross + r.width, at);
    p.setPen(ViewPen(0x0080FF, Qt::DashDotLine, 2));
    p.drawLine(to_view.map(a), to_view.map(b));
  }

  const TColor edge = shell.display.color_edge_profile;
  const TColor selected_edge = edge & shell.display.color_edge_raw_panel;
  const int selected = v.m_layout_selected_profile_index;
  const bool moving = v.m_layout_on_moving_profile;
  const bool highlight = CheckBoxHighlightOverlap->isChecked() && selected < 0 && !moving;
  auto origin_of = [&view](const TH_Profile& placed) {
    return view.map(ToQTransform(placed.my_matrix).map(QPointF(0, 0)));
  };
  for (int i = 0; i < layout->profiles.length(); ++i) {
    if (i == selected) continue;  // drawn last; while picked up its ghost stands for it
    const TH_Profile& placed = layout->profiles[i];
    const TPlacedShape part = outlines_.Placed(parts, placed);
    StrokeShape(p, part.shape.stroke, part.place * view, origin_of(placed), ViewPen(edge, Qt::SolidLine), true);
    if (highlight) {
      // The cutting rules' check marks every part of the layout at once.
      if (layout->profiles[i].be_overlap == 0) shell.MarkRuleBreaches(*layout);
      if (layout->profiles[i].be_overlap == 2)
        StrokeShape(p, part.shape.stroke, part.place * view, QPointF(), ViewPen(0x0000FF, Qt::DashLine, 3), false);
    }
  }
  // The selected profile dotted, over its neighbours: in a tight layout its
  // edges are theirs too, and their solid lines would fill the gaps between
  // the dots. The gaps are white, as a dotted pen on an opaque background
  // draws them.
  if (selected >= 0 && selected < layout->profiles.length() && !moving) {
    const TH_Profile& placed = layout->profiles[selected];
    const TPlacedShape part = outlines_.Placed(parts, placed);
    StrokeShape(p, part.shape.stroke, part.place * view, origin_of(placed), ViewPen(0xFFFFFF, Qt::SolidLine), false);
    StrokeShape(p, part.shape.stroke, part.place * view, origin_of(placed), ViewPen(selected_edge, Qt::DotLine), true);
  }
  PaintLayoutLabels(p, *layout, view);
}

std::vector<TLayoutsTab::TViewLabel> TLayoutsTab::LayoutLabels(const TH_Layout& layout, const QTransform& view) {
  std::vector<TViewLabel> labels;
  const int mode = ComboBoxLayoutLabels != nullptr ? ComboBoxLayoutLabels->currentIndex() : 0;
  if (mode == kLabelsNone) return labels;
  const TOutlineSource parts = PartOutlines(shell.result);
  const std::map<std::string, int> numbers = PartNumbers(shell.result.PartOrder(), shell.result.layouts);
  const TH_Env_var& v = shell.env_var;
  // The view's scale: lengths in drawing units times this are pixels.
  const double scale = std::sqrt(std::fabs(view.determinant()));
  const QFont base = PaintBoxLayout != nullptr ? PaintBoxLayout->font() : QFont();
  for (int i = 0; i < layout.profiles.length(); ++i) {
    if (v.m_layout_on_moving_profile && i == v.m_layout_selected_profile_index) continue;
    const TH_Profile& placed = layout.profiles[i];
    const TPlacedShape part = outlines_.Placed(parts, placed);
    const double room = part.shape.label_room * scale;  // pixels from the label point to the nearest edge
    if (room < 3) continue;
    const QTransform t = part.place * view;
    const QPainterPath area = t.map(part.shape.area);
    const QPointF at = t.map(part.shape.label_point);
    // The size follows the part, up to a readable largest; a name that does
    // not fit falls back to the number, a number that does not fit is left out.
    const int largest = static_cast<int>(std::clamp(room * 1.1, 7.0, 28.0));
    const auto found = numbers.find(placed.GUID);
    const QString number = QString::number(found != numbers.end() ? found->second : 0);
    TLabelFit fit;
    QString text;
    if (mode == kLabelsNames) {
      text = QString::fromStdString(Trim(placed.Name));
      fit = FitLabelInside(area, at, text, base, largest, 7);
    }
    if (!fit.fits) {
      text = number;
      fit = FitLabelInside(area, at, text, base, largest, 6);
    }
    if (fit.fits) labels.push_back({i, text, fit.font, fit.box});
  }
  return labels;
}

void TLayoutsTab::PaintLayoutLabels(QPainter& p, const TH_Layout& layout, const QTransform& view) {
  p.setPen(kLabelColour);
  for (const TViewLabel& label : LayoutLabels(layout, view)) {
    p.setFont(label.font);
    p.drawText(label.box, Qt::AlignCenter, label.text);
  }
}

void TLayoutsTab::paint_moving_profile(QPainter& p, int height) {
  const TH_Env_var& v = shell.env_var;
  if (!v.m_layout_on_moving_profile || shell.ShownLayout() == nullptr || !(v.m_layout_max_display_rate > 0)) return;
  const TH_XPOINT pick = v.m_layout_on_moving_pick_up_pointer;
  const TH_XPOINT mouse = v.m_layout_on_moving_mouse_pointer;
  const TPlacedShape part =
      outlines_.Placed(PartOutlines(shell.result), v.m_layout_on_moving_entity);
  // Placement, mirror about the pick-up point's vertical, turn about the
  // pick-up point, the pointer's move, then the view.
  TH_XFORM m;
  MatrixInit(m);
  if (!part.own) m = v.m_layout_on_moving_entity.my_matrix;
  if (v.m_layout_mirror) MatrixMul(MirrorAboutX(pick.X), m, m);
  MatrixRotateAt(m, v.m_layout_on_moving_rotating_angle, pick.X, pick.Y);
  MatrixMove(m, mouse.X - pick.X, mouse.Y - pick.Y);
  const QTransform view = LayoutViewTransform(height);
  TH_XFORM origin_matrix = v.m_layout_on_moving_entity.my_matrix;
  if (v.m_layout_mirror) MatrixMul(MirrorAboutX(pick.X), origin_matrix, origin_matrix);
  MatrixRotateAt(origin_matrix, v.m_layout_on_moving_rotating_angle, pick.X, pick.Y);
  MatrixMove(origin_matrix, mouse.X - pick.X, mouse.Y - pick.Y);
  p.setRenderHint(QPainter::Antialiasing, true);
  StrokeShape(p, part.shape.stroke, ToQTransform(m) * view, view.map(ToQTransform(origin_matrix).map(QPointF(0, 0))),
              ViewPen(shell.display.color_edge_profile, Qt::DashDotDotLine), true);
}

void TLayoutsTab::ShowLayoutFigures(const TH_Layout* layout) {
  if (LabelLayoutInfo == nullptr) return;
  if (layout == nullptr) {
    LabelLayoutInfo->clear();
    LabelLayoutInfo->setToolTip(QString());
    return;
  }
  int index = 0;
  while (index < shell.result.layouts.length() && shell.result.layouts[index] != layout) ++index;
  const TSheetStats s = LayoutStats(outlines_, shell.result, index);
  QString text = QString::fromStdString("Sheet " + SizeText(s.width, s.height) + "   " + IntToStr(s.parts) +
                                        (s.parts == 1 ? " part" : " parts"));
  if (s.sheets != 1) text += QString::fromStdString(" on each of " + IntToStr(s.sheets) + " sheets");
  // On a roll the figures are those of the length used: the rest of the
  // roll is the offcut, not scrap.
  const TRunResult& run = shell.result;
  if (const auto roll = RollUseOf(*layout, run.options, run.raw_sheets, run.raw_parts, run.tolerance)) {
    const double used_area = roll->roll.width * roll->used;
    text += QString::fromStdString("   used length " + LengthText(roll->used) + " of " +
                                   LengthText(roll->roll.length) + "   density " +
                                   PercentText(used_area > 0 ? s.parts_area / used_area : 0) + "   offcut " +
                                   LengthText(roll->roll.length - roll->used) + " long");
  } else {
    text += QString::fromStdString("   utilisation " + PercentText(s.Utilisation()) + "   scrap " +
                                   PercentText(s.sheet_area > 0 ? s.Scrap() / s.sheet_area : 0) + " (" +
                                   LengthText(s.Scrap()) + ")");
  }
  if (LabelLayoutInfo->text() != text) {
    LabelLayoutInfo->setText(text);
    LabelLayoutInfo->setToolTip(text);  // whole, when the line is cut short
  }
}

// ---------------------------------------------------------------- mouse

TH_XPOINT TLayoutsTab::LayoutViewToReal(int X, int Y) const {
  // Through the view's zoom and pan back to the fitted picture, then as the
  // fitted picture maps drawing units to pixels.
  const TH_Env_var& v = shell.env_var;
  const QPointF fitted = PaintBoxLayout->Viewport().Unmap(QPointF(X, Y));
  const double rate = v.m_layout_max_display_rate;
  return TH_XPOINT{fitted.x() / rate + v.m_layout_max_block.Left,
                   ((PaintBoxLayout->height() - 4) - fitted.y()) / rate + v.m_layout_max_block.Top};
}

void TLayoutsTab::OnLayoutViewChanged() {
  // The point under the pointer is another one now: the position label and
  // a picked-up profile's ghost follow.
  TH_Env_var& v = shell.env_var;
  if (shell.ShownLayout() == nullptr || !(v.m_layout_max_display_rate > 0)) return;
  const TH_XPOINT pt = LayoutViewToReal(layout_last_x_, layout_last_y_);
  if (v.m_layout_on_moving_profile) v.m_layout_on_moving_mouse_pointer = pt;
}

void TLayoutsTab::LayoutOnMouseMove(int X, int Y) {
  TH_Env_var& v = shell.env_var;
  if ((X == layout_last_x_ && Y == layout_last_y_) || shell.ShownLayout() == nullptr) return;
  if (!(v.m_layout_max_display_rate > 0)) return;  // nothing painted yet
  const TH_XPOINT pt = LayoutViewToReal(X, Y);
  LabelLayoutMouseXY->setText(QString::fromStdString(FormatFixed(pt.X, 5, 6) + " , " + FormatFixed(pt.Y, 5, 6)));
  layout_last_x_ = X;
  layout_last_y_ = Y;
  v.m_layout_on_moving_mouse_pointer = pt;
  if (v.m_layout_on_moving_profile) PaintBoxLayout->UpdateOverlay();
}

void TLayoutsTab::OnMouseDownLayoutPaintbox(Qt::MouseButton button, int X, int Y) {
  TH_Env_var& v = shell.env_var;
  const TH_Layout* layout = shell.ShownLayout();
  if (layout == nullptr || !(v.m_layout_max_display_rate > 0)) return;

  if (button == Qt::RightButton) {
    const TLayoutEdit edit = shell.MirrorPickedUp();
    if (edit.kind == TLayoutEdit::DropRefused) ShowEditOutcome(edit);
    else if (edit.kind != TLayoutEdit::None) PaintBoxLayout->UpdateOverlay();
    return;
  }

  const TH_XPOINT pt = LayoutViewToReal(X, Y);
  if (!v.m_layout_on_moving_profile) {
    // Select, or pick up the profile that is already selected.
    const TLayoutEdit edit = shell.PressOnLayout(pt);
    LabelLayoutProfileName->setText(edit.profile >= 0 ? QString::fromStdString(layout->profiles[edit.profile].Name)
                                                      : QString(" "));
    if (edit.kind == TLayoutEdit::PickUp) wheel_rest_ = 0;
    PaintBoxLayout->Invalidate();
    return;
  }

  // Drop where the button was pressed.
  const bool material_allowed = AskMaterial(shell.DropQuestion());
  const TLayoutEdit edit = shell.DropPickedUp(pt, CheckBoxAutoAnchor->isChecked(), material_allowed);
  ShowEditOutcome(edit);
  PaintBoxLayout->Invalidate();
}

void TLayoutsTab::EndLayoutPickUp() {
  if (shell.EndPickUp()) {
    LabelLayoutProfileName->setText(" ");
    PaintBoxLayout->Invalidate();
  }
}

// ---------------------------------------------------------------- wheel

bool TLayoutsTab::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+wheel zooms the view instead.
  if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == window() && Shown() &&
      shell.env_var.m_layout_on_moving_profile &&
      !(static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
    // One step per notch (120 eighths of a degree); finer wheels add up.
    wheel_rest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    while (wheel_rest_ >= 120) {
      wheel_rest_ -= 120;
      OnMouseWheelUp();
    }
    while (wheel_rest_ <= -120) {
      wheel_rest_ += 120;
      OnMouseWheeldown();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TLayoutsTab::OnMouseWheelUp() { LayoutWheelStep(false); }

void TLayoutsTab::OnMouseWheeldown() { LayoutWheelStep(true); }

void TLayoutsTab::LayoutWheelStep(bool b_down) {
  TH_Env_var& v = shell.env_var;
  if (!Shown() || !v.m_layout_on_moving_profile) return;
  // Notches in quick succession turn in coarse steps, single notches finely.
  const auto now = layout_clock();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - v.m_layout_on_moving_wheel_time);
  v.m_layout_on_moving_wheel_time = now;
  const double step = elapsed.count() <= 100 ? 2 * PI / 100 : 2 * PI / 1000;
  const TLayoutEdit edit = shell.TurnPickedUp(b_down ? step : -step);
  if (edit.kind == TLayoutEdit::DropRefused) ShowEditOutcome(edit);
  else PaintBoxLayout->UpdateOverlay();
}
