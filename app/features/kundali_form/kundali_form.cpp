/*
 * Shows and runs the form for a person's name, birth date, birth time, country and place. The
 * fields are bound to the text controllers in data_, and typing in a date or time segment restarts
 * a timer that updates the date or time once the typing pauses; Return and taps on the country or
 * place commit at once. The constructor calls build() before wire(), which needs the finished
 * widgets, and leaves the loading of lists to the event loop. An event filter on the segments and
 * the AM/PM buttons handles typed periods, 24-hour input and the keys that follow an automatic
 * move to the next field.
 */
#include "features/kundali_form/kundali_form.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <limits>

#include "common_widgets/common_button.h"
#include "common_widgets/date_picker_dialog.h"
#include "common_widgets/country_auto_complete_widget.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/time_entry_field.h"
#include "common_widgets/translate.h"
#include "features/kundali_form/place_rules.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/custom_place_provider.h"
#include "providers/place_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "features/kundali_form/add_custom_place_dialog.h"

namespace tarvano::kundali {

using styles::AppColors;
using styles::AppText;
using widgets::CommonTextFormField;

namespace {


QString qs(const std::string& s) { return QString::fromStdString(s); }

// The widget that really takes the focus for a field (its line edit).
QWidget* innermostFocusProxy(QWidget* w) {
  while (w->focusProxy()) w = w->focusProxy();
  // Event filters and key events see the inner line edit, while the form keeps pointers to the
  // outer field, so the two can be compared only after following the proxies.
  return w;
}

// One half of the AM/PM toggle.
class PeriodSegment : public QAbstractButton {
 public:
  PeriodSegment(const QString& label, bool first, QWidget* parent) : QAbstractButton(parent), first_(first) {
    setText(label);
    setCheckable(true);
    // A click leaves the keyboard focus where it was; Tab reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(44);
  }
  // With the fixed vertical policy this hint sets the height, 46, just above the minimum of 44.
  QSize sizeHint() const override { return {44, 46}; }

 protected:
  // The form decides which period is selected; a click never unselects.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (isChecked()) {
      // Rounded only on the frame's outer corners.
      QPainterPath path;
      path.addRoundedRect(r, 8, 8);
      QPainterPath square;
      // Squares off the inner half: for a first segment 60 wide, the rectangle covers x from 30 to
      // 60, so only the left corners stay round. The second segment mirrors this.
      square.addRect(first_ ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, 0, -r.width() / 2, 0));
      p.fillPath(path.united(square), AppColors::brandFill());
    }
    const styles::TextStyle style =
        AppText::custom(this, 15, isChecked() ? QColor(Qt::white) : AppColors::textPrimary(), false,
                        isChecked() ? 600 : 400);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  // True for the left segment; it decides which side keeps its round corners.
  bool first_;
};

// The frame of the toggle: a one-pixel rounded border and divider.
class PeriodFrame : public QWidget {
 public:
  explicit PeriodFrame(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::greyMedium(), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels; without it half of
    // the line would fall outside the widget and be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The divider shows through the one-pixel spacing that build() leaves between the segments. At
    // a width of 101 each segment gets 50, and the line fills the pixel column at x = 50.
    const int x = width() / 2;
    p.drawLine(QPointF(x + 0.5, 1), QPointF(x + 0.5, height() - 1));
  }
};

// A filled box with rounded corners, painted rather than styled so the
// fields inside keep their own look.
class RoundedPanel : public QWidget {
 public:
  RoundedPanel(QColor fill, double radius, QWidget* parent) : QWidget(parent), fill_(fill), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  QColor fill_;
  double radius_;
};

// Makes one digit segment of the date or time. nameKey is a translation key, not the text itself.
CommonTextFormField* segmentField(const QString& hint, const char* nameKey, std::size_t maxDigits, QWidget* parent) {
  CommonTextFormField::Options o;
  o.hintText = hint;
  o.accessibleName = widgets::translated(QString::fromLatin1(nameKey), parent);
  o.centerText = true;
  o.dense = true;
  o.widthFraction = std::numeric_limits<double>::infinity();
  // maxDigits is captured by value because the formatter runs long after this function has
  // returned.
  o.inputFormatters = {[maxDigits](const QString& t) { return qs(kundali_form::keepDigits(t.toStdString(), maxDigits)); }};
  return new CommonTextFormField(std::move(o), parent);
}

}  // namespace

