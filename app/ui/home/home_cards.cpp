/*
 * Builds the widgets of the home screen: the header, small info cards, the muhurat and panchang
 * section, the remedy card, and the horoscope and wisdom cards. The build functions are one-shot:
 * they read the data handed to them, or the container, and return a finished widget owned by its
 * parent, or null when the data they depend on is missing. The horoscope and wisdom cards instead
 * stay alive, listen to a provider and rebuild their inner widget on a change. While a share runs,
 * a flag in the card outlives such rebuilds, so new buttons are marked busy again.
 */
#include "ui/home/home_cards.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "common_widgets/colour_dot.h"
#include "common_widgets/translate.h"
#include "extensions/app_assets.h"
#include "features/home/gita_repo.h"
#include "features/home/horoscope_repository.h"
#include "features/home/unsplash_repo.h"
#include "common_widgets/load_failure_view.h"
#include "providers/load_recovery.h"
#include "features/home/zodiac_figures.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "time/date_time.h"
#include "ui/home/zodiac_emblem.h"
#include "utils/ac_helpers.h"
#include "utils/name_translation.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;
using styles::AppTextTone;

namespace {

QString trk(const QString& key, const QWidget* context) { return widgets::translated(key, context); }
QString trk(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}
// Translates the key, then puts the value where the text has the name in braces: with name "sign",
// the mark "{sign}" is replaced wherever it occurs. The name must match the mark in the
// translations exactly; otherwise the braces stay in the shown text.
QString trWith(const std::string& key, const QString& name, const QString& value, const QWidget* context) {
  return trk(key, context).replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
}
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The accent for text and icons that stand on a photo; on a plain card the same places take the
// brand colour.
QColor gold() { return QColor(0xE8, 0xC3, 0x6A); }

// A column with no margins inside a new widget.
QVBoxLayout* column(QWidget* w, int spacing = 8) {
  // Passing the widget to the constructor installs the column as its layout, so the widget must
  // not have a layout yet. Callers can later reach the column through layout().
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(spacing);
  return c;
}

using widgets::ColourDot;

// A swatch: a filled circle with a thin border.
class Swatch : public QWidget {
 public:
  Swatch(QColor colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) { setFixedSize(12, 12); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::divider(), 1));
    p.setBrush(colour_);
    // The half-pixel inset keeps the 1-pixel border inside the widget. A pen is centred on its
    // line, so on the 12-pixel square the circle runs from 0.5 to 11.5 and its stroke from 0 to
    // 12; without the inset the outer half of the stroke would be clipped.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }

 private:
  QColor colour_;
};

// A rounded, tinted panel with a layout.
class Panel : public QWidget {
 public:
  // Without an edge colour the panel is filled only. The panel paints its own shape and sets no
  // layout or margins, so the caller installs both.
  Panel(QColor fill, std::optional<QColor> edge, QWidget* parent, int radius = 14)
      : QWidget(parent), fill_(std::move(fill)), edge_(edge), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so that the 1-pixel edge, centred on the path, is not clipped. Fill
    // and edge use the same path and therefore cannot drift apart at the corners.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.fillPath(shape, fill_);
    if (edge_) {
      p.setPen(QPen(*edge_, 1));
      p.drawPath(shape);
    }
  }

 private:
  QColor fill_;
  std::optional<QColor> edge_;
  int radius_;
};

// Works on a copy of the colour and replaces its alpha rather than scaling it. The range is 0 to
// 255, so 40 gives about 16 percent cover and 255 a solid colour.
QColor tinted(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// A round badge holding a sign's emblem (or a sparkle).
class SignBadge : public QWidget {
 public:
  SignBadge(const std::string& sign, QColor accent, QWidget* parent)
      : QWidget(parent), sign_(sign), accent_(std::move(accent)) {
    setFixedSize(40, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tinted(accent_, 40));
    p.drawEllipse(QRectF(rect()));
    // A sign without an emblem, the empty string included if it has none, falls back to the
    // sparkle. The insets set the drawn size in the 40-pixel badge: 4 on each side leaves 32
    // pixels for the figure, 10 leaves 20 for the sparkle.
    if (home::hasZodiacEmblem(sign_)) {
      paintZodiacFigure(p, sign_, QRectF(rect()).adjusted(4, 4, -4, -4), accent_, 1.2);
    } else {
      paintHomeIcon(p, HomeIcon::sparkle, QRectF(rect()).adjusted(10, 10, -10, -10), accent_);
    }
  }

 private:
  std::string sign_;
  QColor accent_;
};

}  // namespace

// --- header

QString moonLineText(const std::optional<std::string>& moonSign, const std::optional<std::string>& paksha,
                     const QWidget* context) {
  // Missing and empty parts are both left out, and join() puts the bullet only between parts that
  // are there. With neither part the result is empty, which buildHeader takes as the sign to leave
  // out the moon row.
  QStringList parts;
  if (moonSign && !moonSign->empty()) parts << trWith("home_today_moon_in", "sign", trk(*moonSign, context), context);
  if (paksha && !paksha->empty()) parts << trk(*paksha, context);
  return parts.join(QStringLiteral(" \u2022 "));
}

namespace {

// Whether the greeting's font draws the sparkle, asked once per font: a
// character no family has sends the font through every fallback family
// each time it is asked (milliseconds of fontconfig matching).
bool drawsSparkle(const QFont& font) {
  // The cache lives as long as the program and has no lock, so this function belongs on the GUI
  // thread. An answer is not asked again, so a font installed while the program runs does not
  // change it for a font already looked up.
  static QHash<QString, bool> known;
  const QString key = font.key();
  auto it = known.constFind(key);
  if (it == known.constEnd()) {
    // True when the font itself has the character, or when some installed family has "Emoji" in
    // its name and can serve as the fallback. The first test is the cheap one and, if it succeeds,
    // spares the listing of the families.
    it = known.insert(key, QFontMetrics(font).inFontUcs4(0x2728) ||
                               !QFontDatabase::families().filter(QStringLiteral("Emoji")).isEmpty());
  }
  return *it;
}

}  // namespace

