#include "ui/panchang/panchang_details.h"

#include <QScrollArea>
#include <QStyle>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "common_widgets/accessibility.h"
#include "common_widgets/colour_dot.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "features/panchang/panchang_convention_selector.h"
#include "features/panchang/panchang_details_rows.h"
#include "utils/name_translation.h"
#include "core/state/provider_container.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/shown_animation.h"
#include "features/kundali_details/detail_blocks.h"

namespace tarvano::panchang {

using styles::AppColors;
using styles::AppText;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Out of the tree at once (so nothing finds it any more), deleted later
// (it may be the sender of the signal being handled).
void dropWidget(QWidget* w) {
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

// The day's extras when they are there.
const PanchangExtras* dayExtrasOf(const ExtrasValue& value) {
  const std::optional<PanchangExtras>* extras = value.valueOrNull();
  return !value.isLoading() && !value.isError() && extras && extras->has_value() ? &**extras : nullptr;
}

void emptyLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) dropWidget(w);
    delete item;
  }
}

QColor accent() { return QColor::fromRgba(kPanchangAccent); }

QString tx(const QString& keyOrText, const QWidget* context) { return widgets::translated(keyOrText, context); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent, false);
}

std::vector<kundali_details::Info> infosOf(const std::vector<PanchangDetailRow>& rows, const QWidget* context) {
  std::vector<kundali_details::Info> infos;
  infos.reserve(rows.size());
  for (const PanchangDetailRow& row : rows) infos.push_back({tx(qs(row.label), context), qs(row.value)});
  return infos;
}

QColor qualityColor(PanchangQuality quality) {
  switch (quality) {
    case PanchangQuality::good:
      return QColor::fromRgba(0xFF2E7D32u);
    case PanchangQuality::neutral:
      return QColor::fromRgba(0xFFF9A825u);
    case PanchangQuality::bad:
      break;
  }
  return QColor::fromRgba(0xFFC62828u);
}

// A turning ring: the extras are being computed.
class ProgressRing : public QWidget {
 public:
  explicit ProgressRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("extrasProgress"));
    setFixedSize(32, 32);
    auto* spin = new QVariantAnimation(this);
    spin->setStartValue(0.0);
    spin->setEndValue(360.0);
    spin->setDuration(900);
    spin->setLoopCount(-1);
    connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      angle_ = v.toReal();
      update();
    });
    widgets::runWhileShown(spin, this);
    spin->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accent(), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), int(-angle_ * 16), 270 * 16);
  }

 private:
  qreal angle_ = 0;
};

