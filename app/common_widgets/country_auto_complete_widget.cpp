#include "common_widgets/country_auto_complete_widget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/form_text_field.h"
#include "common_widgets/suggestion_popup.h"
#include "common_widgets/translate.h"
#include "extensions/platform_info.h"
#include "features/kundali/kundali_form_data.h"
#include "features/kundali_form/place_rules.h"

namespace tarvano::widgets {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CountryAutoCompleteWidget::CountryAutoCompleteWidget(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  FormTextField::Options fo;
  fo.hintText = translated(QStringLiteral("country"), this);
  fo.prefixIconPath = QStringLiteral("assets/icons/public.svg");
  // Only a listed country goes on a chart: free text such as "Indi" would
  // be printed as typed.
  fo.validator = [this](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Value cannot be empty");
    const auto listed = kundali_form::listedCountry(options_.countries, text.toStdString());
    if (!listed) return translated(QStringLiteral("country_not_listed"), this);
    // "india " is India: the list's own spelling is kept.
    if (options_.controller && options_.controller->text() != qs(listed->name)) {
      options_.controller->setText(qs(listed->name));
    }
    return std::nullopt;
  };
  fo.inputFilter = [](const QString& text) { return qs(kundali_form::keepLettersAndSpaces(text.toStdString())); };
  fo.onChanged = [this](const QString& text) { refresh(text); };
  fo.onSubmitted = [this] { submit(); };
  fo.onTap = options_.onTap;
  fo.enableInteractiveSelection = !PlatformInfo::isMobile;
  const double share = options_.widthFactor.value_or(0.3);
  if (std::isfinite(share)) fo.widthFraction = share;
  field_ = new FormTextField(std::move(fo), this);
  field_->bind(options_.controller);
  column->addWidget(field_);
  setFocusProxy(field_);
  field_->lineEdit()->installEventFilter(this);
  popup_ = new SuggestionPopup(field_);
  popup_->onChosen = [this](int row) {
    if (row >= 0 && row < int(shown_.size())) choose(shown_[std::size_t(row)]);
  };
  popup_->onHighlighted = [this](int row) { highlightedIndex_ = row; };
  if (!std::isfinite(share)) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CountryAutoCompleteWidget::~CountryAutoCompleteWidget() { delete popup_; }

void CountryAutoCompleteWidget::setCountries(std::vector<places::CountriesModels> countries) {
  options_.countries = std::move(countries);
}

bool CountryAutoCompleteWidget::validate() { return field_->validate(); }

void CountryAutoCompleteWidget::refresh(const QString& text) {
  shown_ = kundali_form::countrySuggestions(options_.countries, text.toStdString());
  std::vector<SuggestionPopup::Row> rows;
  rows.reserve(shown_.size());
  for (const auto& country : shown_) rows.push_back({qs(country.name), {}, qs(country.countryCode), false});
  popup_->setRows(std::move(rows));
  if (shown_.empty()) {
    popup_->close();
  } else {
    popup_->open();
  }
}

void CountryAutoCompleteWidget::choose(const places::CountriesModels& country) {
  popup_->close();
  if (options_.controller) options_.controller->setText(qs(country.name));
  field_->lineEdit()->setText(qs(country.name));
  if (options_.onSelected) options_.onSelected(country);
}

void CountryAutoCompleteWidget::submit() {
  popup_->close();
  const auto matches = kundali_form::countrySuggestions(options_.countries, field_->text().toStdString());
  if (highlightedIndex_ >= 0 && highlightedIndex_ < int(matches.size())) {
    choose(matches[std::size_t(highlightedIndex_)]);
  }
  if (options_.onEditingComplete) options_.onEditingComplete();
}

bool CountryAutoCompleteWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit()) {
    if (event->type() == QEvent::KeyPress && popup_->handleKey(static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::FocusOut) popup_->close();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