// Lays out the title row, the date line and, when there is something to say, the moon line. Texts
// and styles are looked up through the parent, so the parent decides the language, while the
// created widgets belong to the header.
QWidget* buildHeader(const HeaderInputs& in, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* col = column(header, 6);
  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(12);
  const bool english = isEnglish(parent);
  styles::TextStyle greetingStyle = AppText::headingLarge(parent).withSize(28);
  // Yeseva is used for the English greeting only; in other languages the greeting keeps the family
  // that the heading style gives it.
  if (english) greetingStyle.family = QStringLiteral("Yeseva");
  QLabel* greeting = textLabel(in.greeting, greetingStyle, header, true, "homeGreeting");
  if (english) {
    QFont f = styles::AppFonts::font(QStringLiteral("Yeseva"), 28, 400);
    greeting->setFont(f);
  }
  // Without an emoji font the sparkle is drawn as the four-pointed star,
  // which the text fonts have.
  if (!drawsSparkle(greeting->font())) {
    // Both characters fit in one UTF-16 unit, so a plain QChar replacement is enough. It works on
    // a copy, as the original greeting is still needed for the accessible name.
    greeting->setText(QString(in.greeting).replace(QChar(0x2728), QChar(0x2726)));
  }
  // Set explicitly to the unchanged greeting, so assistive tools get the same text whichever star
  // is drawn.
  greeting->setAccessibleName(in.greeting);
  titleRow->addWidget(greeting, 1);
  if (in.showKundaliButton) {
    auto* button = new RoundIconButton(HomeIcon::kundali, 44, AppColors::brand(), tinted(AppColors::brand(), 36), header);
    button->setObjectName(QStringLiteral("homeKundaliButton"));
    // "Open your Lagna kundali" in English, and in the screen's language.
    button->setAccessibleName(trk(QStringLiteral("a11y_open_lagna_kundali"), parent));
    button->setToolTip(button->accessibleName());
    // Connected only when a callback is given, because calling an empty std::function throws. The
    // header is the context object, so the connection ends with it.
    if (in.openKundali) QObject::connect(button, &QAbstractButton::clicked, header, in.openKundali);
    titleRow->addWidget(button, 0, Qt::AlignTop);
  }
  col->addLayout(titleRow);
  col->addWidget(textLabel(in.dateLine, AppText::body(parent, AppColors::textSecondary()), header, true, "homeDateLine"));
  const QString moon = moonLineText(in.moonSign, in.paksha, parent);
  if (!moon.isEmpty()) {
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->addWidget(new IconView(HomeIcon::moon, 16, AppColors::brand(), header));
    row->addWidget(textLabel(moon, AppText::label(parent, AppColors::brand()), header, true, "homeMoonLine"), 1);
    col->addLayout(row);
  }
  return header;
}

// --- small cards

HomeCard* buildSetYourDetailsCard(std::function<void()> action, QWidget* parent) {
  // The whole card is the tap target. The round icon and the pill look like buttons but let the
  // mouse through, so a click on them reaches the card and runs the one action set at the end.
  auto* card = new HomeCard(Surface::plain, parent);
  auto* row = new QHBoxLayout();
  row->setSpacing(14);
  auto* icon = new RoundIconButton(HomeIcon::sparkle, 44, AppColors::brand(), tinted(AppColors::brand(), 30), card);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  texts->addWidget(textLabel(trk(QStringLiteral("home_set_details_title"), parent), AppText::subheading(card), card,
                             true, "setDetailsTitle"));
  texts->addWidget(textLabel(trk(QStringLiteral("home_set_details_body"), parent), AppText::bodySmall(card), card, true,
                             "setDetailsBody"));
  auto* pill = new PillButton(HomeIcon::chevron, trk(QStringLiteral("home_set_details_action"), parent), Qt::white,
                              AppColors::brand(), card, 1);
  // Without this the pill would take the click itself, and as nothing is connected to it, tapping
  // the most button-like part of the card would do nothing.
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(pill, 0, Qt::AlignLeft);
  row->addLayout(texts, 1);
  card->body()->addLayout(row);
  card->setTapAction(std::move(action));
  return card;
}

QWidget* buildCosmicShiftPill(const QString& text, QWidget* parent) {
  // The fill and the edge are the same brand colour at two strengths, alpha 26 and 60, so the pill
  // follows the brand colour as a whole. The icon is aligned to the top to stay beside the first
  // line when the text wraps.
  auto* pill = new Panel(tinted(AppColors::brand(), 26), tinted(AppColors::brand(), 60), parent, 18);
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(8);
  row->addWidget(new IconView(HomeIcon::stream, 18, AppColors::brand(), pill), 0, Qt::AlignTop);
  row->addWidget(textLabel(text, AppText::label(parent, AppColors::textPrimary()), pill, true, "homeShiftText"), 1);
  return pill;
}

