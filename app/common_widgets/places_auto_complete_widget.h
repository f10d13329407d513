#pragma once

#include <QPointer>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/suggestion_popup.h"
#include "models/city_data.h"
#include "repos/city_coordinates.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

class FormTextField;


// The place-of-birth field: suggests cities of the given list and the
// user's custom places as the user types, and hands the chosen one to its
// owner. It keeps no choice of its own: the owner keeps the chosen place
// and the text (in its controller).
class APP_EXPORT PlacesAutoCompleteWidget : public QWidget {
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
    // As FormTextField's.
    std::optional<QColor> textColor;
    std::optional<QColor> hintColor;
  };

  PlacesAutoCompleteWidget(providers::ProviderContainer& container, Options options, QWidget* parent = nullptr);
  ~PlacesAutoCompleteWidget() override;

  void setCities(repos::CityList cities);
  // "Value cannot be empty" for an empty text.
  bool validate();

  FormTextField* field() const { return field_; }
  SuggestionPopup* popup() const { return popup_; }
  // The suggestions for the text as it is now.
  std::vector<models::CityData> suggestions() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh(const QString& text);
  void choose(const models::CityData& city);
  void submit();

  providers::ProviderContainer& container_;
  Options options_;
  FormTextField* field_;
  QPointer<SuggestionPopup> popup_;
  std::vector<models::CityData> shown_;
};

}  // namespace tarvano::widgets
