// The cut-sheet report from the Layouts tab: written as PDF and read back
// with poppler's tools (skipped when they are not installed), as SVG, page
// by page with a parts list that goes on over a further page, the same
// bytes for the same result, and a message when there is nothing to report.
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <cerrno>

#include "app/report/cut_sheet_report.h"
#include "app/report/shell_report.h"
#include "base/safefile.h"
#include "gui_layouts_support.h"
#include "app/gui/setting_tab.h"

namespace {

// A poppler tool's output for `path`; empty when the tool is missing.
QString Poppler(const QString& tool, const QStringList& args) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return {};
  QProcess process;
  process.start(tool, args);
  if (!process.waitForFinished(60000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePoppler() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() && !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

int PdfPages(const std::string& path) {
  for (const QString& line : Poppler("pdfinfo", {QString::fromStdString(path)}).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// The two layouts of the small job with a blade width of 2.5.
void LoadJob(TMainForm& form) {
  form.TabSheetSetting->ButtonedEditBladeWidth->setText("2.5");
  LoadResult(form, TwoLayouts);
}

// Writes the report through the button into `path` (the dialog answered).
void WriteThroughTheButton(TMainForm& form, TScriptedServices& services, const std::string& path) {
  services.file_answers.push_back(path);
  form.TabSheetLayouts->ButtonCutSheetReport->click();
}

}  // namespace

class GuiReportTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // One page per layout with its drawing's numbers, the sheet's figures and
  // the parts list; opened when written; the same result, the same bytes.
  void pdfReadsBack() {
    if (!HavePoppler()) QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed: the PDF is not read back");
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadJob(*form);
    WriteThroughTheButton(*form, services, dir / "cuts.pdf");
    const TFileDialogSpec& request = services.dialogs.back();
    QCOMPARE(request.title, std::string("Cut-sheet report"));
    QVERIFY(request.confirm_overwrite);
    QCOMPARE(services.documents.back(), dir / "cuts.pdf");
    QVERIFY(services.messages.empty());

    QCOMPARE(PdfPages(dir / "cuts.pdf"), 2);
    const QString text = Poppler("pdftotext", {"-layout", QString::fromStdString(dir / "cuts.pdf"), "-"});
    const QStringList pages = text.split('\f');
    QVERIFY(pages.size() >= 2);
    const QStringList first{"Cut sheet 1 of 2", "Sheet 2440", "steel", "Sheets to cut", "Blade width", "2.5",
                            "Parts per sheet", "Utilisation", "8.3 %", "Part A", "400 \u00d7 300", "Page 1 of 2"};
    for (const QString& want : first) QVERIFY2(pages[0].contains(want), qPrintable(want + "\n" + pages[0]));
    // The parts list of the first sheet: No. 1, Part A, 2 a sheet; No. 2, L, 1.
    QVERIFY2(pages[0].contains(QRegularExpression("1\\s+Part A\\s+400 \u00d7 300\\s+2\\s+2")), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains(QRegularExpression("2\\s+L\\s+100 \u00d7 100\\s+1\\s+1")), qPrintable(pages[0]));
    // The second layout is cut twice: one A on each sheet, two in all.
    QVERIFY(pages[1].contains("Cut sheet 2 of 2"));
    QVERIFY2(pages[1].contains(QRegularExpression("1\\s+Part A\\s+400 \u00d7 300\\s+1\\s+2")), qPrintable(pages[1]));
    QVERIFY(!pages[1].contains(QRegularExpression("\\bL\\s+100")));

    // Written again a second later: byte for byte the same file.
    const std::string once = ReadFile(dir / "cuts.pdf");
    QTest::qWait(1100);
    WriteThroughTheButton(*form, services, dir / "cuts.pdf");
    QVERIFY(once == ReadFile(dir / "cuts.pdf"));
  }

  // SVG: the pages one below the other in one drawing, readable by an SVG
  // renderer, with the same texts.
  void svgDrawing() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadJob(*form);
    WriteThroughTheButton(*form, services, dir / "cuts.svg");
    QVERIFY(services.messages.empty());
    QSvgRenderer svg(QString::fromStdString(dir / "cuts.svg"));
    QVERIFY(svg.isValid());
    // Two A4 landscape pages and the gap between them, in millimetres at 300 dpi.
    QCOMPARE(svg.viewBox().height(), qRound((2 * 210 + 10) * 300 / 25.4));
    const std::string text = ReadFile(dir / "cuts.svg");
    for (const char* want : {"Cut sheet 1 of 2", "Cut sheet 2 of 2", "Part A", "Page 2 of 2"})
      QVERIFY2(text.find(want) != std::string::npos, want);
  }

  // A layout of 30 different parts: its parts list goes on over a second
  // page; every part is listed once.
  void longPartsListGoesOn() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 3000, 1500));
    std::string parts;
    for (int i = 1; i <= 30; ++i) {
      const std::string file = dir / ("p" + std::to_string(i) + ".dxf");
      WriteFile(file, RectDxf(0, 0, 40 + i, 30));
      parts += "Part " + std::to_string(i) + ", steel, 1, 0, -, " + file + "\n";
    }
    WriteFile(dir / "panels.csv", "Sheet, steel, 1, 1, 0, -, " + (dir / "sheet.dxf") + "\n");
    WriteFile(dir / "profiles.csv", parts);
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(),
                            {"tessor", "-panel:" + (dir / "panels.csv"), "-profile:" + (dir / "profiles.csv")});
    LoadResult(*form, [](TH_Project& p) {
      TH_Layout l;
      l.container_profile = p.sheets[0];
      l.container_profile.Num = 1;
      for (int i = 0; i < 30; ++i) l.AddProfile(Placed(p, i, 50 + (i % 10) * 120, 50 + (i / 10) * 100));
      p.BestResult.AddScheme(l);
    });
    const TCutSheetJob job = CutSheetJobOf(form->shell, "long");
    QCOMPARE(CutSheetPageCount(job), 2);
    if (!HavePoppler()) QSKIP("pdftotext (poppler-utils) is not installed: the PDF is not read back");
    QCOMPARE(WriteCutSheetReport(job, dir / "long.pdf", TReportFormat::Pdf), std::string());
    QCOMPARE(PdfPages(dir / "long.pdf"), 2);
    const QStringList pages = Poppler("pdftotext", {"-layout", QString::fromStdString(dir / "long.pdf"), "-"}).split('\f');
    QVERIFY(pages[0].contains("continued on the next page"));
    QVERIFY(pages[1].contains("Cut sheet 1 of 1 (continued)"));
    for (int i = 1; i <= 30; ++i) {
      const QRegularExpression line(QString("\\b%1\\s+Part %1\\s+%2 \u00d7 30\\s+1\\s+1").arg(i).arg(40 + i));
      QCOMPARE(pages[0].count(line) + pages[1].count(line), 1);
    }
  }

  // Nothing to report: the button says so and asks for no file; a file that
  // cannot be written is named in a message.
  void nothingToReportAndAFileThatCannotBeWritten() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    form->TabSheetLayouts->ButtonCutSheetReport->click();
    QVERIFY(services.dialogs.empty());
    QCOMPARE(services.messages.size(), size_t{1});
    QCOMPARE(services.message_kinds.back(), TMessageKind::Information);

    LoadJob(*form);
    services.messages.clear();
    services.message_kinds.clear();
    WriteThroughTheButton(*form, services, dir / "no/such/folder/cuts.pdf");
    QCOMPARE(services.messages.size(), size_t{1});
    QVERIFY(services.messages.back().find("no/such/folder/cuts.pdf") != std::string::npos);
    QCOMPARE(services.message_kinds.back(), TMessageKind::Warning);
    QVERIFY(services.documents.empty());

    // A write that fails half-way (a full disk) leaves the earlier report
    // as it was and names the file.
    WriteFile(dir / "cuts.pdf", "the earlier report");
    services.messages.clear();
    safe_write_testing::SetFaultHook([](TSafeWriteStage stage, const std::string&) { return stage == TSafeWriteStage::Write ? ENOSPC : 0; });
    WriteThroughTheButton(*form, services, dir / "cuts.pdf");
    safe_write_testing::SetFaultHook({});
    QCOMPARE(services.messages.size(), size_t{1});
    QVERIFY2(services.messages.back().find(dir / "cuts.pdf") != std::string::npos, services.messages.back().c_str());
    QCOMPARE(ReadFile(dir / "cuts.pdf"), std::string("the earlier report"));
    QVERIFY(services.documents.empty());
  }
};

TESSOR_GUI_SUITE("Report", GuiReportTest);

#include "gui_report_test.moc"
