#include "features/kundali_form/add_custom_place_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/typed_text_guard.h"
#include "core/network/resilient_http.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/custom_place_provider.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "services/geocoding_service.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "text/unicode.h"
#include "text/utf16.h"
#include "time/clock.h"
#include "features/kundali_form/custom_text_box.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali {

using styles::AppColors;
using styles::AppText;
namespace kf = kundali_form;

const providers::Provider<PlaceSearchFactory> placeSearchFactoryProvider(
    "placeSearchFactoryProvider", [](providers::Ref& ref) -> PlaceSearchFactory {
      std::shared_ptr<repos::CityCoordinates> cities = ref.read(places::cityCoordinateProvider);
      return [cities](QObject* owner) -> PlaceSearch {
        QNetworkAccessManager* client = network::ResilientHttp::createHttpClient(owner);
        QSettings settings;
        auto* service = new services::GeocodingService(client, cities.get(),
                                                       services::GeocodingService::baseAddressSetting(settings), owner);
        QPointer<services::GeocodingService> guard(service);
        return [guard, cities](const QString& query) {
          if (!guard) return QFuture<std::vector<places::PlaceSearchResult>>();
          return guard->searchPlaces(query);
        };
      };
    });

const QString AddCustomPlaceDialog::kSearchUnavailableText =
    QStringLiteral("Place search is unavailable right now. Enter the city and its coordinates below, or try again later.");

namespace {

constexpr int kSurfaceMargin = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

CustomTextBox::Options textBox(const QString& label, const QString& hint,
                               CustomTextBox::Keyboard keyboard = CustomTextBox::Keyboard::text) {
  CustomTextBox::Options o;
  o.label = label;
  o.hint = hint;
  o.keyboardType = keyboard;
  return o;
}

// "18.5196°N, 73.8567°E".
QString coordinatesText(double latitude, double longitude) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.4f\u00B0%s, %.4f\u00B0%s", std::fabs(latitude), latitude >= 0 ? "N" : "S",
                std::fabs(longitude), longitude >= 0 ? "E" : "W");
  return QString::fromUtf8(buffer);
}

// The white rounded card the dialog is drawn on.
class DialogSurface : public QWidget {
 public:
  explicit DialogSurface(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
  }
};

// A scroll area that asks for the whole height of its content; the dialog
// overlay then limits it to the window.
class FittingScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width() + verticalScrollBar()->sizeHint().width(), content.height() + 2};
  }
};

class OrDivider : public QWidget {
 public:
  explicit OrDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const styles::TextStyle style = AppText::label(this, AppColors::textSecondary());
    p.setFont(style.font());
    const int w = QFontMetrics(p.font()).horizontalAdvance(QStringLiteral("OR")) + 24;
    const int y = height() / 2;
    p.setPen(QPen(AppColors::divider(), 1));
    p.drawLine(0, y, (width() - w) / 2, y);
    p.drawLine((width() + w) / 2, y, width(), y);
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("OR"));
  }
};

}  // namespace

widgets::DialogOverlay* AddCustomPlaceDialog::show(QWidget* context, providers::ProviderContainer& container,
                                                   OnPlaceSaved onPlaceSaved, Layout layout) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) return nullptr;
  auto* overlay = new widgets::DialogOverlay(window, true, {});
  overlay->setObjectName(QStringLiteral("addCustomPlaceDialog"));
  auto* dialog = new AddCustomPlaceDialog(container, std::move(onPlaceSaved), layout, overlay);
  // The typed place is a draft; the search for one is not.
  widgets::TypedTextGuard::ignore(dialog->searchBox());
  overlay->guardTypedText();
  overlay->setCard(dialog);
  overlay->show();
  overlay->raise();
  dialog->searchBox()->setFocus();
  return overlay;
}

