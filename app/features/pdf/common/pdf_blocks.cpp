/*
 * Builds PDF pages from a tree of layout blocks: the free functions at namespace level wrap
 * private block classes in shared pointers, and container blocks hold child blocks. Layout goes in
 * two steps: a parent calls measure with the room it can offer, then calls paint with the
 * rectangle it settled on, paintBlock being the entry for a whole tree. Blocks keep no layout
 * results between the two, so containers measure their children again while painting, and measure
 * has to give the same answer for the same room. Columns and rows share leftover space by flex,
 * and text is measured on a fixed 72 dpi device so that sizes don't depend on the painter.
 */
#include "features/pdf/common/pdf_blocks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTextLayout>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "utils/system_library.h"

namespace tarvano::pdf {

PdfBlock::~PdfBlock() = default;

namespace {

// Fonts are measured on a 72 dpi device, where a point is a unit, as on
// the PDF writer.
const QPaintDevice* pointDevice() {
  // Built once and kept for the life of the program, so the returned pointer stays valid for fonts
  // and layouts that hold on to it.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // QImage stores its resolution in dots per metre: 72 / 0.0254 is about 2834.6, rounded to
    // 2835, which Qt turns back into 72 dpi.
    const int dpm = static_cast<int>(std::lround(72.0 / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
  }();
  return &device;
}

// Offset of the inner width from the left edge of the outer one. An inner width larger than the
// outer gives a negative offset for centre and right, so the overhang goes to both sides or to the
// left.
double alignedX(HAlign align, double outer, double inner) {
  switch (align) {
    case HAlign::center:
      return (outer - inner) / 2;
    case HAlign::right:
      return outer - inner;
    case HAlign::left:
      break;
  }
  return 0;
}

double alignedY(VAlign align, double outer, double inner) {
  // With an unbounded height there is no middle or bottom to align to, and the subtraction would
  // give an infinite offset, so the content stays at the top.
  if (!std::isfinite(outer)) return 0;
  switch (align) {
    case VAlign::center:
      return (outer - inner) / 2;
    case VAlign::bottom:
      return outer - inner;
    case VAlign::top:
      break;
  }
  return 0;
}

QSizeF fitInside(QSizeF natural, QSizeF box) {
  if (natural.width() <= 0 || natural.height() <= 0) return QSizeF(0, 0);
  const double s = std::min({1.0, box.width() / natural.width(), box.height() / natural.height()});
  return natural * s;
}

// Blocks are laid out left to right, so end counts as right and the values not listed fall back to
// left.
HAlign alignOf(PdfTextAlign a) {
  switch (a) {
    case PdfTextAlign::center:
      return HAlign::center;
    case PdfTextAlign::right:
    case PdfTextAlign::end:
      return HAlign::right;
    default:
      return HAlign::left;
  }
}

// Draws text that was rendered to a bitmap beforehand. Without a box it takes the natural size in
// points, shrunk to the offered width; with a box it reserves that box and the bitmap is fitted
// inside it while painting.
class ImageTextBlock final : public PdfBlock {
 public:
  ImageTextBlock(const CachedTextImage& image, HAlign align, std::optional<QSizeF> box)
      : inked_(image.inked),
        embedded_(image.embedded),
        ink_(image.ink),
        pixels_(image.width, image.height),
        natural_(image.widthPt(), image.heightPt()),
        align_(align),
        box_(box) {}

  QSizeF measure(const QSizeF& available) const override {
    if (box_) return QSizeF(std::min(box_->width(), available.width()), box_->height());
    return fitInside(natural_, QSizeF(available.width(), kUnbounded));
  }

  void paint(QPainter& painter, const QRectF& rect) const override {
    // The fit is done again here because the rectangle may be a fixed box of other proportions
    // than the bitmap. Horizontal placement follows the alignment, while the vertical one is
    // centred in either case.
    const QSizeF size = fitInside(natural_, rect.size());
    const QRectF target(rect.x() + alignedX(align_, rect.width(), size.width()),
                        rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height());
    // Blank text has no ink to draw, and an empty pixel size would be a divisor below. The space
    // reserved by measure stays empty.
    if ((inked_.isNull() && !embedded_) || ink_.isEmpty() || pixels_.isEmpty()) return;
    // Only the inked part, where the whole bitmap would put it.
    const double sx = target.width() / pixels_.width();
    // Ink coordinates are bitmap pixels, so they are scaled by points per pixel. A bitmap 400
    // pixels wide drawn 100 points wide gives sx = 0.25, and ink starting at pixel 40 lands 10
    // points from the left of the target.
    const double sy = target.height() / pixels_.height();
    const QRectF inked(target.x() + ink_.x() * sx, target.y() + ink_.y() * sy, ink_.width() * sx, ink_.height() * sy);
    // An embedded image goes to the document itself when the painter draws on one. If there is no
    // document, or drawEmbedded returns false, the code falls through and draws pixels instead.
    if (embedded_) {
      if (PdfDocument* document = PdfDocument::forDevice(painter.device())) {
        if (document->drawEmbedded(painter, inked, embedded_)) return;
      }
    }
    // The whole image is stretched over the ink rectangle, so inked_ has to hold just the ink_
    // part of the bitmap. The embedded image's pixels stand in when no separate bitmap was kept.
    painter.drawImage(inked, inked_.isNull() && embedded_ ? embedded_->pixels() : inked_);
  }

 private:
  QImage inked_;
  std::shared_ptr<const PdfEmbeddedImage> embedded_;
  QRect ink_;
  QSize pixels_;
  QSizeF natural_;
  HAlign align_;
  std::optional<QSizeF> box_;
};

// One line of text drawn with the painter's own text call. It neither wraps nor clips: measure
// caps the reported width at what is offered, but a longer text is still painted in full and runs
// past its rectangle.
class RealTextBlock final : public PdfBlock {
 public:
  RealTextBlock(QString text, PdfTextStyle style) : text_(std::move(text)), style_(std::move(style)) {}
  QSizeF measure(const QSizeF& available) const override {
    return QSizeF(std::min(available.width(), realTextWidth(text_, style_)), realTextHeight(style_));
  }
  void paint(QPainter& painter, const QRectF& rect) const override { drawRealText(painter, rect, text_, style_); }

 private:
  QString text_;
  PdfTextStyle style_;
};

// Multi-line text wrapped and shaped by QTextLayout, with fallback font families for scripts the
// style's own font lacks. Both measure and paint build a fresh layout from the same text, font and
// layOut call, which keeps the line breaks the same as long as the width is the same.
class ShapedTextBlock final : public PdfBlock {
 public:
  ShapedTextBlock(QString text, PdfTextStyle style, Qt::Alignment align, double lineSpacing)
      : text_(std::move(text)), style_(std::move(style)), align_(align), spacing_(lineSpacing) {
    // QTextLayout breaks lines at the Unicode line separator and not at a newline. The swap is one
    // character for one, so positions in the text don't move.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The style's own family stays first, so the added ones serve only for characters it cannot
    // show. The contains check keeps a family from being listed twice.
    QStringList families{style_.font.family()};
    for (const QString& f : pdfShapingFamilies(text_, style_.font.bold())) {
      if (!families.contains(f)) families << f;
    }
    font_ = style_.font;
    font_.setFamilies(families);
    font_.setStyleStrategy(QFont::PreferDefault);
    // Hinting would snap glyphs to the pixel grid of the 72 dpi measuring device and distort
    // advances that are later drawn at a much finer resolution.
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setWordSpacing(style_.wordSpacing);
  }
  QSizeF measure(const QSizeF& available) const override {
    QTextLayout layout(text_, font_, pointDevice());
    const auto [height, widest] = layOut(layout, available.width());
    // The width is rounded up to a thousandth, for example 41.2341 to 41.235, because paint lays
    // the text out again at this width. A value rounded down could be too narrow for the widest
    // line and push its last word onto a new one, making the text taller than measured.
    return QSizeF(std::min(available.width(), std::ceil(widest * 1000) / 1000), height);
  }
  void paint(QPainter& painter, const QRectF& rect) const override {
    QTextLayout layout(text_, font_, pointDevice());
    // Only the side effect counts here: the lines are placed inside the layout at the final width,
    // and the returned size isn't needed.
    layOut(layout, rect.width());
    painter.save();
    painter.setPen(style_.color);
    // The outline route is taken only when the text holds Indic characters and the painter draws
    // on a document. In the other cases the layout draws ordinary text.
    PdfDocument* document = needsTextLayer(text_) ? PdfDocument::forDevice(painter.device()) : nullptr;
    if (document) {
      drawWithTextLayer(painter, layout, rect.topLeft(), *document);
    } else {
      layout.draw(&painter, rect.topLeft());
    }
    if (style_.underline) {
      const double t = QFontMetricsF(font_, pointDevice()).lineWidth() *
                       (style_.underlineThickness > 0 ? style_.underlineThickness : 1);
      // The underline is filled as a rectangle per line, starting where the line's first character
      // stands after alignment and as long as its natural width, so centred or short lines aren't
      // underlined across the whole block.
      for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double baseline = rect.top() + line.y() + line.ascent();
        painter.fillRect(QRectF(rect.left() + line.x() + line.cursorToX(line.textStart()), baseline + 1.5,
                                line.naturalTextWidth(), t),
                         style_.underlineColor.isValid() ? style_.underlineColor : style_.color);
      }
    }
    painter.restore();
  }

 private:
  // Lays the text out at `width`; the height and the widest line.
  std::pair<double, double> layOut(QTextLayout& layout, double width) const {
    QTextOption option;
    option.setAlignment(align_);
    // The base direction is fixed, so the first strong character of a text doesn't decide which
    // side its lines start from.
    option.setTextDirection(Qt::LeftToRight);
    // Lines break between words where possible, and inside a word only when the word alone is
    // wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double widest = 0;
    int lines = 0;
    // createLine returns an invalid line once the text is used up. The width has to be set before
    // height and natural width are read, since it decides how much text the line takes.
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      // Extra spacing goes between lines and not before the first or after the last. Three lines
      // of height 12 with spacing 3 stand at 0, 15 and 30, and the total is 42.
      if (lines++ > 0) y += spacing_;
      line.setPosition(QPointF(0, y));
      y += line.height();
      // Justified lines are stretched to the full width, so their natural width would understate
      // the room they need.
      widest = std::max(widest, (align_ & Qt::AlignJustify) ? width : line.naturalTextWidth());
    }
    layout.endLayout();
    // An aligned text is as wide as offered, so its lines stand where the
    // layout put them.
    if (align_ & (Qt::AlignHCenter | Qt::AlignRight)) widest = width;
    return {y, widest};
  }

