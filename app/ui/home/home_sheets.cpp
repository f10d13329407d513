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
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "common_widgets/charts/kundali_index_widget.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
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

widgets::BottomSheetOverlay* openSheet(QWidget* context, double initial, QWidget** body, const char* name) {
  widgets::BottomSheetOverlay::Extent extent;
  extent.initial = initial;
  extent.minFraction = 0.55;
  extent.maxFraction = 0.95;
  extent.scrimAlpha = 89;  // black at 35%
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent);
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
  col->addWidget(textLabel(title.toUpper(), AppText::labelSmall(parent, AppColors::textMuted()).withWeight(700), w,
                           false, nullptr, letterSpacing(parent, 1.8)));
  return w;
}

QWidget* panelOf(QWidget* parent) {
  class P : public QWidget {
   public:
    using QWidget::QWidget;

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath s;
      s.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
      p.fillPath(s, AppColors::surfaceAlt());
    }
  };
  return new P(parent);
}

QWidget* keyValueGrid(const std::vector<std::pair<QString, QString>>& pairs, QWidget* parent) {
  QWidget* panel = panelOf(parent);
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
};

QWidget* timingRows(const std::vector<Timing>& rows, QWidget* parent) {
  QWidget* panel = panelOf(parent);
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
    }
    h->addWidget(textLabel(rows[i].label, AppText::body(parent), row), 1);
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
      return AppColors::pick(0xFFAA002B, 0xFFE0566E);
    default:
      return AppColors::pick(0xFF7D7873, 0xFF938C84);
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
  sun->layout()->addWidget(timingRows({{trk(QStringLiteral("home_sunrise"), body), cellValue(d.sunrise, body), {}},
                                       {trk(QStringLiteral("home_sunset"), body), cellValue(d.sunset, body), {}},
                                       {trk(QStringLiteral("home_moonrise"), body), cellValue(d.moonrise, body), {}},
                                       {QStringLiteral("Moonset"), cellValue(d.moonset, body), {}}},
                                      body));
  col->addWidget(sun);

  std::vector<Timing> good;
  const QColor green = AppColors::pick(0xFF2E7D32, 0xFF66BB6A);
  for (const auto& [label, w] : std::vector<std::pair<const char*, std::optional<home::TimeWindow>>>{
           {"Brahma Muhurat", d.brahmaMuhurat},
           {"Abhijit Muhurat", d.abhijitMuhurat},
           {"Vijaya Muhurat", d.vijayaMuhurat},
           {"Godhuli", d.godhuliWindow}}) {
    if (w) good.push_back({QString::fromLatin1(label), qs(home::formatTimeWindow(w->start, w->end)), green});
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
                                          qs(home::formatTimeWindow(data.rahuKaal->start, data.rahuKaal->end)),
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

void fillMantraSheet(QVBoxLayout* col, QWidget* body, providers::ProviderContainer& container, utils::MantraScript script,
                     const std::function<void(const home::JaapCounterRequest&)>& openJaap,
                     const std::function<void(utils::MantraScript)>& rescript) {
  const models::PlanetsPtr lagna = container.read(user_kundali::userAscendantPlanetProvider);
  const models::PlanetsPtr moon = container.read(user_kundali::userMoonPlanetProvider);
  const std::optional<std::string> lagnaSign = lagna ? lagna->zodiacSign : std::nullopt;
  const std::optional<std::string> moonSign = moon ? moon->zodiacSign : std::nullopt;
  const std::vector<MantraPreview> sections = mantraPreviews(lagnaSign, moonSign);
  if (sections.empty()) {
    auto* none = new QWidget(body);
    none->setObjectName(QStringLiteral("mantraNoChart"));
    auto* c = new QVBoxLayout(none);
    c->addWidget(new IconView(HomeIcon::meditation, 40, AppColors::textMuted(), none), 0, Qt::AlignHCenter);
    QLabel* t = textLabel(trk(QStringLiteral("know_your_mantra_no_chart"), body), AppText::body(body), none, true);
    t->setAlignment(Qt::AlignHCenter);
    c->addWidget(t);
    col->addWidget(none);
    return;
  }
  // The script pills.
  col->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_script"), body), AppText::labelSmall(body, AppColors::textMuted()),
                           body));
  auto* pills = new QHBoxLayout();
  pills->setSpacing(6);
  for (int i = 0; i < utils::kMantraScriptCount; ++i) {
    const auto s = static_cast<utils::MantraScript>(i);
    const bool chosen = s == script;
    auto* pill = new PillButton(HomeIcon::check, QString::fromUtf8(kScriptLabels[std::size_t(i)]),
                                chosen ? QColor(Qt::white) : AppColors::brand(),
                                chosen ? AppColors::brand() : tinted(AppColors::brand(), 22), body);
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
    auto* section = new QWidget(body);
    section->setObjectName(QStringLiteral("mantraSection"));
    auto* c = new QVBoxLayout(section);
    c->setContentsMargins(0, 8, 0, 8);
    c->setSpacing(8);
    c->addWidget(textLabel(trk(row.labelKey, body).toUpper(), AppText::labelSmall(body, AppColors::brand()).withWeight(700),
                           section, false, nullptr, letterSpacing(body, 1.2)));
    const QString signText = row.signText.find(" / ") != std::string::npos ? qs(row.signText) : trk(row.signText, body);
    c->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_sign_lord"), body)
                               .replace(QStringLiteral("{sign}"), signText)
                               .replace(QStringLiteral("{planet}"), trk(entry.sanskritKey, body)),
                           AppText::subheading(body), section, true));
    c->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_beej"), body), AppText::labelSmall(body, AppColors::textMuted()),
                           section));
    const QString beej = QString::fromUtf8(entry.beejIn(script).data(), qsizetype(entry.beejIn(script).size()));
    QWidget* panel = panelOf(section);
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(16, 12, 16, 12);
    pc->addWidget(textLabel(beej, AppText::bodyLarge(body, AppColors::brand()).withWeight(600), panel, true, "mantraBeej"));
    auto* meta = new QHBoxLayout();
    meta->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_count"), body).replace(QStringLiteral("{count}"), QStringLiteral("108")),
                              AppText::micro(body, AppColors::textMuted()), panel));
    meta->addWidget(textLabel(trk(entry.day, body), AppText::micro(body, AppColors::textMuted()), panel));
    meta->addStretch(1);
    auto* copy = new PillButton(HomeIcon::check, trk(QStringLiteral("home_copy"), body), AppColors::brand(),
                                tinted(AppColors::brand(), 22), panel);
    copy->setObjectName(QStringLiteral("mantraCopy"));
    QObject::connect(copy, &QAbstractButton::clicked, panel, [beej] { QApplication::clipboard()->setText(beej); });
    meta->addWidget(copy);
    pc->addLayout(meta);
    c->addWidget(panel);
    const QString title = trk(entry.sanskritKey, body);
    const QString subtitle = trk(utils::valueName(row.graha), body) + QStringLiteral(" (") + trk(row.labelKey, body) + QLatin1Char(')');
    auto* begin = new PillButton(HomeIcon::meditation, trk(QStringLiteral("know_your_mantra_begin"), body), Qt::white,
                                 AppColors::brand(), section);
    begin->setObjectName(QStringLiteral("mantraBegin"));
    QObject::connect(begin, &QAbstractButton::clicked, section, [openJaap, title, subtitle, beej] {
      if (openJaap) openJaap(home::JaapCounterRequest{title, subtitle, beej, 1});
    });
    c->addWidget(begin, 0, Qt::AlignLeft);
    for (const auto& [label, key] : {std::pair{"know_your_mantra_meaning", entry.meaningKey},
                                     std::pair{"know_your_mantra_benefit", entry.benefitKey}}) {
      c->addWidget(textLabel(trk(QString::fromLatin1(label), body), AppText::labelSmall(body, AppColors::textMuted()), section));
      c->addWidget(textLabel(trk(key, body), AppText::body(body), section, true));
    }
    const std::string_view stotra = entry.stotraIn(script);
    if (!stotra.empty()) {
      c->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_stotra"), body), AppText::labelSmall(body, AppColors::textMuted()),
                             section));
      QLabel* s = textLabel(QString::fromUtf8(stotra.data(), qsizetype(stotra.size())), AppText::body(body), section, true);
      QFont f = s->font();
      f.setItalic(true);
      s->setFont(f);
      c->addWidget(s);
    }
    col->addWidget(section);
  }
  col->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_how_to_chant"), body), AppText::subheading(body), body));
  for (int i = 1; i <= 4; ++i) {
    col->addWidget(textLabel(QStringLiteral("\u2022 ") + trk(QStringLiteral("know_your_mantra_chant_step_%1").arg(i), body),
                             AppText::body(body), body, true));
  }
}

}  // namespace

