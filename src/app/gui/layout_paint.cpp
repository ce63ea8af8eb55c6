// The Layouts tab's view: painting the shown layout, the ghost of a
// picked-up profile, and the mouse model (select, pick up, move, turn with
// the wheel, mirror with the right button, drop).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/gui/layout_view.h"
#include "app/gui/main_window.h"
#include "base/numtext.h"

namespace {

// What the view draws for a placed profile (or a layout's panel): the true
// outline of its row in the table, else in the archive, with arcs in the
// display's fine pieces and nothing else (no name; the hold mark at the
// outline's own origin), and the matrix that puts it in place. When neither
// list holds the GUID (or the row has no outline), the layout's own copy is
// drawn, which is already in place, so painting never fails.
struct TViewOutline {
  TH_Profile outline;
  TH_XFORM matrix;
};

TViewOutline ViewOutline(TH_Profiles& table, TH_Profiles& archive, const TH_Profile& placed) {
  TViewOutline v;
  TH_Profile* row = table.Get_with_guid(placed.GUID);
  if (row == nullptr) row = archive.Get_with_guid(placed.GUID);
  if (row != nullptr) {
    v.outline.lines_set.GenRealRawProfile(true, 0, row->lines_set, false, DISPLAY_TANGENT_ANGLE);
    v.outline.hold_origin = TH_XPOINT{0, 0};
    v.matrix = placed.my_matrix;
  }
  if (row == nullptr || v.outline.lines_set.length() == 0 || v.outline.lines_set[0].length() == 0) {
    v.outline.lines_set.Copy(placed.lines_set);
    v.outline.hold_origin = ConvPoint(placed.my_matrix, TH_XPOINT{0, 0});
    MatrixInit(v.matrix);
  }
  return v;
}

// Smallest x and y of the block to the origin, then the scale.
TH_XFORM ViewTransform(const TH_XRect& block, double rate) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, -block.Left, -block.Top);
  MatrixScale(m, rate);
  return m;
}

// The mirror about the vertical line x = x0.
TH_XFORM MirrorAboutX(double x0) {
  TH_XFORM f;
  f.M[0][0] = -1;
  f.M[0][2] = 2 * x0;
  return f;
}

double MirrorY(int height) { return (height - 4) / 2.0; }

}  // namespace

// ---------------------------------------------------------------- painting

void TMainForm::OnPaintLayout(TH_Canvas& canvas, int width, int height) {
  TH_Env_var& v = shell.env_var;
  canvas.SetBrushColor(0xFFFFFF);
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  canvas.FillRect(0, 0, width, height);
  TH_Layout* layout = v.m_cur_p_layout;
  if (layout == nullptr) return;

  // The panel, moved as its placed copy is.
  TViewOutline panel = ViewOutline(shell.raw_panels_table, shell.raw_panels_archive, layout->container_profile);
  panel.outline.ConvMatrix(panel.matrix);
  const TH_XRect block = panel.outline.GetBlock();
  const double rate = std::min((width - 6) / (block.Right - block.Left), (height - 6) / (block.Bottom - block.Top));
  if (!(rate > 0) || !std::isfinite(rate)) {
    // No outline to fit (or no room): nothing is drawn, and the pointer
    // cannot be converted until a paint succeeds.
    v.m_layout_max_display_rate = -1;
    return;
  }
  v.m_layout_max_block = block;
  v.m_layout_max_display_rate = rate;
  const TH_XFORM view = ViewTransform(block, rate);
  const double mirror_y = MirrorY(height);
  panel.outline.OnPaint(canvas, view, true, mirror_y, false, false, color_edge_raw_panel.load(), TPenStyle::psSolid);

  const TColor edge = color_edge_profile.load();
  const TColor selected_edge = edge & color_edge_raw_panel.load();
  const int selected = v.m_layout_selected_profile_index;
  const bool moving = v.m_layout_on_moving_profile;
  const bool highlight = CheckBoxHighlightOverlap->isChecked() && selected < 0 && !moving;
  for (int i = 0; i < layout->profiles.length(); ++i) {
    if (i == selected) continue;  // drawn last; while picked up its ghost stands for it
    const TViewOutline o = ViewOutline(shell.profiles_table, shell.profiles_archive, layout->profiles[i]);
    TH_XFORM t;
    MatrixMul(view, o.matrix, t);
    o.outline.OnPaint(canvas, t, true, mirror_y, false, true, edge, TPenStyle::psSolid);
    if (highlight) {
      if (layout->profiles[i].be_overlap == 0) layout->is_overlap(i);
      if (layout->profiles[i].be_overlap == 2) {
        canvas.SetPenWidth(3);
        o.outline.OnPaint(canvas, t, true, mirror_y, false, true, 0x0000FF, TPenStyle::psDash);
        canvas.SetPenWidth(1);
      }
    }
  }
  // The selected profile dotted, over its neighbours: in a tight layout its
  // edges are theirs too, and their solid lines would fill the gaps between
  // the dots. The gaps are white, as a dotted pen on an opaque background
  // draws them.
  if (selected >= 0 && selected < layout->profiles.length() && !moving) {
    const TViewOutline o = ViewOutline(shell.profiles_table, shell.profiles_archive, layout->profiles[selected]);
    TH_XFORM t;
    MatrixMul(view, o.matrix, t);
    o.outline.OnPaint(canvas, t, true, mirror_y, false, false, 0xFFFFFF, TPenStyle::psSolid);
    o.outline.OnPaint(canvas, t, true, mirror_y, false, true, selected_edge, TPenStyle::psDot);
  }
}

