#include "ui/home/home_sheets.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "common_widgets/charts/kundali_index_widget.h"
#include "common_widgets/colour_dot.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "features/home/home_backend.h"
#include "features/home/zodiac_figures.h"
#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/panchang_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "drawing/chart_metrics.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "text/safe_names.h"
#include "text/unicode.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_widgets.h"
#include "ui/home/zodiac_emblem.h"
#include "utils/mantra.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;

namespace {

QString trk(const QString& key, const QWidget* context) { return widgets::translated(key, context); }
QString trk(std::string_view key, const QWidget* context) {
  return widgets::translated(QString::fromUtf8(key.data(), qsizetype(key.size())), context);
}
QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor tinted(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

widgets::BottomSheetOverlay* openSheet(QWidget* context, double initial, QWidget** body, const char* name,
                                       std::function<void()> onClosed = {}) {
  widgets::BottomSheetOverlay::Extent extent;
  extent.initial = initial;
  extent.minFraction = 0.55;
  extent.maxFraction = 0.95;
  extent.scrimAlpha = 89;  // black at 35%
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent, std::move(onClosed));
  sheet->setObjectName(QString::fromLatin1(name));
  sheet->setPanelColor(AppColors::pick(0xFFFFFFFF, 0xFF1E1D1B));
  QScrollArea* scroll = widgets::BottomSheetOverlay::scrollingBody(body);
  sheet->setContent(scroll);
  sheet->followScroll(scroll);
  auto* col = new QVBoxLayout(*body);
  col->setContentsMargins(22, 8, 22, 28);
  col->setSpacing(14);
  sheet->show();
  sheet->raise();
  return sheet;
}

QWidget* sectionTitled(const QString& title, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 6, 0, 0);
  col->setSpacing(8);
  col->addWidget(textLabel(title.toUpper(), AppText::labelSmall(parent, AppColors::brand()).withWeight(700), w,
                           false, "sectionTitle", letterSpacing(parent, 1.8)));
  return w;
}

// A rounded, lightly tinted box; `bordered` adds the thin card border.
QWidget* panelOf(QWidget* parent, bool bordered = false) {
  class P : public QWidget {
   public:
    P(QWidget* parent, bool bordered) : QWidget(parent), bordered_(bordered) {}

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath s;
      s.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
      p.fillPath(s, AppColors::surfaceAlt());
      if (bordered_) p.strokePath(s, QPen(AppColors::cardBorder(), 1));
    }

   private:
    bool bordered_;
  };
  auto* panel = new P(parent, bordered);
  if (bordered) panel->setObjectName(QStringLiteral("borderedPanel"));
  return panel;
}

// A rounded box filled with one colour.
QWidget* filledBox(const QColor& fill, int radius, QWidget* parent) {
  class Box : public QWidget {
   public:
    Box(QColor fill, int radius, QWidget* parent) : QWidget(parent), fill_(std::move(fill)), radius_(radius) {}

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath s;
      s.addRoundedRect(QRectF(rect()), radius_, radius_);
      p.fillPath(s, fill_);
    }

   private:
    QColor fill_;
    int radius_;
  };
  return new Box(fill, radius, parent);
}

QWidget* keyValueGrid(const std::vector<std::pair<QString, QString>>& pairs, QWidget* parent) {
  QWidget* panel = panelOf(parent, true);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(16, 14, 16, 14);
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(12);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto* cell = new QWidget(panel);
    auto* c = new QVBoxLayout(cell);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(2);
    c->addWidget(textLabel(pairs[i].first.toUpper(), AppText::micro(parent, AppColors::textMuted()), cell));
    c->addWidget(textLabel(pairs[i].second, AppText::label(parent).withWeight(600), cell, true));
    grid->addWidget(cell, int(i / 2), int(i % 2));
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  return panel;
}

struct Timing {
  QString label;
  QString value;
  std::optional<QColor> dot;
  // Shown in the brand colour when there is no dot.
  std::optional<HomeIcon> icon;
};

QWidget* timingRows(const std::vector<Timing>& rows, QWidget* parent) {
  QWidget* panel = panelOf(parent, true);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(16, 8, 16, 8);
  col->setSpacing(0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* row = new QWidget(panel);
    row->setObjectName(QStringLiteral("timingRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(10);
    if (rows[i].dot) {
      auto* dot = new QWidget(row);
      dot->setFixedSize(8, 8);
      dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(rows[i].dot->name()));
      h->addWidget(dot);
    } else if (rows[i].icon) {
      auto* icon = new IconView(*rows[i].icon, 18, AppColors::brand(), row);
      icon->setObjectName(QStringLiteral("timingIcon"));
      h->addWidget(icon);
    }
    h->addWidget(textLabel(rows[i].label, AppText::body(parent, AppColors::textSecondary()), row), 1);
    h->addWidget(textLabel(rows[i].value, AppText::body(parent).withWeight(600), row));
    col->addWidget(row);
    if (i + 1 < rows.size()) {
      auto* line = new QFrame(panel);
      line->setFrameShape(QFrame::HLine);
      line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::divider().name()));
      col->addWidget(line);
    }
  }
  return panel;
}

QColor qualityColour(panchang::PanchangQuality q) {
  switch (q) {
    case panchang::PanchangQuality::good:
      return AppColors::pick(0xFF2E7D32, 0xFF66BB6A);
    case panchang::PanchangQuality::bad:
      return AppColors::brandStrong();
    default:
      return AppColors::textMuted();
  }
}

void addSheetHeader(QVBoxLayout* col, const QString& title, const QString& subtitle, QWidget* body,
                    widgets::BottomSheetOverlay* sheet) {
  auto* top = new QHBoxLayout();
  top->addWidget(textLabel(title, AppText::title(body), body, true, "sheetTitle"), 1);
  auto* close = new RoundIconButton(HomeIcon::close, 34, AppColors::textMuted(), tinted(AppColors::textMuted(), 24), body);
  close->setObjectName(QStringLiteral("sheetClose"));
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  QObject::connect(close, &QAbstractButton::clicked, body, [guard] {
    if (guard) guard->close();
  });
  top->addWidget(close, 0, Qt::AlignTop);
  col->addLayout(top);
  if (!subtitle.isEmpty()) col->addWidget(textLabel(subtitle, AppText::bodySmall(body), body, true, "sheetSubtitle"));
}

}  // namespace

