#include "features/pdf/common/pdf_page_frame.h"

#include <QPainter>

#include <cmath>

#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/shared_page_texts.h"
#include "core/state/provider_container.h"
#include "text/unicode.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"

namespace tarvano::pdf {

namespace {

void drawFrameBorder(QPainter& painter) {
  const double inset = kFixedPageMargin + kFrameBorderWidth / 2;
  painter.save();
  painter.setPen(QPen(Qt::black, kFrameBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(inset, inset, kA4Width - 2 * inset, kA4Height - 2 * inset));
  painter.restore();
}

// Paints a block into an area; a block taller than the area is scaled
// down to fit, so nothing runs off the sheet.
void paintFitted(QPainter& painter, const Block& block, const QRectF& area, HAlign align, bool fill) {
  const QSizeF s = block->measure(QSizeF(area.width(), area.height()));
  if (s.height() <= area.height() + 1e-6) {
    if (fill) {
      block->paint(painter, area);
    } else {
      paintBlock(painter, block, area, align);
    }
    return;
  }
  const double k = area.height() / s.height();
  painter.save();
  const double w = s.width() * k;
  const double x = align == HAlign::center ? area.x() + (area.width() - w) / 2 : area.x();
  painter.translate(x, area.y());
  painter.scale(k, k);
  block->paint(painter, QRectF(0, 0, fill ? area.width() : s.width(), s.height()));
  painter.restore();
}

// The blocks of a flowing page with breakable columns opened up.
void flatten(const Block& block, Blocks& out) {
  if (const Blocks* children = block->breakableChildren()) {
    for (const auto& c : *children) flatten(c, out);
    return;
  }
  out.push_back(block);
}

}  // namespace

PdfPage defaultPDFStyle(Block content) {
  PdfPage page;
  page.kind = PdfPage::Kind::fixed;
  page.blocks = {std::move(content)};
  return page;
}

PdfPage unframedPage(Block content) {
  PdfPage page = defaultPDFStyle(std::move(content));
  page.framed = false;
  return page;
}

PdfPage spanningMultiPage(Blocks blocks, Block footer) {
  PdfPage page;
  page.kind = PdfPage::Kind::flowing;
  page.blocks = std::move(blocks);
  page.footer = std::move(footer);
  return page;
}

PdfPage fullBleedPage(Block content) {
  PdfPage page;
  page.kind = PdfPage::Kind::fullBleed;
  page.blocks = {std::move(content)};
  return page;
}

int addPage(PdfDocument& document, const PdfPage& page) {
  const std::optional<double> flowEnd = document.flowEnd();
  document.setFlowEnd(std::nullopt);
  switch (page.kind) {
    case PdfPage::Kind::fullBleed: {
      QPainter& painter = document.newPage();
      for (const auto& b : page.blocks) b->paint(painter, QRectF(0, 0, kA4Width, kA4Height));
      return 1;
    }
    case PdfPage::Kind::fixed: {
      QPainter& painter = document.newPage();
      if (page.framed) drawFrameBorder(painter);
      const double inset = page.framed ? kFixedPageMargin + kFixedPagePadding + kFrameBorderWidth : kFixedPageMargin;
      const QRectF area(inset, inset, kA4Width - 2 * inset, kA4Height - 2 * inset);
      for (const auto& b : page.blocks) paintFitted(painter, b, area, HAlign::left, true);
      return 1;
    }
    case PdfPage::Kind::flowing:
      break;
  }

  Blocks blocks;
  for (const auto& b : page.blocks) flatten(b, blocks);
  const QMarginsF margins = page.margins.value_or(
      QMarginsF(kFlowPageMargin, kFlowPageMargin, kFlowPageMargin, kFlowPageMargin));
  const double width = kA4Width - margins.left() - margins.right();
  const Block sampleFooter = page.numberedFooter ? page.numberedFooter(1, 1) : page.footer;
  const double footerHeight =
      sampleFooter ? sampleFooter->measure(QSizeF(width, kUnbounded)).height() + page.footerGap : 0;
  const QRectF body(margins.left(), margins.top(), width, kA4Height - margins.top() - margins.bottom() - footerHeight);

  // The sheets are laid out first, so that a numbered footer knows their
  // count, then painted.
  struct Placed {
    Block block;
    QRectF rect;
    bool fitted;
  };
  // Goes on from the sheet in hand, else the first sheet is a new one.
  const bool goesOn = page.continuesFlow && !page.numberedFooter && flowEnd;
  std::vector<std::vector<Placed>> sheets(1);
  double y = goesOn ? *flowEnd : body.top();
  for (const auto& block : blocks) {
    if (block->startsNewSheet()) {
      if (y > body.top()) {
        sheets.emplace_back();
        y = body.top();
      }
      continue;
    }
    const QSizeF s = block->measure(QSizeF(width, kUnbounded));
    if (y + s.height() > body.bottom() + 1e-6 && y > body.top()) {
      sheets.emplace_back();
      y = body.top();
    }
    if (s.height() > body.height()) {
      sheets.back().push_back({block, QRectF(body.left(), y, width, body.bottom() - y), true});
      y = body.bottom();
      continue;
    }
    sheets.back().push_back({block, QRectF(body.left() + (width - s.width()) / 2, y, s.width(), s.height()), false});
    y += s.height();
  }
  const auto paintPlaced = [](QPainter& painter, const std::vector<Placed>& placed) {
    for (const Placed& p : placed) {
      if (p.fitted) {
        paintFitted(painter, p.block, p.rect, HAlign::center, false);
      } else {
        p.block->paint(painter, p.rect);
      }
    }
  };
  const int count = int(sheets.size());
  for (int i = 0; i < count; ++i) {
    if (i == 0 && goesOn) {
      paintPlaced(document.currentPage(), sheets[0]);
      continue;
    }
    QPainter& painter = document.newPage();
    if (page.framed) drawFrameBorder(painter);
    const Block footer = page.numberedFooter ? page.numberedFooter(i + 1, count) : page.footer;
    if (footer) {
      footer->paint(painter, QRectF(body.left(), body.bottom() + page.footerGap, width, footerHeight - page.footerGap));
    }
    paintPlaced(painter, sheets[std::size_t(i)]);
  }
  document.setFlowEnd(y);
  return goesOn ? count - 1 : count;
}

Block pdfLeftAligned(Block child) {
  BoxStyle style;
  style.fullWidth = true;
  style.alignH = HAlign::left;
  style.alignV = VAlign::center;
  return box(std::move(child), style);
}

Block pdfTitleBar(const TextImageCache& cache, const TextPiece& piece) { return pdfTitleBar(pwImageText(cache, piece)); }

Block pdfTitleBar(Block title) {
  BoxStyle style;
  style.fill = kBrandColor;
  style.padding = QMarginsF(16, 8, 16, 8);
  style.fullWidth = true;
  style.alignH = HAlign::center;
  style.alignV = VAlign::center;
  return box(std::move(title), style);
}

Block pdfPageTitleHybrid(const TextImageCache& cache, const std::string& key, const utils::TranslateFn& tr) {
  return pdfTitleBar(cache, pageTitlePiece(tr, key));
}

std::string orFallback(const std::optional<std::string>& value, const std::string& fallback) {
  if (!value) return fallback;
  const std::string trimmed = text::trimUnicode(*value);
  if (trimmed.empty() || text::toLowerUnicode(trimmed) == "null") return fallback;
  return trimmed;
}

QString pdfFooterBrandLine() { return QStringLiteral("Tarvano Astrology by Dazivezaz Are"); }

namespace {

// A footer item: real text when the Latin font can draw it, else an image
// of the text at the caption size.
Block footerText(const std::string& text) {
  if (pdfFontCanDraw(text)) return realText(QString::fromStdString(text), PDFPoppinsTextStyles::caption());
  TextPiece piece = TextPiece::caption(text, 200).copyWith({.color = kPdfBlack});
  const CachedTextImage image = TextImageCache::rasterize(piece);
  const QImage picture = image.image;
  return custom(QSizeF(image.widthPt(), image.heightPt()),
                [picture](QPainter& painter, const QRectF& rect) { painter.drawImage(rect, picture); });
}

}  // namespace

Block pdfFooter(const std::optional<PdfProfile>& profile, const PdfContactDefaults& defaults) {
  const PdfProfile none;
  const PdfProfile& p = profile ? *profile : none;
  Blocks items{footerText("Astrologer: " + orFallback(p.name, defaults.name)), hgap(20),
               footerText("Email: " + orFallback(p.email, defaults.email)),    hgap(20),
               footerText("Phone: " + orFallback(p.phone, defaults.phone)),    hgap(20),
               spacer(),
               realText(pdfFooterBrandLine(), PDFPoppinsTextStyles::caption())};
  return row(std::move(items), VAlign::center);
}

Block pdfFooter(providers::ProviderContainer& ref) {
  return pdfFooter(ref.read(pdfProfileProvider), ref.read(pdfContactDefaultsProvider));
}

}  // namespace tarvano::pdf
