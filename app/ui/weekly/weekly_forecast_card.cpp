/*
 * Shows a week's forecast as a card, a placeholder skeleton or nothing, and opens a sheet with the
 * longer reading. The card widget listens to the forecast and the theme, and on either change
 * discards its panel and builds a new one from the provider's current value. Card and skeleton
 * share one painted shell, whose margins are repeated in the layout and bar arithmetic, so these
 * have to change together. The sheet is built from the same title and category blocks as the card,
 * using the forecast copy the card keeps.
 */
#include "ui/weekly/weekly_forecast_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "common_widgets/image_blur.h"
#include "common_widgets/translate.h"
#include "features/reports/scoring.h"
#include "providers/weekly_providers/weekly_providers.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/theme_mode.h"
#include "text/locale_dates.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"
#include "features/reports/report_widgets.h"

namespace tarvano::weekly {

using reports::PredictionStrength;
using styles::AppColors;
using styles::AppText;
using styles::AppTextTone;

namespace {

// Room around the panel for its shadow.
constexpr int kShadowPad = 8;
constexpr double kRadius = 16;
constexpr int kPadding = 16;

// The rounded panel of the card and the skeleton, on a soft shadow.
class CardShell : public muhurta::RoundedBox {
 public:
  explicit CardShell(QWidget* parent) : RoundedBox(parent) { setRadius(kRadius); }

  // The panel sits 2 pixels above the middle of its padding: 6 are left above and 10 below, which
  // gives the shadow more room underneath. cardBody() and WeeklyForecastSkeleton::bars() repeat
  // these offsets.
  QRectF cardRect() const { return QRectF(rect()).adjusted(kShadowPad, kShadowPad - 2, -kShadowPad, -kShadowPad - 2); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // A widget not yet laid out, or squeezed below its padding, has no panel to draw and would ask
    // for a shadow of a useless size.
    if (card.width() <= 0 || card.height() <= 0) return;
    // The shadow image has kShadowPad of margin around the panel's shape, so its origin is moved
    // back by that much; the extra 3 drops the shadow below the panel.
    p.drawImage(QPointF(card.left() - kShadowPad, card.top() - kShadowPad + 3), shadowFor(card.size().toSize()));
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, AppColors::card());
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.drawPath(shape);
  }

