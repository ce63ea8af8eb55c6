// The cut-sheet report: pages, their painting, and the PDF and SVG writers.
#include "app/report/cut_sheet_report.h"
#include "app/report/label_fit.h"
#include <QImage>
#include <cmath>

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "app/report/sheet_stats.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/safefile.h"

namespace {

// Turns each cut layout into an A4 landscape page, with further pages when its parts list is too
// long, and paints them through QPainter as PDF or SVG. The report object works out figures, part
// lines and the page split in its constructor, so the page total is known before the first foot is
// painted. Both writers then call Paint page by page: the PDF starts each page at zero, while the
// SVG stacks the pages down one drawing. The output is collected in memory and goes to the file
// after painting has succeeded. Failures come back as text, and an empty string means success.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The page in millimetres: A4 landscape.
constexpr double kPageW = 297;
constexpr double kPageH = 210;
constexpr double kMargin = 10;
constexpr double kColumnW = 88;    // the figures and the parts list, at the right
constexpr double kBodyTop = 27;
// 210 - 10 - 7 = 193 mm, which keeps the body clear of the foot painted from 196 to 200 mm.
constexpr double kBodyBottom = kPageH - kMargin - 7;
constexpr double kRowH = 4.6;      // a line of the parts list
constexpr double kSvgGap = 10;     // between the pages of the SVG drawing
constexpr int kResolution = 300;   // dots per inch of both writers

// Where the parts list starts on a sheet's first page and on a page that
// goes on with it, and how many lines each holds.
constexpr double kFirstListTop = 88;
constexpr double kMoreListTop = kBodyTop + 8;
// Counts whole rows down to the body's end, with one row height set aside for the column headings.
// Callers add the 6 mm of the "Parts" caption first: a first page gives (193 - 94 - 4.6) / 4.6 =
// 20.5, so 20 lines, and a continued page (193 - 41 - 4.6) / 4.6 = 32.04, so 32. The minimum of 1
// guarantees that Paginate's loop advances.
int LinesFrom(double top) { return std::max(1, static_cast<int>((kBodyBottom - top - kRowH) / kRowH)); }

// One page: the layout it shows and the lines of its parts list.
struct TPage {
  // Zero-based index into both the job's layouts and facts_.
  int layout = 0;
  bool continued = false;  // goes on with the parts list of the page before
  int first_line = 0;
  int lines = 0;
};

struct TLayoutFacts {
  TSheetStats stats;
  std::vector<TPartLine> lines;
};

class TReport {
 public:
  explicit TReport(const TCutSheetJob& job) : job_(job) {
    static const TRunResult no_result;
    const TRunResult& result = job.result != nullptr ? *job.result : no_result;
    result_ = &result;
    const TH_Schemes& layouts = result.layouts;
    numbers_ = PartNumbers(result.PartOrder(), layouts);
    for (int i = 0; i < layouts.length(); ++i) {
      TLayoutFacts facts;
      facts.stats = LayoutStats(library_, result, i);
      facts.lines = LayoutPartLines(library_, PartOutlines(result), *layouts[i], numbers_);
      facts_.push_back(std::move(facts));
      Paginate(i);
    }
  }

  int PageCount() const { return static_cast<int>(pages_.size()); }

  // Paints page `index` with the painter's device at kResolution dots per
  // inch, the page's top left corner at `top` millimetres.
  void Paint(QPainter& p, int index, double top) {
    page_top_ = top;
    const TPage& page = pages_[static_cast<size_t>(index)];
    const TH_Layout& layout = *result_->layouts[page.layout];
    const TLayoutFacts& facts = facts_[static_cast<size_t>(page.layout)];
    PaintHead(p, page, layout, index);
    if (!page.continued) {
      PaintDrawing(p, layout, facts.stats);
      PaintFigures(p, layout, facts.stats);
      PaintPartsList(p, facts, page, kMargin + kPageW - 2 * kMargin - kColumnW, kColumnW, kFirstListTop);
    } else {
      PaintPartsList(p, facts, page, kMargin, kPageW - 2 * kMargin, kMoreListTop);
    }
  }