  // Whether a PDF's own text of these lines would read wrongly: the Indic
  // scripts shape clusters into conjuncts and move vowel signs, glyphs that
  // the writer cannot map back to their characters.
  static bool needsTextLayer(const QString& text) {
    // Characters are compared as UTF-16 units, which is enough because the whole range lies below
    // the surrogates. One match sends the entire text through the text layer.
    for (const QChar c : text) {
      if (c.unicode() >= 0x0900 && c.unicode() <= 0x0DFF) return true;
    }
    return false;
  }

  // Each line's glyphs as outlines, and the line as written handed to the
  // document's text layer at the place and size the painter maps it to.
  void drawWithTextLayer(QPainter& painter, const QTextLayout& layout, const QPointF& at, PdfDocument& document) const {
    // The text layer takes sheet coordinates, while the layout works in the painter's current
    // ones, which may be moved and scaled by an enclosing block.
    const QTransform toSheet = painter.combinedTransform();
    // The square root of the determinant is the length factor of a uniform scale, whatever the
    // rotation. A painter scaled by 0.5 both ways has the determinant 0.25, giving 0.5, so a 12
    // point font is recorded as 6.
    const double scale = std::sqrt(std::abs(toSheet.determinant()));
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      QPainterPath outlines;
      for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype g = 0; g < glyphs.size() && g < places.size(); ++g) {
          // Glyph outlines start at their own origin and the run gives their places relative to
          // the layout, so the block's position is added later, once for the whole line.
          outlines.addPath(raw.pathForGlyph(glyphs[g]).translated(places[g]));
        }
      }
      // Shaped glyphs may overlap, and the odd-even rule that QPainterPath uses by default would
      // leave holes where they do.
      outlines.setFillRule(Qt::WindingFill);
      painter.fillPath(outlines.translated(at), style_.color);
      QString written = text_.mid(line.textStart(), line.textLength());
      // The separator only marked the forced break for the layout; in the recorded text it becomes
      // a space, which the trim below removes at the end of a line.
      written.replace(QChar::LineSeparator, QLatin1Char(' '));
      // A blank line has nothing to select or search, so no run is recorded for it.
      if (written.trimmed().isEmpty()) continue;
      const QPointF start = toSheet.map(at + QPointF(line.x() + line.cursorToX(line.textStart()), line.y() + line.ascent()));
      PdfTextRun run;
      run.x = start.x();
      run.baseline = start.y();
      run.width = line.naturalTextWidth() * scale;
      // pointSizeF is -1 for a font whose size was set in pixels. On the 72 dpi device a pixel
      // equals a point, so the pixel size can take its place.
      run.fontSize = (font_.pointSizeF() > 0 ? font_.pointSizeF() : font_.pixelSize()) * scale;
      run.text = written.trimmed();
      document.addTextRun(std::move(run));
    }
  }

  QString text_;
  PdfTextStyle style_;
  QFont font_;
  Qt::Alignment align_;
  double spacing_;
};

