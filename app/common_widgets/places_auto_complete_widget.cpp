#include "common_widgets/places_auto_complete_widget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/form_text_field.h"
#include "common_widgets/suggestion_popup.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "features/kundali/kundali_form_data.h"
#include "features/kundali_form/place_rules.h"
#include "places/city_search.h"
#include "providers/custom_place_provider.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "text/search_folding.h"

namespace tarvano::widgets {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PlacesAutoCompleteWidget::PlacesAutoCompleteWidget(providers::ProviderContainer& container, Options options,
                                                   QWidget* parent)
    : QWidget(parent), container_(container), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  FormTextField::Options fo;
  fo.hintText = options_.hintText.isEmpty() ? translated(QStringLiteral("placeOfBirth"), this) : options_.hintText;
  if (options_.showLocationIcon) fo.prefixIconPath = QStringLiteral("assets/icons/location_on.svg");
  fo.validator = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Value cannot be empty");
    return std::nullopt;
  };
  fo.inputFilter = [](const QString& text) { return qs(kundali_form::keepLettersAndSpaces(text.toStdString())); };
  fo.onChanged = [this](const QString& text) { refresh(text); };
  fo.onSubmitted = [this] { submit(); };
  fo.onTap = options_.onTap;
  fo.borderless = options_.borderless;
  fo.enableInteractiveSelection = options_.enableInteractiveSelection;
  fo.textColor = options_.textColor;
  fo.hintColor = options_.hintColor;
  const double share = options_.widthFactor.value_or(0.3);
  if (std::isfinite(share)) fo.widthFraction = share;
  field_ = new FormTextField(std::move(fo), this);
  field_->bind(options_.controller);
  if (options_.showSuffixIcon && !options_.suffixIconPath.isEmpty()) {
    field_->addSuffix(new SvgIcon(options_.suffixIconPath, QSize(22, 22), styles::AppColors::greyStrong()));
  }
  column->addWidget(field_);
  setFocusProxy(field_);
  field_->lineEdit()->installEventFilter(this);
  popup_ = new SuggestionPopup(field_);
  popup_->onChosen = [this](int row) {
    if (row >= 0 && row < int(shown_.size())) choose(shown_[std::size_t(row)]);
  };
  if (!std::isfinite(share)) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PlacesAutoCompleteWidget::~PlacesAutoCompleteWidget() {
  // The panel lives in the window, not under this widget.
  delete popup_;
}

void PlacesAutoCompleteWidget::setCities(repos::CityList cities) { options_.cities = std::move(cities); }

bool PlacesAutoCompleteWidget::validate() { return field_->validate(); }

void PlacesAutoCompleteWidget::refresh(const QString& text) {
  static const std::vector<models::CityData> none;
  // The custom places are read afresh each time, so a place added a moment
  // ago is suggested at once.
  const kundali::CustomPlaces& custom = container_.read(kundali::customPlacesProvider);
  shown_ = kundali_form::placeSuggestions(options_.cities ? *options_.cities : none, custom, text.toStdString());
  std::vector<SuggestionPopup::Row> rows;
  rows.reserve(shown_.size());
  for (const models::CityData& city : shown_) {
    SuggestionPopup::Row row;
    row.title = qs(city.name);
    if (!city.state.empty() && text::foldForSearch(city.state) != city.searchKey) row.subtitle = qs(city.state);
    row.trailing = qs(city.countryCode);
    row.starred = city.geonameid == 0;
    rows.push_back(std::move(row));
  }
  popup_->setRows(std::move(rows));
  if (shown_.empty()) {
    popup_->close();
  } else {
    popup_->open();
  }
}

void PlacesAutoCompleteWidget::choose(const models::CityData& city) {
  popup_->close();
  if (options_.controller) options_.controller->setText(qs(city.name));
  field_->lineEdit()->setText(qs(city.name));
  if (options_.onSelected) options_.onSelected(city);
}

void PlacesAutoCompleteWidget::submit() {
  popup_->close();
  const QString text = field_->text();
  if (!text.isEmpty() && options_.cities) {
    // The best city for the text, whichever row is highlighted; custom
    // places are not searched here.
    if (const auto best = places::bestCityMatch(*options_.cities, text.toStdString())) {
      if (options_.controller) options_.controller->setText(qs(best->name));
      field_->lineEdit()->setText(qs(best->name));
      field_->lineEdit()->deselect();
      if (options_.onSelected) options_.onSelected(*best);
    }
  }
  if (options_.onEditingComplete) options_.onEditingComplete();
}

bool PlacesAutoCompleteWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit()) {
    if (event->type() == QEvent::KeyPress && popup_->handleKey(static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::FocusOut) popup_->close();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
