#include "features/pdf/common/fixed_pages.h"

#include <QPainter>

#include <cmath>

#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/shared_page_texts.h"
#include "core/state/provider_container.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/style/pdf_assets.h"

namespace tarvano::pdf {

namespace {

const QColor kCoverOrange = QColor::fromRgbF(1.0f, 0.596f, 0.0f);

// The title band of the fixed pages: full width, maroon, title centred.
Block titleBand(const TextImageCache& cache, const std::string& title) {
  BoxStyle style;
  style.fill = kBrandColor;
  style.padding = QMarginsF(16, 8, 16, 8);
  style.fullWidth = true;
  style.alignH = HAlign::center;
  style.alignV = VAlign::center;
  return box(pwImageText(cache, fixedPageTitlePiece(title)), style);
}

// The optional logo, `height` high; null when the asset is not loaded.
Block logo(double height) {
  const QImage picture = PDFAssets::imageOf(pdfAssetKey("assets/images/tarvano_deziz_logo_final.png"));
  if (picture.isNull() || picture.height() <= 0) return nullptr;
  return image(picture, height * picture.width() / picture.height(), height);
}

Block centred(Block child) {
  BoxStyle style;
  style.fullWidth = true;
  style.alignH = HAlign::center;
  return box(std::move(child), style);
}

Block framedBox(Block child, QMarginsF padding, bool centre) {
  BoxStyle style;
  style.padding = padding;
  style.border = kBrandColor;
  style.borderWidth = 1;
  style.fullWidth = true;
  style.alignH = centre ? HAlign::center : HAlign::left;
  return box(std::move(child), style);
}

std::optional<std::string> opt(const std::optional<std::string>& v) { return v; }

}  // namespace

QString pdfCoverBrandLine() { return QStringLiteral("Tarvano Astrology's Velmora"); }

CoverData readCover(PdfBuildContext& ctx) {
  auto& ref = ctx.ref;
  const auto& first = ref.read(kundali::personalKundaliProvider);
  const bool pair = ref.read(kundali::kundaliTypeProvider) == kundali::KundaliType::matchMaking;
  const auto& second = ref.read(kundali::feMaleKundaliProvider);
  CoverProfile profile;
  if (const auto& p = ref.read(pdfProfileProvider)) {
    profile.officeName = opt(p->officeName);
    profile.name = opt(p->name);
    profile.email = opt(p->email);
    profile.phone = opt(p->phone);
  }
  return readCoverData(ctx.tr, first ? first->data.get() : nullptr,
                       pair ? (second && second->data ? second->data.get() : nullptr) : nullptr, std::move(profile));
}

TextPieces coverPieces(PdfBuildContext& ctx) { return coverPagePieces(readCover(ctx)); }

PdfPage pdfCoverPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const CoverData cover = readCover(ctx);
  if (ctx.kind == kundali::KundaliType::matchMaking) {
    bool anySecond = false;
    for (const auto& r : cover.rows) anySecond = anySecond || r.second.has_value();
    if (!anySecond) throw CoverDataError("The second chart of the pair has no birth data for the cover page.");
  }
  const PdfPicture background = PDFAssets::pictureByIndex(1);
  if (background.isNull()) {
    throw PdfAssetError("The cover picture \"assets/images/cover.png\" is not loaded.");
  }

  bool threeColumns = false;
  for (const auto& r : cover.rows) threeColumns = threeColumns || r.second.has_value();
  std::vector<Blocks> rows;
  for (const auto& r : cover.rows) {
    Blocks cells{pwImageText(cache, coverLabelPiece(r.label)), pwImageText(cache, coverValuePiece(r.value))};
    if (threeColumns) cells.push_back(r.second ? pwImageText(cache, coverValuePiece(*r.second)) : nullptr);
    rows.push_back(std::move(cells));
  }
  TableStyle tableStyle;
  tableStyle.widths = threeColumns ? std::vector<double>{90, 110, 110} : std::vector<double>{100, 130};
  tableStyle.cellPadding = QMarginsF(10, 6, 10, 6);
  tableStyle.innerGrid = kBrandColor;
  tableStyle.innerGridWidth = 0.5;
  tableStyle.outerBorder = kBrandColor;
  tableStyle.outerBorderWidth = 0.5;
  const Block details = table(std::move(rows), tableStyle);

  Blocks astrologer{rule(0.5, kBrandColor, 0.5, 200.0)};
  for (const auto& line : coverProfileLines(cover.profile)) {
    astrologer.push_back(pwImageText(cache, coverProfilePiece(line)));
    astrologer.push_back(gap(5));
  }

  const Block title = pwImageText(cache, coverTitlePiece(cover.title));
  const Block brand = realText(pdfCoverBrandLine(), PDFPoppinsTextStyles::headingBold().withSize(20));
  const Block astrologerColumn = column(std::move(astrologer), HAlign::center);

  return fullBleedPage(custom(QSizeF(kA4Width, kA4Height), [=](QPainter& painter, const QRectF& page) {
    painter.fillRect(page, kCoverOrange);
    image(background, page.width(), page.height(), ImageFit::cover)->paint(painter, page);
    auto across = [&](const Block& block, double top) {
      paintBlock(painter, block, QRectF(page.left(), page.top() + top, page.width(), kUnbounded), HAlign::center);
    };
    across(brand, 430);
    across(title, 470);
    across(details, 540);
    // Below the table even when its rows run taller than the layout allows.
    const double tableBottom = 540 + details->measure(QSizeF(page.width(), kUnbounded)).height();
    across(astrologerColumn, std::max(720.0, tableBottom + 10));
  }));
}

