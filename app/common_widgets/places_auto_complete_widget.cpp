/*
 * Connects a text field with suggestions to the city list and the custom places. Typed text goes
 * through suggest(), which keeps the matching cities in shown_ and returns a display row for each.
 * A picked row comes back to chosen() as an index into shown_, while Enter goes to submitted(),
 * which searches the city list directly. Both put the name in the field and then call onSelected.
 */
#include "common_widgets/places_auto_complete_widget.h"

#include <QLineEdit>

#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "features/kundali/kundali_form_data.h"
#include "features/kundali_form/place_rules.h"
#include "places/city_search.h"
#include "providers/custom_place_provider.h"
#include "styles/app_colors.h"
#include "text/search_folding.h"

namespace tarvano::widgets {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

TextFieldOptions placeFieldOptions(const PlacesAutoCompleteWidget::Options& options, QWidget* context) {
  TextFieldOptions fo;
  fo.hintText = options.hintText.isEmpty() ? translated(QStringLiteral("placeOfBirth"), context) : options.hintText;
  if (options.showLocationIcon) fo.prefixIconPath = QStringLiteral("assets/icons/location_on.svg");
  fo.onTap = options.onTap;
  fo.borderless = options.borderless;
  fo.enableInteractiveSelection = options.enableInteractiveSelection;
  fo.textColor = options.textColor;
  fo.hintColor = options.hintColor;
  // The suffix needs both the flag and a path; either alone adds no icon.
  if (options.showSuffixIcon && !options.suffixIconPath.isEmpty()) {
    fo.suffix = new SvgIcon(options.suffixIconPath, QSize(22, 22), styles::AppColors::greyStrong());
  }
  return fo;
}

}  // namespace

PlacesAutoCompleteWidget::PlacesAutoCompleteWidget(providers::ProviderContainer& container, Options options,
                                                   QWidget* parent)
    : AutoCompleteField(placeFieldOptions(options, parent), options.controller, options.widthFactor, parent),
      container_(container),
      options_(std::move(options)) {}

void PlacesAutoCompleteWidget::setCities(repos::CityList cities) {
  options_.cities = std::move(cities);
  // Text typed before the list arrived gets its suggestions now.
  suggestAgain();
}

std::vector<SuggestionPopup::Row> PlacesAutoCompleteWidget::suggest(const QString& text) {
  static const std::vector<models::CityData> none;
  // The custom places are read afresh each time, so a place added a moment
  // ago is suggested at once.
  const kundali::CustomPlaces& custom = container_.read(kundali::customPlacesProvider);
  // Rows are built from shown_ in the same order, which chosen() relies on. Without a city list
  // only the custom places can match.
  shown_ = kundali_form::placeSuggestions(options_.cities ? *options_.cities : none, custom, text.toStdString());
  std::vector<SuggestionPopup::Row> rows;
  rows.reserve(shown_.size());
  for (const models::CityData& city : shown_) {
    SuggestionPopup::Row row;
    row.title = qs(city.name);
    // The state is left out when it folds to the city's own search key, so the same name is not
    // shown twice.
    if (!city.state.empty() && text::foldForSearch(city.state) != city.searchKey) row.subtitle = qs(city.state);
    row.trailing = qs(city.countryCode);
    row.starred = city.geonameid == 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

void PlacesAutoCompleteWidget::chosen(int row) {
  if (row < 0 || row >= int(shown_.size())) return;
  // Copied, because the calls below may lead to new suggestions that replace shown_ and would
  // leave a reference dangling.
  const models::CityData city = shown_[std::size_t(row)];
  showChoice(qs(city.name));
  if (options_.onSelected) options_.onSelected(city);
}

void PlacesAutoCompleteWidget::submitted() {
  const QString text = field()->text();
  if (!text.isEmpty() && options_.cities) {
    // The best city for the text, whichever row is highlighted; custom
    // places are not searched here.
    if (const auto best = places::bestCityMatch(*options_.cities, text.toStdString())) {
      showChoice(qs(best->name));
      field()->lineEdit()->deselect();
      if (options_.onSelected) options_.onSelected(*best);
    }
  }
  // Runs after every submit, also when the text is empty or no city matches.
  if (options_.onEditingComplete) options_.onEditingComplete();
}

}  // namespace tarvano::widgets