namespace {

// A sign's span of the year: first and last day, as month and day.
struct WesternSign {
  const char* name;
  int fromMonth, fromDay, toMonth, toDay;
};

// The order is fixed: a sign number from 1 to 12 is used as index plus one, so number 5 is Leo at
// index 4. The names serve both as translation keys and as image file names, so changing one here
// needs the matching key and file. Capricorn runs over the turn of the year, so its last month is
// smaller than its first.
constexpr std::array<WesternSign, 12> kWestern{{{"Aries", 3, 21, 4, 19},
                                                {"Taurus", 4, 20, 5, 20},
                                                {"Gemini", 5, 21, 6, 20},
                                                {"Cancer", 6, 21, 7, 22},
                                                {"Leo", 7, 23, 8, 22},
                                                {"Virgo", 8, 23, 9, 22},
                                                {"Libra", 9, 23, 10, 22},
                                                {"Scorpio", 10, 23, 11, 21},
                                                {"Sagittarius", 11, 22, 12, 21},
                                                {"Capricorn", 12, 22, 1, 19},
                                                {"Aquarius", 1, 20, 2, 18},
                                                {"Pisces", 2, 19, 3, 20}}};

// "Jul 23 – Aug 22" in the screen's language: its month names, in the
// order its "day_month_pattern" gives day and month; the digits are the
// app's (Latin) everywhere.
QString westernRange(const WesternSign& sign, const QWidget* context) {
  const QLocale locale = widgets::localeOf(context);
  const QString pattern = trk(QStringLiteral("day_month_pattern"), context);
  // Turns one month and day into text by the pattern: "d MMM" with 7 and 23 gives "23 Jul", and
  // "MMM d" gives "Jul 23". Only "MMM" and the small letter d have a meaning here; everything else
  // in the pattern is kept as it stands.
  const auto dayMonth = [&](int month, int day) {
    // The month's place is held while the day's letter is replaced.
    const QString monthMark(QChar(1));
    QString text = pattern;
    text.replace(QStringLiteral("MMM"), monthMark);
    // This replaces every small d in the text, so the month name must not be in it yet. With
    // Spanish "dic" already inserted, the 22nd of December would come out as "22 22ic".
    text.replace(QLatin1Char('d'), QString::number(day));
    return text.replace(monthMark, locale.monthName(month, QLocale::ShortFormat));
  };
  return dayMonth(sign.fromMonth, sign.fromDay) + QStringLiteral(" \u2013 ") + dayMonth(sign.toMonth, sign.toDay);
}

// Reads a birth date written day/month/year, so "23/07/1990" gives day 23, month 7, year 1990. A
// missing text, a blank one, the "---" placeholder, a wrong number of parts or a part that is not
// a whole number gives nullopt, and the caller then shows no summary.
std::optional<DateTime> parseDob(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const QString t = qs(*text).trimmed();
  if (t.isEmpty() || t == QLatin1String("---")) return std::nullopt;
  // Empty parts are kept by split(), so "23//1990" still has three parts and is turned down below,
  // when the empty month fails to convert.
  const QStringList parts = t.split(QLatin1Char('/'));
  if (parts.size() != 3) return std::nullopt;
  bool a = false, b = false, c = false;
  const int day = parts[0].trimmed().toInt(&a);
  const int month = parts[1].trimmed().toInt(&b);
  const int year = parts[2].trimmed().toInt(&c);
  if (!a || !b || !c) return std::nullopt;
  return DateTime::utc(year, month, day);
}

// The sign image of a sign number (1 to 12), drawn at `side` logical
// pixels; null for any other number or an image that does not load. Each
// image is read once per size.
QPixmap signImage(int number, int side, double dpr) {
  // This test also guards the table lookup below, which uses number - 1 as an index. Callers pass
  // 0 for an unknown sign and get an empty pixmap back.
  if (number < 1 || number > 12) return {};
  static QHash<QString, QPixmap> cache;
  const QString key = QStringLiteral("%1@%2x%3").arg(number).arg(side).arg(dpr);
  if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  QImageReader reader(AppAssets::path(QStringLiteral("assets/images/%1.png")
                                          .arg(QString::fromLatin1(kWestern[std::size_t(number - 1)].name))));
  // The size in device pixels: 26 logical pixels at ratio 1.5 make 39.
  const int physical = int(std::lround(side * dpr));
  // Scaling is set on the reader before the read, so that the image comes out at its final size
  // and no full-size pixmap is kept. The aspect ratio is kept: a 400 by 200 image fitted into 52
  // becomes 52 by 26. If the reader cannot tell the size in advance, the image is read unscaled.
  if (reader.size().isValid()) reader.setScaledSize(reader.size().scaled(physical, physical, Qt::KeepAspectRatio));
  QPixmap pixmap = QPixmap::fromImage(reader.read());
  // Tells Qt that the pixmap holds more than one pixel per logical pixel. Without it a 52-pixel
  // image made for ratio 2 would be laid out 52 wide instead of 26.
  if (!pixmap.isNull()) pixmap.setDevicePixelRatio(dpr);
  // A failed read is stored too, so a missing image costs one attempt and is not tried again at
  // that size while the program runs.
  cache.insert(key, pixmap);
  return pixmap;
}

// Builds one line of the sun sign summary: image, label, value and an optional note. The label
// takes the spare width and is the part that gives way when the line is too long, so the value
// stays readable.
QWidget* signRow(const QString& label, const QString& value, int signNumber, bool highlight, const QString& note,
                 QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("sunSignRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  auto* image = new QLabel(row);
  image->setObjectName(QStringLiteral("sunSignImage"));
  image->setFixedSize(26, 26);
  image->setAlignment(Qt::AlignCenter);
  const QPixmap picture = signImage(signNumber, 26, parent ? parent->devicePixelRatioF() : 1.0);
  // When there is no picture the label stays empty but keeps its 26-pixel square, so the texts of
  // the rows still line up.
  if (!picture.isNull()) image->setPixmap(picture);
  h->addWidget(image);
  h->addWidget(new ElidedText(label + QLatin1Char(':'), AppText::label(parent, AppColors::textMuted()), row), 1);
  styles::TextStyle valueStyle = AppText::label(parent, highlight ? AppColors::brand() : AppColors::textPrimary());
  valueStyle.size = 14;
  if (highlight) valueStyle.weight = 700;
  h->addWidget(textLabel(value, valueStyle, row));
  if (!note.isEmpty()) h->addWidget(textLabel(note, AppText::micro(parent, AppColors::textMuted()), row));
  return row;
}

}  // namespace

// Gathers the Vedic sun and moon signs from the user's chart and works out the Western sign from
// the birth date. It returns null when the sun sign or a readable birth date is missing, so the
// caller must check the result; a missing moon sign only drops its own row. The values are read
// once, so the panel does not follow later changes.
QWidget* buildSunSignSummary(providers::ProviderContainer& container, QWidget* parent) {
  const models::PlanetsPtr sun = container.read(user_kundali::userSunPlanetProvider);
  const models::PlanetsPtr moon = container.read(user_kundali::userMoonPlanetProvider);
  const auto& user = container.read(user_kundali::userKundaliProvider);
  if (!sun || !sun->zodiacSign || sun->zodiacSign->empty()) return nullptr;
  std::optional<std::string> dob;
  // Each link of the chain can be absent while the chart is loading or has no details, so they are
  // tested from left to right before the date is read.
  if (user.hasValue() && user.value() && user.value()->kundaliDetailModel) dob = user.value()->kundaliDetailModel->dob;
  const std::optional<DateTime> date = parseDob(dob);
  if (!date) return nullptr;
  const int western = utils::ACHelpers::getWesternZodiacNumber(*date);
  auto* card = new Panel(AppColors::surface(), tinted(AppColors::brand(), 70), parent, 18);
  card->setObjectName(QStringLiteral("SunSignSummary"));
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(16, 12, 12, 12);
  auto* rows = new QVBoxLayout();
  rows->setSpacing(6);
  if (moon && moon->zodiacSign && !moon->zodiacSign->empty()) {
    // A sign without a number passes 0, for which signRow shows no image but still the translated
    // name.
    rows->addWidget(signRow(trk(QStringLiteral("moon_sign_vedic"), parent), trk(*moon->zodiacSign, parent),
                            int(moon->zodiacNumber.value_or(0)), true, {}, card));
  }
  rows->addWidget(signRow(trk(QStringLiteral("sun_sign_vedic"), parent), trk(*sun->zodiacSign, parent),
                          int(sun->zodiacNumber.value_or(0)), false, {}, card));
  // Guards both uses of the table below. For a number outside 1 to 12 the row shows "---" with no
  // date range and no image.
  const bool known = western >= 1 && western <= 12;
  rows->addWidget(signRow(trk(QStringLiteral("sun_sign_western"), parent),
                          known ? trk(QString::fromLatin1(kWestern[std::size_t(western - 1)].name), parent)
                                : QStringLiteral("---"),
                          western, false, known ? westernRange(kWestern[std::size_t(western - 1)], parent) : QString(), card));
  h->addLayout(rows, 1);
  auto* info = new RoundIconButton(HomeIcon::info, 30, AppColors::textMuted(), Qt::transparent, card);
  info->setObjectName(QStringLiteral("sunSignInfo"));
  const QString note = trk(QStringLiteral("sun_sign_note"), parent);
  info->setAccessibleName(trk(QStringLiteral("a11y_about_sun_signs"), parent));
  info->setAccessibleDescription(note);
  // The note is copied into the handler, and the button is both sender and context, so the raw
  // pointer cannot be used after the button is gone. The tip opens at the button's lower left
  // corner and stays for up to 6000 milliseconds, which gives touch users, who cannot hover, time
  // to read it.
  QObject::connect(info, &QAbstractButton::clicked, info, [info, note] {
    QToolTip::showText(info->mapToGlobal(QPoint(0, info->height())), note, info, QRect(), 6000);
  });
  h->addWidget(info, 0, Qt::AlignTop);
  return card;
}

// Shows one insight text under an icon and title chosen by area. The area is compared exactly,
// capitals included.
HomeCard* buildAiInsightCard(const std::string& area, const QString& text, QWidget* parent) {
  struct AreaRow {
    const char* area;
    HomeIcon icon;
    const char* key;
  };
  static constexpr std::array<AreaRow, 4> rows{{{"Career", HomeIcon::work, "home_career"},
                                                {"Relationships", HomeIcon::heart, "home_relationships"},
                                                {"Health", HomeIcon::spa, "home_health"},
                                                {"Finance", HomeIcon::payments, "home_finance"}}};
  // The starting values are the fallback: an area outside the table gets the general icon and its
  // own name, untranslated, as the label.
  HomeIcon icon = HomeIcon::psychology;
  QString label = qs(area);
  for (const AreaRow& r : rows) {
    if (area == r.area) {
      icon = r.icon;
      label = trk(QString::fromLatin1(r.key), parent);
    }
  }
  auto* card = new HomeCard(Surface::plain, parent);
  card->setObjectName(QStringLiteral("aiInsightCard"));
  auto* row = new QHBoxLayout();
  row->setSpacing(14);
  auto* badge = new RoundIconButton(icon, 40, AppColors::brand(), tinted(AppColors::brand(), 30), card);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  // The label is upper-cased before it goes into the "{area}" mark, so only the area name is
  // changed and the rest of the translated title keeps its case.
  texts->addWidget(textLabel(trWith("home_daily_nudge", QStringLiteral("area"), label.toUpper(), parent),
                             AppText::labelSmall(parent, AppColors::brand()).withWeight(700), card, true,
                             "aiInsightTitle", letterSpacing(parent, 2)));
  texts->addWidget(textLabel(text, AppText::body(parent), card, true, "aiInsightText"));
  row->addLayout(texts, 1);
  card->body()->addLayout(row);
  return card;
}

// --- mantra card

std::vector<MantraPreview> mantraPreviews(const std::optional<std::string>& lagnaSign,
                                          const std::optional<std::string>& moonSign) {
  // The views point into the caller's strings without copying them. That holds because both
  // parameters live until the function returns, and no view is stored in the rows.
  const auto view = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  const std::optional<utils::Graha> lagnaLord = utils::lordOfSign(view(lagnaSign));
  const std::optional<utils::Graha> moonLord = utils::lordOfSign(view(moonSign));
  std::vector<MantraPreview> rows;
  // When both signs have the same ruling planet they would lead to the same mantra twice, so one
  // row stands for both. Reading the signs here relies on lordOfSign giving no lord for a missing
  // sign.
  if (lagnaLord && moonLord && *lagnaLord == *moonLord) {
    // If Aries and Scorpio share their lord, the text is "Aries / Scorpio"; if both signs are
    // Aries it is just "Aries". The card looks for this " / " to tell a joined text from a
    // translation key, so the separator must be the same in both places.
    const std::string text = *lagnaSign == *moonSign ? *lagnaSign : *lagnaSign + " / " + *moonSign;
    rows.push_back({"know_your_mantra_from_both", text, *lagnaLord});
    return rows;
  }
  // The lords differ or one is unknown, so each known lord gets its own row, the ascendant first.
  // With no lord at all the list stays empty and the card is not built.
  if (lagnaLord) rows.push_back({"know_your_mantra_from_ascendant", *lagnaSign, *lagnaLord});
  if (moonLord) rows.push_back({"know_your_mantra_from_moon_sign", *moonSign, *moonLord});
  return rows;
}

// Builds one preview panel for each row from mantraPreviews inside an expandable card, or returns
// null when there are no rows. Tapping the body opens the sheet.
ExpandableCard* buildKnowYourMantraCard(const std::optional<std::string>& lagnaSign,
                                        const std::optional<std::string>& moonSign, std::function<void()> openSheet,
                                        QWidget* parent) {
  const std::vector<MantraPreview> previews = mantraPreviews(lagnaSign, moonSign);
  if (previews.empty()) return nullptr;
  auto* body = new HomeCard(Surface::warm, parent, 0);
  body->setObjectName(QStringLiteral("mantraCardBody"));
  body->body()->setContentsMargins(0, 0, 0, 0);
  body->setAttribute(Qt::WA_NoSystemBackground);
  auto* bodyColumn = body->body();
  bodyColumn->addWidget(textLabel(trk(QStringLiteral("know_your_mantra_card_subtitle"), parent),
                                  AppText::bodySmall(parent), body, true));
  // The script follows the screen's language and is chosen once, so the rows of the card show
  // their mantras in the same script.
  const utils::MantraScript script = utils::defaultScriptForLocale(styles::AppFonts::languageOf(parent));
  for (const MantraPreview& row : previews) {
    const utils::MantraEntry& entry = utils::mantraForGraha(row.graha);
    auto* panel = new Panel(tinted(AppColors::brand(), 22), std::nullopt, body);
    panel->setObjectName(QStringLiteral("mantraPreviewRow"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(3);
    col->addWidget(textLabel(trk(row.labelKey, parent).toUpper(), AppText::micro(parent, AppColors::textMuted()).withWeight(700),
                             panel, false, nullptr, letterSpacing(parent, 1.2)));
    // A joined pair is not a translation key, so it is shown as it stands; a single sign is looked
    // up.
    const QString signText = row.signText.find(" / ") != std::string::npos ? qs(row.signText) : trk(row.signText, parent);
    col->addWidget(new ElidedText(signText + QStringLiteral(" \u2022 ") + trk(std::string(entry.sanskritKey), parent),
                                  AppText::label(parent).withWeight(600), panel));
    col->addWidget(textLabel(qs(std::string(entry.beejIn(script))), AppText::body(parent, AppColors::brand()), panel, true,
                             "mantraPreviewBeej"));
    bodyColumn->addWidget(panel);
  }
  body->setTapAction(std::move(openSheet));
  // The null argument is the place where the muhurat card passes its short preview; this card has
  // none.
  auto* card = new ExpandableCard(trk(QStringLiteral("know_your_mantra_card_title"), parent), HomeIcon::meditation,
                                  AppColors::brand(), Surface::warm, body, nullptr, parent);
  card->setObjectName(QStringLiteral("knowYourMantraCard"));
  return card;
}

// --- muhurat and panchang

QString cellValue(const std::optional<std::string>& value, const QWidget* context) {
  // A missing value, an empty one and the "---" placeholder all become one long dash, so a cell is
  // never blank and keeps its height in the grid.
  if (!value || value->empty() || *value == "---") return QStringLiteral("\u2014");
  // The engine's names (tithi, nakshatra, planets) in the screen's language;
  // times on the language's clock.
  return widgets::clockText(trk(*value, context).toStdString(), context);
}


namespace {

struct WindowRow {
  // A pointer to a data member: it names which field of HomeData to read without holding any data.
  // This lets the table be static while the values come from the object passed on each call.
  std::optional<home::TimeWindow> home::HomeData::*window;
  const char* key;
  QRgb text;
  QRgb ring;
  QRgb dot;
  // When true the theme's brand and gold are used and the fixed colours in this entry are ignored,
  // which is why such an entry can hold zeros.
  bool brand;
  QRgb darkText;  // the text's lighter tone, readable on the dark theme's card
};

QWidget* windowRow(const home::TimeWindow& w, const WindowRow& r, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("muhuratRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  h->setSpacing(12);
  // The table's colours carry no alpha, and QColor made from a QRgb ignores alpha and is opaque,
  // so they can be written as plain red, green and blue. Only the text has a separate dark tone;
  // ring and dot are the same in both themes.
  const QColor text = r.brand ? AppColors::brand() : QColor(AppColors::isDark() ? r.darkText : r.text);
  const QColor ring = r.brand ? AppColors::gold() : QColor(r.ring);
  const QColor dot = r.brand ? AppColors::brand() : QColor(r.dot);
  h->addWidget(new ColourDot(dot, 22, row, ring), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(1);
  texts->addWidget(textLabel(widgets::clockText(home::formatTimeWindow(w.start, w.end), parent), AppText::label(parent).withWeight(600), row, false,
                             "muhuratTime"));
  texts->addWidget(textLabel(trk(QString::fromLatin1(r.key), parent), AppText::caption(parent).withColor(text), row, true));
  h->addLayout(texts, 1);
  return row;
}

}  // namespace

// Builds the card of good times and the panchang card side by side or stacked. The times come in a
// full list and a short preview, which the expandable card receives separately. Missing windows
// are skipped, and the section is built even when there are none.
QWidget* buildMuhuratPanchangSection(bool wide, const home::HomeData& data, std::function<void()> openPanchang,
                                     QWidget* parent) {
  // The order here is the order on screen, and it also decides which windows reach the short
  // preview.
  static const std::array<WindowRow, 5> windows{{
      {&home::HomeData::brahmaMuhurat, "home_brahma_desc", 0x6A4FB6, 0xE8DFFD, 0x6A4FB6, false, 0xB39DDB},
      {&home::HomeData::abhijitMuhurat, "home_abhijit_desc", 0, 0, 0, true, 0},
      {&home::HomeData::vijayaMuhurat, "home_vijaya_desc", 0x1E8E3E, 0xDCF1DD, 0x1E8E3E, false, 0x66BB6A},
      {&home::HomeData::afternoonWindow, "home_afternoon_desc", 0x1E66E0, 0xE0EBFA, 0x1E66E0, false, 0x7AA7F0},
      {&home::HomeData::godhuliWindow, "home_godhuli_desc", 0xC9601A, 0xFFE4C7, 0xC9601A, false, 0xF0A060},
  }};
  auto* section = new QWidget(parent);
  // A plain QBoxLayout is used because its direction can be changed later, and it must be
  // installed before the next call, which finds it through the section's layout(). The direction
  // given here is overwritten at once.
  auto* box = new QBoxLayout(QBoxLayout::TopToBottom, section);
  setMuhuratPanchangWide(section, wide);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(14);

  auto* expanded = new QWidget(section);
  auto* expandedColumn = column(expanded, 10);
  auto* preview = new QWidget(section);
  auto* previewColumn = column(preview, 10);
  // Counts the windows that are present, not table positions. If the first one is missing, the
  // preview therefore shows the second and third.
  int rows = 0;
  for (const WindowRow& r : windows) {
    const std::optional<home::TimeWindow>& w = data.*(r.window);
    if (!w) continue;
    expandedColumn->addWidget(windowRow(*w, r, expanded));
    // The row is built a second time because a widget can sit in only one layout; adding the same
    // one to both would move it out of the full list.
    if (rows < 2) previewColumn->addWidget(windowRow(*w, r, preview));
    ++rows;
  }
  if (rows == 0) {
    styles::TextStyle italic = AppText::bodySmall(parent, AppTextTone::muted);
    QLabel* none = textLabel(trk(QStringLiteral("home_sunrise_unavailable"), parent), italic, expanded, true,
                             "muhuratUnavailable");
    QFont f = none->font();
    f.setItalic(true);
    none->setFont(f);
    expandedColumn->addWidget(none);
    // With no window the preview would be an empty box. Deleting it also deletes its column, so
    // previewColumn must not be used below, and the null pointer tells the expandable card that
    // there is no preview.
    delete preview;
    preview = nullptr;
  }
  if (data.rahuKaal) {
    // The warning goes into the full list only, so the short preview does not show it. It is added
    // after the windows, or after the note that there are none.
    auto* warning = new Panel(tinted(AppColors::brandStrong(), 24), AppColors::brandStrong(), expanded, 12);
    warning->setObjectName(QStringLiteral("rahuKaalPanel"));
    auto* h = new QHBoxLayout(warning);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(8);
    h->addWidget(new IconView(HomeIcon::warning, 18, AppColors::brandStrong(), warning));
    h->addWidget(new ElidedText(trk(QStringLiteral("home_rahu_kaal"), parent),
                                AppText::labelSmall(parent, AppColors::brandStrong()).withWeight(700), warning,
                                letterSpacing(parent, 1.5)),
                 1);
    h->addWidget(textLabel(widgets::clockText(home::formatTimeWindow(data.rahuKaal->start, data.rahuKaal->end), parent),
                           AppText::labelSmall(parent, AppColors::brandStrong()).withWeight(600), warning));
    expandedColumn->addWidget(warning);
  }
  auto* muhurat = new ExpandableCard(trk(QStringLiteral("home_best_time_today"), parent), HomeIcon::clock, std::nullopt,
                                     Surface::plain, expanded, preview, section);
  muhurat->setObjectName(QStringLiteral("muhuratCard"));

  auto* panchang = new HomeCard(Surface::plain, section);
  panchang->setObjectName(QStringLiteral("panchangCard"));
  // The small captions on the card's surface read at 4.5:1 at least as
  // drawn: the thin smoothed strokes of Devanagari at this size come out
  // well below the colour's own ratio (4.7:1 drew 3.9:1), so the colour
  // itself reads at 7:1.
  const QColor caption = AppColors::readableOn(AppColors::textMuted(), AppColors::surface(), 7.0);
  auto* head = new QHBoxLayout();
  head->addWidget(new ElidedText(trk(QStringLiteral("home_panchang_label"), parent).toUpper(),
                                 AppText::labelSmall(parent, caption).withWeight(700), panchang,
                                 letterSpacing(parent, 2)),
                  1);
  if (data.paksha && !data.paksha->empty()) {
    head->addWidget(textLabel(trk(*data.paksha, parent).toUpper(), AppText::labelSmall(parent, AppColors::brand()).withWeight(700),
                              panchang, false, "panchangPaksha", letterSpacing(parent, 1.5)));
  }
  head->addWidget(new IconView(HomeIcon::chevron, 18, AppColors::textMuted(), panchang));
  panchang->body()->addLayout(head);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);
  // The cells fill the grid from left to right, two in a row, so the left column reads tithi,
  // nakshatra, yoga, karana and the right one sunrise, sunset, moonrise, day lord. Inserting an
  // entry in the middle shifts the later ones to the other column.
  const std::array<std::pair<const char*, QString>, 8> cells{{
      {"home_tithi", cellValue(data.tithiName, parent)},
      {"home_sunrise", cellValue(data.sunrise, parent)},
      {"home_nakshatra", cellValue(data.nakshatra, parent)},
      {"home_sunset", cellValue(data.sunset, parent)},
      {"home_yoga", cellValue(data.yoga, parent)},
      {"home_moonrise", cellValue(data.moonrise, parent)},
      {"home_karan", cellValue(data.karana, parent)},
      {"home_day_lord", cellValue(data.dayLord, parent)},
  }};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* cell = new QWidget(panchang);
    cell->setObjectName(QStringLiteral("panchangCell"));
    auto* c = column(cell, 2);
    c->addWidget(textLabel(trk(QString::fromLatin1(cells[i].first), parent), AppText::micro(parent, caption), cell));
    c->addWidget(new ElidedText(cells[i].second, AppText::label(parent).withWeight(600), cell));
    // Holds the whole value, so assistive tools still get it when the drawn text is cut to fit the
    // cell.
    cell->setAccessibleName(cells[i].second);
    // The index gives row and column: entry 5, the moonrise, lands in row 2, column 1, counted
    // from 0.
    grid->addWidget(cell, int(i / 2), int(i % 2));
  }
  // Equal stretch shares the spare width evenly between the columns, so a long name on one side
  // does not take it all.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  panchang->body()->addLayout(grid);
  panchang->setTapAction(std::move(openPanchang));

  box->addWidget(muhurat, 1);
  box->addWidget(panchang, 1);
  return section;
}

// Turns the section between side by side and stacked without rebuilding it, so an opened card
// stays as it is. A null section, or one whose layout is not a QBoxLayout, is left alone.
void setMuhuratPanchangWide(QWidget* section, bool wide) {
  if (auto* box = section ? qobject_cast<QBoxLayout*>(section->layout()) : nullptr) {
    box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  }
}

// --- remedy

HomeCard* buildDailyRemedyCard(const home::DailyRemedy& remedy, QWidget* parent) {
  // Shows the day's remedy from top to bottom: the planet of the day, the action, the lucky colour
  // and the mantra with a mark to tick. The remedy holds translation keys, which are looked up
  // here, so the card has to be rebuilt to change language.
  auto* card = new HomeCard(Surface::warm, parent);
  card->setObjectName(QStringLiteral("dailyRemedyCard"));
  const QColor accent = AppColors::brand();
  auto* head = new QHBoxLayout();
  head->setSpacing(8);
  head->addWidget(new IconView(HomeIcon::sun, 18, accent, card));
  head->addWidget(new ElidedText(trk(QStringLiteral("home_todays_remedy"), parent).toUpper(),
                                 AppText::labelSmall(parent, accent).withWeight(700), card, letterSpacing(parent, 2)),
                  1);
  auto* day = new Panel(tinted(accent, 30), std::nullopt, card, 12);
  // The panel is see-through, so contrast cannot be measured against its own colour. The tint is
  // first laid over the off-white ground, and the text colour is then adjusted to that mixed
  // result.
  const QColor dayInk = AppColors::readableOn(accent, AppColors::over(tinted(accent, 30), AppColors::offWhite()));
  auto* dayRow = new QHBoxLayout(day);
  dayRow->setContentsMargins(10, 4, 10, 4);
  dayRow->setSpacing(4);
  dayRow->addWidget(new IconView(HomeIcon::flame, 14, accent, day));
  dayRow->addWidget(textLabel(trWith("home_planet_day", QStringLiteral("planet"), trk(std::string(remedy.planet), parent), parent),
                              AppText::micro(parent, dayInk).withWeight(600), day));
  head->addWidget(day);
  card->body()->addLayout(head);

  auto* action = new QHBoxLayout();
  action->setSpacing(10);
  action->addWidget(new ColourDot(accent, 6, card), 0, Qt::AlignTop);
  action->addWidget(textLabel(trk(std::string(remedy.actionKey), parent), AppText::body(parent), card, true, "remedyAction"), 1);
  card->body()->addLayout(action);

  auto* colour = new QHBoxLayout();
  colour->setSpacing(10);
  colour->addWidget(new ColourDot(accent, 6, card));
  colour->addWidget(textLabel(trk(QStringLiteral("home_lucky_color"), parent), AppText::bodySmall(parent), card));
  colour->addWidget(new Swatch(QColor(QRgb(home::luckyColorSwatch(remedy.colorKey))), card));
  colour->addWidget(textLabel(trk(std::string(remedy.colorKey), parent), AppText::bodySmall(parent).withWeight(600), card));
  colour->addStretch(1);
  card->body()->addLayout(colour);

  auto* mantra = new Panel(tinted(accent, 18), std::nullopt, card, 14);
  auto* mantraRow = new QHBoxLayout(mantra);
  mantraRow->setContentsMargins(14, 10, 10, 10);
  // The mantra in the screen's script where there is one.
  const QString mantraKey = QStringLiteral("home_remedy_mantra_") + QString::fromLatin1(remedy.planet.data(), qsizetype(remedy.planet.size()));
  const QString mantraText = trk(mantraKey, parent);
  // A lookup that gives the key back means the language has no text for it, and the remedy's own
  // mantra is shown instead. The quotation marks are added here, so neither text should bring its
  // own.
  QLabel* text = textLabel(QLatin1Char('"') + (mantraText == mantraKey ? qs(std::string(remedy.mantra)) : mantraText) +
                               QLatin1Char('"'),
                           AppText::body(parent, accent), mantra, true, "remedyMantra");
  // Starts from the label's current font and changes only the slant, so the size and family set by
  // the style are kept.
  QFont f = text->font();
  f.setItalic(true);
  text->setFont(f);
  mantraRow->addWidget(text, 1);
  // The done mark lives only as long as the card.
  class Check : public QAbstractButton {
   public:
    explicit Check(QWidget* parent) : QAbstractButton(parent) {
      // A checkable button flips its state and repaints on a click by itself, so no handler is
      // connected. Nothing stores the state: a rebuilt card starts unticked.
      setCheckable(true);
      setFixedSize(32, 32);
      setCursor(Qt::PointingHandCursor);
      setObjectName(QStringLiteral("remedyDone"));
      setAccessibleName(trk(QStringLiteral("a11y_remedy_done"), parent));
    }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      const QColor accent = AppColors::brand();
      if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
      } else {
        p.setPen(QPen(accent, 2));
        p.setBrush(Qt::NoBrush);
      }
      // The ring's pen is 2 wide and centred on the line, so an inset of 1.5 leaves its outer edge
      // half a pixel inside the widget. The tick is drawn in both states, in the accent colour on
      // the empty ring and in white on the filled one.
      p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
      paintHomeIcon(p, HomeIcon::check, QRectF(rect()).adjusted(7, 7, -7, -7), isChecked() ? QColor(Qt::white) : accent);
    }
  };
  mantraRow->addWidget(new Check(mantra));
  card->body()->addWidget(mantra);
  return card;
}

// --- daily horoscope

namespace {

// On the photo the texts carry a soft dark shadow, so they read wherever the
// photo is bright.
QLabel* shadowedOnPhoto(QLabel* label, bool onPhoto) {
  if (!onPhoto) return label;
  // The label takes ownership of the effect when it is set, so nothing has to delete it. The alpha
  // of 204 is 80 percent black. The label is returned so that the call can be wrapped around its
  // creation.
  auto* shadow = new QGraphicsDropShadowEffect(label);
  shadow->setBlurRadius(18);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 204));
  label->setGraphicsEffect(shadow);
  return label;
}

