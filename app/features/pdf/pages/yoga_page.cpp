/*
 * Lays out the yogas found in the personal chart as sections, groups and cards. readYogas supplies
 * translated data to both the text list and the layout, so the two agree. From there the layout
 * goes down level by level: getYogaPageHybrid walks the sections, yogaSectionHybrid the groups,
 * and yogaCardHybrid builds one framed card. Sections come back as flat lists of blocks, so a
 * flowing page can break between cards.
 */
#include "features/pdf/pages/yoga_page.h"

#include "features/yoga/services/yoga_engine.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

const QColor kChallengingBorder{0x9A, 0x9A, 0x9A};

// Puts a label over its items and keeps 8 clear below. With boxed set, only the items get the
// tint; the label stays above it.
Block labelled(const TextImageCache& cache, const std::string& label, Blocks items, bool boxed = false) {
  Block content = column(std::move(items), HAlign::left);
  if (boxed) content = tintedBox(content, kPdfTint, 8, 8);
  BoxStyle margin;
  margin.padding = QMarginsF(0, 0, 0, 8);
  margin.fullWidth = true;
  return box(column({pwImageText(cache, yogaLabelPiece(label)), gap(3), content}, HAlign::left), margin);
}

// Gaps go between texts only: three texts give five blocks, and an empty list gives none. The
// plain function pointer means the piece functions must take just the text, so those with a second
// argument are called directly.
Blocks spaced(const TextImageCache& cache, const std::vector<std::string>& texts, TextPiece (*piece)(const std::string&)) {
  Blocks out;
  for (const std::string& t : texts) {
    if (!out.empty()) out.push_back(gap(4));
    out.push_back(pwImageText(cache, piece(t)));
  }
  return out;
}

}  // namespace

// Runs the detection on its own, before any texts are read, to decide whether the report has a
// yoga page at all.
bool hasYogasForReport(PdfBuildContext& ctx) { return !yoga::detectYogas(pdfChart(ctx)).isEmpty(); }

Block yogaCardHybrid(const yoga::YogaCardText& card, const TextImageCache& cache, const YogaPdfData& data,
                     bool challenging) {
  const auto& l = data.labels;
  Blocks items{pwImageText(cache, yogaHeadingPiece(card.name))};
  if (!card.hindiName.empty()) {
    items.push_back(gap(2));
    items.push_back(pwImageText(cache, yogaHindiNamePiece(card.hindiName)));
  }
  // The line is built once and kept for the test and the piece; an empty one takes its gap with
  // it.
  if (const std::string line = yogaCategoriesLine(card); !line.empty()) {
    items.push_back(gap(4));
    items.push_back(pwImageText(cache, yogaCategoriesPiece(line)));
  }
  items.push_back(gap(8));
  items.push_back(labelled(cache, l.whyForms, spaced(cache, card.reasons, yogaReasonPiece), true));
  // Modifiers are optional, so their label appears only when there is something to put under it.
  if (!card.modifiers.empty()) items.push_back(labelled(cache, l.modified, spaced(cache, card.modifiers, yogaModifierPiece)));
  items.push_back(labelled(cache, l.about, {pwImageText(cache, yogaLongTextPiece(card.explanation, 260))}));
  items.push_back(labelled(cache, l.prediction, {pwImageText(cache, yogaLongTextPiece(card.prediction, 260))}));
  items.push_back(labelled(cache, l.potential, {pwImageText(cache, yogaLongTextPiece(card.potential, 120))}));
  items.push_back(labelled(cache, l.watchFor, {pwImageText(cache, yogaLongTextPiece(card.caution, 120))}));
  // The border is the only thing that sets a challenging card apart; its contents are laid out
  // like the others.
  return framedCard(column(std::move(items), HAlign::left), challenging ? kChallengingBorder : kBrandColor, 0.4, 10, 10,
                    10);
}

Blocks yogaSectionHybrid(const TextImageCache& cache, const YogaPdfData& data, const yoga::YogaSectionContent& section) {
  // Decided once for the section and handed to its cards, which do not know their section
  // themselves.
  const bool challenging = section.section == yoga::YogaSection::challenging;
  Blocks out{gap(6), leftImage(cache, yogaHeadingPiece(section.heading)), gap(8)};
  if (!section.note.empty()) {
    BoxStyle margin;
    margin.padding = QMarginsF(0, 0, 0, 8);
    margin.fullWidth = true;
    out.push_back(box(tintedBox(pwImageText(cache, yogaSectionNotePiece(section.note)), kPdfTint, 8, 8), margin));
  }
  for (const auto& group : section.groups) {
    // A group without a heading also drops its count line, so its cards follow directly under the
    // section heading or note.
    if (!group.heading.empty()) {
      out.insert(out.end(), {leftImage(cache, yogaGroupTitlePiece(group.heading)), gap(3),
                             leftImage(cache, yogaGroupCountPiece(group.countLine)), gap(8)});
    }
    for (const auto& card : group.cards) out.push_back(yogaCardHybrid(card, cache, data, challenging));
  }
  return out;
}

TextPieces yogaPageModulePieces(PdfBuildContext& ctx) { return yogaPagePieces(readYogas(pdfChart(ctx), ctx.tr), ctx.tr); }

PdfPage getYogaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const YogaPdfData data = readYogas(pdfChart(ctx), ctx.tr);
  Blocks blocks{pdfPageTitleHybrid(cache, "yogas", ctx.tr), gap(12),
                centredImage(cache, TextPiece::content(data.subtitle, 500, 140)), gap(14)};
  for (const auto& section : data.sections) {
    // Moves the section's blocks into the page list, keeping each card a block of its own.
    for (Block& b : yogaSectionHybrid(cache, data, section)) blocks.push_back(std::move(b));
  }
  blocks.push_back(gap(6));
  blocks.push_back(pwImageText(cache, TextPiece::content(data.disclaimer, 500, 120)));
  return pdfFlowingPage(ctx, std::move(blocks));
}

void registerYogaPdfPage(PdfPageRegistry& registry) {
  // The condition uses the same personal chart as the page, so a chart without yogas can be left
  // out before any layout.
  registry.add("yoga[hybrid]", pageModule(yogaPageModulePieces, {getYogaPageHybrid}, hasYogasForReport));
}

}  // namespace tarvano::pdf
