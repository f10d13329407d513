#pragma once

// The current chart context: the chart the user looks at (for a pair the
// man's), the woman's chart of a pair, the chart of the present moment at
// the birth place, the kind of the current chart and the open section of
// the chart detail screens. Replaced whole, never edited in place; they
// live as long as the container.

#include <QString>

#include "app_export.h"
#include "models/kundali_model.h"
#include "core/state/notifier.h"

class QWidget;

namespace tarvano::kundali {

enum class KundaliType { personal, matchMaking };

// The sections of a chart in their fixed order: the order of the detail
// chips and of the PDF pages.
enum class KundaliDetailsType {
  basic,
  general,
  generalPrediction,
  navamansh,
  natalChart,
  numerology,
  luckyRemedies,
  yoga,
  kp,
  kalsarpa,
  dChart,
  sadeSathi,
  mangalik,
  sudarshanchakra,
  shodashavarga,
  vimshottarri,
  yoginiDasha,
  charDasha,
  jaimini,
  aspects,
  lalKitab,
  varshaphal,
  avakadaChakra,
  maitri,
  detailedReport,
  remedies,
  gunMelan,
};

// The translation of "match_making_kundali" for a pair, else of
// "personal_kundali".
APP_EXPORT QString kundaliTypeTitle(KundaliType type, const QWidget* context);

// Each starts with the empty chart (KundaliModel::empty).
extern APP_EXPORT const providers::StateProvider<models::KundaliModelPtr> personalKundaliProvider;
extern APP_EXPORT const providers::StateProvider<models::KundaliModelPtr> feMaleKundaliProvider;
extern APP_EXPORT const providers::StateProvider<models::KundaliModelPtr> currentKundaliProvider;

// personal at start.
extern APP_EXPORT const providers::StateProvider<KundaliType> kundaliTypeProvider;
// basic at start.
extern APP_EXPORT const providers::StateProvider<KundaliDetailsType> kundaliDetailsTypeProvider;

}  // namespace tarvano::kundali