// --- today's panchang

widgets::BottomSheetOverlay* showTodayPanchangSheet(QWidget* context, providers::ProviderContainer& container,
                                                    const home::HomeData& d) {
  QWidget* body = nullptr;
  widgets::BottomSheetOverlay* sheet = openSheet(context, 0.85, &body, "todayPanchangSheet");
  auto* col = static_cast<QVBoxLayout*>(body->layout());
  const models::CityData place = container.read(home::panchangLocationProvider);
  const std::string language = styles::AppFonts::languageOf(context);
  const DateTime local = d.now.toLocal();
  QString subtitle =
      QLocale(qs(language)).toString(QDate(local.year(), local.month(), local.day()), QStringLiteral("dddd, d MMMM yyyy"));
  QStringList placeParts;
  if (!place.name.empty()) placeParts << qs(place.name);
  if (d.paksha && !d.paksha->empty()) placeParts << qs(*d.paksha);
  if (!placeParts.isEmpty()) subtitle += QStringLiteral("   \u00B7   ") + placeParts.join(QStringLiteral("  \u2022  "));
  addSheetHeader(col, trk(QStringLiteral("home_panchang_label"), context), subtitle, body, sheet);

  QWidget* limbs = sectionTitled(QStringLiteral("Panchang"), body);
  limbs->layout()->addWidget(keyValueGrid({{trk(QStringLiteral("home_tithi"), body), cellValue(d.tithiName, body)},
                                           {trk(QStringLiteral("home_nakshatra"), body), cellValue(d.nakshatra, body)},
                                           {trk(QStringLiteral("home_yoga"), body), cellValue(d.yoga, body)},
                                           {trk(QStringLiteral("home_karan"), body), cellValue(d.karana, body)},
                                           {QStringLiteral("Moon Sign"), cellValue(d.moonSign, body)},
                                           {QStringLiteral("Moon Phase"), cellValue(d.moonPhase, body)},
                                           {trk(QStringLiteral("home_day_lord"), body), cellValue(d.dayLord, body)}},
                                          body));
  col->addWidget(limbs);

  QWidget* sun = sectionTitled(QStringLiteral("Sun & Moon"), body);
  sun->layout()->addWidget(
      timingRows({{trk(QStringLiteral("home_sunrise"), body), cellValue(d.sunrise, body), {}, HomeIcon::sun},
                  {trk(QStringLiteral("home_sunset"), body), cellValue(d.sunset, body), {}, HomeIcon::twilight},
                  {trk(QStringLiteral("home_moonrise"), body), cellValue(d.moonrise, body), {}, HomeIcon::nightLight},
                  {QStringLiteral("Moonset"), cellValue(d.moonset, body), {}, HomeIcon::night}},
                 body));
  col->addWidget(sun);

  std::vector<Timing> good;
  const QColor green = AppColors::pick(0xFF2E7D32, 0xFF66BB6A);
  for (const auto& [label, w] : std::vector<std::pair<const char*, std::optional<home::TimeWindow>>>{
           {"Brahma Muhurat", d.brahmaMuhurat},
           {"Abhijit Muhurat", d.abhijitMuhurat},
           {"Vijaya Muhurat", d.vijayaMuhurat},
           {"Godhuli", d.godhuliWindow}}) {
    if (w) good.push_back({QString::fromLatin1(label), widgets::clockText(home::formatTimeWindow(w->start, w->end), body), green});
  }
  if (!good.empty()) {
    QWidget* auspicious = sectionTitled(QStringLiteral("Auspicious Timings"), body);
    auspicious->setObjectName(QStringLiteral("auspiciousTimings"));
    auspicious->layout()->addWidget(timingRows(good, body));
    col->addWidget(auspicious);
  }

  // The bands and the almanac of the place, computed when the sheet opens.
  auto* extras = new QWidget(body);
  extras->setObjectName(QStringLiteral("panchangExtras"));
  auto* extrasColumn = new QVBoxLayout(extras);
  extrasColumn->setContentsMargins(0, 0, 0, 0);
  extrasColumn->setSpacing(14);
  col->addWidget(extras);
  col->addStretch(1);
  const panchang::PanchangPlaceDate key{local.year(), local.month(), local.day(), place.latitude, place.longitude,
                                        place.timezone};
  const auto& member = panchang::panchangExtrasProvider(key);
  const home::HomeData data = d;
  const auto fill = [extras, extrasColumn, data](const panchang::ExtrasValue& value) {
    while (QLayoutItem* item = extrasColumn->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    if (value.isLoading()) {
      extrasColumn->addWidget(new ProgressRingView(18, AppColors::brand(), extras), 0, Qt::AlignHCenter);
      return;
    }
    if (value.isError() || !value.hasValue() || !value.value()) return;
    const panchang::PanchangExtras& x = *value.value();
    const utils::TranslateFn translate = widgets::translatorFor(extras);
    const auto bands = [&](const QString& title, const std::vector<panchang::PanchangBand>& list) {
      if (list.empty()) return;
      std::vector<Timing> rows;
      for (const auto& b : list) {
        rows.push_back({trk(b.label, extras), qs(panchang::bandSpanText(b.start, b.end, translate)), qualityColour(b.quality)});
      }
      QWidget* s = sectionTitled(title, extras);
      s->layout()->addWidget(timingRows(rows, extras));
      extrasColumn->addWidget(s);
    };
    if (!x.inauspicious.empty()) {
      bands(QStringLiteral("Inauspicious Timings"), x.inauspicious);
    } else if (data.rahuKaal) {
      QWidget* s = sectionTitled(QStringLiteral("Inauspicious Timings"), extras);
      s->layout()->addWidget(timingRows({{trk(QStringLiteral("home_rahu_kaal"), extras),
                                          widgets::clockText(home::formatTimeWindow(data.rahuKaal->start, data.rahuKaal->end), extras),
                                          qualityColour(panchang::PanchangQuality::bad)}},
                                        extras));
      extrasColumn->addWidget(s);
    }
    bands(QStringLiteral("Varjyam"), x.varjyam);
    bands(QStringLiteral("Amrit Kalam"), x.amritKalam);
    bands(QStringLiteral("Dur Muhurtam"), x.durMuhurtam);
    bands(QStringLiteral("Choghadiya (Day)"), x.dayChoghadiya);
    bands(QStringLiteral("Choghadiya (Night)"), x.nightChoghadiya);
    bands(QStringLiteral("Hora"), x.hora);
    const auto dash = [extras](const std::string& s) { return cellValue(s, extras); };
    QWidget* almanac = sectionTitled(QStringLiteral("Almanac"), extras);
    almanac->layout()->addWidget(keyValueGrid({{QStringLiteral("Vikram Samvat"), dash(x.almanac.vikramSamvat)},
                                               {QStringLiteral("Shaka Samvat"), dash(x.almanac.shakaSamvat)},
                                               {QStringLiteral("Ritu (Season)"), dash(x.almanac.ritu)},
                                               {QStringLiteral("Ayana"), dash(x.almanac.ayana)},
                                               {QStringLiteral("Dinamana"), dash(x.almanac.dayLength)},
                                               {QStringLiteral("Ratrimana"), dash(x.almanac.nightLength)},
                                               {QStringLiteral("Disha Shool"), dash(x.dishaShool)}},
                                              extras));
    extrasColumn->addWidget(almanac);
    if (!x.tarabalam.empty()) {
      QStringList names;
      for (const auto& n : x.tarabalam) names << qs(n);
      QWidget* tara = sectionTitled(QStringLiteral("Tarabalam"), extras);
      tara->layout()->addWidget(textLabel(QStringLiteral("Favourable for those born under: ") + names.join(QStringLiteral(", ")) +
                                              QLatin1Char('.'),
                                          AppText::body(extras), extras, true));
      extrasColumn->addWidget(tara);
    }
  };
  container.listen(member, extras, fill);
  fill(container.read(member));
  return sheet;
}

// --- know your mantra

namespace {

constexpr std::array<const char*, 7> kScriptLabels{"English", "देवनागरी", "বাংলা", "ગુજરાતી", "தமிழ்", "తెలుగు", "ಕನ್ನಡ"};

// A pill lightly tinted with the brand colour and ringed in a faint brand
// line; it holds the metadata chips' and the section badges' contents.
class BrandPill : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(tinted(AppColors::brand(), 70), 1));
    p.setBrush(tinted(AppColors::brand(), 14));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// A small caption in the brand colour, spaced in English only.
QLabel* brandCaption(const QString& text, double spacing, QWidget* context, QWidget* parent, const char* name = nullptr) {
  return textLabel(text, AppText::labelSmall(context, AppColors::brand()).withWeight(700), parent, false, name,
                   letterSpacing(context, spacing));
}

// A section's label in a pill, as wide as the label.
QWidget* sectionBadge(const QString& label, QWidget* context, QWidget* parent) {
  auto* badge = new BrandPill(parent);
  badge->setObjectName(QStringLiteral("mantraSectionBadge"));
  auto* row = new QHBoxLayout(badge);
  row->setContentsMargins(10, 4, 10, 4);
  row->addWidget(brandCaption(label, 1.4, context, badge, "mantraSectionLabel"));
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return badge;
}

// A small pill with a faint brand border: an icon and a text in the brand
// colour, as wide as its content.
QWidget* metaChip(HomeIcon icon, const QString& text, QWidget* parent) {
  auto* chip = new BrandPill(parent);
  chip->setObjectName(QStringLiteral("mantraMetaChip"));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(9, 4, 11, 4);
  row->setSpacing(5);
  row->addWidget(new IconView(icon, 13, AppColors::brand(), chip));
  row->addWidget(textLabel(text, AppText::micro(parent, AppColors::brand()).withWeight(600), chip, false, "mantraMetaText"));
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

// Copies the text; a tick and "Copied" for 2 s after each tap (each tap its
// own timer), nothing else.
PillButton* copyButton(const QString& text, QWidget* parent) {
  const QString copyLabel = trk(QStringLiteral("know_your_mantra_copy"), parent);
  const QString copiedLabel = trk(QStringLiteral("know_your_mantra_copied"), parent);
  auto* copy = new PillButton(HomeIcon::copy, copyLabel, AppColors::brand(), tinted(AppColors::brand(), 22), parent);
  copy->setObjectName(QStringLiteral("mantraCopy"));
  QObject::connect(copy, &QAbstractButton::clicked, copy, [copy, text, copyLabel, copiedLabel] {
    QApplication::clipboard()->setText(text);
    copy->setContent(HomeIcon::check, copiedLabel);
    QTimer::singleShot(2000, copy, [copy, copyLabel] { copy->setContent(HomeIcon::copy, copyLabel); });
  });
  return copy;
}

// `shown` is the script the pills showed before this fill: its pill starts
// chosen and blends out while the new one blends in.
void fillMantraSheet(QVBoxLayout* col, QWidget* body, providers::ProviderContainer& container, utils::MantraScript script,
                     utils::MantraScript shown, const std::function<void(const home::JaapCounterRequest&)>& openJaap,
                     const std::function<void()>& closeSheet,
                     const std::function<void(utils::MantraScript)>& rescript) {
  // The signs of today's home data: while it loads a ring, when it failed
  // its sentence; "no chart" only once the data says there is none.
  const home::HomeDataValue& day = container.read(home::homeDataProvider);
  const auto& chart = container.read(user_kundali::userKundaliProvider);
  if (day.isLoading() || chart.isLoading()) {
    auto* ring = new ProgressRingView(28, AppColors::brand(), body);
    ring->setObjectName(QStringLiteral("mantraLoading"));
    ring->setFixedHeight(120);
    col->addWidget(ring);
    return;
  }
  if (day.isError()) {
    QLabel* failed = textLabel(trk(QStringLiteral("know_your_mantra_load_failed"), body) + QLatin1Char('\n') +
                                   widgets::translated(home::homeErrorText(
                                                           static_cast<const providers::AsyncValueBase&>(day).error()),
                                                       body),
                               AppText::body(body), body, true, "mantraLoadFailed");
    failed->setAlignment(Qt::AlignHCenter);
    col->addWidget(failed);
    return;
  }
  const auto trimmedSign = [](const std::optional<std::string>& sign) -> std::optional<std::string> {
    if (!sign) return std::nullopt;
    return QString::fromStdString(*sign).trimmed().toStdString();
  };
  const std::optional<std::string> lagnaSign = trimmedSign(day.value().userLagnaSign);
  const std::optional<std::string> moonSign = trimmedSign(day.value().userMoonSign);
  const std::vector<MantraPreview> sections = mantraPreviews(lagnaSign, moonSign);
  if (sections.empty()) {
    auto* none = new QWidget(body);
    none->setObjectName(QStringLiteral("mantraNoChart"));
    auto* c = new QVBoxLayout(none);
    auto* sparkles = new IconView(HomeIcon::sparklesOutline, 40, AppColors::brand(), none);
    sparkles->setObjectName(QStringLiteral("mantraNoChartIcon"));
    c->addWidget(sparkles, 0, Qt::AlignHCenter);
    QLabel* t = textLabel(trk(QStringLiteral("know_your_mantra_no_chart"), body), AppText::body(body), none, true);
    t->setAlignment(Qt::AlignHCenter);
    c->addWidget(t);
    col->addWidget(none);
    return;
  }
  // The script pills.
  col->addWidget(brandCaption(trk(QStringLiteral("know_your_mantra_script"), body), 2, body, body, "mantraCaption"));
  auto* pills = new QHBoxLayout();
  pills->setSpacing(6);
  for (int i = 0; i < utils::kMantraScriptCount; ++i) {
    const auto s = static_cast<utils::MantraScript>(i);
    const bool chosen = s == script;
    // Only the chosen chip is filled; none carries a tick. The others are
    // light, ringed in a faint brand line.
    const ChoiceChip::Colours colours{AppColors::brand(), Qt::white, tinted(AppColors::brand(), 22), AppColors::brand(),
                                      tinted(AppColors::brand(), 70)};
    auto* pill = new ChoiceChip(QString::fromUtf8(kScriptLabels[std::size_t(i)]), s == shown, colours,
                                AppText::label(body).withWeight(chosen ? 700 : 500), body);
    pill->setChosen(chosen);
    pill->setObjectName(QStringLiteral("mantraScriptPill"));
    pill->setCheckable(true);
    pill->setChecked(chosen);
    QObject::connect(pill, &QAbstractButton::clicked, body, [rescript, s] { rescript(s); });
    pills->addWidget(pill);
  }
  pills->addStretch(1);
  col->addLayout(pills);

  for (const MantraPreview& row : sections) {
    const utils::MantraEntry& entry = utils::mantraForGraha(row.graha);
    // A rounded card on the surface colour.
    QWidget* section = filledBox(AppColors::card(), 20, body);
    section->setObjectName(QStringLiteral("mantraSection"));
    auto* c = new QVBoxLayout(section);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(8);
    // The badge, and beside it the sign and its lord on one line.
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    top->addWidget(sectionBadge(trk(row.labelKey, body).toUpper(), body, section), 0, Qt::AlignVCenter);
    const QString signText = row.signText.find(" / ") != std::string::npos ? qs(row.signText) : trk(row.signText, body);
    auto* lord = new ElidedText(trk(QStringLiteral("know_your_mantra_sign_lord"), body)
                                    .replace(QStringLiteral("{sign}"), signText)
                                    .replace(QStringLiteral("{planet}"), trk(entry.sanskritKey, body)),
                                AppText::subheading(body), section);
    lord->setObjectName(QStringLiteral("mantraSignLord"));
    // Heard whole, also when the line is cut.
    lord->setAccessibleName(lord->fullText());
    top->addWidget(lord, 1, Qt::AlignVCenter);
    c->addLayout(top);
    c->addSpacing(4);
    c->addWidget(brandCaption(trk(QStringLiteral("know_your_mantra_beej"), body), 1.6, body, section, "mantraCaption"));
    const QString beej = QString::fromUtf8(entry.beejIn(script).data(), qsizetype(entry.beejIn(script).size()));
    QWidget* panel = filledBox(tinted(AppColors::brand(), 22), 16, section);
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(16, 12, 16, 12);
    pc->addWidget(textLabel(beej, AppText::bodyLarge(body, AppColors::brand()).withWeight(600), panel, true, "mantraBeej"));
    auto* meta = new QHBoxLayout();
    meta->setSpacing(6);
    meta->addWidget(metaChip(HomeIcon::repeat,
                             trk(QStringLiteral("know_your_mantra_count"), body).replace(QStringLiteral("{count}"), QStringLiteral("108")),
                             panel));
    meta->addWidget(metaChip(HomeIcon::calendar, trk(entry.day, body), panel));
    meta->addStretch(1);
    meta->addWidget(copyButton(beej, panel));
    pc->addLayout(meta);
    c->addWidget(panel);
    const QString title = trk(entry.sanskritKey, body);
    const QString subtitle = trk(utils::valueName(row.graha), body) + QStringLiteral(" (") + trk(row.labelKey, body) + QLatin1Char(')');
    auto* begin = new PillButton(HomeIcon::meditation, trk(QStringLiteral("jaap_counter_begin"), body), Qt::white,
                                 AppColors::brand(), section, letterSpacing(body, 1.2));
    begin->setObjectName(QStringLiteral("mantraBegin"));
    begin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The sheet closes first; the counter then opens on the window alone.
    QObject::connect(begin, &QAbstractButton::clicked, section, [openJaap, closeSheet, title, subtitle, beej] {
      const auto open = openJaap;
      const home::JaapCounterRequest request{title, subtitle, beej, 1};
      if (closeSheet) closeSheet();
      if (open) open(request);
    });
    c->addWidget(begin);
    for (const auto& [label, key] : {std::pair{"know_your_mantra_meaning", entry.meaningKey},
                                     std::pair{"know_your_mantra_benefit", entry.benefitKey}}) {
      c->addWidget(brandCaption(trk(QString::fromLatin1(label), body), 1.4, body, section, "mantraCaption"));
      c->addWidget(textLabel(trk(key, body), AppText::body(body), section, true));
    }
    const std::string_view stotra = entry.stotraIn(script);
    if (!stotra.empty()) {
      c->addWidget(brandCaption(trk(QStringLiteral("know_your_mantra_stotra"), body), 1.4, body, section, "mantraCaption"));
      // The stotra in italics in a tinted box, its line breaks kept.
      QWidget* box = filledBox(tinted(AppColors::brand(), 22), 12, section);
      auto* bc = new QVBoxLayout(box);
      bc->setContentsMargins(14, 10, 14, 10);
      QLabel* s = textLabel(QString::fromUtf8(stotra.data(), qsizetype(stotra.size())), AppText::body(body), box, true);
      s->setObjectName(QStringLiteral("mantraStotra"));
      QFont f = s->font();
      f.setItalic(true);
      s->setFont(f);
      bc->addWidget(s);
      c->addWidget(box);
    }
    col->addWidget(section);
  }
  // How to chant: a box tinted with the brand colour.
  QWidget* howTo = filledBox(tinted(AppColors::brand(), 22), 16, body);
  howTo->setObjectName(QStringLiteral("mantraHowToChant"));
  auto* hc = new QVBoxLayout(howTo);
  hc->setContentsMargins(16, 14, 16, 14);
  hc->setSpacing(8);
  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  header->addWidget(new IconView(HomeIcon::meditation, 18, AppColors::brand(), howTo));
  header->addWidget(brandCaption(trk(QStringLiteral("know_your_mantra_how_to_chant"), body), 1.6, body, howTo,
                                 "mantraHowToChantTitle"),
                    1);
  hc->addLayout(header);
  // Each step: a brand-coloured dot level with its first line, then the
  // step's text, wrapping.
  const styles::TextStyle stepStyle = AppText::body(body);
  const int firstLine = QFontMetrics(stepStyle.font()).height();
  for (int i = 1; i <= 4; ++i) {
    auto* step = new QHBoxLayout();
    step->setSpacing(10);
    auto* dotColumn = new QVBoxLayout();
    dotColumn->setContentsMargins(0, (firstLine - 6) / 2, 0, 0);
    auto* dot = new widgets::ColourDot(AppColors::brand(), 6, howTo);
    dot->setObjectName(QStringLiteral("mantraStepDot"));
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    step->addLayout(dotColumn);
    step->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_chant_step_%1").arg(i), body), stepStyle, howTo, true,
                              "mantraStep"),
                    1);
    hc->addLayout(step);
  }
  col->addWidget(howTo);
}

}  // namespace

