// Support of the Layouts tab tests: services that run the window's own
// dialogs from a script, a small job (a 2440 x 1220 panel, a rectangle and
// an L), results built by hand and listed as a run lists them, and the
// pixel of a point of the drawing.
#pragma once

#include <QTimer>
#include <cmath>

#include "app/gui/layout_view.h"
#include "app/gui/qt_color.h"
#include "gui_support.h"

// Runs each of the window's dialogs modally and answers it with the next
// script; a dialog that the script leaves open is cancelled. Without a
// script the dialog is not shown and counts as cancelled.
class TLayoutServices : public TScriptedServices {
 public:
  std::deque<std::function<void(QDialog&)>> dialog_scripts;

  int ExecDialog(QDialog& dialog) override {
    shown_dialogs.push_back(dialog.windowTitle().toStdString());
    if (dialog_scripts.empty()) return QDialog::Rejected;
    std::function<void(QDialog&)> script = std::move(dialog_scripts.front());
    dialog_scripts.pop_front();
    QTimer::singleShot(0, &dialog, [&dialog, script] {
      script(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
    return dialog.exec();
  }
};

// The start folder: a 2440 x 1220 steel sheet drawn from (100, 50), five of
// them; "Part A", a 400 x 300 rectangle, ten wanted; "L" (LDxf), four.
inline std::vector<std::string> LayoutJob(const TTempDir& dir) {
  WriteFile(dir / "sheet.dxf", RectDxf(100, 50, 2440, 1220));
  WriteFile(dir / "a.dxf", RectDxf(0, 0, 400, 300));
  WriteFile(dir / "l.dxf", LDxf());
  WriteFile(dir / "panels.csv", "Sheet 2440, steel, 5, 1, 10, spare, " + (dir / "sheet.dxf") + "\n");
  WriteFile(dir / "profiles.csv",
               "Part A, steel, 10, 0, c, " + (dir / "a.dxf") + "\nL, steel, 4, 0, c, " + (dir / "l.dxf") + "\n");
  return {"tessor", "-panel:" + (dir / "panels.csv"), "-profile:" + (dir / "profiles.csv")};
}

// A copy of prepared part `index` moved by (x, y) (the drawings start at the origin).
inline TH_Profile Placed(const TH_Project& project, int index, double x, double y) {
  TH_Profile p(project.parts[index]);
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, x, y);
  p.ConvMatrix(m);
  return p;
}

// First layout (1 sheet): A at (300, 200), A at (900, 200), L at (1500, 600);
// second layout (2 sheets): A at (200, 800).
inline void TwoLayouts(TH_Project& p) {
  TH_Layout first;
  first.container_profile = p.sheets[0];
  first.container_profile.Num = 1;
  first.AddProfile(Placed(p, 0, 300, 200));
  first.AddProfile(Placed(p, 0, 900, 200));
  first.AddProfile(Placed(p, 1, 1500, 600));
  p.BestResult.AddScheme(first);
  TH_Layout second;
  second.container_profile = p.sheets[0];
  second.container_profile.Num = 2;
  second.AddProfile(Placed(p, 0, 200, 800));
  p.BestResult.AddScheme(second);
}

// The project prepared from the tables (no run), the result built by
// `make`, then listed and shown as at the end of a run, in an 872 x 501 view.
inline void LoadResult(TMainForm& form, const std::function<void(TH_Project&)>& make) {
  TShellState& s = form.shell;
  QVERIFY(s.ReadOptions().empty());
  TH_Project project;
  TH_Profiles sheets = s.raw_panels_table;
  TH_Profiles parts = s.profiles_table;
  const TH_RunText prepared = project.Solve(-1, true, sheets, parts, s.options);
  QCOMPARE(prepared.refusal + prepared.log, std::string());
  make(project);
  s.result = MakeRunResult(project);
  s.result.messages = s.s_solution_message;
  form.TabSheetLayouts->PaintBoxLayout->setFixedSize(872, 501);
  // The window as large as the view needs (its tabs would scroll otherwise).
  form.resize(1400, 820);
  s.generate_layouts();
  // A hand-made result leaves parts of the tables out; what the completion
  // says about them is not what these tests look at.
  if (auto* scripted = dynamic_cast<TScriptedServices*>(&form.services)) scripted->messages.clear();
  QTest::qWait(20);
  form.TabSheetLayouts->PaintBoxLayout->repaint();
  QVERIFY(s.env_var.m_layout_max_display_rate > 0);
}

// The view pixel of drawing point (x, y), as the last paint drew.
inline QPoint Pixel(TMainForm& form, double x, double y) {
  const TH_Env_var& v = form.shell.env_var;
  const double rate = v.m_layout_max_display_rate;
  const int h = form.TabSheetLayouts->PaintBoxLayout->height();
  return QPoint(static_cast<int>(std::lround((x - v.m_layout_max_block.Left) * rate)),
                static_cast<int>(std::lround((h - 4) - (y - v.m_layout_max_block.Top) * rate)));
}

// Two clicks on the profile at (x, y): select, then pick up.
inline void PickUp(TMainForm& form, double x, double y) {
  QTest::mouseClick(form.TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(form, x, y));
  QTest::mouseClick(form.TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(form, x, y));
  QVERIFY(form.shell.env_var.m_layout_on_moving_profile);
}

inline QRgb ToQColorRgb(TColor colour) { return ToQColor(colour).rgb() & 0xFFFFFF; }