 private:
  // Splits the part lines of the newest facts_ entry into pages. With 60 lines the first page
  // takes 20, the next 32 and the last 8. A layout without part lines still gets its first page,
  // with zero lines, for the drawing and the figures.
  void Paginate(int layout) {
    const int total = static_cast<int>(facts_.back().lines.size());
    TPage page;
    page.layout = layout;
    page.lines = std::min(total, LinesFrom(kFirstListTop + 6));
    pages_.push_back(page);
    for (int next = page.lines; next < total;) {
      TPage more;
      more.layout = layout;
      more.continued = true;
      more.first_line = next;
      more.lines = std::min(total - next, LinesFrom(kMoreListTop + 6));
      pages_.push_back(more);
      next += more.lines;
    }
  }

  // One inch is 25.4 mm, so the page width of 297 mm becomes about 3508 dots.
  static double Dots(double mm) { return mm * kResolution / 25.4; }
  QPointF At(double x_mm, double y_mm) const { return QPointF(Dots(x_mm), Dots(page_top_ + y_mm)); }
  QRectF Box(double x, double y, double w, double h) const { return QRectF(At(x, y), QSizeF(Dots(w), Dots(h))); }

  static QFont Font(double points, bool bold = false) {
    QFont font("DejaVu Sans");
    // Lets Qt choose another sans-serif face where DejaVu Sans is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
  }

  void Text(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
            const QColor& color = QColor(0x20, 0x20, 0x20)) {
    p.setFont(font);
    p.setPen(color);
    // Measured for the paint device, because a size in points covers a different number of dots
    // there than on a screen. The elision needs the same units as the box.
    const QFontMetricsF metrics(font, p.device());
    p.drawText(box, flags, metrics.elidedText(text, Qt::ElideRight, box.width()));
  }