// Empty space, either of a fixed size or, with a flex above zero, a share of what is left in the
// parent column or row.
class GapBlock final : public PdfBlock {
 public:
  GapBlock(double w, double h, int flex) : w_(w), h_(h), flex_(flex) {}
  QSizeF measure(const QSizeF& available) const override { return QSizeF(std::min(w_, available.width()), h_); }
  void paint(QPainter&, const QRectF&) const override {}
  int flex() const override { return flex_; }

 private:
  double w_, h_;
  int flex_;
};

// Gives a child a flex share of the parent's free space. Measuring and painting go straight to the
// child, so it receives the whole share as its rectangle and decides itself how to use it.
class ExpandedBlock final : public PdfBlock {
 public:
  ExpandedBlock(Block child, int flex) : child_(std::move(child)), flex_(flex) {}
  QSizeF measure(const QSizeF& available) const override { return child_->measure(available); }
  void paint(QPainter& painter, const QRectF& rect) const override { child_->paint(painter, rect); }
  int flex() const override { return flex_; }

 private:
  Block child_;
  int flex_;
};

// Stacks children from top to bottom. Children must not be null, since they are used without a
// check.
class ColumnBlock final : public PdfBlock {
 public:
  ColumnBlock(Blocks children, HAlign align, bool breakable)
      : children_(std::move(children)), align_(align), breakable_(breakable) {}

  // As wide as its widest child; the parent decides how wide it paints
  // (a fixed page gives it the whole frame).
  QSizeF measure(const QSizeF& available) const override {
    double w = 0, h = 0;
    bool flexible = false;
    for (const auto& c : children_) {
      // Flexible children add neither width nor height here: their height is known only in paint,
      // from what the fixed ones leave over.
      if (c->flex() > 0) {
        flexible = true;
        continue;
      }
      const QSizeF s = c->measure(QSizeF(available.width(), kUnbounded));
      w = std::max(w, s.width());
      h += s.height();
    }
    // With a bounded height a flexible column claims all of it, so there is something to share
    // out. With unbounded height the flexible children collapse and only the fixed ones count.
    if (flexible && std::isfinite(available.height())) h = std::max(h, available.height());
    return QSizeF(std::min(w, available.width()), h);
  }

  void paint(QPainter& painter, const QRectF& rect) const override {
    double fixed = 0;
    int flexTotal = 0;
    std::vector<QSizeF> sizes;
    for (const auto& c : children_) {
      if (c->flex() > 0) {
        flexTotal += c->flex();
        // An empty placeholder keeps sizes in step with children_, because the second loop looks
        // sizes up by the child's index.
        sizes.emplace_back();
        continue;
      }
      sizes.push_back(c->measure(QSizeF(rect.width(), kUnbounded)));
      fixed += sizes.back().height();
    }
    // When the fixed children are taller than the rectangle, the flexible ones get zero height and
    // the rest runs past the bottom edge without clipping.
    const double free = std::max(0.0, rect.height() - fixed);
    double y = rect.y();
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const auto& c = children_[i];
      if (c->flex() > 0) {
        // In a rectangle 300 high with fixed children of 180, 120 is free; children with flex 1
        // and 3 get 30 and 90.
        const double h = flexTotal > 0 ? free * c->flex() / flexTotal : 0;
        c->paint(painter, QRectF(rect.x(), y, rect.width(), h));
        y += h;
        continue;
      }
      const QSizeF s = sizes[i];
      // A fixed child is painted at its measured width and moved by the alignment, while a
      // flexible one above gets the column's full width.
      c->paint(painter, QRectF(rect.x() + alignedX(align_, rect.width(), s.width()), y, s.width(), s.height()));
      y += s.height();
    }
  }

  // Lets the caller place the children one by one, for instance across sheets. The pointer leads
  // into this block, so the block has to outlive its use.
  const Blocks* breakableChildren() const override { return breakable_ ? &children_ : nullptr; }

 private:
  Blocks children_;
  HAlign align_;
  bool breakable_;
};

// Places children from left to right. Both measure and paint take their sizes from layout, so the
// two agree for equal widths. Children must not be null.
class RowBlock final : public PdfBlock {
 public:
  RowBlock(Blocks children, VAlign align, double spacing)
      : children_(std::move(children)), align_(align), spacing_(spacing) {}