AddCustomPlaceDialog::AddCustomPlaceDialog(providers::ProviderContainer& container, OnPlaceSaved onPlaceSaved,
                                           Layout layout, QWidget* parent)
    : QWidget(parent), container_(container), onPlaceSaved_(std::move(onPlaceSaved)), layout_(layout) {
  search_ = container_.read(placeSearchFactoryProvider)(this);
  timezoneOptions_ = kf::timezoneOptions(container_.read(clockProvider)->now());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new DialogSurface(this);
  outer->addWidget(surface);
  auto* surfaceLayout = new QVBoxLayout(surface);
  surfaceLayout->setContentsMargins(0, kSurfaceMargin, 0, kSurfaceMargin);
  auto* scroll = new FittingScrollArea(surface);
  scroll_ = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  surfaceLayout->addWidget(scroll);

  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  // The scroll area fills its widget by default; the white card shows through.
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  const bool phone = layout_ == Layout::phone;
  column->setContentsMargins(phone ? 16 : 24, 12, phone ? 16 : 24, 12);
  column->setSpacing(phone ? 10 : 12);

  auto* title = new QLabel(widgets::translated(QStringLiteral("add_custom_place_title"), this), content);
  title->setFont(AppText::heading(this, AppColors::brand()).font());
  QPalette tp = title->palette();
  tp.setColor(QPalette::WindowText, AppColors::brand());
  title->setPalette(tp);
  column->addWidget(title);

  search_box_ = new CustomTextBox(textBox(QStringLiteral("Search internet"), QStringLiteral("Search internet")), content);
  column->addWidget(search_box_);
  progress_ = new QProgressBar(content);
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  progress_->hide();
  column->addWidget(progress_);

  searchMessage_ = widgets::plainLabel(QString(), content);
  searchMessage_->setObjectName(QStringLiteral("placeSearchMessage"));
  searchMessage_->setWordWrap(true);
  QPalette mp = searchMessage_->palette();
  mp.setColor(QPalette::WindowText, AppColors::textSecondary());
  searchMessage_->setPalette(mp);
  searchMessage_->hide();
  column->addWidget(searchMessage_);

  results_ = new QListWidget(content);
  results_->setObjectName(QStringLiteral("placeSearchResults"));
  results_->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #BDBDBD; border-radius: 4px; }"));
  results_->hide();
  connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectResult(results_->row(item)); });
  column->addWidget(results_);

  orDivider_ = new OrDivider(content);
  orDivider_->hide();
  column->addWidget(orDivider_);

  city_ = new CustomTextBox(textBox(QStringLiteral("City Name"), QStringLiteral("Enter city name")), content);
  column->addWidget(city_);

  auto coordinateRow = [&](const QString& caption, const QStringList& letters, const QString& hint,
                           CustomTextBox*& degrees, CustomTextBox*& minutes, CustomTextBox*& direction,
                           QString* bound) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    const CustomTextBox::Options deg = textBox(caption, QStringLiteral("Deg"), CustomTextBox::Keyboard::number);
    const CustomTextBox::Options min = textBox(QString(), QStringLiteral("Min"), CustomTextBox::Keyboard::number);
    CustomTextBox::Options dir;
    dir.hint = hint;
    dir.isDropdown = true;
    dir.items = letters;
    dir.value = *bound;
    dir.onChanged = [bound](const QString& value) { *bound = value; };
    degrees = new CustomTextBox(deg, content);
    minutes = new CustomTextBox(min, content);
    direction = new CustomTextBox(dir, content);
    row->addWidget(degrees, 2, Qt::AlignBottom);
    row->addWidget(minutes, 2, Qt::AlignBottom);
    row->addWidget(direction, 1, Qt::AlignBottom);
    column->addLayout(row);
  };
  coordinateRow(QStringLiteral("Latitude"), {QStringLiteral("N"), QStringLiteral("S")}, QStringLiteral("N/S"), latDeg_,
                latMin_, latDir_, &latDirection_);
  coordinateRow(QStringLiteral("Longitude"), {QStringLiteral("E"), QStringLiteral("W")}, QStringLiteral("E/W"),
                lonDeg_, lonMin_, lonDir_, &lonDirection_);

  CustomTextBox::Options zone;
  zone.label = QStringLiteral("Timezone");
  zone.hint = QStringLiteral("Select timezone");
  zone.isDropdown = true;
  zone.elideItems = phone;
  for (const kf::TimezoneOption& option : timezoneOptions_) {
    zone.items << qs(option.label);
    zone.values << qs(option.name);
  }
  zone.onChanged = [this](const QString& value) { selectedTimezone_ = value.toStdString(); };
  zone_ = new CustomTextBox(zone, content);
  column->addWidget(zone_);

  error_ = widgets::plainLabel(QString(), content);
  error_->setObjectName(QStringLiteral("customPlaceError"));
  error_->setWordWrap(true);
  QPalette ep = error_->palette();
  ep.setColor(QPalette::WindowText, QColor(0xFFF44336));
  error_->setPalette(ep);
  error_->hide();
  column->addWidget(error_);

  auto* saveButton = new widgets::CommonButton(widgets::translated(QStringLiteral("save"), this), [this] { save(); }, content);
  saveButton->setObjectName(QStringLiteral("customPlaceSave"));
  if (!phone) saveButton->setButtonWidth(200);
  save_ = saveButton;
  column->addWidget(saveButton, 0, phone ? Qt::Alignment() : Qt::AlignHCenter);

  searchTimer_ = new QTimer(this);
  searchTimer_->setSingleShot(true);
  searchTimer_->setInterval(kSearchPauseMs);
  connect(searchTimer_, &QTimer::timeout, this, [this] { performSearch(pendingQuery_); });
  connect(search_box_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) { onSearchChanged(t); });

  refit();
  if (phone) {
    // At most 85 % of the window's height (75 % when it lies on its side).
    if (QWidget* w = parent ? parent->window() : nullptr) {
      const double share = w->height() >= w->width() ? 0.85 : 0.75;
      setMaximumHeight(int(w->height() * share));
    }
  }
}

