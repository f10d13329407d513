#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/astrocartography/acg_providers.h"
#include "features/astrocartography/acg_types.h"

class QStackedWidget;
class QLabel;
class QScrollArea;
class QUrl;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class BottomSheetOverlay;
class CommonAppBar;
}  // namespace tarvano::widgets

namespace tarvano::astrocartography {

class AcgMap;
class AcgLegendSheet;

struct AstrocartographyPageHooks {
  std::function<void()> back;
  // Opens a web page in the desktop's browser.
  std::function<void(const QUrl&)> openUrl;
};

// The astrocartography static explanation: a lede, six sections, a card
// per angle with its line style, a disclaimer.
class APP_EXPORT AcgInfoPage : public QWidget {
 public:
  AcgInfoPage(std::function<void()> back, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void build();
  QScrollArea* scroll_ = nullptr;
  bool builtDark_ = false;
};

// The screen of "/astrocartography": the chosen chart's lines on the world
// map with the legend over it; the app bar opens the places list and the
// chart picker. The choice, the bodies drawn and the intent live in the
// providers and survive leaving the screen; the camera does not.
class APP_EXPORT AstrocartographyPage : public QWidget {
 public:
  enum class BodyState { noChart, loading, error, map };

  AstrocartographyPage(providers::ProviderContainer& container, AstrocartographyPageHooks hooks,
                       QWidget* parent = nullptr);
  ~AstrocartographyPage() override;

  BodyState bodyState() const { return state_; }
  std::optional<AcgChartInput> shownInput() const { return input_; }
  AcgMap* map() const { return map_; }
  AcgLegendSheet* legend() const { return legend_; }
  QWidget* noLinesHint() const { return hint_; }
  widgets::CommonAppBar* appBar() const { return bar_; }
  QWidget* placesButton() const { return placesButton_; }
  QWidget* switchButton() const { return switchButton_; }
  AcgInfoPage* infoPage() const { return info_; }
  std::optional<GeoPoint> focusPoint() const { return focus_; }

  widgets::BottomSheetOverlay* openPlaces();
  widgets::BottomSheetOverlay* openChartPicker();
  void openInfo();
  void openLineDetail(const AcgLine& line);
  void focusOn(GeoPoint point);

 private:
  void refresh();
  void showChart();
  void setState(BodyState state);

  providers::ProviderContainer& container_;
  AstrocartographyPageHooks hooks_;
  // Released when the page closes: the outlines and cities then go with the
  // map.
  std::shared_ptr<AcgWorldLoader> worldLoader_;
  std::shared_ptr<AcgCitiesLoader> citiesLoader_;
  QStackedWidget* pages_ = nullptr;
  QWidget* main_ = nullptr;
  widgets::CommonAppBar* bar_ = nullptr;
  QWidget* placesButton_ = nullptr;
  QWidget* switchButton_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QWidget* noChart_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* error_ = nullptr;
  QWidget* mapBody_ = nullptr;
  AcgMap* map_ = nullptr;
  AcgLegendSheet* legend_ = nullptr;
  QWidget* hint_ = nullptr;
  AcgInfoPage* info_ = nullptr;
  BodyState state_ = BodyState::noChart;
  std::optional<AcgChartInput> input_;
  AcgChartPtr chart_;
  std::optional<GeoPoint> focus_;
  std::unique_ptr<QObject> chartWatch_;
};

}  // namespace tarvano::astrocartography