  // Fixed children are measured first and in order, each offered only what the gaps and earlier
  // fixed children leave; the flexible ones then share the rest. With width 200, spacing 10, a
  // fixed child of 60 and two with flex 1 and 2, the gaps and fixed child use 80, and the free 120
  // splits into 40 and 80.
  std::vector<QSizeF> layout(double width) const {
    std::vector<QSizeF> sizes(children_.size());
    // The gaps are taken off beforehand, so children can't claim that room. The empty check
    // matters because size() - 1 would wrap around for an unsigned zero.
    double used = spacing_ * (children_.empty() ? 0 : static_cast<double>(children_.size() - 1));
    int flexTotal = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i]->flex() > 0) {
        flexTotal += children_[i]->flex();
        continue;
      }
      sizes[i] = children_[i]->measure(QSizeF(std::max(0.0, width - used), kUnbounded));
      used += sizes[i].width();
    }
    const double free = std::max(0.0, width - used);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i]->flex() <= 0) continue;
      // flexTotal can't be zero here, since reaching this line means the first loop has counted
      // this child.
      const double w = free * children_[i]->flex() / flexTotal;
      // The width is the share itself and not what the child measures; the child is asked only for
      // its height at that width.
      sizes[i] = QSizeF(w, children_[i]->measure(QSizeF(w, kUnbounded)).height());
    }
    return sizes;
  }

  QSizeF measure(const QSizeF& available) const override {
    const auto sizes = layout(available.width());
    double w = spacing_ * (children_.empty() ? 0 : static_cast<double>(children_.size() - 1));
    double h = 0;
    bool flexible = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      w += sizes[i].width();
      h = std::max(h, sizes[i].height());
      flexible = flexible || children_[i]->flex() > 0;
    }
    // A flexible child soaks up the free space, so such a row takes the full width offered.
    // Otherwise it is as wide as its children and gaps, up to that width.
    return QSizeF(flexible ? available.width() : std::min(w, available.width()), h);
  }

  void paint(QPainter& painter, const QRectF& rect) const override {
    const auto sizes = layout(rect.width());
    double x = rect.x();
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const QSizeF s = sizes[i];
      children_[i]->paint(painter,
                          QRectF(x, rect.y() + alignedY(align_, rect.height(), s.height()), s.width(), s.height()));
      x += s.width() + spacing_;
    }
  }

 private:
  Blocks children_;
  VAlign align_;
  double spacing_;
};

// Flows children into runs, starting a new one when the next child doesn't fit. Runs are centred
// in the rectangle, and children are centred vertically within their run.
class WrapBlock final : public PdfBlock {
 public:
  WrapBlock(Blocks children, double spacing, double runSpacing)
      : children_(std::move(children)), spacing_(spacing), runSpacing_(runSpacing) {}

  struct Run {
    std::vector<std::size_t> items;
    double width = 0;
    double height = 0;
  };

  // Splits the children into runs and fills sizes with one entry per child, indexed like
  // children_. At width 100 and spacing 10, children of 40, 40 and 30 give a first run of 90; the
  // third would make it 130 and opens a second run.
  std::vector<Run> runs(double width, std::vector<QSizeF>& sizes) const {
    std::vector<Run> out;
    sizes.clear();
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const QSizeF s = children_[i]->measure(QSizeF(width, kUnbounded));
      sizes.push_back(s);
      // The small tolerance matters because paint gets the width that measure returned: rounding
      // in the sums could otherwise push the last child of an exactly filled run onto a new one.
      if (out.empty() || (!out.back().items.empty() && out.back().width + spacing_ + s.width() > width + 1e-6)) {
        out.emplace_back();
      }
      Run& run = out.back();
      run.width += (run.items.empty() ? 0 : spacing_) + s.width();
      run.height = std::max(run.height, s.height());
      run.items.push_back(i);
    }
    return out;
  }

  QSizeF measure(const QSizeF& available) const override {
    std::vector<QSizeF> sizes;
    double w = 0, h = 0;
    const auto rs = runs(available.width(), sizes);
    for (std::size_t r = 0; r < rs.size(); ++r) {
      w = std::max(w, rs[r].width);
      // Run spacing is added before the second and later runs only, so a single run is just as
      // high as its tallest child.
      h += rs[r].height + (r ? runSpacing_ : 0);
    }
    return QSizeF(std::min(w, available.width()), h);
  }

  void paint(QPainter& painter, const QRectF& rect) const override {
    std::vector<QSizeF> sizes;
    double y = rect.y();
    for (const auto& run : runs(rect.width(), sizes)) {
      double x = rect.x() + (rect.width() - run.width) / 2;
      for (std::size_t i : run.items) {
        const QSizeF s = sizes[i];
        children_[i]->paint(painter, QRectF(x, y + (run.height - s.height()) / 2, s.width(), s.height()));
        x += s.width() + spacing_;
      }
      y += run.height + runSpacing_;
    }
  }

 private:
  Blocks children_;
  double spacing_, runSpacing_;
};

// Puts padding, an optional fill and an optional border around a child. The child may be null,
// which leaves a plain decorated rectangle.
class BoxBlock final : public PdfBlock {
 public:
  BoxBlock(Block child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}

  // Room left for the child after padding, not below zero. An unbounded height is passed on as
  // unbounded.
  QSizeF inner(const QSizeF& outer) const {
    const QMarginsF& p = style_.padding;
    return QSizeF(std::max(0.0, outer.width() - p.left() - p.right()),
                  std::isfinite(outer.height()) ? std::max(0.0, outer.height() - p.top() - p.bottom()) : kUnbounded);
  }