// --- FormIconButton

FormIconButton::FormIconButton(const QString& iconPath, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent), icon_(iconPath) {
  // A click leaves the keyboard focus where it was; Tab reaches it.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(accessibleName);
  setFixedSize(40, 40);
}

void FormIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown() || underMouse()) {
    QColor tint = AppColors::textPrimary();
    // Pressed is tinted more strongly than hovered; isDown() is tested first since a pressed
    // button is normally under the mouse as well.
    tint.setAlphaF(isDown() ? 0.12f : 0.05f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  // The icon is rendered in device pixels and drawn into 24 logical ones, so it stays sharp on
  // dense screens: a ratio of 2 gives a 48 by 48 image.
  const QImage image = widgets::renderSvg(icon_, QSize(24, 24) * devicePixelRatio(), AppColors::brand());
  p.drawImage(QRect((width() - 24) / 2, (height() - 24) / 2, 24, 24), image);
}

// --- KundaliForm

KundaliForm::KundaliForm(providers::ProviderContainer& container, KundaliFormData data, Layout layout,
                         QWidget* parent)
    : QWidget(parent), container_(container), data_(std::move(data)), layout_(layout) {
  // Single-shot timers, one for the date and one for the time, so that typing in one group doesn't
  // delay the update of the other.
  dateDebounce_ = new QTimer(this);
  dateDebounce_->setSingleShot(true);
  dateDebounce_->setInterval(kDebounceMs);
  timeDebounce_ = new QTimer(this);
  timeDebounce_->setSingleShot(true);
  timeDebounce_->setInterval(kDebounceMs);
  // The callbacks read data_ when the timer fires, so they work on the form data held at that
  // moment, even if setFormData replaced it meanwhile.
  connect(dateDebounce_, &QTimer::timeout, this, [this] { KundaliFormDataExtension::updateDate(data_); });
  connect(timeDebounce_, &QTimer::timeout, this, [this] { KundaliFormDataExtension::updateTime(data_); });
  build();
  wire();
  // Right after the current task, as the form's start-up loads.
  QTimer::singleShot(0, this, [this] { startLoads(); });
}

KundaliForm::~KundaliForm() {
  // An update still waiting is dropped here, not carried out. Code that needs the last input has
  // to call commitActiveInputs() beforehand.
  dateDebounce_->stop();
  timeDebounce_->stop();
  // The registered validator captures this, and the form key may be shared with others, so it must
  // not keep the callback after the form is gone.
  if (data_.formKey) data_.formKey->detach(validatorId_);
}

const Clock& KundaliForm::clock() const { return *container_.read(clockProvider); }

// Creates the widgets from top to bottom and sets the tab order. Apart from the callbacks handed
// over as options, connections are made in wire().
void KundaliForm::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  title_ = new QLabel(data_.title, this);
  const styles::TextStyle titleStyle = AppText::valueLarge(this);
  title_->setFont(titleStyle.font());
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, titleStyle.color);
  title_->setPalette(tp);
  title_->setVisible(!data_.title.isEmpty());
  column->addWidget(title_);

  auto* card = new RoundedPanel(styles::Styles::current().colorScheme.primary, 12, this);
  card->setObjectName(QStringLiteral("kundaliFormCard"));
  column->addWidget(card);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(16, 16, 16, 16);
  rows->setSpacing(12);

  CommonTextFormField::Options nameOptions;
  nameOptions.hintText = widgets::translated(QStringLiteral("name"), this);
  nameOptions.prefixIconPath = QStringLiteral("assets/icons/person.svg");
  nameOptions.dense = true;
  nameOptions.widthFraction = std::numeric_limits<double>::infinity();
  nameOptions.inputFormatters = {
      [](const QString& t) { return qs(kundali_form::keepLettersAndBlanks(t.toStdString())); }};
  // Returning nullopt means the name is accepted; a string is the error text.
  nameOptions.validator = [this](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return widgets::translated(QStringLiteral("Required Field"), this);
    return std::nullopt;
  };
  name_ = new CommonTextFormField(std::move(nameOptions), card);
  rows->addWidget(name_);

  auto* dateRow = new QHBoxLayout();
  dateRow->setSpacing(8);
  day_ = segmentField(widgets::translated(QStringLiteral("hint_day"), this), "a11y_birth_day", 2, card);
  month_ = segmentField(widgets::translated(QStringLiteral("hint_month"), this), "a11y_birth_month", 2, card);
  year_ = segmentField(widgets::translated(QStringLiteral("hint_year"), this), "a11y_birth_year", 4, card);
  calendar_ = new FormIconButton(QStringLiteral("assets/icons/calendar_month.svg"),
                                 widgets::translated(QStringLiteral("a11y_pick_birth_date"), this), card);
  dateRow->addWidget(day_, 1);
  dateRow->addWidget(month_, 1);
  // The year gets twice the stretch of the day and month, as it holds four digits to their two.
  dateRow->addWidget(year_, 2);
  dateRow->addWidget(calendar_, 0, Qt::AlignTop);
  rows->addLayout(dateRow);

  auto* timeRow = new QHBoxLayout();
  timeRow->setSpacing(8);
  hour_ = segmentField(widgets::translated(QStringLiteral("hint_hour"), this), "a11y_birth_hour", 2, card);
  minute_ = segmentField(widgets::translated(QStringLiteral("hint_minute"), this), "a11y_birth_minute", 2, card);
  auto* period = new PeriodFrame(card);
  auto* periodRow = new QHBoxLayout(period);
  periodRow->setContentsMargins(0, 0, 0, 0);
  // Leaves the gap in which PeriodFrame draws its divider.
  periodRow->setSpacing(1);
  am_ = new PeriodSegment(widgets::translated(QStringLiteral("time_am"), this), true, period);
  pm_ = new PeriodSegment(widgets::translated(QStringLiteral("time_pm"), this), false, period);
  periodRow->addWidget(am_, 1);
  periodRow->addWidget(pm_, 1);
  clock_ = new FormIconButton(QStringLiteral("assets/icons/timer.svg"),
                              widgets::translated(QStringLiteral("a11y_pick_birth_time"), this), card);
  timeRow->addWidget(hour_, 1);
  timeRow->addWidget(minute_, 1);
  timeRow->addWidget(period, 2, Qt::AlignTop);
  timeRow->addWidget(clock_, 0, Qt::AlignTop);
  rows->addLayout(timeRow);

  widgets::CountryAutoCompleteWidget::Options countryOptions;
  countryOptions.controller = data_.countryController;
  countryOptions.widthFactor = std::numeric_limits<double>::infinity();
  // Only the list as it is now. The listeners set up in wire() pass on later changes, for
  // countries and cities alike.
  countryOptions.countries = container_.read(places::countryProvider);
  countryOptions.onSelected = [this](const places::CountriesModels& chosen) {
    data_.countryController->setText(qs(chosen.name));
    if (layout_ == Layout::phone) {
      // On the phone the selection and the focus move wait until the current event has been
      // handled. chosen is copied for that, and nothing happens if the form has been destroyed or
      // hidden by then.
      QPointer<KundaliForm> self(this);
      QTimer::singleShot(0, this, [self, chosen] {
        if (!self || !self->isVisible()) return;
        self->container_.notifier(places::selectedCountryProvider).setSelectedCountry(chosen);
        self->moveFocusTo(self->place_);
      });
      return;
    }
    // On the desktop the keyboard stays on the country picked: Tab goes on,
    // as from every other field.
    container_.notifier(places::selectedCountryProvider).setSelectedCountry(chosen);
  };
  countryOptions.onTap = [this] {
    // Date or time text still waiting on a timer is committed before the focus goes elsewhere.
    commitActiveInputs();
    moveFocusTo(country_);
  };
  countryOptions.onEditingComplete = [this] {
    commitActiveInputs();
    // The phone's keyboard goes on to the place; on the desktop Tab does.
    if (layout_ == Layout::phone) moveFocusTo(place_);
  };
  country_ = new widgets::CountryAutoCompleteWidget(std::move(countryOptions), card);
  rows->addWidget(country_);

  auto* placeRow = new QHBoxLayout();
  placeRow->setSpacing(8);
  widgets::PlacesAutoCompleteWidget::Options placeOptions;
  placeOptions.cities = container_.read(places::cityDataProvider);
  placeOptions.hintText = widgets::translated(QStringLiteral("placeOfBirth"), this);
  placeOptions.controller = data_.cityController;
  placeOptions.widthFactor = std::numeric_limits<double>::infinity();
  placeOptions.showLocationIcon = true;
  placeOptions.onSelected = [this](const models::CityData& city) {
    // A custom place saved in the dialog goes through the same function, so both ways of choosing
    // a place fill the form alike.
    KundaliFormDataExtension::applyChosenPlace(data_, container_, city);
  };
  placeOptions.onTap = [this] {
    commitActiveInputs();
    moveFocusTo(place_);
  };
  placeOptions.onEditingComplete = [this] {
    commitActiveInputs();
    QWidget* focused = QApplication::focusWidget();
    // Committing or picking may have left the focus outside the form; a widget that isn't inside
    // it must not lose its focus here.
    if (!focused || !isAncestorOf(focused)) return;
    // The phone closes its keyboard; on the desktop the keyboard stays on
    // the place picked, and Tab goes on.
    if (layout_ == Layout::phone) focused->clearFocus();
  };
  place_ = new widgets::PlacesAutoCompleteWidget(container_, std::move(placeOptions), card);
  addPlace_ = new FormIconButton(QStringLiteral("assets/icons/add.svg"),
                                  widgets::translated(QStringLiteral("a11y_add_custom_place"), this), card);
  placeRow->addWidget(place_, 1);
  placeRow->addWidget(addPlace_, 0, Qt::AlignTop);
  rows->addLayout(placeRow);

  cityProgress_ = new QProgressBar(card);
  cityProgress_->setRange(0, 0);  // busy: the city list is loading
  cityProgress_->setTextVisible(false);
  cityProgress_->setFixedHeight(3);
  cityProgress_->hide();
  rows->addWidget(cityProgress_);

  // The keyboard walks the fields and their buttons in reading order (a
  // segment that moves on by itself still goes straight to the next field).
  QWidget* previous = nullptr;
  // Each widget is chained to the one before it, so a new field has to be put into this list at
  // its reading position.
  for (QWidget* w : std::initializer_list<QWidget*>{name_, day_, month_, year_, calendar_, hour_, minute_, am_, pm_,
                                                    clock_, country_, place_, addPlace_}) {
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void KundaliForm::wire() {
  name_->bind(data_.nameController);
  day_->bind(data_.dayController);
  month_->bind(data_.monthController);
  year_->bind(data_.yearController);
  hour_->bind(data_.hourController);
  minute_->bind(data_.minuteController);

  // Sets up one segment: an edit restarts the timer of its group, a full segment moves on, and
  // Return commits and moves on. nextOf is a function because the target of the minutes depends on
  // the period checked at the time of the move.
  auto advance = [this](CommonTextFormField* field, int length, std::function<QWidget*()> nextOf, bool date) {
    CommonTextFormField* f = field;
    // textEdited reports only the user's edits. Text set from code, such as a picked date,
    // therefore neither moves the focus nor restarts a timer.
    connect(f->lineEdit(), &QLineEdit::textEdited, this, [this, f, length, nextOf, date] {
      if (date) {
        debouncedUpdateDate();
      } else {
        debouncedUpdateTime();
      }
      // Typing 15 as the day fills its two places and moves to the month; a single 5 stays until
      // Tab or Return is pressed.
      if (f->text().size() == length) {
        // A full hour is converted before the focus leaves it, so 15 becomes 03 with PM and the
        // minutes then lead on to the PM button.
        if (f == hour_) normalizeTypedHour();
        QWidget* next = nextOf();
        moveFocusTo(next);
        // Remembers that the form, not the user, made this move; eventFilter() uses it to swallow
        // one habitual Tab or Return.
        autoEntered_ = next;
      }
    });
    connect(f->lineEdit(), &QLineEdit::returnPressed, this, [this, nextOf] {
      commitActiveInputs();
      moveFocusTo(nextOf());
    });
    f->lineEdit()->installEventFilter(this);
  };
  const auto to = [](QWidget* next) { return [next] { return next; }; };
  advance(day_, 2, to(month_), true);
  advance(month_, 2, to(year_), true);
  advance(year_, 4, to(hour_), true);
  advance(hour_, 2, to(minute_), false);
  // The minutes go on to AM/PM, as Tab does: the period is part of the time.
  advance(minute_, 2, [this]() -> QWidget* { return pm_->isChecked() ? pm_ : am_; }, false);
  connect(name_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    commitActiveInputs();
    moveFocusTo(day_);
  });
  country_->field()->lineEdit()->installEventFilter(this);

  connect(calendar_, &QAbstractButton::clicked, this, [this] { openDatePicker(); });
  connect(clock_, &QAbstractButton::clicked, this, [this] { openTimePicker(); });
  connect(addPlace_, &QAbstractButton::clicked, this, [this] { openAddCustomPlace(); });
  // The buttons are filtered too, so that letters typed while one has the focus can select the
  // period.
  am_->installEventFilter(this);
  pm_->installEventFilter(this);
  connect(am_, &QAbstractButton::clicked, this, [this] { setPeriod(QStringLiteral("AM")); });
  connect(pm_, &QAbstractButton::clicked, this, [this] { setPeriod(QStringLiteral("PM")); });
  // The controller is the one source of the period: clicks, typed words and converted hours all
  // write to it, and the buttons follow its signal.
  connect(data_.periodController.get(), &TextController::changed, this, [this] { refreshPeriod(); });
  // The signal reports later changes only, so the period already in the data has to be shown once
  // by hand.
  refreshPeriod();

  validatorId_ = data_.formKey->attach([this] {
    // The three results are stored first and combined afterwards. Calling validate() inside the &&
    // chain would skip the later fields once one has failed.
    const bool nameOk = name_->validate();
    const bool countryOk = country_->validate();
    const bool placeOk = place_->validate();
    return nameOk && countryOk && placeOk;
  });

  container_.listen(places::cityDataProvider, this, [this](const repos::CityList& cities) {
    place_->setCities(cities);
    refreshCityProgress();
  });
  container_.listen(places::countryProvider, this,
                    [this](const places::CountryList& countries) { country_->setCountries(countries); });
}

