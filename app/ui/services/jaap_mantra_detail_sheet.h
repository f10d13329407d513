#pragma once

#include "app_export.h"

#include <QString>

#include <cstdint>
#include <functional>

#include "features/jaap/jaap_mantra.h"

class QWidget;

namespace tarvano::widgets {
class BottomSheetOverlay;
}

namespace tarvano::services {

// What beginning to chant hands to the counter.
struct APP_EXPORT CounterStart {
  QString title;
  QString eyebrow;
  QString mantraText;
  std::int64_t goalMalas = 1;
};

// round(count / 108), halves away from zero, at least 1.
APP_EXPORT std::int64_t goalMalasForCount(int count);

// The detail sheet of one catalogue mantra in the script in force, over the
// context's window. Its begin button closes the sheet and hands the mantra
// to onBegin; onClosed runs when the sheet closes, however it closes.
APP_EXPORT widgets::BottomSheetOverlay* showJaapMantraDetailSheet(QWidget* context, const jaap::JaapMantra& mantra,
                                                       utils::MantraScript script,
                                                       std::function<void(const CounterStart&)> onBegin,
                                                       std::function<void()> onClosed = {});

}  // namespace tarvano::services