  QSizeF measure(const QSizeF& available) const override {
    const QMarginsF& p = style_.padding;
    const double outerW = style_.width ? std::min(*style_.width, available.width()) : available.width();
    const double outerH = style_.height ? *style_.height : kUnbounded;
    const QSizeF content = child_ ? child_->measure(inner(QSizeF(outerW, outerH))) : QSizeF(0, 0);
    // A fixed width wins over fullWidth, which wins over the child's own width plus padding. The
    // first and last are capped at the offered width, while a fixed height is used as given.
    const double w = style_.width ? outerW
                     : style_.fullWidth
                         ? available.width()
                         : std::min(available.width(), content.width() + p.left() + p.right());
    const double h = style_.height ? *style_.height : content.height() + p.top() + p.bottom();
    return QSizeF(w, h);
  }

  void paint(QPainter& painter, const QRectF& rect) const override {
    // A border width without a valid border colour counts as no border.
    const double bw = style_.border.isValid() ? style_.borderWidth : 0;
    if (style_.fill.isValid() || bw > 0) {
      painter.save();
      // A pen is centred on its path, so the frame moves in by half the border width to keep the
      // stroke inside. In a rectangle 100 wide with a border of 2, the frame runs from 1 to 99 and
      // the stroke covers 0 to 100.
      const QRectF frame = rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
      painter.setPen(bw > 0 ? QPen(style_.border, bw) : QPen(Qt::NoPen));
      painter.setBrush(style_.fill.isValid() ? QBrush(style_.fill) : QBrush(Qt::NoBrush));
      if (style_.radius > 0) {
        painter.drawRoundedRect(frame, style_.radius, style_.radius);
      } else {
        painter.drawRect(frame);
      }
      painter.restore();
    }
    if (!child_) return;
    // Only the padding moves the content in. The border takes no room of its own, so padding has
    // to be at least as wide for the child to stay clear of it.
    const QRectF area = rect.marginsRemoved(style_.padding);
    const QSizeF s = child_->measure(area.size());
    child_->paint(painter, QRectF(area.x() + alignedX(style_.alignH, area.width(), s.width()),
                                  area.y() + alignedY(style_.alignV, area.height(), s.height()), s.width(),
                                  s.height()));
  }

 private:
  Block child_;
  BoxStyle style_;
};

// A horizontal line centred in a slot that is at least as high as the line. With height 10 and
// thickness 1 it starts 4.5 below the top, leaving equal space above and below.
class RuleBlock final : public PdfBlock {
 public:
  RuleBlock(double thickness, QColor color, double height, std::optional<double> width)
      : thickness_(thickness), color_(color), height_(height), width_(width) {}
  QSizeF measure(const QSizeF& available) const override {
    return QSizeF(width_ ? std::min(*width_, available.width()) : available.width(), std::max(height_, thickness_));
  }
  void paint(QPainter& painter, const QRectF& rect) const override {
    const double y = rect.y() + (rect.height() - thickness_) / 2;
    painter.fillRect(QRectF(rect.x(), y, rect.width(), thickness_), color_);
  }

 private:
  double thickness_;
  QColor color_;
  double height_;
  std::optional<double> width_;
};

void drawImageIn(QPainter& painter, const QImage& picture, const QRectF& rect, ImageFit fit) {
  if (picture.isNull() || rect.isEmpty()) return;
  const QSizeF src = picture.size();
  // Cover takes the larger factor and crops, the other case takes the smaller one and leaves
  // margins. A 200 x 100 picture in a 50 x 50 rectangle is drawn 100 x 50 with cover and 50 x 25
  // otherwise, centred both times.
  const double s = fit == ImageFit::cover ? std::max(rect.width() / src.width(), rect.height() / src.height())
                                          : std::min(rect.width() / src.width(), rect.height() / src.height());
  const QSizeF drawn = src * s;
  painter.save();
  // Cuts off what cover lets stick out. Intersecting keeps a clip set by an enclosing block, such
  // as a stack, in force.
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.drawImage(QRectF(rect.center().x() - drawn.width() / 2, rect.center().y() - drawn.height() / 2,
                           drawn.width(), drawn.height()),
                    picture);
  painter.restore();
}

class ImageBlock final : public PdfBlock {
 public:
  ImageBlock(PdfPicture picture, double w, double h, ImageFit fit)
      : picture_(std::move(picture)), w_(w), h_(h), fit_(fit) {}
  QSizeF measure(const QSizeF& available) const override {
    // The size comes from the requested width and height, not from the picture, and shrinks in
    // proportion when too wide: 300 x 200 offered 150 becomes 150 x 100.
    return fitInside(QSizeF(w_, h_), QSizeF(available.width(), kUnbounded));
  }
  void paint(QPainter& painter, const QRectF& rect) const override {
    // An absent picture leaves its space blank, but one that is present and yields no pixels
    // throws, which stops the painting instead of dropping the picture silently.
    if (picture_.isNull()) return;
    const QImage pixels = picture_.image();
    if (pixels.isNull()) throw PdfAssetError("A picture of the PDF cannot be decoded.");
    drawImageIn(painter, pixels, rect, fit_);
  }

 private:
  PdfPicture picture_;
  double w_, h_;
  ImageFit fit_;
};

// Hands drawing to a callback. Saving and restoring the painter around it means the callback may
// change pen, brush or hints freely. The callback must not be empty, as calling an empty
// std::function throws.
class CustomBlock final : public PdfBlock {
 public:
  CustomBlock(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw)
      : size_(size), draw_(std::move(draw)) {}
  QSizeF measure(const QSizeF& available) const override {
    return QSizeF(std::min(size_.width(), available.width()), size_.height());
  }
  void paint(QPainter& painter, const QRectF& rect) const override {
    painter.save();
    draw_(painter, rect);
    painter.restore();
  }

 private:
  QSizeF size_;
  std::function<void(QPainter&, const QRectF&)> draw_;
};

