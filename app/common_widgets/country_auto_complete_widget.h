#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/auto_complete_field.h"
#include "places/countries.h"

namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

// The country field: suggests the countries whose name contains the text.
// Enter chooses the suggestion last drawn highlighted, when it is among the
// countries matching the text.
class APP_EXPORT CountryAutoCompleteWidget : public AutoCompleteField {
 public:
  struct Options {
    std::vector<places::CountriesModels> countries;
    std::function<void(const places::CountriesModels&)> onSelected;
    std::shared_ptr<kundali::TextController> controller;
    std::function<void()> onTap;
    std::function<void()> onEditingComplete;  // after every submit
    std::optional<double> widthFactor;        // as the place field's
  };

  explicit CountryAutoCompleteWidget(Options options, QWidget* parent = nullptr);

  void setCountries(std::vector<places::CountriesModels> countries);
  // The field's rule: empty and unlisted countries are refused; a listed
  // one is written as the list spells it.
  std::optional<QString> check(const QString& text);
  // The index of the suggestion last drawn highlighted; -1 before any.
  int highlightedIndex() const { return highlightedIndex_; }

 protected:
  std::vector<SuggestionPopup::Row> suggest(const QString& text) override;
  void chosen(int row) override;
  void submitted() override;

 private:
  void choose(const places::CountriesModels& country);

  Options options_;
  std::vector<places::CountriesModels> shown_;
  int highlightedIndex_ = -1;
};

}  // namespace tarvano::widgets
