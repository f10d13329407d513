/*
 * Builds the report's rows and cards as plain widget trees, once, in their constructors. Keys and
 * paragraphs are turned into text through reportKeyText() and reportParagraphText() in the context
 * widget's language, and each strength is turned into a label, a colour and a bar length by the
 * helpers here. The panel and the section card share ReportMetricRow, while rankings and timing
 * windows show their strength in a StrengthTag. Text and the colours handed to labels, bars and
 * icons are fixed at construction, whereas card backgrounds, tag pills and bar tracks ask
 * AppColors again at each paint.
 */
#include "features/reports/report_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>

#include "common_widgets/translate.h"
#include "features/reports/report_text.h"
#include "localization/translations_manager.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "common_widgets/muhurta_widgets.h"

namespace tarvano::reports {

using styles::AppColors;
using styles::AppText;
using styles::AppTextTone;

namespace {

// Indexed by month minus one. The names are fixed English and do not pass through the
// translations.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QColor green() { return AppColors::pick(0xFF2E7D32, 0xFF66BB6A); }
QColor orange() { return AppColors::pick(0xFFE4935D, 0xFFE9A777); }
QColor neutral() { return AppColors::pick(0xFF514F4D, 0xFFC9C2BB); }

// Without a name the label gets no object name, so it cannot be found by one.
QLabel* label(const QString& text, const styles::TextStyle& style, QWidget* parent, const char* name = nullptr) {
  QLabel* l = muhurta::styledLabel(text, style, parent, true);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Installs the layout on the owner, which must not have one yet, since Qt refuses a second.
// Margins default to zero here instead of the platform style's own.
QVBoxLayout* column(QWidget* owner, int spacing, QMargins margins = {}) {
  auto* c = new QVBoxLayout(owner);
  c->setContentsMargins(margins);
  c->setSpacing(spacing);
  return c;
}

void paintCard(QWidget* w, bool bordered) {
  QPainter p(w);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(bordered ? QPen(AppColors::cardBorder(), 1) : Qt::NoPen);
  p.setBrush(AppColors::card());
  // The half pixel inset centres the 1 pixel border on whole pixels and keeps it inside the
  // widget. At 200 by 100 the outline runs from 0.5 to 199.5 across, so the left stroke covers
  // exactly 0 to 1.
  p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// A pill holding a strength label in the primary text colour.
class StrengthTag : public QWidget {
 public:
  StrengthTag(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportStrengthTag"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 10, 3);
    QLabel* l = muhurta::styledLabel(text, AppText::label(this, AppColors::textPrimary()), this);
    l->setObjectName(QStringLiteral("reportStrengthTagText"));
    row->addWidget(l);
    // Keeps the pill at the size of its text, so a wide or tall row does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::textPrimary();
    // Works on a copy of the text colour, so the fill is a 7 percent tint of it and the text
    // itself stays opaque.
    fill.setAlphaF(0.07);
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.setBrush(fill);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends full half circles at any text size: a tag 22 high
    // gives a rectangle 21 high and a radius of 10.5.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// A plus or minus in a circle.
class FactorIcon : public QWidget {
 public:
  FactorIcon(bool plus, QColor colour, QWidget* parent) : QWidget(parent), plus_(plus), colour_(colour) {
    setFixedSize(16, 16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour_, 1.6));
    p.setBrush(Qt::NoBrush);
    // The circle spans 1.5 to 14.5, and its 1.6 wide pen reaches 0.7 to 15.3, so nothing is cut
    // off at the 16 pixel edge. Its centre is (8, 8), where both strokes of the plus cross.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (plus_) p.drawLine(QPointF(8, 5), QPointF(8, 11));
  }

 private:
  bool plus_;
  QColor colour_;
};

QString strengthLabel(PredictionStrength strength, const QWidget* context) {
  return reportKeyText(labelKey(strength), context);
}

// A label key on the left taking the free width, a tag at the right.
QWidget* rankingRow(const ReportRanking& ranking, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("reportRankingRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  h->setSpacing(12);
  // The stretch of 1 against the tag's 0 gives the label all spare width, which lines the tags up
  // at the right edge from row to row.
  h->addWidget(label(reportKeyText(ranking.label, row), AppText::body(row), row, "reportRankingLabel"), 1);
  h->addWidget(new StrengthTag(strengthLabel(ranking.strength, row), row), 0, Qt::AlignVCenter);
  return row;
}

// The paragraphs of one planet (or of none) in a list of reasons.
QWidget* factorGroup(const ReportFactorGroup& group, bool plus, QColor colour, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportFactorGroup"));
  QVBoxLayout* c = column(box, 4);
  // A group without a planet gets no heading line: its icon and roles are left out and its
  // paragraphs start at the left edge.
  const bool named = !group.planet.empty();
  if (named) {
    auto* line = new QWidget(box);
    line->setObjectName(QStringLiteral("reportFactorPlanet"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new FactorIcon(plus, colour, line), 0, Qt::AlignVCenter);
    h->addWidget(muhurta::styledLabel(reportKeyText(group.planet, line), AppText::label(line, colour), line), 0,
                 Qt::AlignVCenter);
    if (!group.roles.empty()) {
      // The roles follow the planet's name after a dash, separated by dots, so two roles read as "
      // —  first · second".
      QStringList roles;
      for (const ReportFactorRole role : group.roles) roles << reportKeyText(labelKey(role), line);
      QLabel* r = muhurta::styledLabel(QStringLiteral("  —  ") + roles.join(QStringLiteral(" · ")),
                                       ReportText::footnote(line), line);
      r->setObjectName(QStringLiteral("reportFactorRoles"));
      h->addWidget(r, 0, Qt::AlignVCenter);
    }
    // Takes up the leftover width, so icon, name and roles stay together at the left.
    h->addStretch(1);
    c->addWidget(line);
  }
  for (const ReportParagraph& paragraph : group.paragraphs) {
    QLabel* l = label(QStringLiteral("•  ") + reportParagraphText(paragraph, box),
                      AppText::bodySmall(box, AppTextTone::primary), box, "reportFactorParagraph");
    // 22 is the icon's width of 16 plus the spacing of 6, so the bullets start exactly under the
    // planet's name. A change to either size has to be made here too.
    if (named) l->setContentsMargins(22, 0, 0, 0);
    c->addWidget(l);
  }
  return box;
}

// The plus flag picks both the sign in the icons and the object name of the list, while title and
// colour come separately, so the caller has to pass a matching set.
QWidget* factorList(const char* titleKey, const std::vector<ReportParagraph>& paragraphs, bool plus, QColor colour,
                    QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(plus ? QStringLiteral("reportSupporting") : QStringLiteral("reportChallenging"));
  QVBoxLayout* c = column(box, 6);
  c->addWidget(label(reportKeyText(titleKey, box), AppText::label(box, AppColors::textPrimary()), box));
  // Grouping happens here, so callers pass the flat list of paragraphs as the entry holds it.
  for (const ReportFactorGroup& group : groupReportFactors(paragraphs)) {
    c->addWidget(factorGroup(group, plus, colour, box));
  }
  return box;
}

}  // namespace

styles::TextStyle ReportText::caption(const QWidget* context) {
  return AppText::bodySmall(context, AppTextTone::primary);
}
styles::TextStyle ReportText::footnote(const QWidget* context) {
  return AppText::caption(context, AppTextTone::muted);
}
styles::TextStyle ReportText::sectionTitle(const QWidget* context) {
  return AppText::subheading(context, AppTextTone::brand);
}

// The paragraph is resolved against the shared translations when this is called; a label made from
// the result keeps that text until it is built again.
QString reportParagraphText(const ReportParagraph& paragraph, const QWidget* context) {
  return QString::fromStdString(resolveReportParagraph(paragraph, localization::TranslationsManager::shared(),
                                                       styles::AppFonts::languageOf(context)));
}

QString reportKeyText(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}

// The fill is stored and drawn as given, with no clamping, so callers must keep it within 0 to 1.
StrengthBar::StrengthBar(double fill, QColor colour, QWidget* parent)
    : QWidget(parent), fill_(fill), colour_(colour) {
  setObjectName(QStringLiteral("strengthBar"));
  setFixedHeight(6);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StrengthBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppColors::isDark() ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 31));
  const QRectF track(rect());
  p.drawRoundedRect(track, 3, 3);
  p.setBrush(colour_);
  // Drawn over the track from the same left edge. The radius of 3 is half the fixed height of 6,
  // which rounds the ends fully. A fill of 0.78 on a bar 200 wide colours the first 156 pixels.
  p.drawRoundedRect(QRectF(0, 0, track.width() * fill_, track.height()), 3, 3);
}

// Indexed by the enum's value, so the five fractions must follow the order of PredictionStrength.
// The steps are uneven, and the lowest is 0.15 rather than 0, so even the weakest strength shows
// some colour.
double strengthFill(PredictionStrength strength) {
  constexpr std::array<double, 5> fills{0.15, 0.35, 0.55, 0.78, 1.0};
  return fills[std::size_t(strength)];
}

// Five strengths share three colours: the two weak ones are orange, the middle one is neutral and
// the two strong ones leave the switch for the green below it.
QColor strengthColour(PredictionStrength strength) {
  switch (strength) {
    case PredictionStrength::veryWeak:
    case PredictionStrength::weak:
      return orange();
    case PredictionStrength::moderate:
      return neutral();
    case PredictionStrength::strong:
    case PredictionStrength::veryStrong:
      break;
  }
  return green();
}

QString reportMonthText(const DateTime& instant) {
  const LocalFields f = instant.fields();
  // Months count from 1 and the table from 0, so December, month 12, reads entry 11. A month
  // outside 1 to 12 would index past the table.
  return QStringLiteral("%1 %2").arg(QLatin1String(kMonths[std::size_t(f.month - 1)])).arg(f.year);
}

QString reportDayText(const DateTime& instant) {
  const LocalFields f = instant.fields();
  return QStringLiteral("%1 %2, %3").arg(QLatin1String(kMonths[std::size_t(f.month - 1)])).arg(f.day).arg(f.year);
}

ReportMetricPanel::ReportMetricPanel(const std::vector<ReportMetric>& metrics, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reportMetricPanel"));
  if (metrics.empty()) {
    // An empty panel gets no layout or title. The explicit hide also keeps it hidden when its
    // parent is shown, and a surrounding layout then skips it.
    setFixedHeight(0);
    hide();
    return;
  }
  QVBoxLayout* c = column(this, 10);
  c->addWidget(label(reportKeyText("report_summary_title", this), ReportText::sectionTitle(this), this,
                     "reportMetricPanelTitle"));
  for (const ReportMetric& metric : metrics) c->addWidget(new ReportMetricRow(metric, this));
}

ReportMetricRow::ReportMetricRow(const ReportMetric& metric, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reportMetricRow"));
  QVBoxLayout* c = column(this, 6);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(label(reportKeyText(metric.label, this), AppText::body(this), this, "reportMetricLabel"), 1);
  // One colour serves both the strength's label and the bar, so the two cannot disagree.
  const QColor colour = strengthColour(metric.strength);
  top->addWidget(muhurta::styledLabel(strengthLabel(metric.strength, this), AppText::label(this, colour), this), 0,
                 Qt::AlignTop);
  c->addLayout(top);
  c->addWidget(new StrengthBar(strengthFill(metric.strength), colour, this));
}

ReportSectionCard::ReportSectionCard(const ReportSection& section, QWidget* parent) : QWidget(parent) {
  // The section's id goes into the object name and into the title's translation key, so an id of
  // "abc" looks up "report_section_abc_title". A new section therefore needs a translation under
  // that pattern.
  setObjectName(QStringLiteral("reportSectionCard_") + QString::fromStdString(section.id));
  QVBoxLayout* c = column(this, 10, QMargins(16, 14, 16, 16));
  c->addWidget(label(reportKeyText("report_section_" + section.id + "_title", this), ReportText::sectionTitle(this),
                     this, "reportSectionTitle"));
  // Metrics, paragraphs and rankings follow in this fixed order without headings of their own, so
  // an empty list leaves no gap.
  for (const ReportMetric& metric : section.metrics) c->addWidget(new ReportMetricRow(metric, this));
  for (const ReportParagraph& paragraph : section.paragraphs) {
    c->addWidget(label(reportParagraphText(paragraph, this), AppText::body(this), this, "reportParagraph"));
  }
  for (const ReportRanking& ranking : section.rankings) c->addWidget(rankingRow(ranking, this));
}

void ReportSectionCard::paintEvent(QPaintEvent*) { paintCard(this, false); }

ReportTimelineCard::ReportTimelineCard(const ReportTimelineEntry& entry, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reportTimelineCard"));
  QVBoxLayout* c = column(this, 10, QMargins(16, 14, 16, 14));
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  // Both months are written even when they are equal, so a window within one month shows the same
  // month twice.
  top->addWidget(label(reportMonthText(entry.start) + QStringLiteral(" – ") + reportMonthText(entry.end),
                       AppText::labelCompact(this), this, "reportTimelineSpan"),
                 1);
  top->addWidget(new StrengthTag(strengthLabel(entry.strength, this), this), 0, Qt::AlignVCenter);
  c->addLayout(top);
  c->addWidget(label(reportParagraphText(entry.interpretation, this), AppText::body(this), this,
                     "reportTimelineReading"));
  // The note explains the lists below it, so it appears once if either list has reasons and not at
  // all if both are empty.
  if (!entry.supporting.empty() || !entry.challenging.empty()) {
    c->addWidget(label(reportKeyText("report_timing_factors_note", this), ReportText::footnote(this), this,
                       "reportFactorsNote"));
  }
  // Each list is added only when it has reasons, as factorList() would otherwise leave a title
  // with nothing under it.
  if (!entry.supporting.empty()) {
    c->addWidget(factorList("report_timing_supporting", entry.supporting, true, green(), this));
  }
  if (!entry.challenging.empty()) {
    c->addWidget(factorList("report_timing_challenging", entry.challenging, false, orange(), this));
  }
  // Added last and without a condition, so the confidence closes the card even when no reasons are
  // given.
  c->addWidget(label(reportKeyText(labelKey(entry.confidence), this), ReportText::footnote(this), this,
                     "reportTimelineConfidence"));
}

// Timing cards are drawn with the border, unlike section cards, which pass false and show the fill
// alone.
void ReportTimelineCard::paintEvent(QPaintEvent*) { paintCard(this, true); }

}  // namespace tarvano::reports
