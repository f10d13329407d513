/*
 * Shows a form for the name and the birth date, time and place, fills it from the stored profile
 * and chart, and on save computes the chart anew before storing the name. The pickers, the city
 * search and the seeding all write the same optional date, time and place; save() reads these and
 * not the texts on screen, and refuses while one is missing. Seeding happens once, in the
 * event-loop turn after construction. A running save holds the page only through a QPointer, so it
 * completes after the page has closed; the order is chart, profile name, home refresh, then
 * leaving the page.
 */
#include "ui/settings/edit_profile_page.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/birth_detail_fields.h"
#include "common_widgets/character_filter.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "features/kundali/kundali_form_data.h"
#include "models/user_kundali.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/custom_place_provider.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::settings {

using onboarding::LocalDate;
using onboarding::TimeOfDay;
using styles::AppColors;
using styles::AppText;
using widgets::translated;

namespace {

// The colours are matched by position, so their order has to follow the declaration of Colors.
// Both pills take this one set and so look alike.
widgets::PillField::Colors pillColors() {
  return {AppColors::surfaceAlt(), AppColors::divider(), AppColors::brand(), AppText::labelMedium(nullptr).color,
          AppColors::textMuted(), AppText::labelMedium(nullptr).color};
}

// Takes a translation key, not a finished text. The label gets its parent from the layout it is
// added to.
QLabel* sectionLabel(const QString& key, QWidget* context) {
  auto* label = new QLabel(translated(key, context));
  label->setFont(AppText::labelSmall(context).font());
  return label;
}

}  // namespace

// Other characters are dropped, not replaced by a near letter: "José-Maria 2" becomes "JosMaria "
// with the blank kept. A character outside the basic plane comes as two units, and neither passes
// the test.
QString EditProfilePage::nameCharacters(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ') kept += c;
  }
  return kept;
}

