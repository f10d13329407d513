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
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/places_auto_complete_widget.h"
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

// A rounded tappable box showing a value or, in the hint colour, its
// placeholder, with an optional clock mark at its end.
class PillField : public QAbstractButton {
 public:
  PillField(bool clockMark, QWidget* parent) : QAbstractButton(parent), clockMark_(clockMark) {
    setFixedHeight(56);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void show(const QString& value, const QString& placeholder) {
    placeholder_ = value.isEmpty();
    setText(value.isEmpty() ? placeholder : value);
    update();
  }
  bool showsPlaceholder() const { return placeholder_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hasFocus() ? AppColors::brand() : AppColors::divider(), 1));
    p.setBrush(AppColors::surfaceAlt());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    const styles::TextStyle style = AppText::labelMedium(this);
    p.setFont(style.font());
    p.setPen(placeholder_ ? AppColors::textMuted() : style.color);
    p.drawText(rect().adjusted(16, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (clockMark_) {
      const QRectF mark(width() - 34, (height() - 18) / 2.0, 18, 18);
      QColor ink = style.color;
      ink.setAlphaF(0.5f);
      p.setPen(QPen(ink, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(mark);
      p.drawLine(mark.center(), mark.center() + QPointF(0, -5));
      p.drawLine(mark.center(), mark.center() + QPointF(4, 0));
    }
  }

 private:
  bool clockMark_;
  bool placeholder_ = true;
};

class RoundPlus : public QAbstractButton {
 public:
  explicit RoundPlus(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("addPlaceButton"));
    setAccessibleName(QStringLiteral("Add place"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::brand();
    fill.setAlphaF(0.08f);
    QColor ring = AppColors::brand();
    ring.setAlphaF(hasFocus() ? 0.8f : 0.25f);
    p.setPen(QPen(ring, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(AppColors::brand(), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 13), QPointF(22, 31));
    p.drawLine(QPointF(13, 22), QPointF(31, 22));
  }
};

QLabel* sectionLabel(const QString& key, QWidget* context) {
  auto* label = new QLabel(translated(key, context));
  label->setFont(AppText::labelSmall(context).font());
  return label;
}

// A small modal picker: the editor, then Cancel and OK; OK hands the
// editor's value on.
void showPicker(QWidget* context, QWidget* editor, const QString& name, std::function<void()> onOk) {
  auto* overlay = new widgets::DialogOverlay(context->window(), true, {});
  overlay->setObjectName(name);
  auto* card = new QWidget(overlay);
  card->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  editor->setParent(card);
  editor->setMinimumHeight(44);
  column->addWidget(editor);
  auto* buttons = new QHBoxLayout;
  QPointer<widgets::DialogOverlay> guard(overlay);
  auto* cancel = new widgets::CommonButton(translated(QStringLiteral("Cancel"), context), [guard] {
    if (guard) guard->closeWith(false);
  });
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  auto* ok = new widgets::CommonButton(translated(QStringLiteral("OK"), context), [guard, onOk] {
    if (!guard) return;
    onOk();
    guard->closeWith(true);
  });
  ok->setObjectName(QStringLiteral("pickerOk"));
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  overlay->setCard(card);
  overlay->show();
  editor->setFocus();
}

}  // namespace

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
  name_->setPlaceholderText(translated(QStringLiteral("prof_name_hint"), this));
  name_->setMinimumHeight(48);
  name_->setFont(AppText::bodyLarge(this).font());
  // Only ASCII letters and blanks can be typed or pasted.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString kept = nameCharacters(text);
    if (kept != text) {
      const int cursor = name_->cursorPosition() - int(text.size() - kept.size());
      name_->setText(kept);
      name_->setCursorPosition(std::max(0, cursor));
    }
  });
  form->addWidget(name_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_dob"), this));
  auto* datePill = new PillField(false, card);
  datePill->setObjectName(QStringLiteral("dateField"));
  dateButton_ = datePill;
  connect(dateButton_, &QAbstractButton::clicked, this, [this] { pickDate(); });
  form->addWidget(dateButton_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_tob"), this));
  auto* timePill = new PillField(true, card);
  timePill->setObjectName(QStringLiteral("timeField"));
  timeButton_ = timePill;
  connect(timeButton_, &QAbstractButton::clicked, this, [this] { pickTime(); });
  form->addWidget(timeButton_);

  form->addSpacing(8);
  form->addWidget(sectionLabel(QStringLiteral("prof_pob"), this));
  auto* placeRow = new QHBoxLayout;
  widgets::PlacesAutoCompleteWidget::Options placeOptions;
  placeOptions.cities = container_.read(places::cityDataProvider);
  placeOptions.hintText = translated(QStringLiteral("prof_city_hint"), this);
  placeOptions.controller = cityText_;
  placeOptions.widthFactor = std::numeric_limits<double>::infinity();
  placeOptions.borderless = false;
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
  addPlace_ = new RoundPlus(card);
  connect(addPlace_, &QAbstractButton::clicked, this, [this] {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    if (!hooks_.addCustomPlace) return;
    QPointer<EditProfilePage> self(this);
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

  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("errorLabel"));
  error_->setWordWrap(true);
  error_->setFont(AppText::bodySmall(this).font());
  QPalette errorPalette = error_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(0xBA, 0x1A, 0x1A));
  error_->setPalette(errorPalette);
  error_->hide();
  column->addWidget(error_);

  saveButton_ = new widgets::CommonButton(translated(QStringLiteral("prof_save_button"), this), [this] { save(); });
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setMinimumHeight(56);
  column->addWidget(saveButton_);
  column->addStretch(1);

  refreshPills();
  container_.listen(places::cityDataProvider, this, [this](const repos::CityList& cities) {
    placeField_->setCities(cities);
  });
  QPointer<EditProfilePage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->seedFromStorage();
  });
}

void EditProfilePage::seedFromStorage() {
  if (seeded_) return;
  seeded_ = true;
  const auto& profile = container_.read(accounts::userProvider);
  if (const models::UserModelPtr* user = profile.valueOrNull();
      !profile.isLoading() && user && *user && !(*user)->name.empty()) {
    name_->setText(QString::fromStdString((*user)->name));
  }
  const auto& own = container_.read(user_kundali::userKundaliProvider);
  if (const models::UserKundaliPtr* stored = own.valueOrNull(); !own.isLoading() && stored && *stored) {
    if (const models::KundaliDetailModelPtr& birth = (*stored)->kundaliDetailModel) {
      if (const auto date = onboarding::parseDobText(birth->dob.value_or(""))) date_ = *date;
      if (const auto time = onboarding::parseTobText(birth->tob.value_or(""))) time_ = *time;
      const std::string city = birth->city.value_or("");
      if (!city.empty() && birth->latitude && birth->longitude) {
        const std::string zone = birth->timezone.value_or("Asia/Kolkata");
        std::string country = birth->country.value_or("");
        if (country.empty() || country == "---") country = "IN";
        setPlace(models::CityData(city, *birth->latitude, 0, *birth->longitude, zone, country));
      }
    }
  }
  const repos::CityList& cities = container_.read(places::cityDataProvider);
  if (!cities || cities->empty()) container_.notifier(places::cityDataProvider).getAllCityCoordinateData();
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

void EditProfilePage::setPlace(const models::CityData& place) {
  place_ = place;
  cityText_->setText(QString::fromStdString(place.name));
}

void EditProfilePage::refreshPills() {
  const QLocale locale = this->locale();
  static_cast<PillField*>(dateButton_)
      ->show(date_ ? locale.toString(QDate(date_->year, date_->month, date_->day), QStringLiteral("d MMM yyyy"))
                   : QString(),
             translated(QStringLiteral("prof_select_date"), this));
  static_cast<PillField*>(timeButton_)
      ->show(time_ ? locale.toString(QTime(time_->hour, time_->minute), QLocale::ShortFormat) : QString(),
             translated(QStringLiteral("prof_select_time"), this));
}

void EditProfilePage::pickDate() {
  auto* edit = new QDateEdit;
  edit->setObjectName(QStringLiteral("datePickerEdit"));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
  edit->setDateRange(QDate(1900, 1, 1), QDate::currentDate());
  edit->setDate(date_ ? QDate(date_->year, date_->month, date_->day) : QDate(1995, 5, 15));
  QPointer<EditProfilePage> self(this);
  QPointer<QDateEdit> value(edit);
  showPicker(this, edit, QStringLiteral("profileDatePicker"), [self, value] {
    if (!self || !value) return;
    const QDate d = value->date();
    self->setDate(LocalDate{d.year(), d.month(), d.day()});
  });
}

void EditProfilePage::pickTime() {
  auto* edit = new QTimeEdit;
  edit->setObjectName(QStringLiteral("timePickerEdit"));
  edit->setDisplayFormat(QStringLiteral("hh:mm AP"));
  edit->setTime(time_ ? QTime(time_->hour, time_->minute) : QTime(6, 0));
  QPointer<EditProfilePage> self(this);
  QPointer<QTimeEdit> value(edit);
  showPicker(this, edit, QStringLiteral("profileTimePicker"), [self, value] {
    if (!self || !value) return;
    const QTime t = value->time();
    self->setTime(TimeOfDay{t.hour(), t.minute()});
  });
}

void EditProfilePage::showError(const QString& message) {
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
}

void EditProfilePage::save() {
  if (saving_) return;
  const QString name = name_->text().trimmed();
  if (name.isEmpty() || !date_ || !time_ || !place_) {
    showError(translated(QStringLiteral("prof_validation"), this));
    return;
  }
  saving_ = true;
  saveButton_->setLoading(true);
  showError(QString());
  QPointer<EditProfilePage> self(this);
  providers::ProviderContainer& c = container_;
  const EditProfileHooks hooks = hooks_;
  try {
    // The birth place's zone turns the wall-clock time into UTC, as the
    // chart form does.
    onboarding::saveOwnChart(c, onboarding::ownBirthData(name.toStdString(), *date_, *time_, *place_));
    const auto& profile = c.read(accounts::userProvider);
    if (const models::UserModelPtr* user = profile.valueOrNull(); !profile.isLoading() && user && *user) {
      models::UserModelChanges changes;
      changes.name = name.toStdString();
      onboarding::storeProfile(c, (*user)->copyWith(changes));
    }
    if (const auto& refresh = c.read(onboarding::refreshHomeDataProvider)) refresh(c);
  } catch (...) {
    const observability::LoggedError logged = observability::LoggedError::current();
    observability::AppLogger::exception(logged, "", "Edit profile save failed: " + logged.text, "profile");
    if (!self) return;
    saving_ = false;
    saveButton_->setLoading(false);
    showError(translated(QStringLiteral("prof_save_failed"), this)
                  .replace(QStringLiteral("{error}"), QString::fromStdString(logged.text)));
    return;
  }
  if (!self) return;
  QWidget* window = this->window();
  if (hooks.goHome) hooks.goHome();
  widgets::CommonSnackBar::show(window, translated(QStringLiteral("prof_updated"), window));
}

}  // namespace tarvano::settings