TextPieces appPromoPagePieces(PdfBuildContext& ctx) {
  return appPromoPieces(ctx.tr, ctx.ref.read(appPromoLinksProvider));
}

PdfPage getAppPromoPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const AppPromoLinks links = ctx.ref.read(appPromoLinksProvider);
  const AppPromoCopy copy = appPromoCopy(ctx.tr, links.downloadUrl);

  const QImage qrPicture = PDFAssets::imageOf(pdfAssetKey("assets/images/tarvano_download_qr.png"));
  BoxStyle qrStyle;
  qrStyle.padding = QMarginsF(6, 6, 6, 6);
  qrStyle.border = kBrandColor;
  qrStyle.borderWidth = 1;
  const Block qr = box(qrPicture.isNull() ? qrCode(QString::fromStdString(links.downloadUrl), 135)
                                          : image(qrPicture, 135, 135),
                       qrStyle);
  const Block qrColumn = column({qr, gap(6), pwImageText(cache, appPromoScanPiece(copy.scanHint))}, HAlign::center);

  Blocks pitch;
  if (Block l = logo(50)) {
    pitch.push_back(l);
    pitch.push_back(gap(8));
  }
  pitch.push_back(pwImageText(cache, appPromoPitchPiece(copy.pitch1)));
  pitch.push_back(gap(6));
  pitch.push_back(pwImageText(cache, appPromoPitchPiece(copy.pitch2)));
  pitch.push_back(gap(8));
  pitch.push_back(pwImageText(cache, appPromoUrlPiece(links.downloadUrl)));

  auto featureCell = [&](const AppPromoFeature& f) {
    const Block bullet = column({gap(5), circle(5, kBrandColor)});
    const Block head = row({bullet, hgap(6), expanded(pdfLeftAligned(pwImageText(cache, appPromoFeatureTitlePiece(f.title))))},
                           VAlign::top);
    const Block body = row({hgap(11), expanded(pdfLeftAligned(pwImageText(cache, appPromoFeatureBodyPiece(f.body))))},
                           VAlign::top);
    BoxStyle style;
    style.padding = QMarginsF(0, 0, 12, 12);
    style.fullWidth = true;
    return box(column({head, gap(3), body}), style);
  };
  const std::size_t half = (copy.features.size() + 1) / 2;
  Blocks left, right;
  for (std::size_t i = 0; i < copy.features.size(); ++i) {
    (i < half ? left : right).push_back(featureCell(copy.features[i]));
  }

  Blocks page{titleBand(cache, copy.title),
              gap(16),
              row({qrColumn, hgap(20), expanded(column(std::move(pitch)))}, VAlign::top),
              spacer(),
              rule(0.5, kBrandColor, 0.5),
              gap(12),
              pwImageText(cache, appPromoHeadingPiece(copy.featuresHeading)),
              gap(12),
              row({expanded(column(std::move(left))), hgap(8), expanded(column(std::move(right)))}, VAlign::top),
              spacer(),
              framedBox(column({pwImageText(cache, appPromoCtaTitlePiece(copy.ctaTitle)), gap(4),
                                pwImageText(cache, appPromoCtaUrlPiece(copy.ctaLine))},
                               HAlign::center),
                        QMarginsF(16, 10, 16, 10), true),
              gap(8),
              centred(pwImageText(cache, appPromoHostPiece(links.hostName)))};
  return defaultPDFStyle(column(std::move(page), HAlign::left));
}

TextPieces thankYouPagePieces(PdfBuildContext& ctx) { return thankYouPieces(ctx.tr); }

PdfPage getThankYouPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const ThankYouCopy copy = thankYouCopy(ctx.tr);
  Blocks page{titleBand(cache, copy.title), spacer()};
  if (Block l = logo(70)) {
    page.push_back(l);
    page.push_back(gap(20));
  }
  page.push_back(pwImageText(cache, thankYouBodyPiece(copy.body)));
  page.push_back(gap(12));
  page.push_back(pwImageText(cache, thankYouBodyPiece(copy.note)));
  page.push_back(spacer());
  page.push_back(framedBox(column({pwImageText(cache, thankYouDisclaimerTitlePiece(copy.disclaimerTitle)), gap(6),
                                   pwImageText(cache, thankYouDisclaimerBodyPiece(copy.disclaimerBody))}),
                           QMarginsF(14, 10, 14, 10), false));
  page.push_back(gap(10));
  page.push_back(pdfFooter(ctx.ref));
  return defaultPDFStyle(column(std::move(page), HAlign::center));
}

TextPieces commentPagePieces(PdfBuildContext& ctx) { return astrologerCommentPieces(ctx.comment, ctx.tr); }

PdfPage getAstrologerCommentPageHybrid(const TextImageCache& cache, const std::string& comment,
                                       PdfBuildContext& ctx) {
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "astrologersComment", ctx.tr), gap(15),
                                 pwImageText(cache, astrologerCommentPiece(comment))},
                                HAlign::center));
}

void registerFixedPdfPages(PdfPageRegistry& registry) {
  PdfPageModule cover = pageModule(coverPieces, {pdfCoverPageHybrid});
  cover.pictures = {"cover"};
  registry.add("cover[hybrid]", std::move(cover));
  registry.add("appPromo[hybrid]", pageModule(appPromoPagePieces, {getAppPromoPageHybrid}));
  registry.add("astrologerComment[hybrid]",
               pageModule(commentPagePieces, {[](const TextImageCache& cache, PdfBuildContext& ctx) {
                            return getAstrologerCommentPageHybrid(cache, ctx.comment, ctx);
                          }}));
  registry.add("thankYou[hybrid]", pageModule(thankYouPagePieces, {getThankYouPageHybrid}));
}

}  // namespace tarvano::pdf