  void PaintHead(QPainter& p, const TPage& page, const TH_Layout& layout, int index) {
    const int count = result_->layouts.length();
    QString head = QString("Cut sheet %1 of %2").arg(page.layout + 1).arg(count);
    if (page.continued) head += " (continued)";
    const double w = kPageW - 2 * kMargin;
    Text(p, Box(kMargin, kMargin, w * 0.6, 8), Qt::AlignLeft | Qt::AlignVCenter, head, Font(14, true));
    Text(p, Box(kMargin + w * 0.6, kMargin, w * 0.4, 8), Qt::AlignRight | Qt::AlignVCenter, Q(job_.title), Font(10));
    const TH_Profile& panel = layout.container_profile;
    QString sub = Q(Trim(panel.Name));
    if (!Trim(panel.Material_type).empty()) sub += ", " + Q(Trim(panel.Material_type));
    Text(p, Box(kMargin, kMargin + 8, w, 6), Qt::AlignLeft | Qt::AlignVCenter, sub, Font(10), QColor(0x50, 0x50, 0x50));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), Dots(0.3)));
    p.drawLine(At(kMargin, kMargin + 15), At(kPageW - kMargin, kMargin + 15));
    // The foot.
    const QFont small = Font(7.5);
    const QColor grey(0x60, 0x60, 0x60);
    Text(p, Box(kMargin, kPageH - kMargin - 4, w / 2, 4), Qt::AlignLeft | Qt::AlignVCenter, Q(job_.program), small,
         grey);
    Text(p, Box(kMargin + w / 2, kPageH - kMargin - 4, w / 2, 4), Qt::AlignRight | Qt::AlignVCenter,
         QString("Page %1 of %2").arg(index + 1).arg(PageCount()), small, grey);
  }

  // The drawing's area on the page and the transform of drawing units to
  // dots (y up) that fits the sheet into it; false when the sheet has no
  // outline to draw.
  bool DrawingView(const TH_Layout& layout, QRectF& area, QTransform& view) {
    const TPlacedShape sheet = library_.Placed(PanelOutlines(*result_), layout.container_profile);
    area = Box(kMargin, kBodyTop, kPageW - 2 * kMargin - kColumnW - 6, kBodyBottom - kBodyTop - 7);
    const QRectF box = sheet.place.mapRect(sheet.shape.box);
    if (sheet.shape.Empty() || !(box.width() > 0) || !(box.height() > 0)) return false;
    const double scale = std::min(area.width() / box.width(), area.height() / box.height());
    const double ox = area.left() + (area.width() - box.width() * scale) / 2;
    const double oy = area.top() + (area.height() - box.height() * scale) / 2;
    view = QTransform(scale, 0, 0, -scale, ox - scale * box.left(), oy + scale * box.bottom());
    return true;
  }

 public:
  // Every part's number: inside the part at the largest size that fits
  // there (up to 12 pt), else at 6 pt on free paper beside it with a leader.
  std::vector<TSheetMark> Marks(const TH_Layout& layout, double top) {
    page_top_ = top;
    std::vector<TSheetMark> marks;
    QRectF area;
    QTransform view;
    if (!DrawingView(layout, area, view)) return marks;
    const QPaintDevice* device = MetricsDevice();
    const QFont base = Font(10, true);
    for (int i = 0; i < layout.profiles.length(); ++i) {
      const TH_Profile& placed = layout.profiles[i];
      const TPlacedShape part = library_.Placed(PartOutlines(*result_), placed);
      const QTransform t = part.place * view;
      TSheetMark mark;
      mark.part = i;
      const auto number = numbers_.find(placed.GUID);
      mark.number = number != numbers_.end() ? number->second : 0;
      mark.part_area = t.map(part.shape.area);
      mark.anchor = t.map(part.shape.label_point);
      marks.push_back(mark);
    }
    std::vector<QRectF> taken;
    for (TSheetMark& mark : marks) {
      const QString text = QString::number(mark.number);
      const TLabelFit fit = FitLabelInside(mark.part_area, mark.anchor, text, base, PointDots(12), PointDots(5), device,
                                           Dots(0.3));
      if (fit.fits) {
        mark.box = fit.box;
        continue;
      }
      mark.leader = true;
      QFont small = base;
      small.setPixelSize(PointDots(6));
      const QRectF box = LabelBox(QPointF(0, 0), text, small, device);
      mark.box = FreePlace(marks, taken, mark, box, area);
      taken.push_back(mark.box);
    }
    return marks;
  }

 private:
  static int PointDots(double points) { return static_cast<int>(std::lround(points * kResolution / 72.0)); }

  // A device of the report's resolution to measure the numbers on, so that
  // PDF and SVG place them alike.
  static const QPaintDevice* MetricsDevice() {
    static const QImage device = [] {
      QImage image(1, 1, QImage::Format_RGB32);
      image.setDotsPerMeterX(static_cast<int>(std::lround(kResolution / 0.0254)));
      image.setDotsPerMeterY(static_cast<int>(std::lround(kResolution / 0.0254)));
      return image;
    }();
    return &device;
  }

  // Where a number too large for its part goes: the nearest place around the
  // part, in eight directions at growing distances, that touches no part and
  // no other number and stays in the drawing's area. Without one, at the
  // drawing area's lower edge.
  static QRectF FreePlace(const std::vector<TSheetMark>& marks, const std::vector<QRectF>& taken,
                          const TSheetMark& mark, const QRectF& box, const QRectF& area) {
    const QRectF own = mark.part_area.boundingRect();
    const double start = std::hypot(own.width(), own.height()) / 2 + box.height() * 0.6;
    const double step = box.height() * 1.2;
    for (int ring = 0; ring < 24; ++ring) {
      for (int k = 0; k < 8; ++k) {
        const double angle = (k * 45.0 + (ring % 2) * 22.5) * 3.14159265358979323846 / 180.0;
        const double d = start + ring * step;
        const QPointF centre = mark.anchor + QPointF(std::cos(angle) * d, -std::sin(angle) * d);
        const QRectF candidate = box.translated(centre - box.center());
        const QRectF padded = candidate.adjusted(-Dots(0.4), -Dots(0.4), Dots(0.4), Dots(0.4));
        if (!area.contains(padded)) continue;
        bool free = true;
        for (const TSheetMark& other : marks)
          if (other.part_area.intersects(padded)) {
            free = false;
            break;
          }
        for (const QRectF& r : taken)
          if (free && r.intersects(padded)) free = false;
        if (free) return candidate;
      }
    }
    double x = area.left();
    for (const QRectF& r : taken)
      if (r.bottom() >= area.bottom() - box.height()) x = std::max(x, r.right() + Dots(1));
    return QRectF(QPointF(x, area.bottom() - box.height()), box.size());
  }

  void PaintDrawing(QPainter& p, const TH_Layout& layout, const TSheetStats& stats) {
    const TPlacedShape sheet = library_.Placed(PanelOutlines(*result_), layout.container_profile);
    QRectF area;
    QTransform view;
    if (!DrawingView(layout, area, view)) {
      Text(p, area, Qt::AlignCenter, "The sheet's outline cannot be drawn", Font(10));
      return;
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    QPen sheet_pen(QColor(0x30, 0x30, 0x30), Dots(0.35));
    sheet_pen.setCosmetic(true);
    sheet_pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(sheet_pen);
    p.setBrush(Qt::white);
    const QTransform sheet_view = sheet.place * view;
    p.drawPath(sheet_view.map(sheet.shape.area.isEmpty() ? sheet.shape.stroke : sheet.shape.area));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet_view.map(sheet.shape.stroke));

    QPen part_pen(Qt::black, Dots(0.2));
    part_pen.setCosmetic(true);
    const QBrush part_fill(QColor(0xDD, 0xE6, 0xF2));
    for (const TH_Profile& placed : layout.profiles.profiles) {
      const TPlacedShape part = library_.Placed(PartOutlines(*result_), placed);
      const QTransform t = part.place * view;
      p.setPen(Qt::NoPen);
      p.setBrush(part_fill);
      p.drawPath(t.map(part.shape.area));
      p.setPen(part_pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(t.map(part.shape.stroke));
    }
    const double top = page_top_;
    for (const TSheetMark& mark : Marks(layout, top)) PaintMark(p, mark);
    page_top_ = top;

    Text(p, Box(kMargin, kBodyBottom - 6, kPageW - 2 * kMargin - kColumnW - 6, 5), Qt::AlignHCenter | Qt::AlignVCenter,
         Q("Sheet " + SizeText(stats.width, stats.height)), Font(8), QColor(0x50, 0x50, 0x50));
  }

  // A part's number in its box; a number outside its part with a dot in the
  // part and a thin line from the dot to the number.
  void PaintMark(QPainter& p, const TSheetMark& mark) {
    const QColor ink(0x10, 0x28, 0x4A);
    // The font whose box is mark.box: the same measure as Marks used.
    const QFont font = FontForBox(mark);
    if (mark.leader) {
      QPen leader(ink, Dots(0.15));
      leader.setCosmetic(true);
      p.setPen(leader);
      const QPointF end(std::clamp(mark.anchor.x(), mark.box.left(), mark.box.right()),
                        std::clamp(mark.anchor.y(), mark.box.top(), mark.box.bottom()));
      p.drawLine(mark.anchor, end);
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      p.drawEllipse(mark.anchor, Dots(0.35), Dots(0.35));
      p.setBrush(Qt::NoBrush);
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(mark.box, Qt::AlignCenter, QString::number(mark.number));
  }

  // The bold font whose number box has the mark's height.
  static QFont FontForBox(const TSheetMark& mark) {
    QFont font = Font(10, true);
    for (int px = PointDots(12); px >= 1; --px) {
      font.setPixelSize(px);
      if (LabelBox(QPointF(0, 0), QString::number(mark.number), font, MetricsDevice()).height() <= mark.box.height() + 0.01)
        break;
    }
    return font;
  }

  void PaintFigures(QPainter& p, const TH_Layout& layout, const TSheetStats& s) {
    const double x = kPageW - kMargin - kColumnW;
    Text(p, Box(x, kBodyTop, kColumnW, 6), Qt::AlignLeft | Qt::AlignVCenter, "Sheet", Font(10, true));
    const TH_Profile& panel = layout.container_profile;
    const long long all = static_cast<long long>(s.parts) * s.sheets;
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Raw panel", Trim(panel.Name)},
        {"Material", Trim(panel.Material_type).empty() ? std::string("-") : Trim(panel.Material_type)},
        {"Size", SizeText(s.width, s.height)},
        {"Sheets to cut", IntToStr(s.sheets)},
        {"Blade width", LengthText(result_->options.blade_width)},
        {"Parts per sheet", IntToStr(s.parts)},
        {"Parts in all", std::to_string(all)},
        {"Utilisation", PercentText(s.Utilisation())},
        {"Scrap per sheet", PercentText(s.sheet_area > 0 ? s.Scrap() / s.sheet_area : 0) + " (" +
                                LengthText(s.Scrap()) + ")"},
    };
    if (result_->options.edge_margin != 0)
      rows.insert(rows.begin() + 5, {"Edge margin", LengthText(result_->options.edge_margin)});
    double y = kBodyTop + 7;
    for (const auto& [key, value] : rows) {
      Text(p, Box(x, y, 30, 5), Qt::AlignLeft | Qt::AlignVCenter, Q(key), Font(8.5), QColor(0x50, 0x50, 0x50));
      Text(p, Box(x + 30, y, kColumnW - 30, 5), Qt::AlignLeft | Qt::AlignVCenter, Q(value), Font(8.5, true));
      y += 5.5;
    }
  }

  void PaintPartsList(QPainter& p, const TLayoutFacts& facts, const TPage& page, double x, double w, double top) {
    Text(p, Box(x, top, w, 6), Qt::AlignLeft | Qt::AlignVCenter, "Parts", Font(10, true));
    // As a double it keeps the Total product out of int arithmetic; whole numbers stay exact up to
    // 2^53.
    const double sheets = facts.stats.sheets;
    // No., part, size, on one sheet, on all sheets.
    const double wn = 9, wq = 12, wt = 13, ws = std::min(30.0, w * 0.28);
    // The part name gets whatever the other columns leave: in the 88 mm column the size takes
    // 24.64 mm and the name 29.36 mm. On a continued page, 277 mm wide, the size is capped at 30
    // mm and the name gets 213 mm.
    const double wl = w - wn - wq - wt - ws;
    const double cols[] = {x, x + wn, x + wn + wl, x + wn + wl + ws, x + wn + wl + ws + wq};
    const double widths[] = {wn, wl, ws, wq, wt};
    // Cells other than the last give up 1.5 mm as a gap to the next column; the last one runs to
    // the end of the heading rule.
    auto row = [&](double y, const QStringList& cells, const QFont& font, const QColor& colour) {
      const int align[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
      for (int c = 0; c < 5; ++c)
        Text(p, Box(cols[c], y, widths[c] - (c == 4 ? 0 : 1.5), kRowH), align[c] | Qt::AlignVCenter, cells[c], font,
             colour);
    };
    double y = top + 6;
    row(y, {"No.", "Part", "Size", "Qty", "Total"}, Font(8, true), QColor(0x30, 0x30, 0x30));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), Dots(0.2)));
    p.drawLine(At(x, y + kRowH), At(x + w, y + kRowH));
    y += kRowH;
    for (int i = page.first_line; i < page.first_line + page.lines; ++i) {
      const TPartLine& line = facts.lines[static_cast<size_t>(i)];
      row(y,
          {QString::number(line.number), Q(Trim(line.label)), Q(SizeText(line.width, line.height)),
           QString::number(line.per_sheet), QString::number(static_cast<long long>(line.per_sheet * sheets))},
          Font(8), QColor(0x20, 0x20, 0x20));
      y += kRowH;
    }
    // Lines remaining here mean that Paginate has made a continued page after this one; the legend
    // for the two counts appears on the list's last page.
    if (page.first_line + page.lines < static_cast<int>(facts.lines.size()))
      Text(p, Box(x, y, w, kRowH), Qt::AlignLeft | Qt::AlignVCenter, "continued on the next page", Font(7.5),
           QColor(0x60, 0x60, 0x60));
    else
      Text(p, Box(x, y + 1, w, kRowH), Qt::AlignLeft | Qt::AlignVCenter,
           QString("Qty: on one sheet; Total: on all %1").arg(facts.stats.sheets == 1 ? QString("1 sheet")
                                                                                      : QString("%1 sheets").arg(facts.stats.sheets)),
           Font(7), QColor(0x60, 0x60, 0x60));
  }

  const TCutSheetJob& job_;
  TOutlineLibrary library_;
  const TRunResult* result_ = nullptr;
  // Part GUID to the number painted on the drawing.
  std::map<std::string, int> numbers_;
  std::vector<TLayoutFacts> facts_;
  std::vector<TPage> pages_;
  double page_top_ = 0;
};