widgets::BottomSheetOverlay* showKnowYourMantraSheet(QWidget* context, providers::ProviderContainer& container,
                                                     std::function<void(const home::JaapCounterRequest&)> openJaap) {
  QWidget* body = nullptr;
  widgets::BottomSheetOverlay* sheet = openSheet(context, 0.85, &body, "knowYourMantraSheet");
  auto* col = static_cast<QVBoxLayout*>(body->layout());
  addSheetHeader(col, trk(QStringLiteral("know_your_mantra_title"), context), QString(), body, sheet);
  auto* holder = new QWidget(body);
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  holderColumn->setSpacing(12);
  col->addWidget(holder);
  col->addStretch(1);
  auto rescript = std::make_shared<std::function<void(utils::MantraScript)>>();
  providers::ProviderContainer* c = &container;
  QPointer<QWidget> guard(holder);
  *rescript = [guard, holderColumn, c, openJaap, weak = std::weak_ptr(rescript)](utils::MantraScript script) {
    if (!guard) return;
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
    fillMantraSheet(holderColumn, guard, *c, script, openJaap, [weak](utils::MantraScript s) {
      if (const auto f = weak.lock()) QMetaObject::invokeMethod(qApp, [f, s] { (*f)(s); }, Qt::QueuedConnection);
    });
  };
  holder->setProperty("keepsRescript", true);
  QObject::connect(holder, &QObject::destroyed, [rescript]() mutable { rescript.reset(); });
  (*rescript)(utils::defaultScriptForLocale(styles::AppFonts::languageOf(context)));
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
  QWidget* panel = panelOf(table);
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
      line->addWidget(textLabel(QStringLiteral("R"), body.withColor(QColor(0xFFF44336)).withWeight(700), planet, false,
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

// A chart page: the drawing, its legend and its planets, or the sentence of
// a chart that is not there.
QWidget* lagnaChartPage(const LagnaChartPage& page, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(12);
  if (page.signs.empty() || page.houses.empty()) {
    auto* empty = new QWidget(w);
    empty->setObjectName(QStringLiteral("lagnaChartEmpty"));
    auto* c = new QVBoxLayout(empty);
    c->setSpacing(10);
    c->addWidget(new IconView(HomeIcon::sparkle, 36, AppColors::brand(), empty), 0, Qt::AlignHCenter);
    QLabel* text = textLabel(trk(QStringLiteral("home_chart_unavailable"), w).replace(QStringLiteral("{chart}"), page.caption) +
                                 QStringLiteral("\n") + trk(QStringLiteral("home_chart_refresh_hint"), w),
                             AppText::body(w), empty, true, "lagnaChartEmptyText");
    text->setAlignment(Qt::AlignHCenter);
    c->addWidget(text);
    col->addWidget(empty);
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

widgets::BottomSheetOverlay* showLagnaKundaliSheet(QWidget* context, providers::ProviderContainer& container,
                                                   std::function<void()> edit) {
  QWidget* body = nullptr;
  widgets::BottomSheetOverlay* sheet = openSheet(context, 0.82, &body, "lagnaKundaliSheet");
  auto* col = static_cast<QVBoxLayout*>(body->layout());
  const auto& user = container.read(user_kundali::userKundaliProvider);
  const models::UserKundaliPtr own = user.hasValue() ? user.value() : nullptr;
  const models::KundaliDetailModelPtr birth = own ? own->kundaliDetailModel : nullptr;
  const std::string name = birth && birth->name && *birth->name != "---" ? *birth->name : std::string();
  const QString title = name.empty() ? QStringLiteral("Your Birth Chart") : qs(name) + QStringLiteral("'s Chart");
  QStringList details;
  if (birth) {
    for (const std::optional<std::string>* text : {&birth->dob, &birth->tob, &birth->city}) {
      if (*text && !(*text)->empty()) details << qs(**text);
    }
  }
  addSheetHeader(col, title, details.join(QStringLiteral(" \u2022 ")), body, sheet);
  const models::PlanetsPtr lagna = container.read(user_kundali::userAscendantPlanetProvider);
  if (lagna && lagna->zodiacSign && !lagna->zodiacSign->empty()) {
    auto* row = new QHBoxLayout();
    row->addWidget(new ZodiacEmblem(*lagna->zodiacSign, AppColors::brand(), 36, false, body));
    row->addWidget(textLabel(trk(QStringLiteral("lagna"), body) + QStringLiteral(" \u00B7 ") + trk(*lagna->zodiacSign, body),
                             AppText::subheading(body, styles::AppTextTone::brand), body),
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
  auto select = [shown, chips, pages](std::size_t i) {
    if (shown[i]->layout()->count() == 0) shown[i]->layout()->addWidget(lagnaChartPage(pages[i], shown[i]));
    for (std::size_t k = 0; k < chips.size(); ++k) {
      chips[k]->setChosen(k == i);
      shown[k]->setVisible(k == i);
    }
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
  return sheet;
}

// --- share pictures

namespace {

constexpr int kShareWidth = 1080;

void drawWrapped(QPainter& p, const QString& text, const QFont& font, const QRectF& box, Qt::Alignment align) {
  p.setFont(font);
  p.drawText(box, int(align) | Qt::TextWordWrap, text);
}

double wrappedHeight(const QString& text, const QFont& font, double width) {
  return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

QFont shareFont(int size, int weight, bool display = false) {
  return styles::AppFonts::font(display ? styles::AppFonts::displayFor("en") : styles::AppFonts::ui(), size, weight);
}

void drawGround(QPainter& p, const QRectF& canvas, const QImage& photo, bool verse) {
  if (!photo.isNull()) {
    const QSizeF cover = QSizeF(photo.size()).scaled(canvas.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(canvas.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), photo);
    QLinearGradient veil(canvas.topLeft(), canvas.bottomLeft());
    veil.setColorAt(0, QColor(0, 0, 0, verse ? 77 : 90));
    veil.setColorAt(0.5, QColor(0, 0, 0, 140));
    veil.setColorAt(1, QColor(0, 0, 0, 217));
    p.fillRect(canvas, veil);
    return;
  }
  QLinearGradient ground(canvas.topLeft(), canvas.bottomRight());
  ground.setColorAt(0, QColor(0xFF, 0xF7, 0xE6));
  ground.setColorAt(1, QColor(0xFC, 0xE9, 0xD2));
  p.fillRect(canvas, ground);
  p.fillRect(canvas, QColor(0, 0, 0, 13));
}

// The app's own badge beside the handle: a rounded square in the brand
// colour with a star.
void drawSocialBadge(QPainter& p, const QPointF& at, const QColor& ink) {
  const QRectF box(at, QSizeF(44, 44));
  QPainterPath s;
  s.addRoundedRect(box, 12, 12);
  p.fillPath(s, AppColors::brand());
  paintHomeIcon(p, HomeIcon::sparkle, box.adjusted(10, 10, -10, -10), Qt::white);
  p.setPen(ink);
  p.setFont(shareFont(24, 600));
  p.drawText(QRectF(at.x() + 60, at.y(), 500, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("@tarvanoastrology"));
}

void drawOrnament(QPainter& p, double y, double centreX, const QColor& colour) {
  p.setPen(QPen(colour, 2));
  p.drawLine(QPointF(centreX - 110, y), QPointF(centreX - 16, y));
  p.drawLine(QPointF(centreX + 16, y), QPointF(centreX + 110, y));
  QPainterPath diamond;
  diamond.moveTo(centreX, y - 8);
  diamond.lineTo(centreX + 8, y);
  diamond.lineTo(centreX, y + 8);
  diamond.lineTo(centreX - 8, y);
  diamond.closeSubpath();
  p.fillPath(diamond, colour);
}

// A share canvas of 1080 logical pixels wide at pixel ratio 2.
QImage shareCanvas(double height) {
  QImage image(QSize(kShareWidth * 2, int(height * 2)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  return image;
}

void prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

}  // namespace

QImage renderHoroscopeShareCard(const std::string& sign, const QString& text, const QString& dateLine,
                                const QString& title, const QImage& photo) {
  const double height = 1920;
  QImage image = shareCanvas(height);
  QPainter p(&image);
  prepare(p);
  const QRectF canvas(0, 0, kShareWidth, height);
  drawGround(p, canvas, photo, false);
  const bool onPhoto = !photo.isNull();
  const QColor ink = onPhoto ? QColor(Qt::white) : QColor(0x1E, 0x1B, 0x18);
  const QColor accent = onPhoto ? QColor(0xE8, 0xC3, 0x6A) : AppColors::brand();
  const double left = 72;
  const double width = kShareWidth - 144;
  double y = 100;
  p.setPen(accent);
  const QFont titleFont = shareFont(30, 700);
  drawWrapped(p, title.toUpper(), titleFont, QRectF(left, y, width, 50), Qt::AlignHCenter | Qt::AlignTop);
  y += 50 + 30;
  if (home::hasZodiacEmblem(sign)) {
    const QRectF emblem(kShareWidth / 2.0 - 136, y, 272, 272);
    paintEmblemStill(p, sign, emblem, accent);
    paintEmblemGlints(p, sign, emblem, accent, 0.32);
    y += 272 + 30;
  }
  QFont signFont = shareFont(68, 700, true);
  signFont.setLetterSpacing(QFont::AbsoluteSpacing, 10);
  p.setPen(ink);
  drawWrapped(p, QString::fromStdString(sign).toUpper(), signFont, QRectF(left, y, width, 90), Qt::AlignHCenter | Qt::AlignTop);
  y += 90 + 18;
  drawOrnament(p, y, kShareWidth / 2.0, accent);
  y += 16 + 10;
  p.setPen(ink);
  drawWrapped(p, dateLine, shareFont(28, 500), QRectF(left, y, width, 44), Qt::AlignHCenter | Qt::AlignTop);
  y += 44 + 48;
  // The text between the flexible spaces, centred in what is left.
  const double footer = 80 + 44 + 12 + 40 + 32 + 2;
  const double room = height - footer - y;
  QFont body = shareFont(34, 500);
  double bodyHeight = wrappedHeight(text, body, width);
  while (bodyHeight > room && body.pixelSize() > 18) {
    body.setPixelSize(body.pixelSize() - 2);
    bodyHeight = wrappedHeight(text, body, width);
  }
  p.setPen(ink);
  drawWrapped(p, text, body, QRectF(left, y + std::max(0.0, (room - bodyHeight) / 2), width, std::min(room, bodyHeight + 4)),
              Qt::AlignHCenter | Qt::AlignTop);
  const double hairline = height - 80 - 40 - 12 - 44 - 32;
  p.setPen(QPen(tinted(ink, 80), 1));
  p.drawLine(QPointF(left, hairline), QPointF(left + width, hairline));
  drawSocialBadge(p, QPointF(kShareWidth / 2.0 - 170, hairline + 32), ink);
  p.setPen(ink);
  drawWrapped(p, QStringLiteral("tarvano.app"), shareFont(24, 500), QRectF(left, hairline + 32 + 44 + 12, width, 40),
              Qt::AlignHCenter | Qt::AlignTop);
  return image;
}

QImage renderVerseShareCard(const home::GitaVerse& verse, const QImage& photo) {
  const double height = 1350;
  QImage image = shareCanvas(height);
  QPainter p(&image);
  prepare(p);
  const QRectF canvas(0, 0, kShareWidth, height);
  drawGround(p, canvas, photo, true);
  const bool onPhoto = !photo.isNull();
  const QColor ink = onPhoto ? QColor(Qt::white) : QColor(0x1E, 0x1B, 0x18);
  const QColor accent = onPhoto ? QColor(0xE8, 0xC3, 0x6A) : AppColors::brand();
  const double left = 72;
  const double width = kShareWidth - 144;
  const QString sanskrit = QString::fromStdString(verse.sanskrit);
  const QString translation = QLatin1Char('"') + QString::fromStdString(verse.translation) + QLatin1Char('"');
  QFont sanskritFont = shareFont(44, 400);
  QFont translationFont = shareFont(48, 600);
  const double footer = 80 + 44 + 32 + 2;
  const double top = 100;
  const auto total = [&] {
    return 48 + 28 + (sanskrit.isEmpty() ? 0 : wrappedHeight(sanskrit, sanskritFont, width) + 44) +
           wrappedHeight(translation, translationFont, width) + 40 + 40;
  };
  while (total() > height - footer - top && translationFont.pixelSize() > 20) {
    translationFont.setPixelSize(translationFont.pixelSize() - 2);
    sanskritFont.setPixelSize(std::max(18, sanskritFont.pixelSize() - 2));
  }
  double y = top + std::max(0.0, (height - footer - top - total()) / 2);
  paintHomeIcon(p, HomeIcon::quote, QRectF(kShareWidth / 2.0 - 24, y, 48, 48), accent);
  y += 48 + 28;
  if (!sanskrit.isEmpty()) {
    p.setPen(accent);
    const double h = wrappedHeight(sanskrit, sanskritFont, width);
    drawWrapped(p, sanskrit, sanskritFont, QRectF(left, y, width, h + 4), Qt::AlignHCenter | Qt::AlignTop);
    y += h + 44;
  }
  p.setPen(ink);
  const double th = wrappedHeight(translation, translationFont, width);
  drawWrapped(p, translation, translationFont, QRectF(left, y, width, th + 4), Qt::AlignHCenter | Qt::AlignTop);
  y += th + 40;
  p.setPen(accent);
  drawWrapped(p, QStringLiteral("\u2014 BHAGAVAD GITA \u2022 CH %1, V %2").arg(verse.chapter).arg(verse.verse),
              shareFont(26, 600), QRectF(left, y, width, 40), Qt::AlignHCenter | Qt::AlignTop);
  const double hairline = height - 80 - 44 - 32;
  p.setPen(QPen(tinted(ink, 80), 1));
  p.drawLine(QPointF(left, hairline), QPointF(left + width, hairline));
  drawSocialBadge(p, QPointF(kShareWidth / 2.0 - 170, hairline + 32), ink);
  return image;
}

std::optional<QString> horoscopeShareFileName(const std::string& sign) {
  const int number = home::signNumberOf(sign).value_or(0);
  if (number == 0) return std::nullopt;
  // Built from the table's own name, never from the text handed in.
  return QStringLiteral("tarvano_horoscope_%1.png").arg(QString::fromUtf8(home::signKeyOf(number).data()));
}

namespace {

SavePathPicker& picker() {
  static SavePathPicker current = [](QWidget* context, const QString& suggested) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileDialog::getSaveFileName(context, QStringLiteral("Save image\u2026"), QDir(folder).filePath(suggested),
                                        QStringLiteral("PNG image (*.png)"));
  };
  return current;
}

void saveAndOpen(QWidget* context, const QImage& image, const QString& suggested, const QString& errorKey) {
  const QString path = picker()(context, suggested);
  if (path.isEmpty()) return;
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = image.save(&file, "PNG");
  if (ok) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = file.commit();
  }
  if (!ok) {
    widgets::CommonSnackBar::show(context,
                                  trk(errorKey, context).replace(QStringLiteral("{error}"), QStringLiteral("the picture could not be saved")),
                                  true);
    return;
  }
  QApplication::clipboard()->setImage(image);
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

void setSavePathPicker(SavePathPicker p) { picker() = std::move(p); }

void shareHoroscope(QWidget* context, providers::ProviderContainer&, const home::DailyHoroscope& h) {
  const std::optional<QString> name = horoscopeShareFileName(h.sign);
  if (!name) return;
  const std::string language = styles::AppFonts::languageOf(context);
  const QString date = QLocale(QString::fromStdString(language)).toString(QDate::currentDate(), QStringLiteral("dddd, d MMMM yyyy"));
  const QImage image = renderHoroscopeShareCard(h.sign, QString::fromStdString(h.text), date,
                                                trk(QStringLiteral("home_todays_horoscope"), context));
  saveAndOpen(context, image, *name, QStringLiteral("home_share_horoscope_error"));
}

void shareGitaVerse(QWidget* context, providers::ProviderContainer&, const home::GitaVerse& v) {
  const QImage image = renderVerseShareCard(v);
  saveAndOpen(context, image, QStringLiteral("tarvano_gita_%1_%2.png").arg(v.chapter).arg(v.verse),
              QStringLiteral("home_share_verse_error"));
}

// --- full-screen cards

namespace {

class FullScreenCard : public QWidget {
 public:
  explicit FullScreenCard(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, AppColors::pick(0xFFFFF7E6, 0xFF1E1D1B));
    g.setColorAt(1, AppColors::pick(0xFFFCE9D2, 0xFF121110));
    p.fillRect(rect(), g);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      close();
      return;
    }
    QWidget::keyPressEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
};

QWidget* fullScreenFrame(QWidget* context, const char* name, QVBoxLayout** column) {
  auto* card = new FullScreenCard(context->window());
  card->setObjectName(QString::fromLatin1(name));
  auto* outer = new QVBoxLayout(card);
  outer->setContentsMargins(24, 18, 24, 24);
  auto* top = new QHBoxLayout();
  top->addStretch(1);
  auto* close = new RoundIconButton(HomeIcon::close, 40, AppColors::textPrimary(), tinted(AppColors::textPrimary(), 20), card);
  close->setObjectName(QStringLiteral("fullScreenClose"));
  QObject::connect(close, &QAbstractButton::clicked, card, &QWidget::close);
  top->addWidget(close);
  outer->addLayout(top);
  auto* scroll = new QScrollArea(card);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* body = new QWidget(scroll);
  body->setMaximumWidth(720);
  *column = new QVBoxLayout(body);
  (*column)->setSpacing(18);
  auto* centre = new QWidget(scroll);
  auto* h = new QHBoxLayout(centre);
  h->addStretch(1);
  h->addWidget(body, 4);
  h->addStretch(1);
  scroll->setWidget(centre);
  outer->addWidget(scroll, 1);
  card->show();
  card->raise();
  card->setFocus();
  return card;
}

}  // namespace

QWidget* openHoroscopeFullScreen(QWidget* context, providers::ProviderContainer& container,
                                 const home::DailyHoroscope& h) {
  QVBoxLayout* col = nullptr;
  QWidget* card = fullScreenFrame(context, "horoscopeFullScreen", &col);
  QWidget* body = col->parentWidget();
  col->addWidget(textLabel(trk(QStringLiteral("home_todays_horoscope"), body).toUpper(),
                           AppText::labelSmall(body, AppColors::brand()).withWeight(700), body, false, nullptr,
                           letterSpacing(body, 2)),
                 0, Qt::AlignHCenter);
  if (home::hasZodiacEmblem(h.sign)) {
    col->addWidget(new ZodiacEmblem(h.sign, AppColors::brand(), 208, true, body), 0, Qt::AlignHCenter);
  }
  QLabel* sign = textLabel(trk(h.sign, body).toUpper(), AppText::hero(body, AppColors::textPrimary()), body, true, "fullScreenSign",
                           letterSpacing(body, 6));
  sign->setAlignment(Qt::AlignHCenter);
  col->addWidget(sign);
  QLabel* text = textLabel(qs(h.text), AppText::bodyLarge(body).withHeight(1.6), body, true, "fullScreenText");
  text->setAlignment(Qt::AlignHCenter);
  col->addWidget(text);
  auto* share = new PillButton(HomeIcon::share, trk(QStringLiteral("home_share"), body), Qt::white, AppColors::brand(), body);
  share->setObjectName(QStringLiteral("fullScreenShare"));
  providers::ProviderContainer* c = &container;
  QObject::connect(share, &QAbstractButton::clicked, body, [card, c, h] { shareHoroscope(card, *c, h); });
  col->addWidget(share, 0, Qt::AlignHCenter);
  col->addStretch(1);
  return card;
}

QWidget* openWisdomFullScreen(QWidget* context, providers::ProviderContainer& container, const home::GitaVerse& v) {
  QVBoxLayout* col = nullptr;
  QWidget* card = fullScreenFrame(context, "wisdomFullScreen", &col);
  QWidget* body = col->parentWidget();
  col->addWidget(new IconView(HomeIcon::quote, 40, AppColors::brand(), body), 0, Qt::AlignHCenter);
  if (!v.sanskrit.empty()) {
    QLabel* s = textLabel(qs(v.sanskrit), AppText::bodyLarge(body, AppColors::brand()).withHeight(1.55), body, true, "fullScreenSanskrit");
    s->setAlignment(Qt::AlignHCenter);
    col->addWidget(s);
  }
  if (v.transliteration) {
    QLabel* t = textLabel(qs(*v.transliteration), AppText::body(body, AppColors::textSecondary()), body, true);
    t->setAlignment(Qt::AlignHCenter);
    QFont f = t->font();
    f.setItalic(true);
    t->setFont(f);
    col->addWidget(t);
  }
  QLabel* tl = textLabel(QLatin1Char('"') + qs(v.translation) + QLatin1Char('"'), AppText::heading(body).withHeight(1.45), body,
                         true, "fullScreenTranslation");
  tl->setAlignment(Qt::AlignHCenter);
  col->addWidget(tl);
  QLabel* ref = textLabel(verseReferenceLine(v), AppText::labelSmall(body, AppColors::brand()).withWeight(600), body, true);
  ref->setAlignment(Qt::AlignHCenter);
  col->addWidget(ref);
  auto* share = new PillButton(HomeIcon::share, trk(QStringLiteral("home_share"), body), Qt::white, AppColors::brand(), body);
  share->setObjectName(QStringLiteral("fullScreenShare"));
  providers::ProviderContainer* c = &container;
  QObject::connect(share, &QAbstractButton::clicked, body, [card, c, v] { shareGitaVerse(card, *c, v); });
  col->addWidget(share, 0, Qt::AlignHCenter);
  col->addStretch(1);
  return card;
}

}  // namespace tarvano::home_ui