QLineEdit* AddCustomPlaceDialog::searchBox() const { return search_box_->lineEdit(); }
QLineEdit* AddCustomPlaceDialog::cityBox() const { return city_->lineEdit(); }
QLineEdit* AddCustomPlaceDialog::latDegreesBox() const { return latDeg_->lineEdit(); }
QLineEdit* AddCustomPlaceDialog::latMinutesBox() const { return latMin_->lineEdit(); }
QLineEdit* AddCustomPlaceDialog::lonDegreesBox() const { return lonDeg_->lineEdit(); }
QLineEdit* AddCustomPlaceDialog::lonMinutesBox() const { return lonMin_->lineEdit(); }
QComboBox* AddCustomPlaceDialog::latDirectionBox() const { return latDir_->comboBox(); }
QComboBox* AddCustomPlaceDialog::lonDirectionBox() const { return lonDir_->comboBox(); }
QComboBox* AddCustomPlaceDialog::timezoneBox() const { return zone_->comboBox(); }

bool AddCustomPlaceDialog::searchPending() const { return searchTimer_->isActive(); }

void AddCustomPlaceDialog::onSearchChanged(const QString& text) {
  // Any answer still on its way belongs to an older text now: drop it and
  // free its connection.
  ++generation_;
  if (running_.isRunning()) running_.cancel();
  searchMessage_->hide();
  if (text::utf16Length(text.toStdString()) < std::size_t(kMinSearchLength)) {
    searchTimer_->stop();
    searchResults_.clear();
    showResults();
    return;
  }
  pendingQuery_ = text;
  searchTimer_->start();
  refreshOrDivider();
}

void AddCustomPlaceDialog::performSearch(const QString& text) {
  if (text::trimUnicode(text.toStdString()).empty()) {
    searchResults_.clear();
    showResults();
    return;
  }
  if (!search_) return;
  ++inFlight_;
  progress_->show();
  const unsigned asked = generation_;
  QFuture<std::vector<places::PlaceSearchResult>> answer = search_(text);
  running_ = answer;
  repos::whenSettled<std::vector<places::PlaceSearchResult>>(
      answer, this,
      [this, asked](std::exception_ptr error, std::optional<std::vector<places::PlaceSearchResult>> hits) {
        --inFlight_;
        progress_->setVisible(inFlight_ > 0);
        // Only the answer to the text still in the box is shown.
        if (asked != generation_) return;
        const bool failed = error || !hits;
        searchResults_ = failed ? std::vector<places::PlaceSearchResult>() : std::move(*hits);
        // A failure is said, not shown as a search that found nothing.
        searchMessage_->setText(kSearchUnavailableText);
        searchMessage_->setVisible(failed);
        showResults();
      });
}

void AddCustomPlaceDialog::showResults() {
  results_->clear();
  for (const places::PlaceSearchResult& hit : searchResults_) {
    const std::string& full = hit.cityData.name;
    const std::size_t comma = full.find(',');
    QString html = QStringLiteral("<b>%1</b>").arg(qs(full.substr(0, comma)).toHtmlEscaped());
    const std::string where = hit.displayLocation();
    if (!where.empty()) html += QStringLiteral("<br>%1").arg(qs(where).toHtmlEscaped());
    if (hit.postcode) html += QStringLiteral("<br>Postcode: %1").arg(qs(*hit.postcode).toHtmlEscaped());
    html += QStringLiteral("<br><i>Coordinates: %1</i>")
                .arg(coordinatesText(hit.cityData.latitude, hit.cityData.longitude).toHtmlEscaped());
    auto* item = new QListWidgetItem(results_);
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(10, 6, 10, 6);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    item->setSizeHint(label->sizeHint());
    results_->setItemWidget(item, label);
  }
  // As tall as its rows, at most 300.
  int rowsHeight = 2 * results_->frameWidth();
  for (int i = 0; i < results_->count(); ++i) rowsHeight += results_->item(i)->sizeHint().height();
  results_->setFixedHeight(std::min(rowsHeight, 300));
  results_->setVisible(!searchResults_.empty());
  refreshOrDivider();
  updateGeometry();
  refit();
}

