#include "ui/panchang/panchang_page.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <limits>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/date_picker_dialog.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "features/panchang/panchang_convention_selector.h"
#include "features/panchang/panchang_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "features/kundali_form/kundali_form.h"
#include "ui/panchang/panchang_details.h"
#include "utils/validators.h"

namespace tarvano::panchang {

using kundali::KundaliFormDataExtension;
using styles::AppText;

namespace {


QString tx(const QString& key, const QWidget* context) { return widgets::translated(key, context); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent, false);
}


}  // namespace

PanchangPage::PanchangPage(providers::ProviderContainer& container, PanchangPageHooks hooks, Layout layout,
                           QWidget* parent)
    : QWidget(parent),
      container_(container),
      hooks_(std::move(hooks)),
      layout_(layout),
      form_(container.read(panchangDataProvider)) {
  setObjectName(layout_ == Layout::phone ? QStringLiteral("PanchangPageMobile") : QStringLiteral("PanchangPage"));
  build();

  validatorId_ = form_.formKey->attach([this] {
    const bool dateOk = date_->validate();
    const bool placeOk = place_->validate();
    return dateOk && placeOk;
  });
  container_.listen(panchangDetailsProvider, this, [this](const models::KundaliModelPtr& chart) { takeChart(chart); });
  container_.listen(places::cityDataProvider, this, [this](const repos::CityList& cities) {
    place_->setCities(cities);
    refreshLoading();
  });
  // The details of a chart already made come a turn after the page, the
  // loading ring in their place: the first frame is the form alone (a visit
  // after a language switch shapes every text anew).
  if (const models::KundaliModelPtr chart = container_.read(panchangDetailsProvider)) {
    heldChart_ = chart;
    QTimer::singleShot(0, this, [this] {
      if (heldChart_) takeChart(*heldChart_);
    });
  }

  routing::runGuarded([this] {
    auto& cities = container_.notifier(places::cityDataProvider);
    const repos::CityList& list = container_.read(places::cityDataProvider);
    if ((!list || list->empty()) && !cities.isLoading()) cities.getAllCityCoordinateData();
  });
  refreshLoading();
  // The phone page shows today's panchang at its own place after its first
  // frame.
  if (layout_ == Layout::phone) QTimer::singleShot(0, this, [this] { setUpToday(); });
}

PanchangPage::~PanchangPage() { form_.formKey->detach(validatorId_); }

void PanchangPage::takeChart(const models::KundaliModelPtr& chart) {
  if (everShown_ && !isVisible()) {
    heldChart_ = chart;
    return;
  }
  heldChart_.reset();
  showChart(chart);
}

void PanchangPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  everShown_ = true;
  if (heldChart_) takeChart(*heldChart_);
}

QWidget* PanchangPage::calendarButton() const { return calendar_; }