widgets::BottomSheetOverlay* showKnowYourMantraSheet(QWidget* context, providers::ProviderContainer& container,
                                                     std::function<void(const home::JaapCounterRequest&)> openJaap) {
  QWidget* body = nullptr;
  widgets::BottomSheetOverlay* sheet = openSheet(context, 0.85, &body, "knowYourMantraSheet");
  auto* col = static_cast<QVBoxLayout*>(body->layout());
  addSheetHeader(col, trk(QStringLiteral("know_your_mantra_title"), context),
                 trk(QStringLiteral("know_your_mantra_subtitle"), context), body, sheet);
  auto* holder = new QWidget(body);
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  holderColumn->setSpacing(12);
  col->addWidget(holder);
  col->addStretch(1);
  auto rescript = std::make_shared<std::function<void(utils::MantraScript)>>();
  providers::ProviderContainer* c = &container;
  QPointer<QWidget> guard(holder);
  QPointer<widgets::BottomSheetOverlay> sheetGuard(sheet);
  const std::function<void()> closeSheet = [sheetGuard] {
    if (sheetGuard) sheetGuard->close();
  };
  auto current = std::make_shared<utils::MantraScript>(utils::defaultScriptForLocale(styles::AppFonts::languageOf(context)));
  *rescript = [guard, holderColumn, c, openJaap, closeSheet, current, weak = std::weak_ptr(rescript)](utils::MantraScript script) {
    if (!guard) return;
    const utils::MantraScript shown = *current;
    *current = script;
    while (QLayoutItem* item = holderColumn->takeAt(0)) {
      if (item->widget()) item->widget()->deleteLater();
      if (item->layout()) {
        while (QLayoutItem* inner = item->layout()->takeAt(0)) {
          if (inner->widget()) inner->widget()->deleteLater();
          delete inner;
        }
      }
      delete item;
    }
    const auto again = weak.lock();
    fillMantraSheet(holderColumn, guard, *c, script, shown, openJaap, closeSheet, [weak](utils::MantraScript s) {
      if (const auto f = weak.lock()) QMetaObject::invokeMethod(qApp, [f, s] { (*f)(s); }, Qt::QueuedConnection);
    });
  };
  holder->setProperty("keepsRescript", true);
  QObject::connect(holder, &QObject::destroyed, [rescript]() mutable { rescript.reset(); });
  (*rescript)(*current);
  // New home data (a chart saved or changed, a load ending) rebuilds the
  // sections in the chosen script while the sheet stays open.
  const std::weak_ptr<std::function<void(utils::MantraScript)>> follow(rescript);
  const auto refill = [follow, current] {
    if (const auto f = follow.lock()) QMetaObject::invokeMethod(qApp, [f, current] { (*f)(*current); }, Qt::QueuedConnection);
  };
  container.listen(home::homeDataProvider, holder, [refill](const auto&) { refill(); });
  container.listen(user_kundali::userKundaliProvider, holder, [refill](const auto&) { refill(); });
  return sheet;
}

