#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::charts {

class KundaliChartCanvas;

// The on-screen North Indian chart: a caption, the chart over the chart
// style's background with the planets of each house as short labels with
// their strength marks and the sign number of each house, and, where the
// caller allows it, re-rooting: a tap on a sign number redraws the chart
// with that house as house 1, until reset.
class APP_EXPORT KundaliChartWidget : public QWidget {
 public:
  struct Config {
    QString title;
    // Sign number 1..12 of each house, house 1 first.
    std::vector<std::int64_t> data;
    // Bodies of each house, house 1 first.
    models::HouseLists planets;
    // A house 1..12 whose labels are emphasised (never re-rooted then).
    std::optional<int> highlightHouse;
    bool allowAscendantOverride = false;
    // Told the new rotation 0..11 after a re-rooting or a reset.
    std::function<void(int)> onAscendantChanged;
  };

  explicit KundaliChartWidget(Config config, QWidget* parent = nullptr);

  // A new configuration. Unless title, signs and allowAscendantOverride
  // are all unchanged, a re-rooted chart comes back as computed and the
  // callback hears 0 once the current event has been handled.
  void setConfig(Config config);
  const Config& config() const { return config_; }

  // The chart style (background asset path) of the chart-style holder;
  // none while it is loading or has failed, which shows an empty box. The
  // default style until a caller sets one.
  void setChartStyle(std::optional<QString> assetPath);
  const std::optional<QString>& chartStyle() const { return chartStyle_; }

  // How many houses the displayed chart is turned (0..11).
  int ascendantOffset() const { return ascendantOffset_; }
  // The chart's full side: 320 below a window width of 850, else 400. The
  // drawing stays square and shrinks below it where less width is offered.
  int side() const { return side_; }
  // Re-rooting is offered: allowed, no highlighted house, 12 signs and 12
  // house lists.
  bool canOverride() const;

  // The signs and house lists as displayed (rotated by the offset).
  std::vector<std::int64_t> displayedSigns() const;
  models::HouseLists displayedPlanets() const;

  // Makes displayed house (1..12) house 1; a tap on its sign number.
  void setAscendantToBox(int house);
  // Back to the computed chart.
  void reset();

  // The chart's drawing area (a child widget) and the label text below it.
  QWidget* canvas() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setOffset(int offset);
  void updateSide();
  void rebuild();
  void fitBanner();

  Config config_;
  std::optional<QString> chartStyle_;
  int ascendantOffset_ = 0;
  int side_ = 400;
  QVBoxLayout* layout_ = nullptr;
  QLabel* title_ = nullptr;
  KundaliChartCanvas* canvas_ = nullptr;
  QWidget* controls_ = nullptr;
};

}  // namespace tarvano::charts