models::CityData PanchangPage::defaultCity() {
  return models::CityData("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "INDIA");
}

void PanchangPage::build() {
  const bool phone = layout_ == Layout::phone;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (phone) {
    appBar_ = new widgets::CommonAppBar(tx(QStringLiteral("panchang"), this), this);
    appBar_->setObjectName(QStringLiteral("panchangAppBar"));
    appBar_->setOnBack([this] {
      if (hooks_.go) hooks_.go(QStringLiteral("/services"));
    });
    outer->addWidget(appBar_);
  }

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(phone ? 16 : 32, 20, phone ? 16 : 32, phone ? 20 : 24);
  column->setSpacing(phone ? 16 : 20);

  if (!phone) {
    // The convention is chosen where the panchang is read; on the phone it
    // heads the details instead.
    auto* header = new QHBoxLayout();
    header->setSpacing(24);
    QLabel* title = styledLabel(tx(QStringLiteral("panchang_page"), this), AppText::pageTitle(this), content);
    title->setObjectName(QStringLiteral("panchangTitle"));
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    selector_ = new PanchangConventionSelector(container_, false, content);
    selector_->setMaximumWidth(480);
    header->addWidget(selector_, 1, Qt::AlignVCenter);
    column->addLayout(header);
  }

  if (const PanchangBannerBuilder& makeBanner = container_.read(panchangBannerBuilderProvider)) {
    if (QWidget* banner = makeBanner(container_, content)) column->addWidget(banner);
  }

  widgets::CommonTextFormField::Options dateOptions;
  dateOptions.hintText = QStringLiteral("dd/mm/yyyy");
  // The hint shows the format; a reader hears what the date is for.
  dateOptions.accessibleName = tx(QStringLiteral("a11y_panchang_date"), this);
  dateOptions.dense = true;
  dateOptions.widthFraction = std::numeric_limits<double>::infinity();
  dateOptions.inputFormatters = {[](const QString& text) {
    QString kept;
    for (const QChar c : text) {
      if (c.isDigit() && c.unicode() < 128) kept += c;
      else if (c == QLatin1Char('/')) kept += c;
    }
    return kept;
  }};
  dateOptions.validator = [this](const QString& text) -> std::optional<QString> {
    const std::optional<std::string> message = utils::Validators::dateValidator(text.toStdString());
    if (!message) return std::nullopt;
    return tx(QString::fromStdString(*message), this);
  };
  dateOptions.onChanged = [this](const QString& text) { dateEdited(text); };
  date_ = new widgets::CommonTextFormField(std::move(dateOptions), content);
  date_->setObjectName(QStringLiteral("panchangDateField"));
  date_->bind(form_.dobController);
  calendar_ = new kundali::FormIconButton(QStringLiteral("assets/icons/calendar_month.svg"),
                                          widgets::translated(QStringLiteral("a11y_pick_date"), this), date_);
  calendar_->setObjectName(QStringLiteral("panchangCalendarButton"));
  connect(calendar_, &QAbstractButton::clicked, this, [this] { routing::runGuarded([this] { openDatePicker(); }); });
  date_->addSuffix(calendar_);

  widgets::PlacesAutoCompleteWidget::Options placeOptions;
  placeOptions.cities = container_.read(places::cityDataProvider);
  placeOptions.hintText = tx(QStringLiteral("Place"), this);
  placeOptions.controller = form_.cityController;
  placeOptions.widthFactor = std::numeric_limits<double>::infinity();
  placeOptions.showLocationIcon = true;
  placeOptions.onSelected = [this](const models::CityData& city) {
    routing::runGuarded([&] { choosePanchangPlace(container_, form_, city); });
  };
  place_ = new widgets::PlacesAutoCompleteWidget(container_, std::move(placeOptions), content);
  place_->setObjectName(QStringLiteral("panchangPlaceField"));

  button_ = new widgets::CommonButton(tx(QStringLiteral("get_panchang"), this), [this] { getPanchang(); }, content);
  button_->setObjectName(QStringLiteral("getPanchangButton"));

  if (phone) {
    column->addWidget(date_);
    column->addWidget(place_);
    column->addWidget(button_);
  } else {
    auto* row = new QHBoxLayout();
    row->setSpacing(20);
    row->addWidget(date_, 1, Qt::AlignTop);
    row->addWidget(place_, 1, Qt::AlignTop);
    row->addWidget(button_, 0, Qt::AlignTop);
    column->addLayout(row);
  }

  // The first panchang waits for the city list (a few seconds on a first
  // start): the page says it is coming rather than stay blank.
  loading_ = new QWidget(content);
  loading_->setObjectName(QStringLiteral("panchangLoading"));
  auto* loadingRow = new QVBoxLayout(loading_);
  loadingRow->setContentsMargins(0, 32, 0, 32);
  loadingRow->setSpacing(12);
  loadingRow->addWidget(new widgets::ProgressRing(36, styles::AppColors::brand(), loading_), 0, Qt::AlignHCenter);
  QLabel* loadingText = styledLabel(tx(QStringLiteral("panchang_loading"), this), AppText::body(this), loading_);
  loadingText->setAlignment(Qt::AlignCenter);
  loadingRow->addWidget(loadingText);
  loading_->hide();
  column->addWidget(loading_);

  detailsSlot_ = new QVBoxLayout();
  detailsSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(detailsSlot_);
  column->addStretch(1);
}

void PanchangPage::showChart(const models::KundaliModelPtr& chart) {
  if (details_) {
    details_->hide();
    details_->setParent(nullptr);
    details_->deleteLater();
    details_ = nullptr;
  }
  refreshLoading();
  if (!chart) return;
  QWidget* parent = detailsSlot_->parentWidget();
  if (layout_ == Layout::phone) {
    details_ = new PanchangDetailsMobile(container_, chart, parent);
  } else {
    details_ = new PanchangDetails(container_, chart, parent);
  }
  detailsSlot_->addWidget(details_);
}

void PanchangPage::refreshLoading() {
  if (!loading_) return;
  const bool waiting = (heldChart_ && *heldChart_ && !details_) ||
                       (!container_.read(panchangDetailsProvider) &&
                        container_.notifier(places::cityDataProvider).isLoading());
  loading_->setVisible(waiting);
}

void PanchangPage::dateEdited(const QString& text) {
  // Every text the validator accepts is a date, however short ("5/3/2024").
  if (const std::optional<kundali_form::LocalDate> date = panchangDateFromText(text.toStdString())) {
    applyPanchangDate(form_, *date);
  }
}

void PanchangPage::getPanchang() {
  if (computing_) return;
  if (!form_.formKey->validate()) return;
  // The chart is made of the date on screen, whatever was committed before.
  if (const std::optional<kundali_form::LocalDate> date = panchangDateFromText(date_->text().toStdString())) {
    applyPanchangDate(form_, *date);
  }
  computing_ = true;
  button_->setLoading(true);
  // One turn of the event loop first, so the button's ring is on screen
  // while the chart is computed.
  QTimer::singleShot(0, this, [this] { computeNow(); });
}

void PanchangPage::computeNow() {
  routing::runGuarded([this] {
    struct Done {
      PanchangPage* page;
      ~Done() {
        page->computing_ = false;
        page->button_->setLoading(false);
      }
    } done{this};
    models::KundaliModelPtr chart;
    try {
      chart = makePanchangChart(container_, form_);
    } catch (const std::exception& error) {
      // The previous panchang stays; the user learns why nothing changed,
      // in a sentence rather than the error's own text.
      widgets::showCustomDialog(this, QStringLiteral("ok"), tx(QString::fromStdString(panchangErrorMessage(error.what())), this),
                                {}, widgets::translated(QStringLiteral("panchangComputeFailed"), this));
      return;
    }
    // The phone keeps the chart only while the page is on screen.
    if (layout_ == Layout::phone && !isVisible()) return;
    container_.notifier(panchangDetailsProvider).setState(chart);
  });
}

void PanchangPage::setUpToday() {
  routing::runGuarded([this] {
    const DateTime now = container_.read(kundali::clockProvider)->now().toLocal();
    fillPanchangDate(form_, kundali_form::LocalDate{now.year(), now.month(), now.day()});
    KundaliFormDataExtension::applyChosenPlace(form_, container_, defaultCity());
    form_.countryController->setText(QStringLiteral("India"));
    const models::KundaliModelPtr chart = makePanchangChart(container_, form_);
    if (isVisible()) container_.notifier(panchangDetailsProvider).setState(chart);
  });
}

void PanchangPage::applyPickedDate(const kundali_form::LocalDate& date) { fillPanchangDate(form_, date); }

void PanchangPage::openDatePicker() {
  const DateTime now = container_.read(kundali::clockProvider)->now().toLocal();
  QPointer<PanchangPage> self(this);
  widgets::showDatePickerDialog(
      this, QDate(now.year(), now.month(), now.day()),
      [self](const QDate& picked) {
        if (self) self->applyPickedDate({picked.year(), picked.month(), picked.day()});
      },
      QStringLiteral("panchangDatePicker"), QStringLiteral("panchangPickerCalendar"));
}

QWidget* createPanchangPage(providers::ProviderContainer& container, PanchangPageHooks hooks, bool isMobile,
                            QWidget* parent) {
  return new PanchangPage(container, std::move(hooks), isMobile ? PanchangPage::Layout::phone
                                                                : PanchangPage::Layout::desktop,
                          parent);
}

}  // namespace tarvano::panchang
