#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/suggestion_popup.h"
#include "places/countries.h"

namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

class FormTextField;


// The country field: suggests the countries whose name contains the text.
// Enter chooses the suggestion last drawn highlighted, when it is among the
// countries matching the text.
class APP_EXPORT CountryAutoCompleteWidget : public QWidget {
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
  ~CountryAutoCompleteWidget() override;

  void setCountries(std::vector<places::CountriesModels> countries);
  bool validate();

  FormTextField* field() const { return field_; }
  SuggestionPopup* popup() const { return popup_; }
  // The index of the suggestion last drawn highlighted; -1 before any.
  int highlightedIndex() const { return highlightedIndex_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh(const QString& text);
  void choose(const places::CountriesModels& country);
  void submit();

  Options options_;
  FormTextField* field_;
  QPointer<SuggestionPopup> popup_;
  std::vector<places::CountriesModels> shown_;
  int highlightedIndex_ = -1;
};

}  // namespace tarvano::widgets
