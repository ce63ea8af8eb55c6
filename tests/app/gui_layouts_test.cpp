// The Layouts tab in a real window: the view's fit and pointer label, the
// mouse model (select, pick up, wheel, mirror, drop), the buttons and the
// two dialogs, Update All Tables and the export.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <ios>
#include <locale>

#include "app/gui/chgquantity_dialog.h"
#include "base/user_numtext.h"
#include "app/gui/insert_layout_dialog.h"
#include "app/gui/layout_view.h"
#include "app/gui/value_editor.h"
#include "gui_layouts_support.h"

namespace {

// The whole state of a layout, every number at full precision (b_ignore,
// the strip search's transient flag, left out).
std::string LayoutText(const TH_Layout& l) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << std::hexfloat;
  auto profile = [&os](const TH_Profile& p) {
    os << "[" << p.GUID << "|" << p.Name << "|" << p.Num << "|" << p.Area << "|" << p.hold_origin.X << ","
       << p.hold_origin.Y << "|" << p.hold_radius << "|" << p.be_overlap << "|" << p.no_found_range << "|";
    for (const auto& row : p.my_matrix.M)
      for (double m : row) os << m << ",";
    for (const TH_1Poly& c : p.lines_set.polys) {
      os << "{";
      for (const TH_ATOM& a : c.atoms)
        os << static_cast<int>(a.line_type) << ":" << a.pt1.X << "," << a.pt1.Y << ";" << a.pt2.X << "," << a.pt2.Y
           << ";" << a.pt_ori1.X << "," << a.pt_ori1.Y << ";" << a.clockwise << " ";
      os << "}";
    }
    os << "]\n";
  };
  os << l.seed_ID << "|" << l.area << "|" << l.nest_power << "|" << l.Util << "\n";
  for (const TH_ID_QTY& e : l.numbers.guids_qty) os << e.GUID << "=" << e.quanity << "\n";
  profile(l.container_profile);
  for (const TH_Profile& p : l.profiles.profiles) profile(p);
  return os.str();
}

// Pixels of the picture in this colour.
int CountColour(const QImage& image, TColor colour) {
  const QRgb want = ToQColorRgb(colour);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == want) ++n;
  return n;
}

void Wheel(TMainForm& form, int delta) {
  const QPointF at(100, 100);
  QWheelEvent event(at, form.TabSheetLayouts->PaintBoxLayout->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.TabSheetLayouts->PaintBoxLayout, &event);
}

constexpr double kDeg = PI / 180;

}  // namespace

class GuiLayoutsTest : public QObject {
  Q_OBJECT
  TTestContext ctx;

 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // A 2440 x 1220 panel in an 872 x 501 view: the rate is the smaller of
  // 866/2440 and 495/1220, the panel's lower left corner is on pixel
  // (0, 497); the pointer there reads as the panel's smallest x and y.
  void viewFitsThePanelAndReadsThePointer() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    form->shell.display.color_edge_raw_panel = 0x00FF00;
    form->shell.display.color_edge_profile = 0xFF0000;
    LoadResult(*form, TwoLayouts);
    const TH_Env_var& v = form->shell.env_var;
    QCOMPARE(form->TabSheetLayouts->PaintBoxLayout->size(), QSize(872, 501));
    QCOMPARE(v.m_layout_max_display_rate, std::min(866.0 / 2440, 495.0 / 1220));
    QCOMPARE(v.m_layout_max_block.Left, 100.0);
    QCOMPARE(v.m_layout_max_block.Top, 50.0);
    const QImage& picture = form->TabSheetLayouts->PaintBoxLayout->Picture();
    const QRgb panel = ToQColorRgb(0x00FF00);
    QCOMPARE(picture.pixel(0, 497) & 0xFFFFFF, panel);     // lower left corner
    QCOMPARE(picture.pixel(865, 497) & 0xFFFFFF, panel);   // bottom edge
    QCOMPARE(picture.pixel(0, 64) & 0xFFFFFF, panel);      // 1220 * rate = 433 rows above
    QCOMPARE(picture.pixel(0, 498) & 0xFFFFFF, QRgb(0xFFFFFF));
    QCOMPARE(picture.pixel(3, 494) & 0xFFFFFF, QRgb(0xFFFFFF));
    QVERIFY(CountColour(picture, 0xFF0000) > 0);  // the profiles
    QCOMPARE(CountColour(picture, 0x000000), 0);  // no selection, no names