// The desktop asks for the stored custom places, the phone for the countries if there are none
// yet. Both then make sure that the city list gets loaded.
void KundaliForm::startLoads() {
  auto& cities = container_.notifier(places::cityDataProvider);
  if (layout_ == Layout::desktop) {
    container_.notifier(customPlacesProvider).loadCustomPlacesFromHive();
  } else if (container_.read(places::countryProvider).empty()) {
    container_.notifier(places::countryProvider).getAllCountryData();
  }
  const repos::CityList& list = container_.read(places::cityDataProvider);
  // A null list and an empty one both count as not loaded. The isLoading() test avoids starting a
  // second load while one is running.
  if ((!list || list->empty()) && !cities.isLoading()) cities.getAllCityCoordinateData();
  // Called last, since the load may have begun just above and the bar depends on it.
  refreshCityProgress();
}

void KundaliForm::refreshCityProgress() {
  const repos::CityList& list = container_.read(places::cityDataProvider);
  const bool loading = container_.notifier(places::cityDataProvider).isLoading();
  // The bar shows only while there is nothing to choose from; a reload behind a filled list stays
  // invisible.
  cityProgress_->setVisible(loading && (!list || list->empty()));
}

void KundaliForm::setFormData(KundaliFormData data) {
  if (data.formKey != data_.formKey) {
    // Not a copy of the same form data: hand the validators over too.
    data_.formKey->detach(validatorId_);
    // The detach has to come first: validatorId_ was issued by the old key, which data_ no longer
    // holds after this move.
    data_ = std::move(data);
    // These are the same three checks as in wire(); a change to one has to be made in the other as
    // well.
    validatorId_ = data_.formKey->attach([this] {
      const bool nameOk = name_->validate();
      const bool countryOk = country_->validate();
      const bool placeOk = place_->validate();
      return nameOk && countryOk && placeOk;
    });
  } else {
    // With the same key the registration stays valid, because the validator works on the form's
    // widgets and not on data_.
    data_ = std::move(data);
  }
  title_->setText(data_.title);
  title_->setVisible(!data_.title.isEmpty());
}