// --- lagna kundali

namespace {

// One chart of the sheet: its tab, its caption, what it draws, the planets
// its table lists (none: no table) and whether a tap may re-root it.
struct LagnaChartPage {
  QString title;
  QString caption;
  models::HouseSigns signs;
  models::HouseLists houses;
  models::PlanetsList planets;
  bool reroot = false;
};

std::vector<LagnaChartPage> lagnaChartPages(const models::KundaliModelPtr& own, const models::KundaliModelPtr& day,
                                            const QWidget* context) {
  const auto signs = [](const models::HouseSignsPtr& p) { return p ? *p : models::HouseSigns(); };
  const auto houses = [](const models::HouseListsPtr& p) { return p ? *p : models::HouseLists(); };
  const auto planets = [](const models::PlanetsListPtr& p) { return p ? *p : models::PlanetsList(); };
  const auto page = [context](const char* title, const char* caption) {
    LagnaChartPage p;
    p.title = trk(QString::fromLatin1(title), context);
    p.caption = trk(QString::fromLatin1(caption), context);
    return p;
  };
  std::vector<LagnaChartPage> pages{page("lagna", "ascendantChart"), page("bhavChalitChart", "bhavChalitChart"),
                                    page("navamasahaChart", "navamasahaChart"), page("gocharChart", "gocharChart")};
  if (own) {
    pages[0].signs = signs(own->ascendantHouseNumbers);
    pages[0].houses = houses(own->ascedantHouses);
    pages[0].planets = planets(own->ascendantPlanets);
    pages[0].reroot = true;
    pages[1].signs = signs(own->ascendantHouseNumbers);
    pages[1].houses = houses(own->bhavChalitHouses);
    pages[1].planets = planets(own->ascendantPlanets);
    pages[2].signs = signs(own->navamsaHouseNumbers);
    pages[2].houses = houses(own->navamsaHouses);
  }
  if (day) {
    pages[3].signs = signs(day->ascendantHouseNumbers);
    pages[3].houses = houses(day->ascedantHouses);
    pages[3].planets = planets(day->ascendantPlanets);
  }
  return pages;
}

// A graha's astronomical sign; empty for a name without one.
QString planetSymbol(const std::string& name) {
  static const std::array<std::pair<std::string_view, char16_t>, 12> kSymbols{{
      {"Sun", u'\u2609'}, {"Moon", u'\u263D'}, {"Mars", u'\u2642'}, {"Mercury", u'\u263F'},
      {"Jupiter", u'\u2643'}, {"Venus", u'\u2640'}, {"Saturn", u'\u2644'}, {"Rahu", u'\u260A'},
      {"Ketu", u'\u260B'}, {"Uranus", u'\u2645'}, {"Neptune", u'\u2646'}, {"Pluto", u'\u2647'}}};
  for (const auto& [planet, symbol] : kSymbols) {
    if (planet == name) return QString(QChar(symbol));
  }
  return {};
}

// A sideways drag across the pages turns them: left to the next, right to
// the previous. It watches the application's events because the chart's
// sign buttons take the mouse for themselves.
class PageSwipe : public QObject {
 public:
  PageSwipe(QWidget* pages, std::function<void(int)> turn) : QObject(pages), pages_(pages), turn_(std::move(turn)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != pages_ && !pages_->isAncestorOf(widget))) return false;
    const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
    if (type == QEvent::MouseButtonPress) {
      start_ = at;
    } else if (start_) {
      const QPointF moved = at - *start_;
      start_.reset();
      if (std::abs(moved.x()) >= kSwipeDistance && std::abs(moved.x()) > 2 * std::abs(moved.y())) {
        turn_(moved.x() < 0 ? 1 : -1);
      }
    }
    return false;
  }

 private:
  static constexpr double kSwipeDistance = 48;
  QWidget* pages_;
  std::function<void(int)> turn_;
  std::optional<QPointF> start_;
};