std::string WritePdf(TReport& report, const TCutSheetJob& job, QIODevice& device) {
  QPdfWriter writer(&device);
  writer.setResolution(kResolution);
  // With zero margins dot (0, 0) is the paper's corner, and kMargin is the one margin in effect.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  writer.setTitle(Q(job.title));
  writer.setCreator(Q(job.program));
  QPainter painter;
  if (!painter.begin(&writer)) return "the PDF writer could not start";
  for (int i = 0; i < report.PageCount(); ++i) {
    // The writer opens the first page by itself when painting begins, so a break is needed just
    // between pages.
    if (i > 0) writer.newPage();
    report.Paint(painter, i, 0);
  }
  // Finishes the document in the device; the caller reads the buffer right after this returns.
  painter.end();
  return "";
}

std::string WriteSvg(TReport& report, const TCutSheetJob& job, QIODevice& device) {
  QSvgGenerator svg;
  svg.setOutputDevice(&device);
  svg.setResolution(kResolution);
  const int pages = std::max(1, report.PageCount());
  // Gaps lie between pages alone: two pages need 2 * 210 + 10 = 430 mm, or 5079 dots.
  const double height_mm = pages * kPageH + (pages - 1) * kSvgGap;
  const QSize size(static_cast<int>(std::lround(kPageW * kResolution / 25.4)),
                   static_cast<int>(std::lround(height_mm * kResolution / 25.4)));
  svg.setSize(size);
  // A view box equal to the size in dots makes one drawing unit one dot, so Paint needs no scaling
  // of its own here.
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(Q(job.title));
  svg.setDescription(Q("Cut sheets, " + job.program));
  QPainter painter;
  if (!painter.begin(&svg)) return "the SVG writer could not start";
  for (int i = 0; i < report.PageCount(); ++i) {
    const double top = i * (kPageH + kSvgGap);
    // Paints the paper page by page, which leaves the gaps between pages unfilled.
    painter.fillRect(QRectF(0, top * kResolution / 25.4, size.width(), kPageH * kResolution / 25.4), Qt::white);
    report.Paint(painter, i, top);
  }
  painter.end();
  return "";
}