// Builds the horoscope's content for one face of the card. It is called once for the photo and
// once for the plain fallback, and onPhoto switches the accent, the ink, the shadow and the
// button's fill, so both faces hold the same parts in the same order.
QWidget* horoscopeContent(const home::DailyHoroscope& h, bool onPhoto, std::function<void()> share, QWidget* parent) {
  const QColor accent = onPhoto ? gold() : AppColors::brand();
  const QColor ink = onPhoto ? QColor(Qt::white) : AppColors::textPrimary();
  auto* content = new QWidget(parent);
  auto* col = column(content, 12);
  auto* top = new QHBoxLayout();
  top->setSpacing(12);
  top->addWidget(new SignBadge(h.sign, accent, content));
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  titles->addWidget(new ElidedText(trk(QStringLiteral("home_todays_horoscope"), parent).toUpper(),
                                   AppText::labelSmall(parent, accent).withWeight(700), content, letterSpacing(parent, 2)));
  QColor faded = ink;
  faded.setAlphaF(0.82);
  titles->addWidget(new ElidedText(trWith("home_horoscope_moon_sign", QStringLiteral("sign"), trk(h.sign, parent), parent),
                                   AppText::bodySmall(parent).withColor(faded), content));
  top->addLayout(titles, 1);
  col->addLayout(top);
  col->addWidget(shadowedOnPhoto(textLabel(qs(h.text), AppText::body(parent, ink).withHeight(1.55), content, true, "horoscopeText"),
                                 onPhoto));
  auto* share_ = new PillButton(HomeIcon::share, trk(QStringLiteral("home_share"), parent), accent,
                                onPhoto ? QColor(255, 255, 255, 30) : tinted(accent, 24), content, letterSpacing(parent, 1));
  share_->setObjectName(QStringLiteral("homeShareButton"));
  // The handler keeps its own copy of the callback, and the content is the context object, so the
  // connection ends when this face is deleted. The button carries the object name by which the
  // sharing helpers find it.
  QObject::connect(share_, &QAbstractButton::clicked, content, [share] {
    if (share) share();
  });
  col->addWidget(share_, 0, Qt::AlignRight);
  return content;
}

