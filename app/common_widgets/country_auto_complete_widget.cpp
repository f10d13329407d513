#include "common_widgets/country_auto_complete_widget.h"

#include "common_widgets/translate.h"
#include "extensions/platform_info.h"
#include "features/kundali/kundali_form_data.h"
#include "features/kundali_form/place_rules.h"

namespace tarvano::widgets {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

TextFieldOptions countryFieldOptions(CountryAutoCompleteWidget* self, const CountryAutoCompleteWidget::Options& options,
                                     QWidget* context) {
  TextFieldOptions fo;
  fo.validator = [self](const QString& text) { return self->check(text); };
  fo.hintText = translated(QStringLiteral("country"), context);
  fo.prefixIconPath = QStringLiteral("assets/icons/public.svg");
  fo.onTap = options.onTap;
  fo.enableInteractiveSelection = !PlatformInfo::isMobile;
  return fo;
}

}  // namespace

CountryAutoCompleteWidget::CountryAutoCompleteWidget(Options options, QWidget* parent)
    : AutoCompleteField(countryFieldOptions(this, options, parent), options.controller, options.widthFactor, parent),
      options_(std::move(options)) {
  popup()->onHighlighted = [this](int row) { highlightedIndex_ = row; };
}

void CountryAutoCompleteWidget::setCountries(std::vector<places::CountriesModels> countries) {
  options_.countries = std::move(countries);
  suggestAgain();
}

std::optional<QString> CountryAutoCompleteWidget::check(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Value cannot be empty");
  // Only a listed country goes on a chart: free text such as "Indi" would
  // be printed as typed.
  const auto listed = kundali_form::listedCountry(options_.countries, text.toStdString());
  if (!listed) return translated(QStringLiteral("country_not_listed"), this);
  // "india " is India: the list's own spelling is kept.
  if (controller() && controller()->text() != qs(listed->name)) controller()->setText(qs(listed->name));
  return std::nullopt;
}

std::vector<SuggestionPopup::Row> CountryAutoCompleteWidget::suggest(const QString& text) {
  shown_ = kundali_form::countrySuggestions(options_.countries, text.toStdString());
  std::vector<SuggestionPopup::Row> rows;
  rows.reserve(shown_.size());
  for (const auto& country : shown_) rows.push_back({qs(country.name), {}, qs(country.countryCode), false});
  return rows;
}

void CountryAutoCompleteWidget::chosen(int row) {
  if (row >= 0 && row < int(shown_.size())) choose(shown_[std::size_t(row)]);
}

void CountryAutoCompleteWidget::choose(const places::CountriesModels& country) {
  showChoice(qs(country.name));
  if (options_.onSelected) options_.onSelected(country);
}

void CountryAutoCompleteWidget::submitted() {
  const auto matches = kundali_form::countrySuggestions(options_.countries, field()->text().toStdString());
  if (highlightedIndex_ >= 0 && highlightedIndex_ < int(matches.size())) choose(matches[std::size_t(highlightedIndex_)]);
  if (options_.onEditingComplete) options_.onEditingComplete();
}

}  // namespace tarvano::widgets
