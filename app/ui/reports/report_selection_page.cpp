/*
 * Shows the report kinds as a scrolling list of cards under an app bar and passes a tap on to the
 * hooks the page was given. The constructor makes one card per entry of kReportTypes and connects
 * its click to open(), which sends the general kind to the details hook and the other kinds to the
 * report hook. A line above the cards names the person of the current chart; showChart() fills it
 * once at construction and again when the chart provider notifies.
 */
#include "ui/reports/report_selection_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/centred_column.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"

namespace tarvano::reports {

using muhurta::MuhurtaGlyph;
using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kCardRadius = 14;
constexpr int kTileSide = 44;
constexpr int kMaxListWidth = 760;

QString keyText(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}

// The accent-tinted square behind a card's icon.
class IconTile : public QWidget {
 public:
  IconTile(MuhurtaGlyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
    setFixedSize(kTileSide, kTileSide);
    // Mouse events go past the tile to the card behind it, so a press on the icon counts as a
    // press on the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = styles::accentColor();
    fill.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    // The 24-pixel glyph is centred in the 44-pixel tile (10 + 24 + 10), so a change to kTileSide
    // needs this rectangle changed with it.
    muhurta::paintMuhurtaGlyph(p, glyph_, QRectF(10, 10, 24, 24), styles::accentColor());
  }

 private:
  MuhurtaGlyph glyph_;
};

class Chevron : public QWidget {
 public:
  explicit Chevron(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    muhurta::paintMuhurtaGlyph(p, MuhurtaGlyph::chevronRight, QRectF(rect()), AppColors::textMuted());
  }
};

}  // namespace

ReportCard::ReportCard(ReportType type, QWidget* parent) : QAbstractButton(parent), type_(type) {
  // The id is passed with its length, so the conversion does not depend on a terminating null
  // character.
  setObjectName(QStringLiteral("reportCard_%1").arg(QString::fromUtf8(id(type).data(), qsizetype(id(type).size()))));
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Works with heightForWidth() below: a narrow card wraps its texts into more lines, and the
  // surrounding layout has to ask for the height that goes with the width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(14);
  row->addWidget(new IconTile(reportGlyph(type), this), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  QLabel* title = muhurta::styledLabel(keyText(titleKey(type), this), AppText::label(this).withWeight(600), this,
                                       true);
  title->setObjectName(QStringLiteral("reportCardTitle"));
  QLabel* blurb = muhurta::styledLabel(keyText(cardBlurbKey(type), this),
                                       AppText::bodySmall(this, styles::AppTextTone::secondary), this, true);
  blurb->setObjectName(QStringLiteral("reportCardBlurb"));
  // Without this the labels would lie between the pointer and the button; now a click on the words
  // reaches the card.
  for (QLabel* label : {title, blurb}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(title);
  texts->addWidget(blurb);
  row->addLayout(texts, 1);
  row->addWidget(new Chevron(this), 0, Qt::AlignVCenter);
  // The card draws itself and sets no button text, so a screen reader would otherwise have no name
  // to read out.
  setAccessibleName(title->text());
}

QSize ReportCard::sizeHint() const { return layout()->sizeHint(); }
bool ReportCard::hasHeightForWidth() const { return true; }
// The title and blurb wrap, so the card grows with their lines.
int ReportCard::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void ReportCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The one-pixel pen is centred on the path. With the half-pixel inset a card 300 wide is
  // outlined from 0.5 to 299.5, and the stroke covers 0 to 300 without being cut off.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(AppColors::cardBorder(), 1));
  p.setBrush(AppColors::card());
  p.drawRoundedRect(r, kCardRadius, kCardRadius);
  // The press (and hover) wash of the whole surface.
  if (isDown() || underMouse()) {
    QColor wash = styles::accentColor();
    // A pressed card is normally under the mouse as well, so the press is tested first and its
    // stronger wash wins over the hover one.
    wash.setAlphaF(isDown() ? 0.14 : 0.05);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(r, kCardRadius, kCardRadius);
  }
  if (hasFocus()) {
    p.setPen(QPen(styles::accentColor(), 1.5));
    p.setBrush(Qt::NoBrush);
    // One pixel further in, with the radius reduced by the same pixel, so the focus ring runs
    // parallel to the card's border.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kCardRadius - 1, kCardRadius - 1);
  }
}

ReportSelectionPage::ReportSelectionPage(providers::ProviderContainer& container, ReportSelectionHooks hooks,
                                         QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("ReportSelectionPage"));
  auto* bar = new widgets::CommonAppBar(keyText("report_select_appbar", this), this);
  if (hooks_.back) bar->setOnBack(hooks_.back);
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("reportSelectionScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new widgets::CentredColumn(kMaxListWidth, 12, scroll);
  QWidget* list = body;
  auto* items = body->column();
  QLabel* heading = muhurta::styledLabel(keyText("report_select_title", this),
                                         AppText::heading(this, AppText::toneColor(styles::AppTextTone::primary))
                                             .withWeight(600),
                                         list, true);
  heading->setObjectName(QStringLiteral("reportSelectTitle"));
  items->addWidget(heading);
  QLabel* lead = muhurta::styledLabel(keyText("report_select_subtitle", this),
                                      AppText::bodySmall(this, styles::AppTextTone::secondary), list, true);
  lead->setObjectName(QStringLiteral("reportSelectSubtitle"));
  items->addWidget(lead);
  chartLine_ = muhurta::styledLabel(QString(), AppText::label(this).withWeight(600), list, true);
  chartLine_->setObjectName(QStringLiteral("reportSelectChart"));
  items->addWidget(chartLine_);
  // Called once by hand so the line is right from the start; the listener on the next line covers
  // later changes of the chart.
  showChart();
  container_.listen(kundali::personalKundaliProvider, this, [this](const auto&) { showChart(); });
  items->addSpacing(4);
  for (const ReportType type : kReportTypes) {
    auto* card = new ReportCard(type, list);
    // The kind is captured by value, because the loop variable is gone by the time a card is
    // clicked.
    QObject::connect(card, &QAbstractButton::clicked, this, [this, type] { open(type); });
    items->addWidget(card);
    cards_.push_back(card);
  }
  items->addStretch(1);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  body->setPalette(palette());
  column->addWidget(scroll, 1);
}

void ReportSelectionPage::showChart() {
  const models::KundaliModelPtr chart = container_.read(kundali::personalKundaliProvider);
  QString name;
  // Chart, its data and the name can each be absent, and any gap leaves the name empty. Trimming
  // makes a name of spaces count as empty too, and the "---" entry is treated the same way below.
  if (chart && chart->data && chart->data->name) name = QString::fromStdString(*chart->data->name).trimmed();
  if (name == QStringLiteral("---")) name.clear();
  chartLine_->setText(keyText("report_select_for", this).replace(QStringLiteral("{name}"), name));
  // An empty name hides the whole line, so the sentence is not shown with a hole where {name}
  // stood.
  chartLine_->setVisible(!name.isEmpty());
}

void ReportSelectionPage::open(ReportType type) {
  // The general kind opens the chart details and returns before the chart is read; its hook takes
  // no chart.
  if (type == ReportType::general) {
    if (hooks_.openDetails) hooks_.openDetails();
    return;
  }
  // Read at the tap, so a chart made after the page was built is the one used.
  const models::KundaliModelPtr chart = container_.read(kundali::personalKundaliProvider);
  // The chart may be null here. It is handed over as it is, so the hook has to cope with a missing
  // chart.
  if (hooks_.openReport) hooks_.openReport(type, chart);
}

}  // namespace tarvano::reports