// The wisdom counterpart of horoscopeContent: quote mark, verse, translation, reference and share
// button in a centred column, built once per face of the card.
QWidget* wisdomContent(const home::GitaVerse& v, bool onPhoto, std::function<void()> share, QWidget* parent) {
  const QColor accent = onPhoto ? gold() : AppColors::brand();
  const QColor ink = onPhoto ? QColor(Qt::white) : AppColors::textPrimary();
  auto* content = new QWidget(parent);
  auto* col = column(content, 12);
  col->addWidget(new IconView(HomeIcon::quote, 24, accent, content), 0, Qt::AlignHCenter);
  // A verse without its Sanskrit text leaves out the label altogether, so no gap from the column's
  // spacing remains.
  if (!v.sanskrit.empty()) {
    styles::TextStyle style = AppText::custom(parent, 15, accent, true).withHeight(1.55).withWeight(400);
    QLabel* s = shadowedOnPhoto(textLabel(qs(v.sanskrit), style, content, true, "verseSanskrit"), onPhoto);
    s->setAlignment(Qt::AlignHCenter);
    col->addWidget(s);
  }
  QLabel* t = shadowedOnPhoto(textLabel(QLatin1Char('"') + qs(v.translation) + QLatin1Char('"'),
                                        AppText::body(parent, ink).withHeight(1.5), content, true, "verseTranslation"),
                              onPhoto);
  t->setAlignment(Qt::AlignHCenter);
  col->addWidget(t);
  QLabel* ref = textLabel(verseReferenceLine(v), AppText::labelSmall(parent, accent).withWeight(600), content, true,
                          "verseReference", letterSpacing(parent, 1.5));
  ref->setAlignment(Qt::AlignHCenter);
  col->addWidget(ref);
  auto* button = new PillButton(HomeIcon::share, trk(QStringLiteral("home_share"), parent), accent,
                                onPhoto ? QColor(255, 255, 255, 30) : tinted(accent, 24), content, letterSpacing(parent, 1));
  // The same object name as on the horoscope card, because shownShareButton and setSharing search
  // by it. Renaming it in one place would leave that card's button without its busy state.
  button->setObjectName(QStringLiteral("homeShareButton"));
  QObject::connect(button, &QAbstractButton::clicked, content, [share] {
    if (share) share();
  });
  col->addWidget(button, 0, Qt::AlignHCenter);
  return content;
}