// The section title button with its chevron.
class SectionHeader : public QAbstractButton {
 public:
  SectionHeader(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(AppText::labelLarge(this).font());
    setFocusPolicy(Qt::TabFocus);
  }
  void setExpanded(bool expanded) {
    expanded_ = expanded;
    widgets::setAccessibleExpanded(this, expanded);
    update();
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 48, fm.height() + 16};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    p.setPen(accent());
    p.drawText(rect().adjusted(8, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    // A chevron pointing down when folded, up when open.
    const QPointF c(width() - 18, height() / 2.0);
    const qreal d = expanded_ ? -3.5 : 3.5;
    p.setPen(QPen(AppColors::textSecondary(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(c.x() - 6, c.y() - d), QPointF(c.x(), c.y() + d), QPointF(c.x() + 6, c.y() - d)}));
  }

 private:
  bool expanded_ = false;
};

QLabel* sectionTitle(const QString& title, QWidget* parent) {
  QLabel* label = styledLabel(tx(title, parent), AppText::labelLarge(parent, accent()), parent);
  label->setObjectName(QStringLiteral("sectionTitle"));
  label->setContentsMargins(8, 8, 8, 8);
  return label;
}

// The dot, the label in its column (at least 142 wide, wrapping), and the
// times in semi-bold.
QWidget* bandRow(const PanchangBand& band, const QString& label, int labelWidth, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("bandRow"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(8, 4, 8, 4);
  l->setSpacing(10);
  auto* dot = new widgets::ColourDot(qualityColor(band.quality), 8, row);
  dot->setObjectName(QStringLiteral("bandDot"));
  l->addWidget(dot, 0, Qt::AlignVCenter);
  QLabel* name = styledLabel(label, AppText::body(parent), row);
  name->setObjectName(QStringLiteral("bandLabel"));
  name->setWordWrap(true);
  name->setFixedWidth(labelWidth);
  l->addWidget(name);
  QLabel* times = styledLabel(qs(bandSpanText(band.start, band.end, widgets::translatorFor(parent))),
                              AppText::body(parent).withWeight(600), row);
  times->setObjectName(QStringLiteral("bandTimes"));
  times->setWordWrap(true);
  l->addWidget(times, 1);
  return row;
}

}  // namespace

// --- CollapsibleSection

CollapsibleSection::CollapsibleSection(const QString& title, bool expanded, QWidget* parent)
    : QWidget(parent), title_(title), expanded_(expanded) {
  setObjectName(QStringLiteral("bandSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new SectionHeader(title, this);
  header->setObjectName(QStringLiteral("sectionHeader"));
  header_ = header;
  column->addWidget(header_);
  bodyBox_ = new QWidget(this);
  bodyLayout_ = new QVBoxLayout(bodyBox_);
  bodyLayout_->setContentsMargins(0, 0, 0, 8);
  bodyLayout_->setSpacing(0);
  column->addWidget(bodyBox_);
  connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
  setExpanded(expanded);
}

void CollapsibleSection::setExpanded(bool expanded) {
  expanded_ = expanded;
  static_cast<SectionHeader*>(header_)->setExpanded(expanded);
  bodyBox_->setVisible(expanded);
}

// --- PanchangExtrasSections

PanchangExtrasSections::PanchangExtrasSections(providers::ProviderContainer& container,
                                               models::KundaliDetailModelPtr data, QWidget* parent)
    : QWidget(parent), container_(container), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("PanchangExtrasSections"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(16);
  if (!data) return;
  key_ = panchangExtrasKey(*data);
  if (!key_) return;
  routing::runGuarded([&] {
    show(watchPanchangExtras(container_, *key_, this, [this](const ExtrasValue& value) { show(value); }));
  });
}

void PanchangExtrasSections::clear() {
  emptyLayout(column_);
}

void PanchangExtrasSections::show(const ExtrasValue& value) {
  clear();
  loading_ = value.isLoading();
  if (loading_) {
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 24, 0, 24);
    l->addStretch(1);
    l->addWidget(new ProgressRing(box));
    l->addStretch(1);
    column_->addWidget(box);
    return;
  }
  const std::optional<PanchangExtras>* extras = value.valueOrNull();
  if (value.isError() || !extras || !extras->has_value()) return;
  const PanchangExtras& x = **extras;

  const auto bands = [this](const char* title, const std::vector<PanchangBand>& list, bool expanded,
                            const QString& suffix = {}) {
    if (list.empty()) return;
    auto* section = new CollapsibleSection(tx(QString::fromUtf8(title), this), expanded, this);
    QStringList labels;
    for (const PanchangBand& band : list) {
      QString label = tx(qs(band.label), this);
      if (!suffix.isEmpty()) label += QStringLiteral(" ") + suffix;
      labels << label;
    }
    const int labelWidth = kundali_details::labelColumnWidth(labels, AppText::body(this).font(), 142);
    for (std::size_t i = 0; i < list.size(); ++i) {
      section->body()->addWidget(bandRow(list[i], labels[qsizetype(i)], labelWidth, section));
    }
    column_->addWidget(section);
  };

  bands("Auspicious Timings", x.auspicious, true);
  bands("Inauspicious Timings", x.inauspicious, true);

  if (!x.tarabalam.empty()) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("tarabalamSection"));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(sectionTitle(QStringLiteral("Tarabalam"), box));
    QStringList names;
    for (const std::string& n : x.tarabalam) names << tx(qs(n), this);
    QLabel* line = styledLabel(tx(QStringLiteral("Favorable Nakshatras"), this) + QStringLiteral(": ") +
                                   names.join(QStringLiteral(", ")),
                               AppText::body(this), box);
    line->setObjectName(QStringLiteral("tarabalamLine"));
    line->setWordWrap(true);
    line->setContentsMargins(8, 0, 8, 0);
    l->addWidget(line);
    column_->addWidget(box);
  }