// Reserves a fixed area and shrinks its child to fit, never enlarging it. The child is painted at
// its natural size under a scaled painter, so its line breaks stay as measured and text, gaps and
// borders shrink together.
class ScaleDownBlock final : public PdfBlock {
 public:
  ScaleDownBlock(Block child, double w, double h, HAlign ah, VAlign av, bool wrapToWidth)
      : child_(std::move(child)), w_(w), h_(h), ah_(ah), av_(av), wrapToWidth_(wrapToWidth) {}
  QSizeF measure(const QSizeF& available) const override { return QSizeF(std::min(w_, available.width()), h_); }
  void paint(QPainter& painter, const QRectF& rect) const override {
    // Without wrapToWidth the child is offered a width so large that text stays on one line. A
    // child that takes all the width it is offered needs wrapToWidth, since it would otherwise
    // measure 1e6 wide and shrink accordingly.
    const QSizeF natural = child_->measure(QSizeF(wrapToWidth_ ? rect.width() : 1e6, kUnbounded));
    if (natural.width() <= 0 || natural.height() <= 0) return;
    // A child of 400 x 50 in a rectangle of 200 x 40 has the factors 0.5 and 0.8; the smaller one
    // wins and it is drawn 200 x 25.
    const double s = std::min({1.0, rect.width() / natural.width(), rect.height() / natural.height()});
    const QSizeF scaled = natural * s;
    painter.save();
    // The move comes before the scale so that the offset is in unscaled units; the child then
    // starts at the origin.
    painter.translate(rect.x() + alignedX(ah_, rect.width(), scaled.width()),
                      rect.y() + alignedY(av_, rect.height(), scaled.height()));
    painter.scale(s, s);
    child_->paint(painter, QRectF(QPointF(0, 0), natural));
    painter.restore();
  }

 private:
  Block child_;
  double w_, h_;
  HAlign ah_;
  VAlign av_;
  bool wrapToWidth_;
};

// Places children at given offsets and paints them in list order, so later ones cover earlier
// ones. Whatever passes the stack's own size is clipped, and that size is used even if the
// parent's rectangle is smaller.
class StackBlock final : public PdfBlock {
 public:
  StackBlock(QSizeF size, std::vector<Positioned> children) : size_(size), children_(std::move(children)) {}
  QSizeF measure(const QSizeF& available) const override {
    return QSizeF(std::min(size_.width(), available.width()), size_.height());
  }
  void paint(QPainter& painter, const QRectF& rect) const override {
    painter.save();
    painter.setClipRect(QRectF(rect.topLeft(), size_), Qt::IntersectClip);
    for (const auto& c : children_) {
      // A child without a size of its own is measured against the full stack width, regardless of
      // how far its offset moves it to the right.
      const QSizeF offered = c.size ? *c.size : c.child->measure(QSizeF(size_.width(), kUnbounded));
      c.child->paint(painter, QRectF(rect.topLeft() + c.topLeft, offered));
    }
    painter.restore();
  }

 private:
  QSizeF size_;
  std::vector<Positioned> children_;
};

// A grid of cells in which rows may differ in length and cells may be null; both leave blank
// space. Widths are settled first and heights follow from them, since wrapped text grows taller in
// a narrow column.
class TableBlock final : public PdfBlock {
 public:
  TableBlock(std::vector<Blocks> rows, TableStyle style) : rows_(std::move(rows)), style_(std::move(style)) {
    // The column count covers the longest row as well as the configured widths, so indexing widths
    // by a row's cells stays in range.
    for (const auto& r : rows_) columns_ = std::max(columns_, r.size());
    columns_ = std::max(columns_, style_.widths.size());
  }

  std::vector<double> columnWidths(double available) const {
    std::vector<double> widths(columns_, 0);
    const QMarginsF& p = style_.cellPadding;
    // Without configured widths a column is as wide as its widest cell plus padding. Widths are
    // scaled down together when they don't fit but aren't stretched: 100, 200 and 100 in 200
    // become 50, 100 and 50.
    if (style_.widths.empty()) {
      for (const auto& r : rows_) {
        for (std::size_t c = 0; c < r.size(); ++c) {
          if (!r[c]) continue;
          widths[c] =
              std::max(widths[c], r[c]->measure(QSizeF(available, kUnbounded)).width() + p.left() + p.right());
        }
      }
      double total = 0;
      for (double w : widths) total += w;
      if (total > available && total > 0) {
        for (double& w : widths) w *= available / total;
      }
      return widths;
    }
    double fixed = 0;
    int flexible = 0;
    for (std::size_t c = 0; c < columns_; ++c) {
      // A configured width of zero, or one missing at the end of the list, marks a column that
      // shares the remaining space. For widths 0, 60, 0 and 200 available, the two open columns
      // get 70 each. Positive widths are used as given.
      const double w = c < style_.widths.size() ? style_.widths[c] : 0;
      if (w > 0) {
        widths[c] = w;
        fixed += w;
      } else {
        ++flexible;
      }
    }
    const double share = flexible ? std::max(0.0, available - fixed) / flexible : 0;
    for (std::size_t c = 0; c < columns_; ++c) {
      if (widths[c] <= 0) widths[c] = share;
    }
    return widths;
  }

  std::vector<double> rowHeights(const std::vector<double>& widths) const {
    const QMarginsF& p = style_.cellPadding;
    std::vector<double> heights;
    for (const auto& r : rows_) {
      double h = 0;
      for (std::size_t c = 0; c < r.size(); ++c) {
        if (!r[c]) continue;
        const double inner = std::max(0.0, widths[c] - p.left() - p.right());
        h = std::max(h, r[c]->measure(QSizeF(inner, kUnbounded)).height());
      }
      // Padding is added even when a row has no cells, so such a row still has that height.
      heights.push_back(h + p.top() + p.bottom());
    }
    return heights;
  }

  QSizeF measure(const QSizeF& available) const override {
    const auto widths = columnWidths(available.width());
    double w = 0, h = 0;
    for (double x : widths) w += x;
    for (double y : rowHeights(widths)) h += y;
    return QSizeF(std::min(w, available.width()), h);
  }

