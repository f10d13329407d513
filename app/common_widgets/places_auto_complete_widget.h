#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/auto_complete_field.h"
#include "models/city_data.h"
#include "repos/city_coordinates.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

// The place-of-birth field: suggests cities of the given list and the
// user's custom places as the user types, and hands the chosen one to its
// owner. It keeps no choice of its own: the owner keeps the chosen place
// and the text (in its controller).
class APP_EXPORT PlacesAutoCompleteWidget : public AutoCompleteField {
 public:
  struct Options {
    repos::CityList cities;
    QString hintText;  // empty: the translated "placeOfBirth"
    std::function<void(const models::CityData&)> onSelected;
    bool showSuffixIcon = false;
    QString suffixIconPath;
    std::shared_ptr<kundali::TextController> controller;
    std::function<void()> onTap;
    // After every submit (Enter).
    std::function<void()> onEditingComplete;
    // A share of the window width (0.3 when unset); infinity takes the
    // width the layout gives.
    std::optional<double> widthFactor;
    bool borderless = false;
    bool showLocationIcon = false;
    bool enableInteractiveSelection = true;
    // As the text field's.
    std::optional<QColor> textColor;
    std::optional<QColor> hintColor;
  };

  PlacesAutoCompleteWidget(providers::ProviderContainer& container, Options options, QWidget* parent = nullptr);

  void setCities(repos::CityList cities);
  // The suggestions for the text as it is now.
  std::vector<models::CityData> suggestions() const { return shown_; }

 protected:
  std::vector<SuggestionPopup::Row> suggest(const QString& text) override;
  void chosen(int row) override;
  void submitted() override;

 private:
  providers::ProviderContainer& container_;
  Options options_;
  std::vector<models::CityData> shown_;
};

}  // namespace tarvano::widgets