    QTest::mouseMove(form->TabSheetLayouts->PaintBoxLayout, QPoint(0, 497));
    QTRY_COMPARE(form->TabSheetLayouts->LabelLayoutMouseXY->text(), QString("100.00000 , 50.00000"));
    QTest::mouseMove(form->TabSheetLayouts->PaintBoxLayout, QPoint(866, 64));
    QTRY_COMPARE(form->TabSheetLayouts->LabelLayoutMouseXY->text(), QString("2540.00000 , 1270.00000"));
    SetDecimalSeparator(',');
    QTest::mouseMove(form->TabSheetLayouts->PaintBoxLayout, QPoint(1, 496));
    QTRY_COMPARE(form->TabSheetLayouts->LabelLayoutMouseXY->text(), QString("102,81755 , 52,81755"));
  }

  // A first click selects (name shown, drawn dotted in the AND of the two
  // edge colours); a click on another profile moves the selection; a click
  // on empty panel area clears it; a second click on the selected one picks
  // it up, and the picked-up profile is drawn as a ghost only.
  void selectReselectAndPickUp() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    form->shell.display.color_edge_raw_panel = 0x00FF00;
    form->shell.display.color_edge_profile = 0xFF0000;
    LoadResult(*form, TwoLayouts);
    TH_Env_var& v = form->shell.env_var;
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;

    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 500, 350));  // the first A
    QCOMPARE(form->TabSheetLayouts->LabelLayoutProfileName->text(), QString("Part A"));
    QCOMPARE(v.m_layout_selected_profile_index, 0);
    QVERIFY(!v.m_layout_on_moving_profile);
    view->repaint();
    QVERIFY(CountColour(view->Picture(), 0x000000) > 0);  // 0xFF0000 & 0x00FF00

    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 1520, 620));  // the L
    QCOMPARE(form->TabSheetLayouts->LabelLayoutProfileName->text(), QString("L"));
    QCOMPARE(v.m_layout_selected_profile_index, 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 1580, 680));  // the L's notch: no material
    QCOMPARE(form->TabSheetLayouts->LabelLayoutProfileName->text(), QString(" "));
    QCOMPARE(v.m_layout_selected_profile_index, -1);
    view->repaint();
    QCOMPARE(CountColour(view->Picture(), 0x000000), 0);

    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 500, 350));
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 510, 360));
    QVERIFY(v.m_layout_on_moving_profile);
    QCOMPARE(v.m_layout_selected_profile_index, 0);
    QCOMPARE(v.m_layout_on_moving_entity.GUID, form->shell.ShownLayout()->profiles[0].GUID);
    QCOMPARE(v.m_layout_on_moving_rotating_angle, 0.0);
    view->repaint();
    QCOMPARE(CountColour(view->Picture(), 0x000000), 0);  // not drawn in place
    QVERIFY(view->Buffer() != view->Picture());           // its ghost is

    // Moves, wheel steps and the mirror redraw the ghost, not the layout.
    const int paints = view->PicturePaints();
    const QImage before = view->Buffer();
    QTest::mouseMove(view, Pixel(*form, 800, 700));
    view->repaint();
    QVERIFY(view->Buffer() != before);
    Wheel(*form, -120);
    form->TabSheetLayouts->OnMouseDownLayoutPaintbox(Qt::RightButton, 10, 10);
    view->repaint();
    QCOMPARE(view->PicturePaints(), paints);

    // Showing another layout ends the pick-up: the profile stays in place.
    const std::string first = LayoutText(*form->shell.result.layouts[0]);
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    QVERIFY(!v.m_layout_on_moving_profile);
    QCOMPARE(v.m_layout_selected_profile_index, -1);
    QCOMPARE(LayoutText(*form->shell.result.layouts[0]), first);
  }

  // Three wheel-down notches 50 ms apart turn by 0.36 + 2 x 3.6 degrees
  // (the first comes long after any other), three a second apart by 3 x
  // 0.36; wheel up turns back. Right clicks mirror the ghost and undo it.
  void wheelStepsAndMirror() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TH_Env_var& v = form->shell.env_var;
    auto now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    form->TabSheetLayouts->layout_clock = [&now] { return now; };

    Wheel(*form, -120);  // nothing picked up: nothing turns
    QCOMPARE(v.m_layout_on_moving_rotating_angle, 0.0);
    PickUp(*form, 1520, 620);  // the L
    QVERIFY(v.m_layout_on_moving_profile);
    for (int i = 0; i < 3; ++i) {
      Wheel(*form, -120);
      now += std::chrono::milliseconds(50);
    }
    QVERIFY(std::fabs(v.m_layout_on_moving_rotating_angle - 7.56 * kDeg) < 1e-12);
    now += std::chrono::seconds(1);
    for (int i = 0; i < 3; ++i) {
      Wheel(*form, -120);
      now += std::chrono::seconds(1);
    }
    QVERIFY(std::fabs(v.m_layout_on_moving_rotating_angle - (7.56 + 1.08) * kDeg) < 1e-12);
    Wheel(*form, 120);
    QVERIFY(std::fabs(v.m_layout_on_moving_rotating_angle - (7.56 + 0.72) * kDeg) < 1e-12);
    Wheel(*form, 60);  // half a notch turns nothing yet, the other half does
    QVERIFY(std::fabs(v.m_layout_on_moving_rotating_angle - (7.56 + 0.72) * kDeg) < 1e-12);
    Wheel(*form, 60);
    QVERIFY(std::fabs(v.m_layout_on_moving_rotating_angle - (7.56 + 0.72 - 3.6) * kDeg) < 1e-12);

    // On another tab the wheel does not turn the profile.
    form->ActivateTab(TShellTab::Profiles);
    const double angle = v.m_layout_on_moving_rotating_angle;
    form->TabSheetLayouts->OnMouseWheeldown();
    QCOMPARE(v.m_layout_on_moving_rotating_angle, angle);
    form->ActivateTab(TShellTab::Layouts);

    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    view->repaint();
    const QImage plain = view->Buffer();
    // A part whose mirror flag is No is not turned over; the status bar says why.
    const int picked = v.m_layout_selected_profile_index;
    TH_Profile* row = form->shell.result.raw_parts.Get_with_guid(form->shell.ShownLayout()->profiles[picked].GUID);
    QVERIFY(row != nullptr);
    const bool may_mirror = row->bCanMirror;
    row->bCanMirror = false;
    QTest::mouseClick(view, Qt::RightButton, {}, Pixel(*form, 1520, 620));
    QVERIFY(!v.m_layout_mirror);
    QVERIFY2(form->statusBar()->currentMessage().contains("mirror flag: part '"),
             qPrintable(form->statusBar()->currentMessage()));
    row->bCanMirror = true;
    QTest::mouseClick(view, Qt::RightButton, {}, Pixel(*form, 1520, 620));
    QVERIFY(v.m_layout_mirror);
    view->repaint();
    QVERIFY(view->Buffer() != plain);
    QTest::mouseClick(view, Qt::RightButton, {}, Pixel(*form, 1520, 620));
    QVERIFY(!v.m_layout_mirror);
    view->repaint();
    QCOMPARE(view->Buffer(), plain);
    QVERIFY(v.m_layout_on_moving_profile);  // the right button never drops
    row->bCanMirror = may_mirror;
  }

  // A drop that the anchoring refuses (the profile turned by more than 10
  // degrees against every edge) leaves the layout exactly as it was; a
  // drop beside the panel's left edge is pushed flat against it.
  void dropsFailingAndAnchoring() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TH_Env_var& v = form->shell.env_var;
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    TH_Layout& layout = *form->shell.result.layouts[0];
    auto now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    form->TabSheetLayouts->layout_clock = [&now] { return now; };
    QVERIFY(form->TabSheetLayouts->CheckBoxAutoAnchor->isChecked());

    const std::string before = LayoutText(layout);
    PickUp(*form, 500, 350);  // the first of two A's, not the last profile
    for (int i = 0; i < 5; ++i) {
      Wheel(*form, -120);
      now += std::chrono::milliseconds(50);
    }
    QTest::mouseMove(view, Pixel(*form, 520, 370));
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 520, 370));
    QVERIFY(!v.m_layout_on_moving_profile);
    QCOMPARE(v.m_layout_selected_profile_index, -1);
    QCOMPARE(LayoutText(layout), before);

    // Mirrored and turned back to square, moved left: 159 units from the
    // panel's left edge (x = 100), it docks against it.
    PickUp(*form, 500, 350);
    QTest::mouseClick(view, Qt::RightButton, {}, Pixel(*form, 500, 350));
    const QPoint from = Pixel(*form, 500, 350);
    const QPoint to = from - QPoint(50, 0);
    QTest::mouseMove(view, to);
    QTest::mouseClick(view, Qt::LeftButton, {}, to);
    QCOMPARE(layout.profiles.length(), 3);
    QCOMPARE(layout.numbers.Quantity(form->shell.profiles_table[0].GUID), 2);
    QCOMPARE(layout.numbers.Quantity(form->shell.profiles_table[1].GUID), 1);
    for (const TH_Profile& p : layout.profiles.profiles) QCOMPARE(p.be_overlap, 0);
    const TH_Profile& docked = layout.profiles[2];  // the docked profile comes last
    QCOMPARE(docked.Name, std::string("Part A"));
    const TH_XRect box = docked.GetBlock();
    QVERIFY2(std::fabs(box.Left - 100) < 1e-6, qPrintable(QString::number(box.Left)));
    QVERIFY2(std::fabs(box.Top - 50) < 1e-6, qPrintable(QString::number(box.Top)));
    QVERIFY(!layout.is_overlap(2, ctx.tol));

    // Without anchoring the profile stays where it is dropped.
    form->TabSheetLayouts->CheckBoxAutoAnchor->setChecked(false);
    const TH_XRect was = layout.profiles[0].GetBlock();
    PickUp(*form, 1000, 350);  // the second A, now first
    const QPoint start = Pixel(*form, 1000, 350);
    QTest::mouseMove(view, start + QPoint(20, 0));
    QTest::mouseClick(view, Qt::LeftButton, {}, start + QPoint(20, 0));
    const TH_XRect now_at = layout.profiles[2].GetBlock();
    QVERIFY(std::fabs(now_at.Left - was.Left - 20 / v.m_layout_max_display_rate) < 1e-6);
    QVERIFY(std::fabs(now_at.Top - was.Top) < 1e-6);
  }

  // Add Profile: refused without a layout; the chooser lists label,
  // quantity and rest; the part goes to the panel's lower right corner.
  // Delete Profile removes the selected profile.
  void addAndDeleteProfiles() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    form->TabSheetLayouts->ButtonInsertProfile->click();
    QCOMPARE(services.messages, std::vector<std::string>{"Need to insert a layout"});
    QVERIFY(services.shown_dialogs.empty());

    LoadResult(*form, TwoLayouts);
    TH_Layout& layout = *form->shell.result.layouts[0];
    std::vector<std::vector<std::string>> listed;
    services.dialog_scripts.push_back([&listed](QDialog& d) {
      auto& chooser = static_cast<TFormInsertLayout&>(d);
      QTableWidget* grid = chooser.StringGridSelectLayout;
      listed.push_back({grid->horizontalHeaderItem(0)->text().toStdString(),
                        grid->horizontalHeaderItem(1)->text().toStdString(),
                        grid->horizontalHeaderItem(2)->text().toStdString()});
      for (int r = 0; r < grid->rowCount(); ++r)
        listed.push_back({grid->item(r, 0)->text().toStdString(), grid->item(r, 1)->text().toStdString(),
                          grid->item(r, 2)->text().toStdString()});
      grid->setCurrentCell(0, 1);
      QTest::mouseClick(chooser.ButtonOK, Qt::LeftButton);
    });
    form->TabSheetLayouts->ButtonInsertProfile->click();
    QCOMPARE(services.shown_dialogs.back(), std::string("Add profile"));
    // A: 10 wanted, 2 on the first layout (1 sheet), 1 on the second (2 sheets).
    const std::vector<std::vector<std::string>> expected{
        {"Label", "Quantity", "Rest"}, {"Part A", "10", "6"}, {"L", "4", "3"}};
    QCOMPARE(listed, expected);
    QCOMPARE(layout.profiles.length(), 4);
    const TH_XRect added = layout.profiles[3].GetBlock();
    QCOMPARE(added.Right, 2540.0);
    QCOMPARE(added.Top, 50.0);
    QCOMPARE(layout.numbers.Quantity(layout.profiles[3].GUID), 3);
    QCOMPARE(form->TabSheetLayouts->StringGridPartsInLayout->item(0, 1)->text(), QString("3"));

    // Cancelled chooser: nothing changes.
    form->TabSheetLayouts->ButtonInsertProfile->click();
    QCOMPARE(layout.profiles.length(), 4);

    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 1520, 620));  // the L
    QCOMPARE(form->shell.env_var.m_layout_selected_profile_index, 2);
    form->TabSheetLayouts->ButtonDeleteProfile->click();
    QCOMPARE(layout.profiles.length(), 3);
    QCOMPARE(layout.numbers.Quantity(form->shell.profiles_table[1].GUID), 0);
    QCOMPARE(form->shell.env_var.m_layout_selected_profile_index, -1);
    QCOMPARE(form->TabSheetLayouts->StringGridPartsInLayout->rowCount(), 1);
    form->TabSheetLayouts->ButtonDeleteProfile->click();  // nothing selected: nothing happens
    QCOMPARE(layout.profiles.length(), 3);
  }

  // Insert layout with the second line selected puts the new empty layout
  // second and shows it; Delete Layout then shows the layout that moved
  // into its place, else the last one, else none.
  void insertAndDeleteLayouts() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TH_Schemes& result = form->shell.result.layouts;
    TH_Layout* second = result[1];
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    std::vector<std::string> rest;
    services.dialog_scripts.push_back([&rest](QDialog& d) {
      auto& chooser = static_cast<TFormInsertLayout&>(d);
      rest.push_back(chooser.StringGridSelectLayout->item(0, 2)->text().toStdString());
      chooser.StringGridSelectLayout->setCurrentCell(0, 0);
      QTest::mouseClick(chooser.ButtonOK, Qt::LeftButton);
    });
    form->TabSheetLayouts->ButtonInsertLayout->click();
    QCOMPARE(services.shown_dialogs.back(), std::string("Insert layout"));
    QCOMPARE(rest, std::vector<std::string>{"2"});  // 5 sheets, layouts of 1 and 2
    QCOMPARE(result.length(), 3);
    QCOMPARE(result[2], second);
    const TH_Layout& fresh = *result[1];
    QCOMPARE(fresh.profiles.length(), 0);
    QCOMPARE(fresh.numbers.GetTotal(), 0);
    QCOMPARE(fresh.seed_ID, -1);
    QCOMPARE(fresh.container_profile.Num, 1);
    QCOMPARE(fresh.container_profile.GUID, form->shell.raw_panels_table[0].GUID);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), 3);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->item(1)->text(), QString("Sheet 2440"));
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->currentRow(), 1);
    QCOMPARE(form->shell.ShownLayout(), result[1]);
    QCOMPARE(form->TabSheetLayouts->ValueListEditorLayout->Value("Used"), std::string("1"));

    form->TabSheetLayouts->ButtonDeleteLayout->click();  // the new one: the old second moves up
    QCOMPARE(result.length(), 2);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), 2);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->currentRow(), 1);
    QCOMPARE(form->shell.ShownLayout(), second);
    form->TabSheetLayouts->ButtonDeleteLayout->click();  // the last: the one before it is shown
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->currentRow(), 0);
    QCOMPARE(form->shell.ShownLayout(), result[0]);
    form->TabSheetLayouts->ButtonDeleteLayout->click();  // none left
    QCOMPARE(result.length(), 0);
    QVERIFY(form->shell.ShownLayout() == nullptr);
    QCOMPARE(form->TabSheetLayouts->ValueListEditorLayout->Value("Label"), std::string(" "));
    form->TabSheetLayouts->ButtonDeleteLayout->click();
    QCOMPARE(result.length(), 0);
  }

  // The quantity dialog refuses -1 and a text with "invalid data" and stays
  // open; 0 is accepted; Cancel changes nothing.
  void changeLayoutQuantity() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TH_Layout& layout = *form->shell.result.layouts[1];
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    std::vector<std::string> seen;
    services.dialog_scripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<TFormChgquantity&>(d);
      seen.push_back(dialog.windowTitle().toStdString());
      seen.push_back(dialog.EditQuantity->text().toStdString());
      for (const char* bad : {"-1", "two", ""}) {
        dialog.EditQuantity->setText(bad);
        QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        seen.push_back(dialog.isVisible() ? "open" : "closed");
      }
      dialog.EditQuantity->setText("0");
      QTest::keyClick(dialog.EditQuantity, Qt::Key_Return);  // OK is the default button
      seen.push_back(dialog.isVisible() ? "open" : "closed");
    });
    form->TabSheetLayouts->ButtonChangeLayoutQuantity->click();
    const std::vector<std::string> expected{"Change Quantity", "2", "open", "open", "open", "closed"};
    QCOMPARE(seen, expected);
    QCOMPARE(services.messages, std::vector<std::string>(3, "invalid data"));
    QCOMPARE(layout.container_profile.Num, 0);
    QCOMPARE(form->TabSheetLayouts->ValueListEditorLayout->Value("Used"), std::string("0"));

    services.dialog_scripts.push_back([](QDialog& d) {
      auto& dialog = static_cast<TFormChgquantity&>(d);
      dialog.EditQuantity->setText("7");
      QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
    });
    form->TabSheetLayouts->ButtonChangeLayoutQuantity->click();
    QCOMPARE(layout.container_profile.Num, 0);
  }

  // Update All Tables: a layout of quantity 3 holding 4 of part A lowers A
  // by 12 and the sheet by 3, writes the offcut drawing, says where, and
  // disables its four buttons. The export writes the drawings and reports
  // through the file dialog and opens the reports.
  void updateAllTablesAndExport() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, [](TH_Project& p) {
      TH_Layout l;
      l.container_profile = p.sheets[0];
      l.container_profile.Num = 3;
      for (double x : {300.0, 800.0, 1300.0, 1800.0}) l.AddProfile(Placed(p, 0, x, 200));
      p.BestResult.AddScheme(l);
    });
    const int a_before = form->shell.profiles_table[0].Num;
    const int sheet_before = form->shell.raw_panels_table[0].Num;
    form->TabSheetLayouts->ButtonUpdateAll->click();
    QCOMPARE(form->shell.profiles_table[0].Num, a_before - 12);
    QCOMPARE(form->shell.raw_panels_table[0].Num, sheet_before - 3);
    QCOMPARE(services.messages.size(), size_t(1));
    QVERIFY2(services.messages[0].find(" offcut drawing") != std::string::npos &&
                 services.messages[0].find(" written to " + dir.str() + "; ") != std::string::npos,
             services.messages[0].c_str());
    QCOMPARE(services.message_kinds.back(), TMessageKind::Information);  // work done, not a warning
    QVERIFY(std::filesystem::exists(dir / "Offcuts_1_Sheet 2440.dxf"));
    for (QPushButton* b : {form->TabSheetLayouts->ButtonUpdateAll, form->TabSheetLayouts->ButtonInsertProfile, form->TabSheetLayouts->ButtonDeleteProfile,
                           form->TabSheetLayouts->ButtonAutoFill})
      QVERIFY(!b->isEnabled());
    QVERIFY(form->TabSheetLayouts->ButtonExportDXF->isEnabled());

    form->shell.dxf_write.keep_dxf_layer = false;  // the layers of the layout drawing, not those read
    std::filesystem::create_directories(dir / "out");
    services.file_answers.push_back(dir / "out/job");
    form->TabSheetLayouts->ButtonExportDXF->click();
    QCOMPARE(services.dialogs.size(), size_t{1});
    QCOMPARE(services.dialogs[0].title, std::string("Export DXF and reports"));
    QCOMPARE(services.dialogs[0].initial_dir, dir.str());
    for (const char* name : {"job_1.dxf", "job_summary.csv", "job_detail_1.csv"})
      QVERIFY2(std::filesystem::exists(dir / (std::string("out/") + name)), name);
    QVERIFY(!std::filesystem::exists(dir / "out/job_2.dxf"));
    const std::vector<std::string> opened{dir / "out/job_summary.csv", dir / "out/job_detail_1.csv"};
    QCOMPARE(services.documents, opened);
    QCOMPARE(form->shell.env_var.m_cur_dxf_export_dir, dir / "out");
    QVERIFY(ReadFile(dir / "out/job_1.dxf").find("Profiles_4_3") != std::string::npos);

    // What was written, as information.
    QCOMPARE(services.messages.back(), "3 files written to " + (dir / "out") +
                                           ": job_1.dxf (1 layout), job_summary.csv and job_detail_1.csv.");
    QCOMPARE(services.message_kinds.back(), TMessageKind::Information);

    form->TabSheetLayouts->ButtonExportDXF->click();  // cancelled dialog: nothing more written
    QCOMPARE(services.documents.size(), size_t{2});

    // The files of that export are written over only when the user says so.
    WriteFile(dir / "out/job_summary.csv", "mine");
    services.file_answers.push_back(dir / "out/job");
    services.confirm_answer = false;
    form->TabSheetLayouts->ButtonExportDXF->click();
    QCOMPARE(services.confirms.size(), size_t{1});
    QVERIFY2(services.confirms[0].find("Write over them?") != std::string::npos, services.confirms[0].c_str());
    QCOMPARE(ReadFile(dir / "out/job_summary.csv"), std::string("mine"));
    QCOMPARE(services.documents.size(), size_t{2});
  }

  // A layout that breaks a cutting rule: the export names the rule and the
  // parts and asks before it writes anything; Cancel writes nothing. The
  // overlap highlight marks the same parts.
  void anExportOfALayoutThatBreaksARuleAsksFirst() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, [](TH_Project& p) {
      TH_Layout l;
      l.container_profile = p.sheets[0];
      l.container_profile.Num = 1;
      l.AddProfile(Placed(p, 0, 300, 200));
      l.AddProfile(Placed(p, 0, 500, 200));  // 200 over the first
      l.AddProfile(Placed(p, 0, 1500, 200));
      p.BestResult.AddScheme(l);
    });
    std::filesystem::create_directories(dir / "out");
    services.file_answers.push_back(dir / "out/job");
    services.confirm_answer = false;
    form->TabSheetLayouts->ButtonExportDXF->click();
    QCOMPARE(services.confirms.size(), size_t{1});
    QVERIFY2(services.confirms[0].find("overlap: part 'Part A' (#1) overlaps part 'Part A' (#2)") != std::string::npos,
             services.confirms[0].c_str());
    QVERIFY(services.confirms[0].find("Export them anyway?") != std::string::npos);
    QVERIFY(std::filesystem::is_empty(dir / "out"));

    services.file_answers.push_back(dir / "out/job");
    services.confirm_answer = true;
    form->TabSheetLayouts->ButtonExportDXF->click();
    QVERIFY(std::filesystem::exists(dir / "out/job_1.dxf"));

    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(true);
    form->TabSheetLayouts->PaintBoxLayout->repaint();
    const TH_Profiles& placed = form->shell.ShownLayout()->profiles;
    QCOMPARE(placed[0].be_overlap, 2);
    QCOMPARE(placed[1].be_overlap, 2);
    QCOMPARE(placed[2].be_overlap, 1);
  }

  // Auto Fill completes the layout of the selected line only, which stays
  // selected; without a selection nothing starts.
  void autoFillCompletesTheSelectedLayout() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TH_Schemes& result = form->shell.result.layouts;
    const std::string first = LayoutText(*result[0]);
    PickUp(*form, 500, 350);
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    QCOMPARE(result[1]->profiles.length(), 1);
    form->TabSheetLayouts->ButtonAutoFill->click();
    QVERIFY(form->RunWorking());
    QCOMPARE(form->shell.env_var.m_index_auto_fill, 1);
    QVERIFY(WaitForRunEnd(*form));
    QCOMPARE(result.length(), 2);
    QVERIFY(result[1]->profiles.length() > 1);
    QCOMPARE(LayoutText(*result[0]), first);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->currentRow(), 1);
    QCOMPARE(form->shell.ShownLayout(), result[1]);
    QVERIFY(!form->shell.env_var.m_layout_on_moving_profile);

    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(-1);
    form->TabSheetLayouts->ButtonAutoFill->click();
    QVERIFY(!form->RunWorking());
    QCOMPARE(form->shell.env_var.m_index_auto_fill, -1);
  }

  // A layout whose panel and parts are in neither the tables nor the
  // archives is drawn from its own outlines; overlaps are marked dashed red,
  // three pixels wide, and tested again after a drop.
  void ownOutlinesAndOverlapHighlight() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, [](TH_Project& p) {
      TH_Layout l;
      l.container_profile = p.sheets[0];
      l.container_profile.Num = 1;
      l.AddProfile(Placed(p, 0, 300, 200));
      l.AddProfile(Placed(p, 0, 500, 300));  // overlaps the first
      l.AddProfile(Placed(p, 1, 1500, 600));
      p.BestResult.AddScheme(l);
    });
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    TH_Layout& layout = *form->shell.result.layouts[0];
    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(true);
    view->repaint();
    QCOMPARE(layout.profiles[0].be_overlap, 2);
    QCOMPARE(layout.profiles[1].be_overlap, 2);
    QCOMPARE(layout.profiles[2].be_overlap, 1);
    const int red = CountColour(view->Picture(), 0x0000FF);
    QVERIFY(red > 0);
    // Three pixels wide: across a horizontal edge of the first A, in one of
    // its dashes, the red adds up to three rows (antialiased, the edge may
    // share rows with its neighbours).
    const QPoint edge = Pixel(*form, 350, 200);
    double widest = 0;
    for (int dx = -12; dx <= 12; ++dx) {
      double red = 0;
      for (int dy = -4; dy <= 4; ++dy) {
        const QRgb c = view->Picture().pixel(edge.x() + dx, edge.y() + dy);
        if (qRed(c) == 255 && qGreen(c) == qBlue(c)) red += (255 - qGreen(c)) / 255.0;
      }
      widest = std::max(widest, red);
    }
    QVERIFY2(std::fabs(widest - 3) < 0.15, qPrintable(QString::number(widest)));

    // A selection hides the marks.
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 1520, 620));
    view->repaint();
    QCOMPARE(CountColour(view->Picture(), 0x0000FF), 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 2000, 1000));
    view->repaint();
    QCOMPARE(CountColour(view->Picture(), 0x0000FF), red);

    // Tables and archives emptied: the layout's own outlines are drawn.
    form->shell.raw_panels_table.RemoveAll();
    form->shell.raw_panels_archive.RemoveAll();
    form->shell.profiles_table.RemoveAll();
    form->shell.profiles_archive.RemoveAll();
    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(false);
    view->repaint();
    QCOMPARE(form->shell.env_var.m_layout_max_block.Left, 100.0);
    QVERIFY(CountColour(view->Picture(), 0x000000) > 1000);

    // A drop clears the overlap cache.
    form->TabSheetLayouts->CheckBoxAutoAnchor->setChecked(false);
    PickUp(*form, 1520, 620);
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(*form, 1530, 620));
    for (const TH_Profile& p : layout.profiles.profiles) QCOMPARE(p.be_overlap, 0);
  }
};

TESSOR_GUI_SUITE("Layouts", GuiLayoutsTest);

#include "gui_layouts_test.moc"