HomeCard* onPhotoFrame(QWidget* content, QWidget* parent) {
  // The photo card paints the photo and its veil; this frame only pads and
  // takes the taps, so the content stands on the photo.
  auto* frame = new HomeCard(Surface::none, parent);
  frame->body()->addWidget(content);
  return frame;
}

// The share button of the face shown now (on the photo or the fallback).
PillButton* shownShareButton(QWidget* inner) {
  if (!inner) return nullptr;
  for (PillButton* b : inner->findChildren<PillButton*>(QStringLiteral("homeShareButton"))) {
    // Both faces have a share button. isVisibleTo() asks whether the button would show if the
    // inner widget did, so the right one is found even before the card is on screen, where
    // isVisible() would be false for both.
    if (b->isVisibleTo(inner)) return b;
  }
  return nullptr;
}

// The sharing flag and every share button of the card with it: a turning
// ring and "Preparing…" while a share runs; no second share meanwhile.
void setSharing(const QWidget* context, QWidget* inner, bool& flag, bool sharing) {
  // The flag is set before the null check, so it is right even when there is no inner widget;
  // refresh() reads it later to mark new buttons. Buttons on the hidden face are changed too,
  // since the faces may swap while a share runs.
  flag = sharing;
  if (!inner) return;
  const QString busy = trk(QStringLiteral("home_preparing"), context);
  for (PillButton* b : inner->findChildren<PillButton*>(QStringLiteral("homeShareButton"))) b->setBusy(sharing, busy);
}

