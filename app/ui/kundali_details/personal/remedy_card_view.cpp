/*
 * Turns remedies into card widgets. addRemedyCards finds the translators and mantra script once,
 * converts each remedy to plain texts with remedyCardText and passes them to remedyCardView, which
 * builds one tile per step with its number, chips, detail and mantra lines. Colours come from
 * headingColour(), full or as a faint tint.
 */
#include "ui/kundali_details/personal/remedy_card_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common_widgets/section_layouts.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/section_labels.h"
#include "utils/mantra.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppColors;
using styles::AppText;

// An alpha of 28 out of 255 is about 11 percent, so the heading colour only shades what lies
// behind it.
QColor tint() {
  QColor c = headingColour();
  c.setAlpha(28);
  return c;
}

QLabel* chip(const QString& text, QWidget* parent) {
  QLabel* label = styledLabel(text, AppText::chip(parent, headingColour()), "remedyChip", parent);
  label->setWordWrap(false);
  // The selector names the object, so the name given to the label must stay remedyChip. HexArgb
  // keeps the alpha of the tint, which a plain colour name would drop, leaving a solid background.
  label->setStyleSheet(QStringLiteral("QLabel#remedyChip { background: %1; border: 1px solid %2; border-radius: 11px;"
                                      " padding: 2px 10px; }")
                           .arg(tint().name(QColor::HexArgb), headingColour().name(QColor::HexArgb)));
  return label;
}

QWidget* mantraLine(const MantraLineText& line, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("remedyMantraLine");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(styledLabel(qs(line.label), AppText::labelSmall(box).withWeight(700), "remedyMantraLabel", box));
  QFrame* tinted = roundedPanel("remedyMantraBox", box, tint(), 8);
  auto* inner = new QVBoxLayout(tinted);
  inner->setContentsMargins(10, 8, 10, 8);
  // Italic lines are set in weight 400 and upright ones in 600. The slant itself is put on the
  // label's font afterwards.
  styles::TextStyle style = AppText::body(tinted).withWeight(line.italic ? 400 : 600).withHeight(1.5);
  QLabel* text = styledLabel(qs(line.text), style, "remedyMantraText", tinted);
  QFont font = text->font();
  font.setItalic(line.italic);
  text->setFont(font);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  inner->addWidget(text);
  layout->addWidget(tinted);
  return box;
}

QWidget* actionTile(const RemedyStepText& step, QWidget* parent) {
  QFrame* tile = roundedPanel("remedyActionTile", parent, AppColors::card(), 10);
  auto* layout = new QVBoxLayout(tile);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  QLabel* marker = styledLabel(QString::number(step.number), AppText::caption(tile).withWeight(700).withColor(Qt::white),
                               "remedyStepNumber", tile, Qt::AlignCenter);
  marker->setWordWrap(false);
  // A 22 pixel square with a corner radius of 11 is a circle; change the two together.
  marker->setFixedSize(22, 22);
  marker->setStyleSheet(QStringLiteral("QLabel#remedyStepNumber { background: %1; border-radius: 11px; }")
                            .arg(headingColour().name(QColor::HexArgb)));
  head->addWidget(marker, 0, Qt::AlignTop);
  head->addWidget(styledLabel(qs(step.title), AppText::body(tile).withWeight(600), "remedyStepTitle", tile), 1);
  layout->addLayout(head);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(6);
  for (const std::string& text : step.chips) chips->addWidget(chip(qs(text), tile));
  // Keeps the chips at the left at their own width. A step without chips leaves just this stretch
  // in the row.
  chips->addStretch(1);
  layout->addLayout(chips);

  layout->addWidget(styledLabel(qs(step.detail), AppText::bodySmall(tile), "remedyStepDetail", tile));
  for (const MantraLineText& line : step.mantraLines) layout->addWidget(mantraLine(line, tile));
  // If the tile is made taller than its content, the extra height collects at the bottom and the
  // texts stay together at the top.
  layout->addStretch(1);
  return tile;
}

}  // namespace

QWidget* remedyCardView(const RemedyCardText& card, QWidget* parent) {
  QFrame* frame = roundedPanel("remedyCard", parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 16);
  layout->setSpacing(8);
  layout->addWidget(styledLabel(qs(card.title), AppText::label(frame, headingColour()), "remedyTitle", frame));
  layout->addWidget(styledLabel(qs(card.why), AppText::bodySmall(frame), "remedyWhy", frame));
  std::vector<QWidget*> tiles;
  for (const RemedyStepText& step : card.steps) tiles.push_back(actionTile(step, frame));
  layout->addSpacing(4);
  layout->addWidget(new widgets::SectionPairedList(std::move(tiles), frame));
  return frame;
}

void addRemedyCards(QVBoxLayout* layout, const std::vector<utils::Remedy>& remedies, QWidget* parent) {
  const RemedyTranslators tr = translatorsFor(parent);
  const utils::MantraScript script = utils::defaultScriptForLocale(languageOf(parent));
  for (std::size_t i = 0; i < remedies.size(); ++i) {
    // Spacing goes between cards, not before the first: three cards get two gaps, 28 pixels in
    // all.
    if (i > 0) layout->addSpacing(14);
    layout->addWidget(remedyCardView(remedyCardText(remedies[i], script, tr), parent));
  }
}

}  // namespace tarvano::kundali_details