EditProfilePage::EditProfilePage(providers::ProviderContainer& container, EditProfileHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)),
      cityText_(std::make_shared<kundali::TextController>()) {
  setObjectName(QStringLiteral("EditProfilePage"));
  auto* bar = new widgets::CommonAppBar(translated(QStringLiteral("prof_edit_title"), this), this);
  // Read from the member, since the parameter has already been moved from; copied, because hooks_
  // is needed again when saving.
  bar->setOnBack(hooks_.back);
  QVBoxLayout* column = scrollingColumn(this, bar);
  column->setSpacing(16);

  auto* intro = new QLabel(translated(QStringLiteral("prof_intro"), this));
  intro->setWordWrap(true);
  intro->setFont(AppText::body(this).font());
  column->addWidget(intro);

  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("profileCard"));
  auto* form = new QVBoxLayout(card);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(8);

  form->addWidget(sectionLabel(QStringLiteral("prof_your_name"), this));
  name_ = new QLineEdit(card);
  name_->setObjectName(QStringLiteral("nameField"));
  name_->setAccessibleName(translated(QStringLiteral("prof_your_name"), this));
  // Opened from anywhere (the home page's bar too), the keyboard starts in
  // the form.
  widgets::focusFormWhenShown(this);
  name_->setPlaceholderText(translated(QStringLiteral("prof_name_hint"), this));
  name_->setMinimumHeight(48);
  name_->setFont(AppText::bodyLarge(this).font());
  // Only ASCII letters and blanks can be typed or pasted.
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { widgets::dropFilteredCharacters(name_, text, nameCharacters); });
  form->addWidget(name_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_dob"), this));
  auto* datePill = new widgets::PillField(false, pillColors(), card);
  datePill->setObjectName(QStringLiteral("dateField"));
  // The member has the general button type, while refreshPills() casts it back to PillField
  // without a check, so it must not be given another kind of button. The same goes for
  // timeButton_.
  dateButton_ = datePill;
  connect(dateButton_, &QAbstractButton::clicked, this, [this] { pickDate(); });
  form->addWidget(dateButton_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_tob"), this));
  auto* timePill = new widgets::PillField(true, pillColors(), card);
  timePill->setObjectName(QStringLiteral("timeField"));
  timeButton_ = timePill;
  connect(timeButton_, &QAbstractButton::clicked, this, [this] { pickTime(); });
  form->addWidget(timeButton_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_pob"), this));
  auto* placeRow = new QHBoxLayout;
  widgets::PlacesAutoCompleteWidget::Options placeOptions;
  // The list may still be empty here; the listener at the end of the constructor passes on a later
  // one.
  placeOptions.cities = container_.read(places::cityDataProvider);
  placeOptions.hintText = translated(QStringLiteral("prof_city_hint"), this);
  // The field and the page share this controller, which lets setPlace() change the text in the
  // field from outside.
  placeOptions.controller = cityText_;
  placeOptions.widthFactor = std::numeric_limits<double>::infinity();
  placeOptions.borderless = false;
  // These callbacks are made before placeField_ is assigned, hence the null check in them.
  placeOptions.onSelected = [this](const models::CityData& city) {
    setPlace(city);
    if (placeField_) placeField_->clearFocus();
  };
  placeOptions.onEditingComplete = [this] {
    if (placeField_) placeField_->clearFocus();
  };
  placeField_ = new widgets::PlacesAutoCompleteWidget(container_, placeOptions, card);
  placeField_->setObjectName(QStringLiteral("placeField"));
  placeRow->addWidget(placeField_, 1);
  addPlace_ = new widgets::RoundAddButton(AppColors::brand(), card);
  connect(addPlace_, &QAbstractButton::clicked, this, [this] {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    // Without the hook a tap does no more than take the focus away from the field in use.
    if (!hooks_.addCustomPlace) return;
    QPointer<EditProfilePage> self(this);
    // The answer comes whenever the user finishes adding the place, which can be after this page
    // has closed.
    hooks_.addCustomPlace(this, container_, [self](const models::CityData& place) {
      if (self) self->setPlace(place);
    });
  });
  placeRow->addWidget(addPlace_, 0, Qt::AlignTop);
  form->addLayout(placeRow);
  auto* help = new QLabel(translated(QStringLiteral("prof_city_help"), this));
  help->setWordWrap(true);
  QFont helpFont = AppText::footnote(this).font();
  helpFont.setItalic(true);
  help->setFont(helpFont);
  form->addWidget(help);
  column->addWidget(card);

  error_ = widgets::plainLabel(QString(), nullptr);
  error_->setObjectName(QStringLiteral("errorLabel"));
  error_->setWordWrap(true);
  error_->setFont(AppText::bodySmall(this).font());
  QPalette errorPalette = error_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(0xBA, 0x1A, 0x1A));
  error_->setPalette(errorPalette);
  // Hidden, the label takes no room in the column; showError() brings it up once there is a
  // message.
  error_->hide();
  column->addWidget(error_);

  saveButton_ = new widgets::CommonButton(translated(QStringLiteral("prof_save_button"), this), [this] { save(); });
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setMinimumHeight(56);
  column->addWidget(saveButton_);
  column->addStretch(1);

  // Both pills have to exist by now. With no date or time set yet, this puts their hints on show.
  refreshPills();
  // The field is used without a check, so the listener must not be registered before placeField_
  // is made.
  container_.listen(places::cityDataProvider, this, [this](const repos::CityList& cities) {
    placeField_->setCities(cities);
  });
  QPointer<EditProfilePage> self(this);
  // A zero timer runs when control is back in the event loop, so the stored values are read after
  // the constructor has finished.
  QTimer::singleShot(0, this, [self] {
    if (self) self->seedFromStorage();
  });
}

// A second run would write over what the user has typed or picked since, so the flag is set before
// anything is read. A provider that is still loading is passed over, and its fields stay as they
// are.
void EditProfilePage::seedFromStorage() {
  if (seeded_) return;
  seeded_ = true;
  const auto& profile = container_.read(accounts::userProvider);
  if (const models::UserModelPtr* user = profile.valueOrNull();
      !profile.isLoading() && user && *user && !(*user)->name.empty()) {
    // setText() does not emit textEdited, so a stored name appears unfiltered, with accents or
    // digits if it has them, until the user edits it.
    name_->setText(QString::fromStdString((*user)->name));
  }
  const auto& own = container_.read(user_kundali::userKundaliProvider);
  if (const models::UserKundaliPtr* stored = own.valueOrNull(); !own.isLoading() && stored && *stored) {
    if (const models::KundaliDetailModelPtr& birth = (*stored)->kundaliDetailModel) {
      // A missing text is parsed as an empty one. What does not parse leaves the value unset, so
      // the pill keeps its hint and save() asks for it.
      if (const auto date = onboarding::parseDobText(birth->dob.value_or(""))) date_ = *date;
      if (const auto time = onboarding::parseTobText(birth->tob.value_or(""))) time_ = *time;
      const std::string city = birth->city.value_or("");
      // A place counts only with a name and both coordinates, as the chart is computed from them;
      // otherwise the user has to choose one again.
      if (!city.empty() && birth->latitude && birth->longitude) {
        // The default zone stands in only for a missing value, while for the country an empty text
        // and "---" are also turned into "IN".
        const std::string zone = birth->timezone.value_or("Asia/Kolkata");
        std::string country = birth->country.value_or("");
        if (country.empty() || country == "---") country = "IN";
        setPlace(models::CityData(city, *birth->latitude, 0, *birth->longitude, zone, country));
      }
    }
  }
  const repos::CityList& cities = container_.read(places::cityDataProvider);
  // A null list and an empty one both start the load; its result reaches the field through the
  // listener set up in the constructor.
  if (!cities || cities->empty()) container_.notifier(places::cityDataProvider).getAllCityCoordinateData();
  // Needed because date_ and time_ were set directly above, not through setDate() and setTime(),
  // which redraw the pills themselves.
  refreshPills();
}

void EditProfilePage::setDate(const LocalDate& date) {
  date_ = date;
  refreshPills();
}

void EditProfilePage::setTime(const TimeOfDay& time) {
  time_ = time;
  refreshPills();
}

// The value and the visible text are set together, so the field names the place that save() will
// use. The pills are not concerned.
void EditProfilePage::setPlace(const models::CityData& place) {
  place_ = place;
  cityText_->setText(QString::fromStdString(place.name));
}

// An empty text makes way for the hint passed beside it. The fifth of March 1990 shows as "5 Mar
// 1990" in English; the time follows the locale's short form, so 14:05 can read "2:05 PM" or
// "14:05".
void EditProfilePage::refreshPills() {
  const QLocale locale = this->locale();
  static_cast<widgets::PillField*>(dateButton_)
      ->showValue(date_ ? locale.toString(QDate(date_->year, date_->month, date_->day), QStringLiteral("d MMM yyyy"))
                   : QString(),
             translated(QStringLiteral("prof_select_date"), this));
  static_cast<widgets::PillField*>(timeButton_)
      ->showValue(time_ ? locale.toString(QTime(time_->hour, time_->minute), QLocale::ShortFormat) : QString(),
             translated(QStringLiteral("prof_select_time"), this));
}

// The picker opens at the present date if there is one. It answers later, so the page is checked
// before the date is set.
void EditProfilePage::pickDate() {
  QPointer<EditProfilePage> self(this);
  widgets::pickBirthDate(
      this, date_ ? std::optional<QDate>(QDate(date_->year, date_->month, date_->day)) : std::nullopt,
      [self](const QDate& d) {
        if (self) self->setDate(LocalDate{d.year(), d.month(), d.day()});
      },
      QStringLiteral("profileDatePicker"));
}

void EditProfilePage::pickTime() {
  QPointer<EditProfilePage> self(this);
  widgets::pickBirthTime(
      this, time_ ? std::optional<QTime>(QTime(time_->hour, time_->minute)) : std::nullopt,
      [self](const QTime& t) {
        if (self) self->setTime(TimeOfDay{t.hour(), t.minute()});
      },
      QStringLiteral("profileTimePicker"));
}

// An empty message both clears and hides the label, so one call serves to show an error and to
// remove it.
void EditProfilePage::showError(const QString& message) {
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
}

void EditProfilePage::save() {
  if (saving_) return;
  // Blanks around the name are cut, so "  Asha " is saved as "Asha" and a name of blanks alone
  // counts as missing.
  const QString name = name_->text().trimmed();
  if (name.isEmpty() || !date_ || !time_ || !place_) {
    showError(translated(QStringLiteral("prof_validation"), this));
    return;
  }
  // The flag turns away a second tap while the chart is being computed; failed() clears it so that
  // the user can try again.
  saving_ = true;
  saveButton_->setLoading(true);
  showError(QString());
  providers::ProviderContainer& c = container_;
  // The save belongs to the container, not to this page: leaving the page
  // while the chart is computed neither drops the save nor shows anything.
  QPointer<EditProfilePage> self(this);
  // The one way out for every failure after validation. It logs first, page or no page, and only
  // then touches the widgets. It captures nothing but the QPointer, so the later callback can keep
  // a copy.
  const auto failed = [self](const std::exception_ptr& error) {
    const observability::LoggedError logged = observability::LoggedError::fromException(error);
    observability::AppLogger::exception(logged, "", "Edit profile save failed: " + logged.text, "profile");
    if (!self) return;
    self->saving_ = false;
    self->saveButton_->setLoading(false);
    self->showError(translated(QStringLiteral("prof_save_failed"), self)
                        .replace(QStringLiteral("{error}"), QString::fromStdString(logged.text)));
  };
  models::KundaliDetailModelPtr birthData;
  try {
    // The birth place's zone turns the wall-clock time into UTC, as the
    // chart form does.
    birthData = onboarding::ownBirthData(name.toStdString(), *date_, *time_, *place_);
  } catch (...) {
    // The error is reported through failed() before returning, otherwise the button would stay
    // busy with no save running.
    failed(std::current_exception());
    return;
  }
  // The chart is computed on a worker; the page waits with its button busy.
  onboarding::saveOwnChart(c, birthData, &c, [self, &c, name, failed](std::exception_ptr error) {
    // An error handed over by the chart computation and one thrown while storing the profile both
    // end in the catch below and give the user the same message.
    try {
      if (error) std::rethrow_exception(error);
      // The profile is read now and not when save() began, so the name is put on the user as it is
      // after the computation. With no user loaded, only the chart is saved.
      const auto& profile = c.read(accounts::userProvider);
      if (const models::UserModelPtr* user = profile.valueOrNull(); !profile.isLoading() && user && *user) {
        models::UserModelChanges changes;
        changes.name = name.toStdString();
        onboarding::storeProfile(c, (*user)->copyWith(changes));
      }
      // The refresh comes after the name is stored, so that it can pick up the new one. The
      // provider may hold an empty function, which is skipped.
      if (const auto& refresh = c.read(onboarding::refreshHomeDataProvider)) refresh(c);
    } catch (...) {
      failed(std::current_exception());
      return;
    }
    // Everything is stored by this point; a closed page only means that there is no navigation and
    // no confirmation.
    if (!self) return;
    // Going home may close this page: what follows uses copies.
    QWidget* window = self->window();
    // The hooks are copied because goHome() may delete the page and its members while it is still
    // running. The confirmation goes to the window, where it can be seen after the page has gone.
    const EditProfileHooks hooks = self->hooks_;
    if (hooks.goHome) hooks.goHome();
    if (window) widgets::CommonSnackBar::show(window, translated(QStringLiteral("prof_updated"), window));
  });
}

}  // namespace tarvano::settings