void TMainForm::paint_moving_profile(TH_Canvas& canvas, int height) {
  const TH_Env_var& v = shell.env_var;
  if (!v.m_layout_on_moving_profile || v.m_cur_p_layout == nullptr || !(v.m_layout_max_display_rate > 0)) return;
  const TH_XPOINT pick = v.m_layout_on_moving_pick_up_pointer;
  const TH_XPOINT mouse = v.m_layout_on_moving_mouse_pointer;
  const TViewOutline o = ViewOutline(shell.profiles_table, shell.profiles_archive, v.m_layout_on_moving_entity);
  // Placement, mirror about the pick-up point's vertical, turn about the
  // pick-up point, the pointer's move, then the view.
  TH_XFORM m = o.matrix;
  if (v.m_layout_mirror) MatrixMul(MirrorAboutX(pick.X), m, m);
  MatrixRotateAt(m, v.m_layout_on_moving_rotating_angle, pick.X, pick.Y);
  MatrixMove(m, mouse.X - pick.X, mouse.Y - pick.Y);
  MatrixMul(ViewTransform(v.m_layout_max_block, v.m_layout_max_display_rate), m, m);
  o.outline.OnPaint(canvas, m, true, MirrorY(height), false, true, color_edge_profile.load(),
                    TPenStyle::psDashDotDot);
  canvas.SetPenStyle(TPenStyle::psSolid);
}

// ---------------------------------------------------------------- mouse

TH_XPOINT TMainForm::LayoutViewToReal(int X, int Y) const {
  const TH_Env_var& v = shell.env_var;
  return v.m_cur_p_layout->Screen_pt_to_real_pt(v.m_layout_max_display_rate, true, MirrorY(PaintBoxLayout->height()),
                                                X, Y, v.m_layout_max_block.Left, v.m_layout_max_block.Top);
}

void TMainForm::LayoutOnMouseMove(int X, int Y) {
  TH_Env_var& v = shell.env_var;
  if ((X == layout_last_x_ && Y == layout_last_y_) || v.m_cur_p_layout == nullptr) return;
  if (!(v.m_layout_max_display_rate > 0)) return;  // nothing painted yet
  const TH_XPOINT pt = LayoutViewToReal(X, Y);
  LabelLayoutMouseXY->setText(QString::fromStdString(FormatFixed(pt.X, 5, 6) + " , " + FormatFixed(pt.Y, 5, 6)));
  layout_last_x_ = X;
  layout_last_y_ = Y;
  v.m_layout_on_moving_mouse_pointer = pt;
  if (v.m_layout_on_moving_profile) PaintBoxLayout->UpdateOverlay();
}