  {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("almanacSection"));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(sectionTitle(QStringLiteral("Almanac"), box));
    const PanchangAlmanac& a = x.almanac;
    const std::pair<const char*, QString> rows[] = {
        {"Vikram Samvat", qs(a.vikramSamvat)},
        {"Shaka Samvat", qs(a.shakaSamvat)},
        {"Ritu (Season)", tx(qs(a.ritu), this)},
        {"Ayana", tx(qs(a.ayana), this)},
        {"Dinamana (Day)", qs(spanText(a.daySpan, widgets::translatorFor(this)))},
        {"Ratrimana (Night)", qs(spanText(a.nightSpan, widgets::translatorFor(this)))},
        {"Madhyahna", qs(bandClockText(a.midday, widgets::translatorFor(this)))},
        {"Disha Shool", tx(qs(x.dishaShool), this)},
    };
    QStringList labels;
    for (const auto& row : rows) labels << tx(QString::fromUtf8(row.first), this);
    const int labelWidth = kundali_details::labelColumnWidth(labels, AppText::body(this).font(), 150);
    for (qsizetype i = 0; i < labels.size(); ++i) {
      const QString& text = rows[i].second;
      auto* row = new QWidget(box);
      row->setObjectName(QStringLiteral("almanacRow"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(8, 4, 8, 4);
      rl->setSpacing(10);
      QLabel* name = styledLabel(labels[i], AppText::body(this), row);
      name->setObjectName(QStringLiteral("almanacLabel"));
      name->setWordWrap(true);
      name->setFixedWidth(labelWidth);
      rl->addWidget(name);
      QLabel* valueLabel = styledLabel(text, AppText::body(this).withWeight(600), row);
      valueLabel->setObjectName(QStringLiteral("almanacValue"));
      valueLabel->setWordWrap(true);
      rl->addWidget(valueLabel, 1);
      l->addWidget(row);
    }
    column_->addWidget(box);
  }

  bands("Varjyam", x.varjyam, true);
  bands("Amrit Kalam", x.amritKalam, true);
  bands("Dur Muhurtam", x.durMuhurtam, true);
  bands("Choghadiya (Day)", x.dayChoghadiya, true);
  bands("Choghadiya (Night)", x.nightChoghadiya, true);
  bands("Hora", x.hora, false, tx(QStringLiteral("Hora"), this));
}

// --- PanchangDetails

namespace {

// The ascendant chart in a box of its own size. A first paint while the
// chart's picture decodes would hold the window until the worker is done:
// until then the chart stays hidden, its room kept, a progress ring in it.
QWidget* ascendantChart(const models::KundaliModel& chart, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("ascendantChartBox"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  charts::KundaliChartWidget::Config config;
  config.title = tx(QStringLiteral("ascendantChart"), parent);
  if (chart.ascendantHouseNumbers) config.data = *chart.ascendantHouseNumbers;
  if (chart.ascedantHouses) config.planets = *chart.ascedantHouses;
  config.allowAscendantOverride = false;
  auto* widget = new charts::KundaliChartWidget(std::move(config), box);
  widget->setObjectName(QStringLiteral("ascendantChart"));
  box->setSizePolicy(widget->sizePolicy());
  grid->addWidget(widget, 0, 0);
  const std::optional<QString>& picture = widget->chartStyle();
  if (!picture || charts::assetImageReady(*picture)) return box;
  QSizePolicy kept = widget->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(kept);
  widget->hide();
  auto* ring = new widgets::ProgressRing(36, AppColors::brand(), box);
  ring->setObjectName(QStringLiteral("ascendantChartProgress"));
  grid->addWidget(ring, 0, 0, Qt::AlignCenter);
  charts::whenAssetImageReady(*picture, widget, [widget, ring] {
    dropWidget(ring);
    widget->show();
  });
  return box;
}

}  // namespace

PanchangDetails::PanchangDetails(providers::ProviderContainer& container, models::KundaliModelPtr chart,
                                 QWidget* parent)
    : QWidget(parent), chart_(std::move(chart)) {
  setObjectName(QStringLiteral("PanchangDetails"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!chart_) return;
  const utils::TranslateFn translate = widgets::translatorFor(this);

  auto* row = new QHBoxLayout();
  row->setSpacing(24);
  left_ = new QWidget(this);
  auto* leftColumn = new QVBoxLayout(left_);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(20);
  leftColumn->addWidget(ascendantChart(*chart_, left_), 0, Qt::AlignLeft);
  auto* user = new kundali_details::KundaliInfoWidget(
      tx(QStringLiteral("userDetails"), this), infosOf(panchangUserDetailRows(*chart_, false, translate), this), 150,
      left_);
  user->setObjectName(QStringLiteral("userDetailsCard"));
  leftColumn->addWidget(user);
  leftColumn->addStretch(1);
  row->addWidget(left_, 0, Qt::AlignTop);

  right_ = new QWidget(this);
  auto* rightColumn = new QVBoxLayout(right_);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  avakadaBox_ = new QWidget(right_);
  auto* avakadaLayout = new QVBoxLayout(avakadaBox_);
  avakadaLayout->setContentsMargins(0, 0, 0, 0);
  rightColumn->addWidget(avakadaBox_);
  rightColumn->addStretch(1);
  row->addWidget(right_, 0, Qt::AlignTop);
  row->addStretch(1);
  column->addLayout(row);
  column->addSpacing(20);

  extras_ = new PanchangExtrasSections(container, chart_->data, this);
  column->addWidget(extras_);
  // The day's sunrise and sunset come with its extras.
  routing::runGuarded([&] {
    const ExtrasValue* day = nullptr;
    if (extras_->key()) {
      day = &watchPanchangExtras(container, *extras_->key(), this, [this](const ExtrasValue& v) { showAvakada(v); });
    }
    showAvakada(day ? *day : ExtrasValue::data(std::nullopt));
  });

  new widgets::WindowSizeWatcher(this, [this] { applyWidths(); });
  applyWidths();
}

void PanchangDetails::showAvakada(const ExtrasValue& day) {
  QLayout* l = avakadaBox_->layout();
  emptyLayout(l);
  auto* avakada = new kundali_details::KundaliInfoWidget(
      tx(QStringLiteral("avakadaChakra"), this),
      infosOf(panchangAvakadaRows(*chart_, widgets::translatorFor(this), std::nullopt, dayExtrasOf(day)), this), 150,
      avakadaBox_);
  avakada->setObjectName(QStringLiteral("avakadaCard"));
  l->addWidget(avakada);
}

int PanchangDetails::availableWidth() const {
  // The details sit in the page's scrolling column: its viewport less the
  // column's margins is what they may fill.
  const QWidget* content = parentWidget();
  for (const QWidget* w = content; w; w = w->parentWidget()) {
    if (const auto* scroll = qobject_cast<const QScrollArea*>(w)) {
      // Room for the vertical scroll bar is kept whether it shows yet or
      // not: the details make the page tall enough to need it.
      int width = scroll->contentsRect().width() - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
      if (content && content->layout()) {
        const QMargins m = content->layout()->contentsMargins();
        width -= m.left() + m.right();
      }
      return width;
    }
  }
  return 0;
}

void PanchangDetails::applyWidths() {
  if (!left_) return;
  const int width = BuildContextEx::width(this);
  const bool desktop = Responsive::isDesktopWidth(width);
  double left = width * (desktop ? 0.4 : 0.5);
  double right = width * (desktop ? 0.2 : 0.4);
  // Below 1300 the two columns take 90% of the window, more than the page
  // has beside the navigation and its margins: shrink both alike rather
  // than cut off the right column.
  const int available = availableWidth();
  constexpr int kGap = 24;
  if (available > kGap && left + right + kGap > available) {
    const double scale = (available - kGap) / (left + right);
    left *= scale;
    right *= scale;
  }
  left_->setFixedWidth(int(std::floor(left)));
  right_->setFixedWidth(int(std::floor(right)));
  if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
    l->setContentsMargins(0, int(std::lround(BuildContextEx::height(this) * 0.06)), 0, 0);
  }
}

// --- PanchangDetailsMobile

PanchangDetailsMobile::PanchangDetailsMobile(providers::ProviderContainer& container, models::KundaliModelPtr chart,
                                             QWidget* parent)
    : QWidget(parent), container_(container), chart_(std::move(chart)) {
  setObjectName(QStringLiteral("PanchangDetailsMobile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  if (!chart_ || !panchangChartComplete(*chart_)) {
    QLabel* missing = styledLabel(tx(QStringLiteral("Some Panchang data is missing."), this), AppText::body(this), this);
    missing->setObjectName(QStringLiteral("panchangMissing"));
    missing->setAlignment(Qt::AlignCenter);
    column->addWidget(missing);
    return;
  }
  const utils::TranslateFn translate = widgets::translatorFor(this);
  column->addWidget(new PanchangConventionSelector(container_, true, this));

  auto* ascendant = new QWidget(this);
  auto* ascendantColumn = new QVBoxLayout(ascendant);
  ascendantColumn->setContentsMargins(0, 0, 0, 0);
  ascendantColumn->setSpacing(12);
  ascendantColumn->addWidget(ascendantChart(*chart_, ascendant), 0, Qt::AlignHCenter);
  auto* user = new kundali_details::KundaliInfoWidgetMobile(
      tx(QStringLiteral("userDetails"), this), infosOf(panchangUserDetailRows(*chart_, true, translate), this),
      ascendant);
  user->setObjectName(QStringLiteral("userDetailsCard"));
  ascendantColumn->addWidget(user);
  column->addWidget(ascendant);

  avakadaBox_ = new QWidget(this);
  auto* avakadaLayout = new QVBoxLayout(avakadaBox_);
  avakadaLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(avakadaBox_);

  extras_ = new PanchangExtrasSections(container_, chart_->data, this);
  const std::optional<PanchangPlaceDate> day = extras_->key();
  routing::runGuarded([&] {
    if (day && chart_->panchang->tithi) {
      lunarKey_ = PanchangLunarKey{*day, int(*chart_->panchang->tithi)};
      watchPanchangLunarMonth(container_, *lunarKey_, this, [this](const LunarMonthValue&) { refreshAvakada(); });
    }
    // The day's sunrise and sunset come with its extras.
    if (day) watchPanchangExtras(container_, *day, this, [this](const ExtrasValue&) { refreshAvakada(); });
  });
  container_.listen(panchangPreferencesProvider, this, [this](const PanchangPreferences&) { refreshAvakada(); });
  refreshAvakada();
  column->addWidget(extras_);
}

void PanchangDetailsMobile::refreshAvakada() {
  routing::runGuarded([this] {
    QString maasa = QStringLiteral("\u2014");
    if (lunarKey_) {
      const LunarMonthValue& value = container_.read(panchangLunarMonthProvider(*lunarKey_));
      if (value.kind() == providers::AsyncValueBase::Kind::data) {
        const LunarConvention convention = container_.read(panchangPreferencesProvider).convention;
        const LunarMonthPair& pair = value.value();
        maasa = qs(utils::translateLunarMonth(
            maasaText(convention == LunarConvention::amanta ? pair.amanta : pair.purnimanta), widgets::translatorFor(this)));
      }
    }
    maasa_ = maasa;
    const PanchangExtras* dayExtras =
        extras_->key() ? dayExtrasOf(container_.read(panchangExtrasProvider(*extras_->key()))) : nullptr;
    QLayout* l = avakadaBox_->layout();
    emptyLayout(l);
    auto* card = new kundali_details::KundaliInfoWidgetMobile(
        tx(QStringLiteral("avakadaChakra"), this),
        infosOf(panchangAvakadaRows(*chart_, widgets::translatorFor(this), maasa.toStdString(), dayExtras), this),
        avakadaBox_);
    card->setObjectName(QStringLiteral("avakadaCard"));
    l->addWidget(card);
  });
}

}  // namespace tarvano::panchang
