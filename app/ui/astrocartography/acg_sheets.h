#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/astrocartography/acg_place_finder.h"
#include "features/astrocartography/acg_providers.h"
#include "features/astrocartography/acg_types.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class BottomSheetOverlay;
}

namespace tarvano::astrocartography {

class AcgTappable;

// The natal line of a position: "14° Leo · Magha Pada 2 · Retrograde"
// (the pada label once, then the pada's number).
APP_EXPORT QString natalPlacementText(const AcgBodyPosition& position, const QWidget* context);
// "110 km": the distance rounded half away from zero.
APP_EXPORT QString distanceText(double km);
APP_EXPORT bool isDirectHit(double km);

// The explanation of a tapped line: body and angle, where the body stood,
// its key words, the line's paragraph and a note. Reads only.
class APP_EXPORT AcgLineDetailSheet : public QWidget {
 public:
  AcgLineDetailSheet(const AcgLine& line, std::optional<AcgBodyPosition> position, QWidget* parent = nullptr);
  QLabel* title() const { return title_; }
  QLabel* natalRow() const { return natal_; }
  std::vector<QLabel*> keywordTags() const { return tags_; }
  QLabel* paragraph() const { return paragraph_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* natal_ = nullptr;
  QLabel* paragraph_ = nullptr;
  std::vector<QLabel*> tags_;
};

APP_EXPORT widgets::BottomSheetOverlay* showAcgLineDetailSheet(QWidget* context, const AcgLine& line,
                                                               std::optional<AcgBodyPosition> position);

// The cities near the chart's lines for a chosen life intent (or all);
// tapping one closes the sheet and calls onFocus with its position.
class APP_EXPORT AcgPlacesList : public QWidget {
 public:
  AcgPlacesList(providers::ProviderContainer& container, AcgChartInput input,
                std::function<void(GeoPoint)> onPlace, QWidget* parent = nullptr);
  ~AcgPlacesList() override;

  QLabel* subtitle() const { return subtitle_; }
  std::vector<AcgTappable*> pills() const { return pills_; }
  std::vector<AcgTappable*> tiles() const { return tiles_; }
  // The centred text in place of the list (loading ring: empty), or "".
  QString stateText() const;
  bool isLoading() const { return loading_; }

 private:
  void rebuild();
  void watchHits();
  void showHits(const AcgHitsValue& value);

  providers::ProviderContainer& container_;
  AcgChartInput input_;
  std::function<void(GeoPoint)> onPlace_;
  QLabel* subtitle_ = nullptr;
  QVBoxLayout* listColumn_ = nullptr;
  QWidget* listContent_ = nullptr;
  QLabel* state_ = nullptr;
  std::vector<AcgTappable*> pills_;
  std::vector<AcgTappable*> tiles_;
  bool loading_ = true;
  std::unique_ptr<QObject> watch_;
};

APP_EXPORT widgets::BottomSheetOverlay* showAcgPlacesSheet(QWidget* context, providers::ProviderContainer& container,
                                                           const AcgChartInput& input,
                                                           std::function<void(GeoPoint)> onPlace);

}  // namespace tarvano::astrocartography