// The same result gives the same file: the writer's creation date (the one
// thing that changes from run to run) is blanked out, which keeps every
// offset of the file as it was.
void BlankCreationDate(QByteArray& pdf) {
  const QByteArray key = "/CreationDate (";
  const qsizetype at = pdf.indexOf(key);
  // Without the key, or without its closing parenthesis, the bytes stay as they are.
  if (at < 0) return;
  const qsizetype end = pdf.indexOf(')', at + key.size());
  if (end < 0) return;
  for (qsizetype i = at; i <= end; ++i) pdf[i] = ' ';
}

}  // namespace

// Looks at the text after the last dot, ignoring case: "a.SVG" gives Svg, and every other suffix,
// or none, gives Pdf.
TReportFormat ReportFormatOf(const std::string& path) {
  return QFileInfo(Q(path)).suffix().compare("svg", Qt::CaseInsensitive) == 0 ? TReportFormat::Svg
                                                                              : TReportFormat::Pdf;
}

std::vector<TSheetMark> CutSheetMarks(const TCutSheetJob& job, int layout) {
  if (job.result == nullptr || layout < 0 || layout >= job.result->layouts.length()) return {};
  TReport report(job);
  return report.Marks(*job.result->layouts[layout], 0);
}

// Builds the complete report for its page split without painting; a job with null layouts gives 0.
int CutSheetPageCount(const TCutSheetJob& job) { return TReport(job).PageCount(); }


std::string WriteCutSheetReport(const TCutSheetJob& job, const std::string& path, TReportFormat format) {
  const std::string head = "Cannot write the cut-sheet report \"" + path + "\": ";
  if (job.result == nullptr || job.result->layouts.length() == 0) return head + "the result holds no layout";
  TReport report(job);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const std::string problem = format == TReportFormat::Svg ? WriteSvg(report, job, buffer) : WritePdf(report, job, buffer);
  if (!problem.empty()) return head + problem;
  QByteArray bytes = buffer.data();
  if (format == TReportFormat::Pdf) BlankCreationDate(bytes);
  try {
    SafeWriteFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const EInOutError& e) {
    return head + e.what();
  }
  return "";
}
