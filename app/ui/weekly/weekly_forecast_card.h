#pragma once

// The weekly forecast on the home page: a card with the week, the overall
// sentence and a scored row per life area, and the tall sheet with the
// full readings that a tap on the card opens.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "common_widgets/bottom_sheet.h"
#include "features/reports/report_vocabulary.h"
#include "features/weekly/week_window.h"
#include "features/weekly/weekly_forecast.h"
#include "core/state/provider_container.h"

namespace tarvano::weekly {

// The colour of a score's band on the card, in the theme in force.
APP_EXPORT QColor _bandColor(reports::PredictionStrength band);

// "Mar 2 – Mar 8": the week's Monday and Sunday, abbreviated month and day
// in the widget's language.
APP_EXPORT QString weekRangeText(const WeekWindow& week, const QWidget* context);

// The card's panel with placeholder bars, while the forecast is computed.
class APP_EXPORT WeeklyForecastSkeleton : public QWidget {
 public:
  explicit WeeklyForecastSkeleton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // The placeholder bars in the skeleton's coordinates, top to bottom.
  QList<QRectF> bars() const;
};

// Watches the forecast of the user's own chart: the skeleton while it is
// computed, the card when there is one, and nothing at all (no space) when
// there is no own chart or the computation failed. A tap opens the sheet.
class APP_EXPORT WeeklyForecastCard : public QWidget {
 public:
  explicit WeeklyForecastCard(providers::ProviderContainer& container, QWidget* parent = nullptr);

  enum class Shown { nothing, skeleton, forecast };
  Shown shown() const { return shown_; }
  // The forecast on the card, when one is shown.
  const std::optional<WeeklyForecast>& forecast() const { return forecast_; }
  // The shown panel (skeleton or card), or null.
  QWidget* panel() const { return panel_; }

  // What a tap does: opens the sheet of the shown forecast (null without).
  widgets::BottomSheetOverlay* openSheet();

 private:
  void refresh();

  providers::ProviderContainer& container_;
  Shown shown_ = Shown::nothing;
  std::optional<WeeklyForecast> forecast_;
  QWidget* panel_ = nullptr;
};

// Opens the sheet of the forecast over the window of `context`; onClosed
// runs when it closes (dragged down, or a tap outside it).
APP_EXPORT widgets::BottomSheetOverlay* showWeeklyForecastSheet(QWidget* context, const WeeklyForecast& forecast,
                                                                std::function<void()> onClosed = {});

}  // namespace tarvano::weekly