bool KundaliForm::dateCommitPending() const { return dateDebounce_->isActive(); }
bool KundaliForm::timeCommitPending() const { return timeDebounce_->isActive(); }

// Starting a running timer begins its interval again, so the update comes kDebounceMs after the
// last edit, not the first.
void KundaliForm::debouncedUpdateDate() { dateDebounce_->start(); }
void KundaliForm::debouncedUpdateTime() { timeDebounce_->start(); }

// Commits the typed inputs now instead of after the pause. The timers are stopped first, or they
// would repeat the update shortly afterwards.
void KundaliForm::commitActiveInputs() {
  dateDebounce_->stop();
  timeDebounce_->stop();
  KundaliFormDataExtension::commitInputs(data_, clock());
}

// Expects AM or PM in capitals, as only the stored text is converted for the comparison. Choosing
// the period already set changes nothing.
void KundaliForm::setPeriod(const QString& period) {
  if (data_.periodController->text().toUpper() == period) return;
  data_.periodController->setText(period);
  KundaliFormDataExtension::updateTime(data_);
}

// The only place that checks or unchecks the segments, since their own nextCheckState() does
// nothing. Any text other than AM or PM, an empty one included, leaves both unchecked.
void KundaliForm::refreshPeriod() {
  const QString current = data_.periodController->text().trimmed().toUpper();
  am_->setChecked(current == QStringLiteral("AM"));
  pm_->setChecked(current == QStringLiteral("PM"));
}