// The value columns' widths; narrower than their sum plus the margin, the
// columns keep them and scroll sideways beside the fixed planet column.
constexpr std::array<int, 5> kPositionColumns{96, 64, 110, 54, 48};
constexpr int kPositionRowHeight = 28;

// The planet positions, houses counted from the house the chart's offset
// made the first; null when no planet has a name.
QWidget* planetPositions(const models::PlanetsList& planets, int offset, QWidget* parent) {
  std::vector<models::PlanetsPtr> rows;
  for (const models::PlanetsPtr& p : planets) {
    if (p && p->name) rows.push_back(p);
  }
  if (rows.empty()) return nullptr;
  QWidget* table = sectionTitled(trk(QStringLiteral("planetDetails"), parent), parent);
  table->setObjectName(QStringLiteral("lagnaPlanets"));
  QWidget* panel = panelOf(table, true);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(14, 10, 0, 10);
  row->setSpacing(0);

  // Both grids give every row the same height, so the scrolled values stay
  // beside their planet.
  auto gridOf = [](QWidget* host) {
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    return grid;
  };
  auto* names = new QWidget(panel);
  names->setObjectName(QStringLiteral("lagnaPlanetNames"));
  QGridLayout* nameGrid = gridOf(names);
  auto* scroller = new QScrollArea(panel);
  scroller->setObjectName(QStringLiteral("lagnaPlanetValues"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* values = new QWidget(scroller);
  QGridLayout* valueGrid = gridOf(values);
  for (int i = 0; i < int(kPositionColumns.size()); ++i) {
    valueGrid->setColumnMinimumWidth(i, kPositionColumns[i]);
    valueGrid->setColumnStretch(i, kPositionColumns[i]);
  }

  const styles::TextStyle head = AppText::micro(parent, AppColors::textMuted()).withWeight(700);
  const QStringList heads{trk(QStringLiteral("zodiacSigns"), parent), trk(QStringLiteral("positions"), parent),
                          trk(QStringLiteral("nakshatra"), parent), trk(QStringLiteral("pada"), parent),
                          QStringLiteral("HOUSE")};
  auto place = [](QGridLayout* grid, QWidget* cell, int r, int c) {
    cell->setFixedHeight(kPositionRowHeight);
    grid->addWidget(cell, r, c);
  };
  place(nameGrid, new QWidget(names), 0, 0);
  for (int i = 0; i < heads.size(); ++i) place(valueGrid, textLabel(heads[i].toUpper(), head, values), 0, i);

  const styles::TextStyle body = AppText::bodySmall(parent);
  int r = 1;
  for (const models::PlanetsPtr& p : rows) {
    auto* planet = new QWidget(names);
    planet->setObjectName(QStringLiteral("lagnaPlanetRow"));
    auto* line = new QHBoxLayout(planet);
    line->setContentsMargins(0, 0, 12, 0);
    line->setSpacing(6);
    if (const QString symbol = planetSymbol(*p->name); !symbol.isEmpty()) {
      line->addWidget(textLabel(symbol, body.withColor(AppColors::brand()), planet, false, "lagnaPlanetSymbol"));
    }
    line->addWidget(textLabel(trk(*p->name, parent), body.withWeight(600), planet));
    if (p->isRetrograde.value_or(false)) {
      line->addWidget(textLabel(QStringLiteral("R"), body.withColor(QColor(0xFFD32F2F)).withWeight(700), planet, false,
                                "lagnaRetrograde"));
    }
    line->addStretch();
    place(nameGrid, planet, r, 0);

    const bool hasPosition = p->position && !p->position->empty();
    const QString degrees = hasPosition ? qs(p->position->substr(0, p->position->find(':'))) + QStringLiteral("\u00B0")
                                        : QStringLiteral("\u2014");
    const QStringList cells{
        p->zodiacSign ? trk(*p->zodiacSign, parent) : QStringLiteral("\u2014"),
        degrees,
        p->nakshatra ? trk(*p->nakshatra, parent) : QStringLiteral("\u2014"),
        p->pada ? qs(*p->pada) : QStringLiteral("\u2014"),
        p->houseNumber ? QString::number(drawing::houseAfterRerooting(int(*p->houseNumber), offset))
                       : QStringLiteral("\u2014")};
    for (int i = 0; i < cells.size(); ++i) {
      QLabel* cell = textLabel(cells[i], body, values);
      cell->setObjectName(i == cells.size() - 1 ? QStringLiteral("lagnaHouseCell") : QString());
      place(valueGrid, cell, r, i);
    }
    ++r;
  }
  // Room left below the rows stays below them.
  nameGrid->setRowStretch(r, 1);
  valueGrid->setRowStretch(r, 1);
  scroller->setWidget(values);
  // Tall enough for every row and, when the values scroll, the bar under them.
  const int rowsHeight = r * kPositionRowHeight;
  scroller->setFixedHeight(rowsHeight + scroller->horizontalScrollBar()->sizeHint().height());
  names->setFixedHeight(rowsHeight);
  row->addWidget(names, 0, Qt::AlignTop);
  row->addWidget(scroller, 1);
  table->layout()->addWidget(panel);
  return table;
}

// The sheet's empty state: an icon over a centred sentence.
QWidget* lagnaEmptyState(const QString& sentence, const char* name, const char* textName, QWidget* parent) {
  auto* empty = new QWidget(parent);
  empty->setObjectName(QString::fromLatin1(name));
  auto* c = new QVBoxLayout(empty);
  c->setSpacing(10);
  c->addWidget(new IconView(HomeIcon::sparkle, 36, AppColors::brand(), empty), 0, Qt::AlignHCenter);
  QLabel* text = textLabel(sentence, AppText::body(parent), empty, true, textName);
  text->setAlignment(Qt::AlignHCenter);
  c->addWidget(text);
  return empty;
}

// A chart page: the drawing, its legend and its planets, or the sentence of
// a chart that is not there.
QWidget* lagnaChartPage(const LagnaChartPage& page, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(12);
  if (page.signs.empty() || page.houses.empty()) {
    col->addWidget(lagnaEmptyState(trk(QStringLiteral("home_chart_unavailable"), w).replace(QStringLiteral("{chart}"), page.caption) +
                                       QStringLiteral("\n") + trk(QStringLiteral("home_chart_refresh_hint"), w),
                                   "lagnaChartEmpty", "lagnaChartEmptyText", w));
    col->addStretch(1);
    return w;
  }
  charts::KundaliChartWidget::Config config;
  config.title = page.caption;
  config.data = page.signs;
  config.planets = page.houses;
  config.allowAscendantOverride = page.reroot;
  auto* holder = new QWidget(w);
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> tableHolder(holder);
  const models::PlanetsList planets = page.planets;
  // The table follows the chart's rotation.
  config.onAscendantChanged = [tableHolder, planets](int offset) {
    if (!tableHolder) return;
    QLayout* layout = tableHolder->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    if (QWidget* table = planetPositions(planets, offset, tableHolder)) layout->addWidget(table);
  };
  auto* chart = new charts::KundaliChartWidget(std::move(config), w);
  chart->setObjectName(QStringLiteral("lagnaChart"));
  col->addWidget(chart);
  col->addWidget(new charts::KundaliIndexWidget(w), 0, Qt::AlignLeft);
  if (QWidget* table = planetPositions(planets, 0, holder)) holderColumn->addWidget(table);
  col->addWidget(holder);
  col->addStretch(1);
  return w;
}

}  // namespace

namespace {

// The sheet's content for the user's chart as it stands: a spinner while it
// loads, its failure, the onboarding message without a chart, else the
// header and the four charts.
void fillLagnaSheet(QVBoxLayout* col, QWidget* body, providers::ProviderContainer& container,
                    widgets::BottomSheetOverlay* sheet, const std::function<void()>& edit) {
  const auto& user = container.read(user_kundali::userKundaliProvider);
  if (user.isLoading() || (!user.hasValue() && !user.isError())) {
    auto* ring = new ProgressRingView(28, AppColors::brand(), body);
    ring->setObjectName(QStringLiteral("lagnaLoading"));
    col->addSpacing(40);
    col->addWidget(ring, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return;
  }
  if (user.isError() || !user.value()) {
    const QString sentence =
        user.isError() ? trk(QStringLiteral("home_chart_load_error"), body) + QStringLiteral("\n") +
                             widgets::translated(QString::fromStdString(user.errorMessage()), body)
                       : trk(QStringLiteral("home_no_chart_saved"), body) + QStringLiteral("\n") +
                             trk(QStringLiteral("home_no_chart_hint"), body);
    col->addSpacing(24);
    col->addWidget(lagnaEmptyState(sentence, user.isError() ? "lagnaError" : "lagnaNoChart", "lagnaStateText", body));
    col->addStretch(1);
    return;
  }
  const models::UserKundaliPtr own = user.value();
  const models::KundaliDetailModelPtr birth = own ? own->kundaliDetailModel : nullptr;
  const std::string name =
      birth && birth->name && *birth->name != "---" ? text::trimUnicode(*birth->name) : std::string();
  const QString title = name.empty() ? QStringLiteral("Your Birth Chart") : qs(name) + QStringLiteral("'s Chart");
  QStringList details;
  if (birth) {
    for (const std::optional<std::string>* text : {&birth->dob, &birth->tob, &birth->city}) {
      if (*text && !(*text)->empty()) details << qs(**text);
    }
  }
  addSheetHeader(col, title, details.join(QStringLiteral(" \u2022 ")), body, sheet);
  const models::PlanetsPtr lagna = container.read(user_kundali::userAscendantPlanetProvider);
  const std::string lagnaSign = lagna && lagna->zodiacSign ? text::trimUnicode(*lagna->zodiacSign) : std::string();
  if (!lagnaSign.empty()) {
    auto* row = new QHBoxLayout();
    row->addWidget(new ZodiacEmblem(lagnaSign, AppColors::brand(), 36, false, body));
    // The sign keeps its English name beside the translated "lagna".
    row->addWidget(textLabel(trk(QStringLiteral("lagna"), body) + QStringLiteral(" \u00B7 ") + qs(lagnaSign),
                             AppText::subheading(body, styles::AppTextTone::brand), body, false, "lagnaSignLine"),
                   1);
    col->addLayout(row);
  }
  auto* editButton = new PillButton(HomeIcon::kundali, trk(QStringLiteral("home_edit"), body), AppColors::brand(),
                                    tinted(AppColors::brand(), 22), body);
  editButton->setObjectName(QStringLiteral("lagnaEdit"));
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  QObject::connect(editButton, &QAbstractButton::clicked, body, [guard, edit] {
    if (guard) guard->close();
    if (edit) edit();
  });
  col->addWidget(editButton, 0, Qt::AlignLeft);

  // The four charts behind their tabs.
  const home::HomeDataValue& day = container.read(home::homeDataProvider);
  const models::KundaliModelPtr dayChart = day.hasValue() && !day.isLoading() ? day.value().dayChart : nullptr;
  const std::vector<LagnaChartPage> pages = lagnaChartPages(own ? own->kundaliModel : nullptr, dayChart, body);
  auto* tabs = new QWidget(body);
  tabs->setObjectName(QStringLiteral("lagnaChartTabs"));
  auto* tabRow = new QHBoxLayout(tabs);
  tabRow->setContentsMargins(0, 0, 0, 0);
  tabRow->setSpacing(8);
  // One page shown at a time; the hidden ones take no room in the column.
  auto* stack = new QWidget(body);
  stack->setObjectName(QStringLiteral("lagnaChartPages"));
  auto* stackColumn = new QVBoxLayout(stack);
  stackColumn->setContentsMargins(0, 0, 0, 0);
  std::vector<QWidget*> shown;
  const ChoiceChip::Colours colours{AppColors::brand(), Qt::white, tinted(AppColors::brand(), 22), AppColors::brand()};
  std::vector<ChoiceChip*> chips;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto* chip = new ChoiceChip(pages[i].title, i == 0, colours, AppText::label(body).withWeight(600), tabs);
    chip->setObjectName(QStringLiteral("lagnaTab%1").arg(i));
    tabRow->addWidget(chip);
    chips.push_back(chip);
    // Each chart is drawn when its tab is first chosen, so opening the
    // sheet builds only the first.
    auto* holder = new QWidget(stack);
    holder->setObjectName(QStringLiteral("lagnaChartPage%1").arg(i));
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    if (i == 0) holderColumn->addWidget(lagnaChartPage(pages[i], holder));
    holder->setVisible(i == 0);
    stackColumn->addWidget(holder);
    shown.push_back(holder);
  }
  tabRow->addStretch(1);
  ChoiceChip::makeOneTabStop(tabs);
  // A page left is dropped, so coming back starts it afresh with the
  // chart's own lagna as the first house.
  auto select = [shown, chips, pages](std::size_t i) {
    for (std::size_t k = 0; k < chips.size(); ++k) {
      chips[k]->setChosen(k == i);
      shown[k]->setVisible(k == i);
      if (k == i) continue;
      while (QLayoutItem* item = shown[k]->layout()->takeAt(0)) {
        if (QWidget* old = item->widget()) {
          // Out of every lookup at once; deleted once the event that
          // turned the page has run.
          old->hide();
          old->setParent(nullptr);
          old->deleteLater();
        }
        delete item;
      }
    }
    if (shown[i]->layout()->count() == 0) shown[i]->layout()->addWidget(lagnaChartPage(pages[i], shown[i]));
  };
  for (std::size_t i = 0; i < chips.size(); ++i) {
    QObject::connect(chips[i], &QAbstractButton::clicked, stack, [select, i] { select(i); });
  }
  new PageSwipe(stack, [select, shown](int step) {
    std::size_t current = 0;
    while (current < shown.size() && !shown[current]->isVisible()) ++current;
    const long next = long(current) + step;
    if (current < shown.size() && next >= 0 && next < long(shown.size())) select(std::size_t(next));
  });
  col->addWidget(tabs);
  col->addWidget(stack);
  col->addStretch(1);
}


}  // namespace

widgets::BottomSheetOverlay* showLagnaKundaliSheet(QWidget* context, providers::ProviderContainer& container,
                                                   std::function<void()> edit, std::function<void()> onClosed) {
  QWidget* body = nullptr;
  widgets::BottomSheetOverlay* sheet = openSheet(context, 0.82, &body, "lagnaKundaliSheet", std::move(onClosed));
  auto* col = static_cast<QVBoxLayout*>(body->layout());
  auto* holder = new QWidget(body);
  holder->setObjectName(QStringLiteral("lagnaContent"));
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  holderColumn->setSpacing(14);
  col->addWidget(holder, 1);
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  providers::ProviderContainer* c = &container;
  // A chart saved or changed while the sheet is open replaces the content;
  // so does the day's chart arriving.
  const auto refill = [guard, holder, holderColumn, c, edit] {
    if (!guard || guard->isClosed()) return;
    // The old content leaves the sheet at once (out of every lookup) and
    // is deleted once the event that replaced it has run.
    for (QWidget* old : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    while (QLayoutItem* item = holderColumn->takeAt(0)) delete item;
    fillLagnaSheet(holderColumn, holder, *c, guard, edit);
  };
  refill();
  container.listen(user_kundali::userKundaliProvider, holder, [refill](const auto&) { refill(); });
  container.listen(home::homeDataProvider, holder, [refill](const auto&) { refill(); });
  return sheet;
}

}  // namespace tarvano::home_ui
