/*
 * Shows the Sudarshan chakra chart under a heading, or a message when the chart is missing or has
 * no planet entries. The constructor lays out the heading, the chakra and the space below it, and
 * fit() creates the chakra. Resize and show events call fit() again, which replaces the chakra
 * when its side has changed. The phone variant is the same class with a flag that alters sizes,
 * spacing and alignment.
 */
#include "ui/kundali_details/personal/sudarshan_section.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "extensions/build_context_ex.h"
#include "features/kundali_details/charts/chart_section_rows.h"
#include "common_widgets/charts/sudarshan_chakra_chart.h"
#include "features/kundali_details/personal/section_support.h"
#include "features/kundali_details/section_views.h"

namespace tarvano::kundali_details {

SudarshanchakraWidget::SudarshanchakraWidget(models::KundaliModelPtr chart, QWidget* parent)
    : SudarshanchakraWidget(std::move(chart), false, parent) {}

SudarshanchakraWidget::SudarshanchakraWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent)
    : QWidget(parent), chart_(std::move(chart)), phone_(phone) {
  setObjectName("sudarshanchakraSection");
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The chakra follows the section's width, never the other way round.
  layout_->setSizeConstraint(QLayout::SetNoConstraint);
  // Returning here leaves chakra_ unset, and the message is the sole content.
  if (!chart_ || !hasPlanetEntries(*chart_)) {
    layout_->addWidget(unavailableMessage(QStringLiteral("sudarshanchakra_unavailable"), this));
    return;
  }
  layout_->addWidget(sectionHeading(trText(QStringLiteral("sudarshanchakra"), this), this, phone_ ? 16 : 0));
  layout_->addSpacing(phone_ ? 16 : 20);
  // The first fit() appends the chakra to the end of the layout, so it must run after the heading
  // and before the stretch.
  fit();
  if (phone_) layout_->addSpacing(16);
  layout_->addStretch(1);
}

int SudarshanchakraWidget::sideFor(int width) const {
  // On phones the side is 0.94 of the width BuildContextEx reports, and the argument is ignored.
  if (phone_) return std::max(1, static_cast<int>(BuildContextEx::getWidth(this, 0.94)));
  // Before the first layout the width is unknown: the largest side.
  return width > 0 ? std::min(width, kMaxSide) : kMaxSide;
}

void SudarshanchakraWidget::fit() {
  // Resize and show events still arrive when the message is shown, so the constructor's test is
  // repeated here.
  if (!chart_ || !hasPlanetEntries(*chart_)) return;
  // Before the widget is shown or resized, width() is just Qt's default, so 0 is passed to mean
  // unknown.
  const int side = sideFor(isVisible() || testAttribute(Qt::WA_Resized) ? width() : 0);
  // Stops needless rebuilding: on desktop, widening the section beyond kMaxSide gives the same
  // side again.
  if (chakra_ && static_cast<int>(chakra_->size()) == side) return;
  // The chakra takes its side at construction: a new side builds it anew.
  auto* next = new charts::SudarshanChakraChart(
      charts::SudarshanChakraChart::ringsOf(*chart_, charts::translatorFor(this)), side, phone_, this);
  next->setObjectName("sudarshanChakra");
  if (chakra_) {
    layout_->replaceWidget(chakra_, next);
    // Deletion waits for the event loop, since fit() can be running inside an event handler.
    chakra_->deleteLater();
  } else {
    layout_->addWidget(next, 0, phone_ ? Qt::AlignHCenter : Qt::AlignLeft);
  }
  chakra_ = next;
}

void SudarshanchakraWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The side does not depend on the height, so a change of height alone is passed over.
  if (event->size().width() != event->oldSize().width()) fit();
}

void SudarshanchakraWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A width assumed at construction can be corrected now that the widget is visible.
  fit();
}

SudarshanchakraWidgetMobile::SudarshanchakraWidgetMobile(models::KundaliModelPtr chart, QWidget* parent)
    : SudarshanchakraWidget(std::move(chart), true, parent) {}

namespace {

// A namespace-scope object, so its constructor registers the section during static initialization,
// without a call from elsewhere in this code.
const SectionRegistration sudarshanSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::sudarshanchakra,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new SudarshanchakraWidgetMobile(in.chart, parent);
      return new SudarshanchakraWidget(in.chart, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
