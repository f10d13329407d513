/*
 * Sets the starting values of the chart context and picks the title for a chart kind. The three
 * chart holders share one initializer, which builds an empty chart from the app's clock.
 */
#include "providers/kundali_providers/current_kundali_providers.h"

#include "common_widgets/translate.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "time/clock.h"

namespace tarvano::kundali {

namespace {

// Uses the provided clock, so overriding clockProvider also affects the empty charts.
models::KundaliModelPtr emptyChart(providers::Ref& ref) { return models::KundaliModel::empty(*ref.read(clockProvider)); }

}  // namespace

// Anything but matchMaking gets the personal title, including a kind added later.
QString kundaliTypeTitle(KundaliType type, const QWidget* context) {
  return widgets::translated(
      type == KundaliType::matchMaking ? QStringLiteral("match_making_kundali") : QStringLiteral("personal_kundali"),
      context);
}

// The function is passed, not its result, because it needs a Ref to reach the clock.
const providers::StateProvider<models::KundaliModelPtr> personalKundaliProvider("personalKundaliProvider", emptyChart);
const providers::StateProvider<models::KundaliModelPtr> feMaleKundaliProvider("feMaleKundaliProvider", emptyChart);
const providers::StateProvider<models::KundaliModelPtr> currentKundaliProvider("currentKundaliProvider", emptyChart);

const providers::StateProvider<KundaliType> kundaliTypeProvider("kundaliTypeProvider",
                                                                [](providers::Ref&) { return KundaliType::personal; });
const providers::StateProvider<KundaliDetailsType> kundaliDetailsTypeProvider(
    "kundaliDetailsTypeProvider", [](providers::Ref&) { return KundaliDetailsType::basic; });

}  // namespace tarvano::kundali