void AddCustomPlaceDialog::refreshOrDivider() {
  orDivider_->setVisible(!searchResults_.empty() || !search_box_->lineEdit()->text().isEmpty());
}

void AddCustomPlaceDialog::selectResult(int index) {
  if (index < 0 || index >= int(searchResults_.size())) return;
  const places::PlaceSearchResult hit = searchResults_[std::size_t(index)];
  city_->lineEdit()->setText(qs(hit.cityData.name));
  const kf::DegreesMinutes lat = kf::decimalToDegreesMinutes(hit.cityData.latitude);
  const kf::DegreesMinutes lon = kf::decimalToDegreesMinutes(hit.cityData.longitude);
  latDeg_->lineEdit()->setText(QString::number(lat.degrees));
  latMin_->lineEdit()->setText(QString::number(lat.minutes));
  latDirection_ = lat.positive ? QStringLiteral("N") : QStringLiteral("S");
  latDir_->setValue(latDirection_);
  lonDeg_->lineEdit()->setText(QString::number(lon.degrees));
  lonMin_->lineEdit()->setText(QString::number(lon.minutes));
  lonDirection_ = lon.positive ? QStringLiteral("E") : QStringLiteral("W");
  lonDir_->setValue(lonDirection_);
  // The hit carries the zone of the nearest listed city; the user may pick
  // another one below.
  selectedTimezone_ = kf::chooseTimezone(timezoneOptions_, hit.cityData.timezone);
  zone_->setValue(selectedTimezone_ ? std::optional<QString>(qs(*selectedTimezone_)) : std::nullopt);
  search_box_->lineEdit()->clear();
  searchResults_.clear();
  showResults();
}

void AddCustomPlaceDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
  updateGeometry();
  refit();
}

void AddCustomPlaceDialog::refit() {
  // The overlay places the card when it opens and when the window resizes;
  // a card that grew or shrank is placed again, centred, once its layouts
  // have taken the change in.
  QPointer<AddCustomPlaceDialog> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    QWidget* overlay = self->parentWidget();
    if (!overlay) return;
    // Measured from the content: the layouts above it learn of the change
    // only on a later turn.
    self->scroll_->updateGeometry();
    const int wanted = self->scroll_->sizeHint().height() + kSurfaceMargin * 2;
    const int maxH = std::max(0, overlay->height() - 48);
    const int h = std::min(wanted, std::min(self->maximumHeight(), maxH));
    self->setGeometry(self->x(), (overlay->height() - h) / 2, self->width(), h);
  });
}

void AddCustomPlaceDialog::save() {
  kf::CustomPlaceInput input;
  input.name = city_->lineEdit()->text().toStdString();
  input.latDegrees = latDeg_->lineEdit()->text().toStdString();
  input.latMinutes = latMin_->lineEdit()->text().toStdString();
  input.latDirection = latDirection_.toStdString();
  input.lonDegrees = lonDeg_->lineEdit()->text().toStdString();
  input.lonMinutes = lonMin_->lineEdit()->text().toStdString();
  input.lonDirection = lonDirection_.toStdString();
  input.timeZone = selectedTimezone_;
  const std::optional<models::CustomPlaceFields> place = kf::readCustomPlace(input);
  if (!place) {
    setError(qs(std::string(kf::kEnterAllFieldsCorrectly)));
    return;
  }
  // The place is stored before anything is handed back: a failed write is
  // shown here and the dialog stays open with everything typed.
  try {
    container_.notifier(customPlacesProvider).addCustomPlace(models::CustomPlace::create(*place));
  } catch (const std::exception& e) {
    setError(QStringLiteral("Could not save the place: ") + QString::fromUtf8(e.what()));
    return;
  }
  const models::CityData saved =
      kf::savedPlaceCityData(*place, container_.read(clockProvider)->now().millisecondsSinceEpoch());
  if (onPlaceSaved_) onPlaceSaved_(saved);
  if (auto* overlay = dynamic_cast<widgets::DialogOverlay*>(parentWidget())) overlay->closeWith(true);
}

}  // namespace tarvano::kundali
