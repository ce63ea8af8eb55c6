// Builds the help document: the user guide (Markdown) printed to a PDF file
// with Qt's own text layout. Usage: tessor_helpdoc GUIDE.md OUT.pdf
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

// Reads the Markdown file named first, lays it out as one text document in 10-point type and
// prints it on A4 pages to the path named second. It returns 0 on success, 1 when the guide cannot
// be opened or no output file exists after printing, and 2 on a wrong argument count.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Read after the application object is built, which has by then taken out the options Qt handles
  // itself; the program name and two paths make 3.
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: tessor_helpdoc GUIDE.md OUT.pdf\n");
    return 2;
  }
  QFile guide(args[1]);
  if (!guide.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "tessor_helpdoc: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  const QString markdown = QString::fromUtf8(guide.readAll());

  QTextDocument document;
  QFont font("DejaVu Sans");
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  document.setMarkdown(markdown);

  QPdfWriter writer(args[2]);
  writer.setTitle("Tessor Plano - User Guide");
  writer.setCreator("Tessor Plano");
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
  writer.setResolution(300);
  document.print(&writer);
  if (!QFile::exists(args[2])) {
    std::fprintf(stderr, "tessor_helpdoc: %s was not written\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
