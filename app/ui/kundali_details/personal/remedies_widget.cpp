/*
 * Builds the full remedies section in its constructor: remediesFor works out the list from the
 * chart, and addRemedyCards turns it into cards inside a SectionShell, below a heading and an
 * introduction. A static registration at the end ties the widget to its section type.
 */
#include "ui/kundali_details/personal/remedies_widget.h"

#include <QVBoxLayout>

#include "common_widgets/section_layouts.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/remedy_card_view.h"
#include "ui/kundali_details/personal/section_labels.h"
#include "features/kundali_details/section_views.h"
#include "utils/remedies.h"

namespace tarvano::kundali_details {

RemediesWidget::RemediesWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("remediesWidget");
  const std::vector<utils::Remedy> remedies = utils::remediesFor(chart);
  const RemedyTranslators tr = translatorsFor(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(
      styledLabel(qs(tr.key("remedies")), sectionHeadingStyle(this), "remediesHeading", this, Qt::AlignHCenter));
  // The same label serves both cases: an empty list changes its text to the one for no remedies.
  layout->addWidget(styledLabel(qs(tr.key(remedies.empty() ? "remedies_none" : "remedies_intro")),
                                styles::AppText::bodySmall(this), "remediesIntro", this, Qt::AlignHCenter));
  auto* list = new QWidget(this);
  auto* cards = new QVBoxLayout(list);
  cards->setContentsMargins(0, 8, 0, 0);
  cards->setSpacing(0);
  // Needs no check for an empty list, since it then adds no cards and the shell holds an empty
  // widget.
  addRemedyCards(cards, remedies, list);
  layout->addWidget(new widgets::SectionShell(list, this));
  layout->addStretch(1);
}

namespace {

const SectionRegistration remediesSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::remedies,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* { return new RemediesWidget(in.chart, parent); }};

}  // namespace

}  // namespace tarvano::kundali_details