void KundaliForm::moveFocusTo(QWidget* widget) {
  // With this focus reason a standard QLineEdit doesn't select its text, as it would on a Tab.
  if (widget) widget->setFocus(Qt::OtherFocusReason);
}

void KundaliForm::mousePressEvent(QMouseEvent* event) {
  // A tap outside the fields takes the focus away from the one holding it.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  QWidget::mousePressEvent(event);
}

// Handles a key pressed in the hour, the minutes or on AM/PM, and returns true if the key is used
// up. Digits, shortcuts and keys without a printable character return false and go on to the
// widget as usual.
bool KundaliForm::takeTimeKey(QObject* watched, const QKeyEvent* key) {
  const bool inHour = watched == hour_->lineEdit();
  const bool inMinute = watched == minute_->lineEdit();
  const bool onPeriod = watched == am_ || watched == pm_;
  if (!inHour && !inMinute && !onPeriod) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString typed = key->text();
  if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
  if (typed.at(0).isDigit()) {
    // A digit ends the period word begun so far, so letters after it start afresh.
    periodTyped_.clear();
    return false;
  }
  const QChar c = typed.at(0);
  const bool separator = c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(' ');
  // In the hour and minute fields each letter is read on its own; a word grows only while AM or PM
  // has the focus.
  if (!onPeriod) periodTyped_.clear();
  if (separator && !onPeriod) {
    // "3:45": the separator ends the hour, then the minutes.
    if (inHour && !hour_->text().isEmpty()) {
      normalizeTypedHour();
      moveFocusTo(minute_);
    } else if (inMinute && !minute_->text().isEmpty()) {
      moveFocusTo(pm_->isChecked() ? pm_ : am_);
    }
    // The separator is used up even if the field is empty and the focus stays, so it never reaches
    // the text.
    return true;
  }
  // A blank on the period is the button's own press.
  if (separator && periodTyped_.isEmpty() && c == QLatin1Char(' ')) return false;
  const typed_time::DayPeriodWords words = widgets::dayPeriodWords(this);
  // A p typed in the hour moves the focus to PM if it reads as a period; a following m arrives at
  // that button and extends the word to pm instead of starting a new one.
  periodTyped_ += typed;
  std::optional<typed_time::DayPeriod> period = typed_time::readDayPeriod(periodTyped_.toStdString(), words);
  if (!period) {
    // A new word begins.
    period = typed_time::readDayPeriod(typed.toStdString(), words);
    if (period) periodTyped_ = typed;
  }
  // Keeps a run of letters that never reads as a period from growing without limit: past 24
  // characters it starts again from the latest one.
  if (periodTyped_.size() > 24) periodTyped_ = typed;
  // A character that doesn't complete a period is used up without changing the time. It stays in
  // periodTyped_, so that the next one typed on AM/PM can extend it.
  if (!period) return true;
  // The conversion may set a period itself, so it has to run before the typed one is written. With
  // 0 in the hour, a typed p first gives 12 and AM, then PM replaces the AM.
  if (inHour) normalizeTypedHour();
  // "3p" is 3:00 PM.
  if (!inMinute && !hour_->text().isEmpty() && minute_->text().isEmpty()) data_.minuteController->setText(QStringLiteral("00"));
  const QString text = *period == typed_time::DayPeriod::pm ? QStringLiteral("PM") : QStringLiteral("AM");
  if (data_.periodController->text().toUpper() != text) data_.periodController->setText(text);
  // The time is updated right here, so a pending delayed update would only repeat the work.
  timeDebounce_->stop();
  KundaliFormDataExtension::updateTime(data_);
  QWidget* chosen = *period == typed_time::DayPeriod::pm ? pm_ : am_;
  moveFocusTo(chosen);
  return true;
}