  // Paints in layers: the table background, then row by row the row's fill and its cells, and last
  // the grid and outer border, so that fills don't cover the lines.
  void paint(QPainter& painter, const QRectF& rect) const override {
    const auto widths = columnWidths(rect.width());
    const auto heights = rowHeights(widths);
    double totalW = 0, totalH = 0;
    for (double x : widths) totalW += x;
    for (double y : heights) totalH += y;
    const QRectF area(rect.topLeft(), QSizeF(totalW, totalH));
    if (style_.background.isValid()) painter.fillRect(area, style_.background);
    const QMarginsF& p = style_.cellPadding;
    double y = rect.y();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (r < style_.rowBackgrounds.size() && style_.rowBackgrounds[r].isValid()) {
        painter.fillRect(QRectF(rect.x(), y, totalW, heights[r]), style_.rowBackgrounds[r]);
      }
      double x = rect.x();
      for (std::size_t c = 0; c < columns_; ++c) {
        if (c < rows_[r].size() && rows_[r][c]) {
          const QRectF cell = QRectF(x, y, widths[c], heights[r]).marginsRemoved(p);
          // The cell is measured again at its padded width to get its own height, which alignedY
          // needs to place it within the taller row.
          const QSizeF s = rows_[r][c]->measure(QSizeF(cell.width(), kUnbounded));
          rows_[r][c]->paint(painter, QRectF(cell.x(), cell.y() + alignedY(style_.cellAlign, cell.height(), s.height()),
                                             std::min(s.width(), cell.width()), s.height()));
        }
        x += widths[c];
      }
      y += heights[r];
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (style_.innerGrid.isValid()) {
      painter.setPen(QPen(style_.innerGrid, style_.innerGridWidth));
      double gx = rect.x();
      // Lines go between columns only; the outer edge belongs to the border. Writing c + 1 <
      // columns_ avoids columns_ - 1, which would wrap around for a table without columns.
      for (std::size_t c = 0; c + 1 < columns_; ++c) {
        gx += widths[c];
        painter.drawLine(QPointF(gx, area.top()), QPointF(gx, area.bottom()));
      }
      double gy = rect.y();
      for (std::size_t r = 0; r + 1 < rows_.size(); ++r) {
        gy += heights[r];
        painter.drawLine(QPointF(area.left(), gy), QPointF(area.right(), gy));
      }
    }
    if (style_.outerBorder.isValid()) {
      painter.setPen(QPen(style_.outerBorder, style_.outerBorderWidth));
      painter.drawRect(area);
    }
    painter.restore();
  }

 private:
  std::vector<Blocks> rows_;
  TableStyle style_;
  std::size_t columns_ = 0;
};

}  // namespace

Block pwImageText(const TextImageCache& cache, const TextPiece& piece) {
  return std::make_shared<ImageTextBlock>(cache.imageFor(piece), alignOf(piece.textAlign), std::nullopt);
}

// The box fixes the size that is reserved, so the surrounding layout doesn't shift with the length
// of the text; the image shrinks inside it.
Block fittedImageText(const TextImageCache& cache, const TextPiece& piece, double width, double height, HAlign align) {
  return std::make_shared<ImageTextBlock>(cache.imageFor(piece), align, QSizeF(width, height));
}

Block realText(const QString& text, const PdfTextStyle& style) { return std::make_shared<RealTextBlock>(text, style); }
Block shapedText(const QString& text, const PdfTextStyle& style, Qt::Alignment align, double lineSpacing) {
  return std::make_shared<ShapedTextBlock>(text, style, align, lineSpacing);
}
Block gap(double height) { return std::make_shared<GapBlock>(0, height, 0); }
Block hgap(double width) { return std::make_shared<GapBlock>(width, 0, 0); }
// The flex is at least 1, because zero would turn the spacer into a fixed gap of no size. The same
// holds for expanded.
Block spacer(int flex) { return std::make_shared<GapBlock>(0, 0, std::max(1, flex)); }
namespace {
// Takes no room and paints nothing; its whole effect lies in startsNewSheet, which the code that
// distributes blocks over sheets has to ask for.
class PageBreakBlock final : public PdfBlock {
 public:
  QSizeF measure(const QSizeF&) const override { return {0, 0}; }
  void paint(QPainter&, const QRectF&) const override {}
  bool startsNewSheet() const override { return true; }
};
}  // namespace
Block pageBreak() { return std::make_shared<PageBreakBlock>(); }
Block expanded(Block child, int flex) { return std::make_shared<ExpandedBlock>(std::move(child), std::max(1, flex)); }
Block column(Blocks children, HAlign align, bool breakable) {
  return std::make_shared<ColumnBlock>(std::move(children), align, breakable);
}
Block row(Blocks children, VAlign align, double spacing) {
  return std::make_shared<RowBlock>(std::move(children), align, spacing);
}
Block wrap(Blocks children, double spacing, double runSpacing) {
  return std::make_shared<WrapBlock>(std::move(children), spacing, runSpacing);
}
Block box(Block child, const BoxStyle& style) { return std::make_shared<BoxBlock>(std::move(child), style); }
Block rule(double thickness, QColor color, double height, std::optional<double> width) {
  return std::make_shared<RuleBlock>(thickness, color, height, width);
}

Block padded(Block child, QMarginsF padding) {
  BoxStyle style;
  style.padding = padding;
  return box(std::move(child), style);
}

Block fixedWidth(Block child, double width) {
  BoxStyle style;
  style.width = width;
  return box(std::move(child), style);
}

// Takes the full offered width and centres the child in it. The vertical alignment shows only when
// the parent paints the box taller than the child.
Block centredAcross(Block child) {
  BoxStyle style;
  style.fullWidth = true;
  style.alignH = HAlign::center;
  style.alignV = VAlign::center;
  return box(std::move(child), style);
}
Block image(const QImage& picture, double width, double height, ImageFit fit) {
  return std::make_shared<ImageBlock>(picture.isNull() ? PdfPicture() : PdfPicture(picture), width, height, fit);
}

Block image(const PdfPicture& picture, double width, double height, ImageFit fit) {
  return std::make_shared<ImageBlock>(picture, width, height, fit);
}

