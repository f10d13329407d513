#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::charts {
class ChartLabel;
}

namespace tarvano::kundali_details {

// The kalsarpa section: the verdict (the dosha and its type when all seven
// grahas stand on one side of the Rahu-Ketu axis) and the general
// paragraphs on the kaal sarpa yoga; the same on both layouts.
class APP_EXPORT KalsarpaWidget : public QWidget {
 public:
  explicit KalsarpaWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

// The manglik houses diagram: "Mars" on houses 1, 4, 7, 8 and 12 over the
// current chart style (400 square, 320 on a window narrower than 850, and
// smaller where less width is offered); nothing while the style is loading
// or failed. The default style without a container.
class APP_EXPORT BaseManglikWidget : public QWidget {
 public:
  explicit BaseManglikWidget(providers::ProviderContainer* container, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setStyle(std::optional<QString> assetPath);
  void relabel();
  void placeLabels();
  int drawnSide() const;

  std::optional<QString> style_;
  int side_ = 400;
  std::vector<charts::ChartLabel*> labels_;
};

// The manglik section (desktop): the verdict of Mars's house, the diagram
// beside the ascendant chart with Mars's house marked when manglik, and the
// chart's manglik remedies.
class APP_EXPORT ManglikWidget : public QWidget {
 public:
  ManglikWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container, QWidget* parent = nullptr);
};

// The phone form: the same texts, the diagram above the chart, scrolling in
// an inset of 16.
class APP_EXPORT ManglikWidgetMobile : public QWidget {
 public:
  ManglikWidgetMobile(models::KundaliModelPtr chart, providers::ProviderContainer* container,
                      QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