// Turns a 24-hour entry into the 12-hour form: 0 becomes 12 AM, 15 becomes 03 PM and 23 becomes 11
// PM. Hours from 1 to 12, numbers above 23 and an empty field are left alone, and so is the period
// then. A converted hour lies between 1 and 12, so a repeated call, as on leaving the field after
// an automatic move, changes nothing.
void KundaliForm::normalizeTypedHour() {
  bool ok = false;
  const int hour = hour_->text().toInt(&ok);
  if (!ok) return;
  QString period;
  QString text;
  if (hour == 0) {
    text = QStringLiteral("12");
    period = QStringLiteral("AM");
  } else if (hour >= 13 && hour <= 23) {
    text = QStringLiteral("%1").arg(typed_time::twelveHour(hour), 2, 10, QLatin1Char('0'));
    period = QStringLiteral("PM");
  } else {
    return;
  }
  data_.hourController->setText(text);
  if (data_.periodController->text().toUpper() != period) data_.periodController->setText(period);
}

// Watches the segments' line edits and the AM/PM buttons. Period keys come first, as a key used up
// there must not reach the checks below; focus events are acted on but still passed to the widget.
bool KundaliForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && takeTimeKey(watched, static_cast<QKeyEvent*>(event))) {
    autoEntered_ = nullptr;
    return true;
  }
  if (event->type() == QEvent::FocusIn && (watched == hour_->lineEdit() || watched == minute_->lineEdit())) {
    // Coming back to the hour or minutes drops the old word. Entering AM or PM doesn't, because a
    // word begun in the hour goes on there.
    periodTyped_.clear();
  }
  if (event->type() == QEvent::FocusOut && watched == hour_->lineEdit()) normalizeTypedHour();
  if (event->type() == QEvent::KeyPress && autoEntered_ && watched == innermostFocusProxy(autoEntered_)) {
    // The field was entered by the auto-advance: a Tab or Return the user
    // presses out of habit right after a full segment must not skip it,
    // or "15 Tab 08 Tab 1990" would put the month into the year.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool next = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    // On AM or PM the cast gives null, so this is false and a Tab pressed there moves on as usual.
    const bool empty = edit && edit->text().isEmpty();
    // The guard covers one key only. After 15 in the day, the first Tab stays in the empty month
    // and a second one leaves it.
    autoEntered_ = nullptr;
    if (next && empty && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) return true;
  }
  // Once the entered field loses the focus, a later return to it is the user's own move and its
  // Tab must work at once.
  if (event->type() == QEvent::FocusOut && autoEntered_ && watched == innermostFocusProxy(autoEntered_)) autoEntered_ = nullptr;
  if (watched == year_->lineEdit() && event->type() == QEvent::FocusOut) {
    // The year is normalized first so that the date is worked out from the corrected text. Qt also
    // sends FocusOut when the window is deactivated, so this runs then too.
    KundaliFormDataExtension::normalizeYearField(data_, clock());
    KundaliFormDataExtension::updateDate(data_);
  }
  return QWidget::eventFilter(watched, event);
}

