/*
 * Puts the remedies that inlineRemedies finds for one trigger under a centred heading, with the
 * cards made by addRemedyCards. The count is stored before the early return, so remedyCount() is
 * also right for an empty block.
 */
#include "ui/kundali_details/personal/remedies_inline_block.h"

#include <QVBoxLayout>

#include "common_widgets/section_layouts.h"
#include "features/kundali_details/remedies/remedy_cards.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/remedy_card_view.h"
#include "ui/kundali_details/personal/section_labels.h"

namespace tarvano::kundali_details {

RemediesInlineBlock::RemediesInlineBlock(models::KundaliModelPtr chart, utils::RemedyTrigger trigger,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName("remediesInlineBlock");
  const std::vector<utils::Remedy> remedies = inlineRemedies(chart, trigger);
  count_ = static_cast<int>(remedies.size());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (remedies.empty()) {
    // The fixed height keeps the block flat even if something later makes it visible again.
    setFixedHeight(0);
    setVisible(false);
    return;
  }
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(styledLabel(qs(translatorsFor(this).key("remedies")),
                                styles::AppText::label(content, headingColour()), "remediesInlineHeading", content,
                                Qt::AlignHCenter));
  layout->addSpacing(14);
  addRemedyCards(layout, remedies, content);
  // The 24 pixels above the heading belong to the block and are added only when there are
  // remedies, so an empty one leaves no gap in its host section.
  outer->addSpacing(24);
  outer->addWidget(new widgets::SectionShell(content, this));
}

}  // namespace tarvano::kundali_details