HomeCard* firstCard(QWidget* inner) {
  if (!inner) return nullptr;
  // With a photo card the result is the face being shown, so it can change when a photo arrives
  // and should not be kept. Otherwise the inner widget is itself the card, as with the skeleton
  // and failure states.
  if (auto* photo = dynamic_cast<PhotoBackedCard*>(inner)) {
    return static_cast<HomeCard*>(photo->showsPhoto() ? photo->onPhoto() : photo->fallback());
  }
  return dynamic_cast<HomeCard*>(inner);
}

}  // namespace

QString verseReferenceLine(const home::GitaVerse& verse) {
  // Chapter 2, verse 47 gives "— BHAGAVAD GITA • CH 2, V 47". The words are fixed and do not go
  // through the translations.
  return QStringLiteral("\u2014 BHAGAVAD GITA \u2022 CH %1, V %2").arg(verse.chapter).arg(verse.verse);
}

// Keeps a reference to the container, which must outlive the card. The layout has to exist before
// the first refresh(), which adds the inner widget to it. That first call already sets the card's
// visibility, so give the card a parent; a widget without one would be shown as a window of its
// own.
DailyHoroscopeCard::DailyHoroscopeCard(providers::ProviderContainer& container,
                                       std::function<void(const home::DailyHoroscope&)> open,
                                       CardShare<home::DailyHoroscope> share, QWidget* parent)
    : QWidget(parent), container_(container), open_(std::move(open)), share_(std::move(share)) {
  setObjectName(QStringLiteral("dailyHoroscopeCard"));
  auto* layout = column(this, 0);
  Q_UNUSED(layout);
  container_.listen(home::dailyHoroscopeProvider, this, [this](const auto&) { refresh(); });
  refresh();
}

HomeCard* DailyHoroscopeCard::card() const { return firstCard(inner_); }

PillButton* DailyHoroscopeCard::shareButton() const { return shownShareButton(inner_); }

void DailyHoroscopeCard::share(const home::DailyHoroscope& h) {
  // A running share blocks a second one, and without a share callback the button does nothing.
  if (sharing_ || !share_) return;
  // Marked busy before the callback runs, so a callback that finishes at once still clears the
  // mark last. The share code must call the function it is given on failure as well as success, or
  // the buttons stay busy.
  setSharing(this, inner_, sharing_, true);
  // The share may finish after the card is gone, and the guarded pointer then turns null and the
  // end is ignored. The inner widget is read through it at that moment, since a refresh may have
  // replaced it meanwhile.
  QPointer<DailyHoroscopeCard> self(this);
  share_(h, [self] {
    if (self) setSharing(self, self->inner_, self->sharing_, false);
  });
}