void KundaliForm::openDatePicker() {
  // The picker is given today's local date, not the date already typed in the form.
  const DateTime now = clock().now().toLocal();
  QPointer<KundaliForm> self(this);
  widgets::showDatePickerDialog(this, QDate(now.year(), now.month(), now.day()), [self](const QDate& picked) {
    // The dialog can answer after the form has been destroyed; the QPointer is null then and the
    // pick is dropped.
    if (self) KundaliFormDataExtension::applyPickedDate(self->data_, {picked.year(), picked.month(), picked.day()});
  });
}

void KundaliForm::openTimePicker() {
  QWidget* window = this->window();
  const DateTime now = clock().now().toLocal();
  QPointer<KundaliForm> self(this);
  // The overlay covers the whole window, not just the form, and its callbacks therefore can't rely
  // on the form still existing.
  auto* overlay = new widgets::DialogOverlay(window, true, {});
  overlay->setObjectName(QStringLiteral("timePickerDialog"));
  auto* card = new RoundedPanel(styles::Styles::current().timePicker.background, 6, overlay);
  card->setObjectName(QStringLiteral("pickerCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  auto* edit = new widgets::TimeEntryField(this, card);
  edit->setObjectName(QStringLiteral("timePickerEdit"));
  edit->lineEdit()->setAccessibleName(widgets::translated(QStringLiteral("a11y_pick_birth_time"), this));
  // Starts at the current local time, whatever the form holds.
  edit->setTime(QTime(now.hour(), now.minute()));
  edit->setMinimumHeight(44);
  column->addWidget(edit);
  auto* buttons = new QHBoxLayout();
  auto* cancel = new widgets::CommonButton(widgets::translated(QStringLiteral("Cancel"), this),
                                           [overlay] { overlay->closeWith(false); }, card);
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  auto* ok = new widgets::CommonButton(widgets::translated(QStringLiteral("ok"), this), {}, card);
  ok->setObjectName(QStringLiteral("pickerOk"));
  ok->setOnTap([overlay, edit, self] {
    // A text that does not read keeps the picker open and says so.
    if (!edit->commit()) return;
    // Read before the overlay closes, so that nothing below needs the entry field again.
    const QTime picked = edit->time();
    overlay->closeWith(true);
    if (self) KundaliFormDataExtension::applyPickedTime(self->data_, {picked.hour(), picked.minute()});
  });
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  overlay->setCard(card);
  overlay->setDefaultButton(ok);
  overlay->show();
  overlay->raise();
  // The field takes the focus only after the overlay is shown and raised, so typing can start at
  // once.
  edit->setFocus();
}

void KundaliForm::openAddCustomPlace() {
  QPointer<KundaliForm> self(this);
  // Runs when the dialog has saved a place, which may be after the form is gone; the place is then
  // not applied to any form data.
  auto onSaved = [self](const models::CityData& place) {
    if (self) KundaliFormDataExtension::applyChosenPlace(self->data_, self->container_, place);
  };
  AddCustomPlaceDialog::show(this, container_, onSaved,
                             layout_ == Layout::phone ? AddCustomPlaceDialog::Layout::phone
                                                      : AddCustomPlaceDialog::Layout::desktop);
}

}  // namespace tarvano::kundali
