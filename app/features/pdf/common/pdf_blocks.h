#pragma once

// A small block layout for PDF pages, in points. A block measures itself
// in the space it is offered and paints into the rectangle its parent
// gives it. Pages are made of blocks: a fixed page paints one column into
// its frame, a flowing page stacks blocks and breaks between them (and
// between the children of breakable columns, such as table rows).
//
// Blocks are built before anything is painted, so a text image missing
// from the page's cache fails while the page is assembled, not half-way
// through painting it.

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/pdf/text_piece.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_text_styles.h"

class QPainter;

namespace tarvano::pdf {

class TextImageCache;

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };
enum class ImageFit { contain, cover };

class APP_EXPORT PdfBlock {
 public:
  virtual ~PdfBlock();
  // The block's size in the space offered (the width is always finite, the
  // height may be kUnbounded). Never wider than offered.
  virtual QSizeF measure(const QSizeF& available) const = 0;
  virtual void paint(QPainter& painter, const QRectF& rect) const = 0;
  // Share of the free space in a column or row; 0 for a fixed block.
  virtual int flex() const { return 0; }
  // The children of a column a flowing page may break between.
  virtual const std::vector<std::shared_ptr<const PdfBlock>>* breakableChildren() const { return nullptr; }
  // A flowing page starts a new sheet here (unless the sheet is still empty).
  virtual bool startsNewSheet() const { return false; }
};
using Block = std::shared_ptr<const PdfBlock>;
using Blocks = std::vector<Block>;

// A cached text image at its size in points, scaled down (proportions
// kept) when offered less width; aligned in a wider rectangle by the
// piece's alignment (left, justify, start: left; right, end: right;
// center). Throws the cache's miss error at once.
APP_EXPORT Block pwImageText(const TextImageCache& cache, const TextPiece& piece);
// The same image scaled down to fit a box of the given size, aligned in it.
APP_EXPORT Block fittedImageText(const TextImageCache& cache, const TextPiece& piece, double width, double height,
                                 HAlign align = HAlign::center);

// One line of real PDF text in an embedded Latin font.
APP_EXPORT Block realText(const QString& text, const PdfTextStyle& style);

// Real PDF text laid out and shaped by Qt's text engine, wrapped to the
// width offered: the style's family first, then the families that shape the
// document languages (pdfShapingFamilies), so that every script is drawn,
// searchable and copyable. "\n" breaks a line; `lineSpacing` points go
// between lines; `align` may be Qt::AlignJustify (the last line stays left).
APP_EXPORT Block shapedText(const QString& text, const PdfTextStyle& style, Qt::Alignment align = Qt::AlignLeft,
                            double lineSpacing = 0);

APP_EXPORT Block gap(double height);
APP_EXPORT Block hgap(double width);
// Takes a share of the free space of its column or row.
APP_EXPORT Block spacer(int flex = 1);
// On a flowing page: what follows starts on a new sheet. Elsewhere nothing.
APP_EXPORT Block pageBreak();
// The child stretched over a share of the free space of its row.
APP_EXPORT Block expanded(Block child, int flex = 1);

// Children top to bottom over the full offered width, each aligned
// horizontally. `breakable`: a flowing page may break between children.
APP_EXPORT Block column(Blocks children, HAlign align = HAlign::left, bool breakable = false);
// Children left to right, vertically aligned; `expanded` children share
// the width the others leave.
APP_EXPORT Block row(Blocks children, VAlign align = VAlign::center, double spacing = 0);
// Children placed one after another, wrapping onto further runs; each run
// centred.
APP_EXPORT Block wrap(Blocks children, double spacing, double runSpacing);

struct APP_EXPORT BoxStyle {
  QMarginsF padding;
  QColor fill;                   // invalid: none
  QColor border;                 // invalid: none
  double borderWidth = 0;
  double radius = 0;
  bool fullWidth = false;        // as wide as offered
  std::optional<double> width;   // fixed outer width
  std::optional<double> height;  // fixed outer height
  HAlign alignH = HAlign::left;
  VAlign alignV = VAlign::top;
};
APP_EXPORT Block box(Block child, const BoxStyle& style);
// Shorthands of box: space around the child; the child in a box of fixed
// width; the child centred across the full offered width.
APP_EXPORT Block padded(Block child, QMarginsF padding);
APP_EXPORT Block fixedWidth(Block child, double width);
APP_EXPORT Block centredAcross(Block child);

// A horizontal line centred in a strip `height` high, as wide as offered
// (or `width`).
APP_EXPORT Block rule(double thickness, QColor color, double height, std::optional<double> width = std::nullopt);

APP_EXPORT Block image(const QImage& picture, double width, double height, ImageFit fit = ImageFit::contain);
// The same for a picture decoded when it is painted; one that cannot be
// decoded fails the page.
APP_EXPORT Block image(const PdfPicture& picture, double width, double height, ImageFit fit = ImageFit::contain);
APP_EXPORT Block svgImage(const QByteArray& svg, double width, double height);
// A black QR code of the text, `size` square; empty when the text cannot
// be encoded.
APP_EXPORT Block qrCode(const QString& text, double size);
APP_EXPORT Block circle(double diameter, QColor color);
// A block of fixed size drawn by a function.
APP_EXPORT Block custom(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw);
// The child scaled down (never up) to fit the box, aligned in it. With
// `wrapToWidth` the child is first laid out at the box's width (a wrap
// breaks into runs) and only scaled when still too tall.
APP_EXPORT Block scaleDown(Block child, double width, double height, HAlign alignH = HAlign::center,
                           VAlign alignV = VAlign::center, bool wrapToWidth = false);
// The child placed at the offset from the top-left corner of the rectangle.
struct APP_EXPORT Positioned {
  QPointF topLeft;
  Block child;
  std::optional<QSizeF> size;  // offered size; the child's own when absent
};
// A fixed-size stack whose children are placed by their corners, clipped.
APP_EXPORT Block stack(QSizeF size, std::vector<Positioned> children);

struct APP_EXPORT TableStyle {
  // Fixed widths; a width <= 0 shares the width left over (equal shares),
  // none given: each column as wide as its widest cell.
  std::vector<double> widths;
  QMarginsF cellPadding{3, 3, 3, 3};
  QColor innerGrid;  // invalid: no inner lines
  double innerGridWidth = 0.5;
  QColor outerBorder;  // invalid: none
  double outerBorderWidth = 0.5;
  std::vector<QColor> rowBackgrounds;  // by row; invalid or missing: none
  QColor background;                   // behind the whole table
  VAlign cellAlign = VAlign::center;
};
// Rows of cells; cells are left-aligned and vertically aligned in their row.
// A missing cell is empty.
APP_EXPORT Block table(std::vector<Blocks> rows, const TableStyle& style);

// Paints a block into a rectangle at the size it measures there.
APP_EXPORT void paintBlock(QPainter& painter, const Block& block, const QRectF& area, HAlign align = HAlign::left);

// Real text helpers shared by blocks: the width of a text in a style and
// drawing it with its baseline inside a rectangle.
APP_EXPORT double realTextWidth(const QString& text, const PdfTextStyle& style);
APP_EXPORT double realTextHeight(const PdfTextStyle& style);
APP_EXPORT void drawRealText(QPainter& painter, const QRectF& rect, const QString& text, const PdfTextStyle& style,
                             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace tarvano::pdf