Block svgImage(const QByteArray& svg, double width, double height) {
  // The SVG is parsed once, here, and the callback shares the renderer. A shared pointer is needed
  // because std::function must be copyable and QSvgRenderer is not. Invalid data keeps its space
  // but draws nothing.
  auto renderer = std::make_shared<QSvgRenderer>(svg);
  return custom(QSizeF(width, height), [renderer](QPainter& painter, const QRectF& rect) {
    if (renderer->isValid()) renderer->render(&painter, rect);
  });
}

namespace {

// libqrencode (Debian's libqrencode4) comes with the first code drawn: the
// start-up does not load it.
utils::SystemLibrary& qrencode() {
  static utils::SystemLibrary library("libqrencode.so.4");
  return library;
}

}  // namespace

// Encodes the text at once and returns a block that draws the modules. The code fills the square
// to its edge with no quiet margin, so the layout around it has to leave that space.
Block qrCode(const QString& text, double size) {
  const QByteArray data = text.toUtf8();
  QRcode* code = nullptr;
  decltype(&QRcode_free) freeCode = nullptr;
  try {
    // Both functions are looked up before anything is encoded, so no code can exist without the
    // means to free it. If a lookup throws, the static stays uninitialised and the next call runs
    // it again.
    static const auto encode = qrencode().function<decltype(&QRcode_encodeString8bit)>("QRcode_encodeString8bit");
    static const auto release = qrencode().function<decltype(&QRcode_free)>("QRcode_free");
    // Version 0 lets the library choose the smallest symbol that holds the text. The input is a
    // zero-terminated UTF-8 string, so it ends at the first zero byte.
    code = encode(data.constData(), 0, QR_ECLEVEL_M);
    freeCode = release;
  } catch (const std::runtime_error&) {
    // Without the library the page keeps the code's place empty, as for a
    // text too long to encode.
  }
  if (!code) return gap(size);
  const int n = code->width;
  std::vector<bool> modules(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  // The lowest bit of a module's byte says whether it is dark; the other bits describe its role.
  // Copying the bits lets the code be freed now, while the drawing callback runs later.
  for (int i = 0; i < n * n; ++i) modules[static_cast<std::size_t>(i)] = code->data[i] & 1;
  freeCode(code);
  return custom(QSizeF(size, size), [n, modules](QPainter& painter, const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    // Module size in points: a symbol of 21 modules in a square of 63 gets modules of 3.
    const double m = side / n;
    QPainterPath path;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        if (modules[static_cast<std::size_t>(y * n + x)]) path.addRect(QRectF(rect.x() + x * m, rect.y() + y * m, m, m));
      }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Merging neighbouring squares into one outline, with antialiasing off, keeps hairline gaps
    // from showing between dark modules.
    painter.drawPath(path.simplified());
  });
}

Block circle(double diameter, QColor color) {
  return custom(QSizeF(diameter, diameter), [diameter, color](QPainter& painter, const QRectF& rect) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(rect.topLeft(), QSizeF(diameter, diameter)));
  });
}

Block custom(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw) {
  return std::make_shared<CustomBlock>(size, std::move(draw));
}

Block scaleDown(Block child, double width, double height, HAlign alignH, VAlign alignV, bool wrapToWidth) {
  return std::make_shared<ScaleDownBlock>(std::move(child), width, height, alignH, alignV, wrapToWidth);
}

Block stack(QSizeF size, std::vector<Positioned> children) {
  return std::make_shared<StackBlock>(size, std::move(children));
}

Block table(std::vector<Blocks> rows, const TableStyle& style) {
  return std::make_shared<TableBlock>(std::move(rows), style);
}

// Entry point for painting a tree into an area. The block keeps its measured width, placed by the
// alignment, but is stretched to the area's height when that is finite, so flexible children of a
// column can fill the page. Taller content keeps its height and runs past the area.
void paintBlock(QPainter& painter, const Block& block, const QRectF& area, HAlign align) {
  const QSizeF s = block->measure(area.size());
  const double h = std::isfinite(area.height()) ? std::max(s.height(), area.height()) : s.height();
  block->paint(painter, QRectF(area.x() + alignedX(align, area.width(), s.width()), area.y(), s.width(), h));
}

// Advance width of the text on one line. Word spacing has to be set as in drawRealText, or
// measured and drawn widths would differ.
double realTextWidth(const QString& text, const PdfTextStyle& style) {
  QFont font = style.font;
  font.setWordSpacing(style.wordSpacing);
  return QFontMetricsF(font, pointDevice()).horizontalAdvance(text);
}

double realTextHeight(const PdfTextStyle& style) { return QFontMetricsF(style.font, pointDevice()).height(); }

void drawRealText(QPainter& painter, const QRectF& rect, const QString& text, const PdfTextStyle& style,
                  Qt::Alignment align) {
  painter.save();
  QFont font = style.font;
  font.setWordSpacing(style.wordSpacing);
  painter.setFont(font);
  painter.setPen(style.color);
  const QFontMetricsF metrics(font, pointDevice());
  const double w = realTextWidth(text, style);
  double x = rect.x();
  // Alignment uses the measured width. A text wider than the rectangle sticks out on both sides
  // when centred and on the left when right-aligned.
  if (align & Qt::AlignHCenter) x = rect.x() + (rect.width() - w) / 2;
  if (align & Qt::AlignRight) x = rect.right() - w;
  // Centres the line's height in the rectangle and goes down by the ascent, since drawText takes
  // the baseline. With a rectangle 20 high, a font height of 12 and an ascent of 9, the baseline
  // is 4 + 9 = 13 below the top.
  const double baseline = rect.y() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
  painter.drawText(QPointF(x, baseline), text);
  if (style.underline) {
    // The thickness is a multiple of the font's own underline.
    const double t = metrics.lineWidth() * (style.underlineThickness > 0 ? style.underlineThickness : 1);
    painter.fillRect(QRectF(x, baseline + metrics.underlinePos(), w, t),
                     style.underlineColor.isValid() ? style.underlineColor : style.color);
  }
  painter.restore();
}

}  // namespace tarvano::pdf