void TMainForm::OnMouseDownLayoutPaintbox(Qt::MouseButton button, int X, int Y) {
  TH_Env_var& v = shell.env_var;
  TH_Layout* layout = v.m_cur_p_layout;
  if (layout == nullptr || !(v.m_layout_max_display_rate > 0)) return;

  if (button == Qt::RightButton) {
    if (v.m_layout_on_moving_profile) {
      v.m_layout_mirror = !v.m_layout_mirror;
      PaintBoxLayout->UpdateOverlay();
    }
    return;
  }

  const TH_XPOINT pt = LayoutViewToReal(X, Y);
  if (!v.m_layout_on_moving_profile) {
    // Select, or pick up the profile that is already selected.
    const int index = layout->Get_profile_index_of_current_point(pt);
    LabelLayoutProfileName->setText(index >= 0 ? QString::fromStdString(layout->profiles[index].Name) : QString(" "));
    if (index >= 0 && index == v.m_layout_selected_profile_index) {
      v.m_layout_on_moving_profile = true;
      v.m_layout_on_moving_pick_up_pointer = pt;
      v.m_layout_on_moving_mouse_pointer = pt;
      v.m_layout_on_moving_rotating_angle = 0;
      v.m_layout_mirror = false;
      v.m_layout_on_moving_entity = layout->profiles[index];
      wheel_rest_ = 0;
    } else {
      v.m_layout_selected_profile_index = index;
    }
    PaintBoxLayout->Invalidate();
    return;
  }

  // Drop where the button was pressed.
  v.m_layout_on_moving_mouse_pointer = pt;
  const int index = v.m_layout_selected_profile_index;
  if (index >= 0 && index < layout->profiles.length()) {
    // The placed profile leaves the layout; a failed placement puts it back
    // at its own place in the order (which is the cutting order), so the
    // layout is exactly as before.
    TH_Profile set_aside(layout->profiles[index]);
    layout->numbers.plus_quantity(set_aside.GUID, -1);
    layout->profiles.DeleteAt(index);

    TH_Profile& work = v.m_layout_on_moving_entity;
    const TH_XPOINT pick = v.m_layout_on_moving_pick_up_pointer;
    TH_XFORM t;
    MatrixInit(t);
    if (v.m_layout_mirror) {
      work.Reverse();  // the mirror turns the outline's direction round
      MatrixMul(MirrorAboutX(pick.X), t, t);
    }
    MatrixRotateAt(t, v.m_layout_on_moving_rotating_angle, pick.X, pick.Y);
    MatrixMove(t, pt.X - pick.X, pt.Y - pick.Y);
    work.ConvMatrix(t);

    bool placed = false;
    std::string failure;
    try {
      placed = shell.project.manual_nest_layouts(*layout, work, CheckBoxAutoAnchor->isChecked());
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (!placed) {
      layout->profiles.profiles.insert(layout->profiles.profiles.begin() + index, std::move(set_aside));
      layout->numbers.plus_quantity(layout->profiles[index].GUID, 1);
    }
    if (!failure.empty()) ShowMessage(failure);
  }
  v.m_layout_on_moving_profile = false;
  v.m_layout_selected_profile_index = -1;
  for (TH_Profile& p : layout->profiles.profiles) p.be_overlap = 0;
  PaintBoxLayout->Invalidate();
}

void TMainForm::EndLayoutPickUp() {
  TH_Env_var& v = shell.env_var;
  const bool had = v.m_layout_on_moving_profile || v.m_layout_selected_profile_index >= 0;
  v.m_layout_on_moving_profile = false;
  v.m_layout_selected_profile_index = -1;
  if (had) {
    LabelLayoutProfileName->setText(" ");
    PaintBoxLayout->Invalidate();
  }
}

// ---------------------------------------------------------------- wheel

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this && PageControl1->currentWidget() == TabSheetLayouts &&
      shell.env_var.m_layout_on_moving_profile) {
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
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::OnMouseWheelUp() { LayoutWheelStep(false); }

void TMainForm::OnMouseWheeldown() { LayoutWheelStep(true); }

void TMainForm::LayoutWheelStep(bool b_down) {
  TH_Env_var& v = shell.env_var;
  if (PageControl1->currentWidget() != TabSheetLayouts || !v.m_layout_on_moving_profile) return;
  // Notches in quick succession turn in coarse steps, single notches finely.
  const auto now = layout_clock();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - v.m_layout_on_moving_wheel_time);
  v.m_layout_on_moving_wheel_time = now;
  const double step = elapsed.count() <= 100 ? 2 * PI / 100 : 2 * PI / 1000;
  v.m_layout_on_moving_rotating_angle += b_down ? step : -step;
  PaintBoxLayout->UpdateOverlay();
}