 private:
  // Returns the blurred shadow for a panel size, kept until the size or the shadow colour changes.
  // Comparing the colour as well is what renews it after a theme switch; repaints otherwise skip
  // the blur.
  QImage shadowFor(const QSize& size) {
    const QSize full = size + QSize(2 * kShadowPad, 2 * kShadowPad);
    const QColor colour = AppColors::shadowColor();
    if (shadow_.size() == full && shadowColour_ == colour) return shadow_;
    QImage image(full, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the shape is drawn.
    image.fill(Qt::transparent);
    {
      // The inner block ends this painter before the image is read for the blur.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(QRectF(kShadowPad, kShadowPad, size.width(), size.height()), kRadius, kRadius);
      p.fillPath(path, colour);
    }
    shadow_ = widgets::blurImage(image, 3.0);
    shadowColour_ = colour;
    return shadow_;
  }

  QImage shadow_;
  QColor shadowColour_;
};

QString keyText(const std::string& key, const QWidget* context) { return reports::reportKeyText(key, context); }

PredictionStrength bandOf(const WeeklyCategory& category) { return reports::strengthOf(category.score); }

QLabel* wrapped(const QString& text, const styles::TextStyle& style, QWidget* parent, const char* name) {
  QLabel* label = muhurta::styledLabel(text, style, parent, true);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The domain title at the left (one line, cut), the band label at the right.
QHBoxLayout* titleRow(const WeeklyCategory& category, QColor bandColour, QWidget* parent) {
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  auto* title =
      new muhurta::ElidedLabel(keyText(category.titleKey(), parent), AppText::label(parent).withWeight(600), parent);
  title->setObjectName(QStringLiteral("weeklyAreaTitle"));
  // The title takes the spare width and is the part that gets cut, so the band label keeps its
  // natural size.
  row->addWidget(title, 1);
  QLabel* band = muhurta::styledLabel(keyText(reports::labelKey(bandOf(category)), parent),
                                      AppText::labelSmall(parent, AppColors::readableOn(bandColour, AppColors::card(), 4.6))
                                          .withWeight(700),
                                      parent);
  band->setObjectName(QStringLiteral("weeklyBandLabel"));
  row->addWidget(band, 0, Qt::AlignRight | Qt::AlignVCenter);
  return row;
}

// A category on the card, or an area of the sheet: title and band, the bar
// filled to score / 100, and each paragraph.
QWidget* categoryBlock(const WeeklyCategory& category, QColor barColour, const styles::TextStyle& paragraphStyle,
                       const char* name, QWidget* parent) {
  auto* block = new QWidget(parent);
  block->setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // The label's colour follows the score's band here, whatever barColour the caller chose for the
  // bar.
  column->addLayout(titleRow(category, _bandColor(bandOf(category)), block));
  // Scores outside the range are held at its ends, so 137 fills the bar and -5 leaves it empty; 62
  // gives 0.62. Dividing by 100.0 keeps the fraction that integer division would drop.
  column->addWidget(new reports::StrengthBar(std::clamp(category.score, 0, 100) / 100.0, barColour, block));
  for (const reports::ReportParagraph& paragraph : category.paragraphs) {
    column->addWidget(wrapped(reports::reportParagraphText(paragraph, block), paragraphStyle, block,
                              "weeklyParagraph"));
  }
  return block;
}

// The title and the week's range, as the card's header and the sheet's top.
QWidget* titleBlock(const WeekWindow& week, const styles::TextStyle& titleStyle, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* title = new muhurta::ElidedLabel(keyText("weekly_section_title", box), titleStyle, box);
  title->setObjectName(QStringLiteral("weeklyTitle"));
  column->addWidget(title);
  auto* range = new muhurta::ElidedLabel(weekRangeText(week, box), AppText::bodySmall(box), box);
  range->setObjectName(QStringLiteral("weeklyRange"));
  column->addWidget(range);
  return box;
}

// Builds the card's panel from top to bottom: icon and title, overall sentence, then a block per
// category. The result is a CardShell returned as a plain QWidget, and refresh() relies on that
// type when it attaches the tap.
QWidget* cardBody(const WeeklyForecast& forecast, QWidget* parent) {
  auto* shell = new CardShell(parent);
  shell->setObjectName(QStringLiteral("weeklyForecastCardBody"));
  auto* column = new QVBoxLayout(shell);
  // These are the insets of CardShell::cardRect() plus the inner padding: 24 at the sides, 22
  // above and 26 below.
  column->setContentsMargins(kShadowPad + kPadding, kShadowPad - 2 + kPadding, kShadowPad + kPadding,
                             kShadowPad + 2 + kPadding);
  column->setSpacing(12);

  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  const QColor brand = AppColors::brand();
  header->addWidget(new muhurta::MuhurtaIconBadge(muhurta::MuhurtaGlyph::calendar, 40, 22,
                                                  muhurta::withOpacity(brand, 0.12), brand, shell),
                    0, Qt::AlignVCenter);
  header->addWidget(titleBlock(forecast.week, AppText::subheading(shell), shell), 1);
  column->addLayout(header);

  column->addWidget(wrapped(keyText(forecast.overallKey, shell), AppText::body(shell), shell, "weeklyOverall"));
  column->addSpacing(2);
  for (const WeeklyCategory& category : forecast.categories) {
    column->addWidget(categoryBlock(category, _bandColor(bandOf(category)), AppText::bodySmall(shell),
                                    "weeklyCategoryRow", shell));
  }
  return shell;
}

}  // namespace

// The switch has no default, so compilers that check enums can warn when a band is added. veryWeak
// leaves the switch and takes the final return, as would a value outside the enum.
QColor _bandColor(PredictionStrength band) {
  switch (band) {
    case PredictionStrength::veryStrong:
      return AppColors::successGreen();
    case PredictionStrength::strong:
      return AppColors::brand();
    case PredictionStrength::moderate:
      return AppColors::accent2();
    case PredictionStrength::weak:
      return AppColors::accent1();
    case PredictionStrength::veryWeak:
      break;
  }
  return AppColors::brandStrong();
}

QString weekRangeText(const WeekWindow& week, const QWidget* context) {
  const std::string language = styles::AppFonts::languageOf(context);
  const auto text = [&language](const DateTime& day) {
    const LocalFields f = day.fields();
    return QString::fromStdString(text::monthDayText(f.year, f.month, f.day, language));
  };
  // The start counts as the first day, so six days are added to reach the seventh. A week starting
  // on Mar 30 ends on Apr 5.
  return text(week.start) + QStringLiteral(" \u2013 ") + text(WeekWindow::_addDays(week.start, 6));
}

// --- skeleton ---

namespace {

// Height and width fraction of each placeholder bar; a zero width is a gap.
struct BarSpec {
  double width;
  int height;
  int gapAfter;
};

// A heading bar and a shorter line under it, then five pairs of a label and a thin full-width bar.
// The last gap is 0 so that the bottom padding alone follows the final bar.
const std::array<BarSpec, 12>& skeletonBars() {
  static const std::array<BarSpec, 12> bars = {{
      {0.42, 16, 10},
      {0.90, 12, 18},
      {0.30, 12, 8}, {1.0, 6, 16},
      {0.30, 12, 8}, {1.0, 6, 16},
      {0.30, 12, 8}, {1.0, 6, 16},
      {0.30, 12, 8}, {1.0, 6, 16},
      {0.30, 12, 8}, {1.0, 6, 0},
  }};
  return bars;
}

// Adds up bars and gaps: 56 for the two heading rows, 42 for each of the first four pairs and 26
// for the last, 250 in total.
int skeletonContentHeight() {
  int h = 0;
  for (const BarSpec& bar : skeletonBars()) h += bar.height + bar.gapAfter;
  return h;
}

}  // namespace

namespace {

// The card's panel with the skeleton's bars on it, in a neutral tint.
class SkeletonShell final : public CardShell {
 public:
  // The owner is also the Qt parent, so it outlives this shell and the plain pointer stays valid
  // while painting.
  explicit SkeletonShell(WeeklyForecastSkeleton* owner) : CardShell(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The panel goes first, since it would otherwise cover the bars.
    CardShell::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::isDark() ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 18));
    // The bars come in the owner's coordinates, which match this widget's because the shell fills
    // the skeleton without margins. The radius is at most half the height: 6 for a bar 16 high, 3
    // for one 6 high.
    for (const QRectF& bar : owner_->bars()) p.drawRoundedRect(bar, std::min(6.0, bar.height() / 2), std::min(6.0, bar.height() / 2));
  }