// Throws the inner widget away and builds the one that fits the provider's state: skeleton,
// failure, nothing or horoscope. Pointers from card() or shareButton() are dead after this call.
void DailyHoroscopeCard::refresh() {
  delete inner_;
  inner_ = nullptr;
  const auto& value = container_.read(home::dailyHoroscopeProvider);
  // Loading is tested first, so a reload shows the skeleton even if the state still carries an
  // earlier value or error.
  if (value.isLoading()) {
    shown_ = Shown::skeleton;
    auto* card = new HomeCard(Surface::plain, this);
    card->body()->addWidget(new SkeletonBars({1.0, 0.92, 0.7}, true, card));
    inner_ = card;
  } else if (value.isError() && providers::loadFailureOf(providers::errorIn(value))) {
    // The card stays, saying what failed, and loads again by itself.
    shown_ = Shown::failure;
    auto* card = new HomeCard(Surface::plain, this);
    providers::ProviderContainer* container = &container_;
    // Retrying only invalidates the provider; the listener set in the constructor then rebuilds
    // the card as the state changes. The handler keeps the container's address and does not hold
    // the card.
    auto* failure = new widgets::LoadFailureView(
        providers::errorIn(value), [container] { container->invalidate(home::dailyHoroscopeProvider); }, card, true);
    failure->probeWhileShown(container_);
    card->body()->addWidget(failure);
    inner_ = card;
  } else if (value.isError() || !value.hasValue() || !value.value()) {
    // Reached on an error that is not a recognised load failure, or when there is no horoscope. No
    // inner widget is made, and the card hides itself below.
    shown_ = Shown::nothing;
  } else {
    shown_ = Shown::horoscope;
    // A copy, because the value belongs to the provider and can be replaced while the handlers
    // below still need it. Each handler holds its own copy, so a tap opens or shares the horoscope
    // that was on screen.
    const home::DailyHoroscope h = *value.value();
    const auto& photo = container_.read(home::unsplashPhotoUrlProvider(home::unsplashKeywordForSign(h.sign)));
    // While the address is loading or has failed there is none, and the card is built without a
    // photo rather than waiting for it.
    std::optional<QString> url = photo.hasValue() ? photo.value() : std::nullopt;
    const auto share = [this, h] { this->share(h); };
    HomeCard* onPhoto = onPhotoFrame(horoscopeContent(h, true, share, this), this);
    auto* fallback = new HomeCard(Surface::warm, this);
    fallback->body()->addWidget(horoscopeContent(h, false, share, fallback));
    const auto open = [this, h] {
      if (open_) open_(h);
    };
    // Both faces get the same action, so a tap works the same before and after the photo appears.
    onPhoto->setTapAction(open);
    fallback->setTapAction(open);
    inner_ = new PhotoBackedCard(container_, url, onPhoto, fallback, this);
    // The address may arrive later, or again after a failed fetch: the card
    // takes it then.
    QPointer<PhotoBackedCard> card(static_cast<PhotoBackedCard*>(inner_));
    // Tied to the inner widget, not to this card, so that a rebuild does not pile up listeners for
    // earlier signs. A new address goes straight to the photo card, which spares a full rebuild.
    container_.listen(home::unsplashPhotoUrlProvider(home::unsplashKeywordForSign(h.sign)), inner_,
                      [card](const providers::AsyncValue<home::OptionalText>& v) {
                        // Loading and failed states are passed over, so a photo already shown
                        // stays while its address is fetched again.
                        if (card && v.hasValue() && !v.isLoading()) card->setPhotoUrl(v.value());
                      });
  }
  if (inner_) layout()->addWidget(inner_);
  // The buttons were just created and know nothing of a share started before the rebuild, so they
  // are marked busy again here.
  if (sharing_) setSharing(this, inner_, sharing_, true);
  // With nothing to show the whole card is hidden, so it takes no room in the surrounding layout.
  // It comes back by itself when a later refresh has content.
  setVisible(inner_ != nullptr);
  updateGeometry();
}

// Set up like the horoscope card: the layout first, then the listener, then a first refresh() for
// the state already there. The container must outlive this card as well.
DailyWisdomCard::DailyWisdomCard(providers::ProviderContainer& container, std::function<void(const home::GitaVerse&)> open,
                                 CardShare<home::GitaVerse> share, QWidget* parent)
    : QWidget(parent), container_(container), open_(std::move(open)), share_(std::move(share)) {
  setObjectName(QStringLiteral("dailyWisdomCard"));
  column(this, 0);
  container_.listen(home::dailyGitaProvider, this, [this](const auto&) { refresh(); });
  refresh();
}

HomeCard* DailyWisdomCard::card() const { return firstCard(inner_); }

PillButton* DailyWisdomCard::shareButton() const { return shownShareButton(inner_); }

void DailyWisdomCard::share(const home::GitaVerse& v) {
  // Same rule as on the horoscope card: one share at a time, and the busy mark is cleared only
  // when the callback reports its end. The two cards have separate flags, so sharing one does not
  // block the other.
  if (sharing_ || !share_) return;
  setSharing(this, inner_, sharing_, true);
  QPointer<DailyWisdomCard> self(this);
  share_(v, [self] {
    if (self) setSharing(self, self->inner_, self->sharing_, false);
  });
}

// Works like the horoscope card's refresh(), but has no failure view: the outcome is the skeleton,
// the verse or a hidden card.
void DailyWisdomCard::refresh() {
  delete inner_;
  inner_ = nullptr;
  const auto& value = container_.read(home::dailyGitaProvider);
  if (value.isLoading()) {
    shown_ = Shown::skeleton;
    auto* card = new HomeCard(Surface::warm, this);
    card->body()->addWidget(new IconView(HomeIcon::quote, 24, AppColors::brand(), card), 0, Qt::AlignHCenter);
    card->body()->addWidget(new SkeletonBars({0.85, 0.92, 0.6, 0.4}, false, card));
    inner_ = card;
  } else if (value.isError() || !value.hasValue() || !value.value() || value.value()->translation.empty()) {
    // Any error ends here, and so does a verse whose translation is empty, as the translation is
    // the main text of the card. The Sanskrit text alone is not enough.
    shown_ = Shown::nothing;
  } else {
    shown_ = Shown::verse;
    const home::GitaVerse v = *value.value();
    // Kept in a variable because the read and the listener must ask for the same photo; with
    // different keywords the card would wait for an address that belongs to another picture.
    const std::string keyword = home::unsplashKeywordForGita(v);
    const auto& photo = container_.read(home::unsplashPhotoUrlProvider(keyword));
    std::optional<QString> url = photo.hasValue() ? photo.value() : std::nullopt;
    const auto share = [this, v] { this->share(v); };
    const auto open = [this, v] {
      if (open_) open_(v);
    };
    HomeCard* onPhoto = onPhotoFrame(wisdomContent(v, true, share, this), this);
    auto* fallback = new HomeCard(Surface::warm, this);
    fallback->body()->addWidget(wisdomContent(v, false, share, fallback));
    onPhoto->setTapAction(open);
    fallback->setTapAction(open);
    inner_ = new PhotoBackedCard(container_, url, onPhoto, fallback, this);
    QPointer<PhotoBackedCard> card(static_cast<PhotoBackedCard*>(inner_));
    container_.listen(home::unsplashPhotoUrlProvider(keyword), inner_,
                      [card](const providers::AsyncValue<home::OptionalText>& v) {
                        if (card && v.hasValue() && !v.isLoading()) card->setPhotoUrl(v.value());
                      });
  }
  if (inner_) layout()->addWidget(inner_);
  // As on the horoscope card, a share that outlasts the rebuild is shown on the new buttons.
  if (sharing_) setSharing(this, inner_, sharing_, true);
  setVisible(inner_ != nullptr);
  updateGeometry();
}

}  // namespace tarvano::home_ui