 private:
  WeeklyForecastSkeleton* owner_;
};

}  // namespace

WeeklyForecastSkeleton::WeeklyForecastSkeleton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WeeklyForecastSkeleton"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The height does not depend on the width, so it can be fixed once: 250 of content, 32 of
  // padding and 16 of shadow room make 298.
  setFixedHeight(sizeHint().height());
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(new SkeletonShell(this));
}

QSize WeeklyForecastSkeleton::sizeHint() const {
  return QSize(320, skeletonContentHeight() + 2 * kPadding + 2 * kShadowPad);
}

// Computes the bars from the current width at each call, so they follow a resize. At a width of
// 368 the usable width is 320 and the first bar is 134.4 wide; below 48 the width is held at 0
// rather than going negative.
QList<QRectF> WeeklyForecastSkeleton::bars() const {
  QList<QRectF> out;
  const double left = kShadowPad + kPadding;
  const double width = std::max(0, this->width() - 2 * (kShadowPad + kPadding));
  // Starts at 22, as the card's content does; the last bar ends at 272, leaving 26 below it in the
  // height of 298.
  double top = kShadowPad - 2 + kPadding;
  for (const BarSpec& bar : skeletonBars()) {
    out.append(QRectF(left, top, width * bar.width, bar.height));
    top += bar.height + bar.gapAfter;
  }
  return out;
}

// --- card ---

WeeklyForecastCard::WeeklyForecastCard(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("WeeklyForecastCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  readWeeklyForecast(container_);
  // Both listeners ignore the value passed to them, because refresh() reads the provider itself.
  container_.listen(weeklyForecastProvider, this, [this](const WeeklyForecastValue&) { refresh(); });
  // Label styles and bar colours are chosen while the panel is built, so a theme change needs a
  // rebuild and not just a repaint.
  container_.listen(styles::themeModeProvider, this, [this](const styles::ThemeMode&) { refresh(); });
  refresh();
}

// Replaces the panel with one for the provider's present state. Loading is tested first, then a
// held forecast; an error or an empty optional ends in nothing shown.
void WeeklyForecastCard::refresh() {
  if (panel_) {
    layout()->removeWidget(panel_);
    // Deletion waits for the event loop, so a panel still handling an event is not destroyed under
    // it; hiding it at once keeps it from showing beside its successor.
    panel_->hide();
    panel_->deleteLater();
    panel_ = nullptr;
  }
  // Cleared before the state is known, so that openSheet() has no old forecast to open while
  // loading or after an error.
  forecast_.reset();
  const WeeklyForecastValue& value = container_.read(weeklyForecastProvider);
  if (value.isLoading()) {
    shown_ = Shown::skeleton;
    panel_ = new WeeklyForecastSkeleton(this);
  } else if (const std::optional<WeeklyForecast>* held = value.isError() ? nullptr : value.valueOrNull();
             held && *held) {
    shown_ = Shown::forecast;
    // A copy, so the card and its sheet do not depend on the provider keeping this value.
    forecast_ = **held;
    auto* body = cardBody(*forecast_, this);
    // The cast is unchecked and holds because cardBody() returns a CardShell, which derives from
    // RoundedBox. A different outer widget there would compile and break here.
    static_cast<muhurta::RoundedBox*>(body)->setOnTap([this] { openSheet(); });
    panel_ = body;
  } else {
    shown_ = Shown::nothing;
    // Hiding the whole widget gives up its place in the parent's layout. The return is needed too,
    // since panel_ is null here and must not reach addWidget().
    hide();
    return;
  }
  layout()->addWidget(panel_);
  // Undoes the hide() of an earlier refresh that had nothing to show.
  show();
}

widgets::BottomSheetOverlay* WeeklyForecastCard::openSheet() {
  if (!forecast_) return nullptr;
  return showWeeklyForecastSheet(this, *forecast_);
}

// --- sheet ---

widgets::BottomSheetOverlay* showWeeklyForecastSheet(QWidget* context, const WeeklyForecast& forecast,
                                                     std::function<void()> onClosed) {
  widgets::BottomSheetOverlay::Extent extent;
  extent.initial = 0.85;
  extent.minFraction = 0.55;
  extent.maxFraction = 0.95;
  extent.scrimAlpha = 89;  // black at 35%
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent, std::move(onClosed));
  sheet->setObjectName(QStringLiteral("weeklyForecastSheet"));

  // Made without a parent and filled first; setContent() hands it to the sheet once it is
  // complete.
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("weeklyForecastSheetContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The title block and divider stay outside the scroll area, so they remain in place while the
  // readings move.
  auto* top = new QWidget(content);
  auto* topColumn = new QVBoxLayout(top);
  topColumn->setContentsMargins(20, 2, 20, 12);
  topColumn->setSpacing(0);
  topColumn->addWidget(titleBlock(forecast.week, AppText::heading(top).withWeight(600), top));
  column->addWidget(top);
  auto* divider = new QFrame(content);
  divider->setObjectName(QStringLiteral("weeklySheetDivider"));
  divider->setFixedHeight(1);
  // Without this the widget would not paint its palette's Window colour, and the line would not
  // appear in the divider colour.
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, AppColors::divider());
  divider->setPalette(dp);
  column->addWidget(divider);

  QWidget* body = nullptr;
  // Sets body through its pointer argument as well as returning the scroll area, so this call has
  // to come before body is used.
  QScrollArea* scroll = widgets::BottomSheetOverlay::scrollingBody(&body, content);
  scroll->setObjectName(QStringLiteral("weeklySheetScroll"));
  body->setObjectName(QStringLiteral("weeklySheetBody"));
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(20, 16, 20, 28);
  bodyColumn->setSpacing(20);
  bodyColumn->addWidget(wrapped(keyText(forecast.overallKey, body), AppText::body(body), body, "weeklyOverall"));
  for (const WeeklyCategory& category : forecast.categories) {
    // Bars here take the brand colour whatever the score; the band shows in the label's colour and
    // in how far the bar is filled.
    bodyColumn->addWidget(categoryBlock(category, AppColors::brand(), AppText::body(body), "weeklyArea", body));
  }
  bodyColumn->addWidget(wrapped(keyText("weekly_disclaimer", body), AppText::footnote(body, AppColors::textMuted()),
                                body, "weeklyDisclaimer"));
  // Takes up spare height when the readings are short, so the blocks stay together at the top.
  bodyColumn->addStretch(1);
  column->addWidget(scroll, 1);

  sheet->setContent(content);
  sheet->followScroll(scroll);
  return sheet;
}

}  // namespace tarvano::weekly
