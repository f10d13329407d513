/*
 * Shows a detailed report for one chart while it is being written and afterwards. The report's
 * state lives in a provider keyed by the chart data; this widget starts or regenerates it through
 * notifier() and redraws in render() whenever that state or the AI switch changes. render()
 * updates the banner, error, buttons and flag on each call, but touches the section cards only
 * when the report text has changed. Cards are kept in step with cardKeys_, so an unchanged leading
 * run of sections survives a redraw. Starting a report is put off to the event loop and checks the
 * AI switch again at that point.
 */
#include "ui/ai_chat/detailed_report_widget.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <set>

#include "common_widgets/charts/mini_kundali_charts.h"
#include "common_widgets/feather_pen_loader.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "features/ai_chat/report_sections.h"
#include "providers/ai/ai_settings_providers.h"
#include "styles/app_colors.h"
#include "time/clock.h"
#include "ui/ai_chat/chat_controls.h"

namespace tarvano::ai {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// An empty string counts as blank too, since the search finds nothing in it.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Lowers everything first, so CAREER AND WEALTH becomes Career And Wealth. Double spaces give
// empty words in the split; they are skipped, as they have no first letter, and joining restores
// the spaces.
QString titleCase(const QString& title) {
  QStringList words = title.toLower().split(QLatin1Char(' '));
  for (QString& w : words) {
    if (!w.isEmpty()) w[0] = w[0].toUpper();
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace

// Separates sections begun from sections finished: the step is the number parsed so far, while the
// percentage counts complete ones alone. With three parsed and two complete, the step is 3; were
// the full count 16, the percentage would be 12.5, rounded to 13.
ReportProgress reportProgress(const DetailedReportState& state) {
  ReportProgress p;
  const auto& sections = state.parsed.sections;
  for (const auto& s : sections) p.done += s.complete;
  // Before any section is parsed the step is 1 once the report has left the idle state and 0 while
  // idle, which render() words as Preparing.
  p.step = !sections.empty() ? int(sections.size()) : (state.status != DetailedReportStatus::idle ? 1 : 0);
  // Until a section arrives, the first planned section's title stands in, so the banner has
  // something to name.
  p.title = sections.empty() ? q(std::string(ai_chat::reportSections()[0].title)) : q(sections.back().title);
  p.percent = int(std::lround(p.done * 100.0 / ai_chat::kReportSectionCount));
  return p;
}

// A null chart gives empty chart data instead of a failure. kundali_ is also the key for the
// report's provider, so it has to be set before the body below subscribes to it.
DetailedReportWidget::DetailedReportWidget(providers::ProviderContainer& container, const models::KundaliModelPtr& chart,
                                           std::function<void()> openHistory, QWidget* parent)
    : QWidget(parent),
      container_(container),
      kundali_(chart ? ai_chat::mapToKundaliData(*chart, SystemClock()) : ai_chat::KundaliData{}),
      openHistory_(std::move(openHistory)) {
  setObjectName(QStringLiteral("detailedReportWidget"));
  auto* column = new QVBoxLayout(this);

  aiOff_ = new QWidget(this);
  aiOff_->setObjectName(QStringLiteral("detailedReportAiOff"));
  auto* off = new QVBoxLayout(aiOff_);
  off->setSpacing(10);
  off->setContentsMargins(24, 24, 24, 24);
  const QColor control = chatControlColor();
  auto* robot = chatIconLabel(widgets::lineIcons::robot, control, 40, aiOff_);
  auto* offTitle = new QLabel(QStringLiteral("AI is turned off"), aiOff_);
  offTitle->setObjectName(QStringLiteral("detailedReportAiOffTitle"));
  offTitle->setAlignment(Qt::AlignCenter);
  offTitle->setStyleSheet(QStringLiteral("font-weight:600; font-size:17px;"));
  auto* offText = new QLabel(QStringLiteral("AI is off by default, so no report is ever written by accident. "
                                            "You can switch it off again at any time in the settings."),
                             aiOff_);
  offText->setWordWrap(true);
  offText->setAlignment(Qt::AlignCenter);
  offText->setStyleSheet(QStringLiteral("color:%1;").arg(styles::AppColors::textSecondary().name()));
  auto* turnOn = chatButton(QStringLiteral("Turn on AI"), ChatButtonKind::filled, aiOff_, widgets::lineIcons::sparkle);
  turnOn->setObjectName(QStringLiteral("detailedReportTurnOnAi"));
  // Only the setting changes here. The listener on it calls render(), which swaps the card for the
  // content and queues the start of a report.
  connect(turnOn, &QPushButton::clicked, this, [this] {
    container_.notifier(aiEnabledProvider).setEnabled(true);
  });
  off->addStretch(1);
  off->addWidget(robot, 0, Qt::AlignHCenter);
  off->addWidget(offTitle);
  // Unaligned, so the layout gives the wrapped text the height it needs.
  off->addWidget(offText);
  off->addSpacing(4);
  off->addWidget(turnOn, 0, Qt::AlignCenter);
  off->addStretch(1);
  column->addWidget(aiOff_);

  content_ = new QWidget(this);
  auto* c = new QVBoxLayout(content_);
  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->addWidget(new QLabel(QStringLiteral("<b>Detailed AI Report</b>"), content_));
  titles->addWidget(widgets::plainLabel(q("For " + kundali_.name), content_));
  header->addLayout(titles, 1);
  // An empty slot that holds the flag button's place in the header; render() fills and empties it
  // as the report's text becomes fit to flag or changes.
  flagSlot_ = new QHBoxLayout();
  flagSlot_->setContentsMargins(0, 0, 0, 0);
  header->addLayout(flagSlot_);
  auto* history = chatIconAction(widgets::lineIcons::history, QStringLiteral("Report history"), content_,
                                 QColor(0x63, 0x1A, 0x25));
  history->setObjectName(QStringLiteral("detailedReportHistory"));
  connect(history, &QToolButton::clicked, this, [this] {
    if (openHistory_) openHistory_();
  });
  header->addWidget(history);
  regenerate_ = new QPushButton(content_);
  regenerate_->setObjectName(QStringLiteral("detailedReportRegenerate"));
  regenerate_->setToolTip(QStringLiteral("Regenerate"));
  regenerate_->setAccessibleName(regenerate_->toolTip());
  {
    QIcon icon = widgets::lineIcon(widgets::lineIcons::refresh, QColor(0x63, 0x1A, 0x25), 22);
    // The button is disabled during streaming and while AI is off, so it gets its own muted icon
    // for that state.
    icon.addPixmap(widgets::lineIcon(widgets::lineIcons::refresh, styles::AppColors::textMuted(), 22).pixmap(22, 22),
                   QIcon::Disabled);
    regenerate_->setIcon(icon);
    regenerate_->setIconSize(QSize(22, 22));
    regenerate_->setFixedSize(40, 40);
    regenerate_->setFlat(true);
    regenerate_->setCursor(Qt::PointingHandCursor);
  }
  connect(regenerate_, &QPushButton::clicked, this, [this] {
    // The language is handed over right before each run. This widget does not listen for language
    // changes, so a new choice takes effect with the next start or regeneration.
    notifier().language = container_.read(aiReportLanguageProvider);
    notifier().regenerate();
  });
  header->addWidget(regenerate_);
  c->addLayout(header);

  bannerBox_ = new QFrame(content_);
  bannerBox_->setObjectName(QStringLiteral("detailedReportBannerBox"));
  bannerBox_->setStyleSheet(QStringLiteral("QFrame#detailedReportBannerBox { background: rgba(99,26,37,0.06); "
                                           "border: 1px solid rgba(99,26,37,0.4); border-radius: 10px; }"));
  auto* bannerRow = new QHBoxLayout(bannerBox_);
  bannerRow->setContentsMargins(10, 10, 12, 10);
  bannerRow->setSpacing(12);
  pen_ = new widgets::FeatherPenLoader(QColor(0x63, 0x1A, 0x25), 80, bannerBox_);
  pen_->setToolTip(QStringLiteral("Writing your detailed report…"));
  bannerRow->addWidget(pen_, 0, Qt::AlignVCenter);
  auto* bannerText = new QVBoxLayout();
  banner_ = new QLabel(bannerBox_);
  banner_->setObjectName(QStringLiteral("detailedReportBanner"));
  banner_->setWordWrap(true);
  // The banner text is built with markup in render(), so the section title in it must be escaped
  // there.
  banner_->setTextFormat(Qt::RichText);
  bannerText->addWidget(banner_);
  progress_ = new QProgressBar(bannerBox_);
  // The range matches ReportProgress::percent, so the value needs no scaling.
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(6);
  bannerText->addWidget(progress_);
  bannerTail_ = new QLabel(bannerBox_);
  bannerTail_->setWordWrap(true);
  bannerTail_->setStyleSheet(QStringLiteral("color:#666; font-style:italic; font-size:11px;"));
  bannerText->addWidget(bannerTail_);
  bannerRow->addLayout(bannerText, 1);
  c->addWidget(bannerBox_);
  error_ = widgets::plainLabel(QString(), content_);
  error_->setObjectName(QStringLiteral("detailedReportError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("background:#FFEBEE; color:#C62828; border-radius:8px; padding:10px;"));
  c->addWidget(error_);
  sections_ = new QWidget(content_);
  sectionLayout_ = new QVBoxLayout(sections_);
  sectionLayout_->setSpacing(16);
  c->addWidget(sections_);
  c->addStretch(1);
  column->addWidget(content_, 1);

  // Both subscriptions lead to the same full render(), which reads the current state itself; the
  // values passed to the listeners are ignored.
  container_.listen(detailedReportProvider(kundali_), this, [this](const DetailedReportState&) { render(); });
  container_.listen(aiEnabledProvider, this, [this](const bool&) { render(); });
  render();
  QTimer::singleShot(0, this, [this] {
    // Asked when the timer fires, since the switch may have changed after the constructor
    // returned. Using the widget as the timer's context drops the call if the widget is gone by
    // then.
    if (!container_.read(aiEnabledProvider)) return;
    notifier().language = container_.read(aiReportLanguageProvider);
    notifier().start();
  });
}

// Looks the notifier up by chart data on each call instead of keeping a reference to it.
DetailedReportNotifier& DetailedReportWidget::notifier() {
  return container_.notifier(detailedReportProvider(kundali_));
}

// Safe to call repeatedly: labels are simply set again, and the flag and cards are replaced only
// when what they show differs.
void DetailedReportWidget::render() {
  const DetailedReportState& s = container_.read(detailedReportProvider(kundali_));
  const bool aiOn = container_.read(aiEnabledProvider);
  // Streaming counts as having a report even before the first text arrives, so turning AI off in
  // the middle of a run does not replace the page with the card that offers to turn it on.
  const bool hasReport = !s.content.empty() || s.status == DetailedReportStatus::streaming;
  // The two conditions are exact opposites, so one of the two areas is shown at a time.
  aiOff_->setVisible(!aiOn && !hasReport);
  content_->setVisible(aiOn || hasReport);
  // Covers AI being turned on while this widget is open: nothing has been written yet, so a start
  // is queued. It is deferred because render() may be running inside a provider's notification,
  // and changing the report's state there would re-enter it.
  if (aiOn && s.status == DetailedReportStatus::idle && s.content.empty()) {
    QTimer::singleShot(0, this, [this] {
      if (!container_.read(aiEnabledProvider)) return;
      notifier().language = container_.read(aiReportLanguageProvider);
      notifier().start();
    });
  }
  const ReportProgress p = reportProgress(s);
  // Idle is included so that the banner is already in place before the first state change arrives.
  const bool running = s.status == DetailedReportStatus::streaming || s.status == DetailedReportStatus::idle;
  const QString step = p.step > 0 ? QStringLiteral("Step %1 of %2").arg(p.step).arg(ai_chat::kReportSectionCount)
                                  : QStringLiteral("Preparing");
  const QString tail = s.parsed.sections.empty()
                           ? QStringLiteral("Setting up — this usually takes 60–90 seconds.")
                           : QStringLiteral("%1 sections in total. Streaming as it writes.").arg(ai_chat::kReportSectionCount);
  // The title is filled in last, so a percent sign followed by a digit in it cannot be taken for
  // one of the placeholders. It is also escaped, as the label renders rich text.
  banner_->setText(QStringLiteral("<b>%1 · %2%</b><br>%3")
                       .arg(step)
                       .arg(p.percent)
                       .arg(titleCase(p.title).toHtmlEscaped()));
  bannerTail_->setText(tail);
  bannerBox_->setVisible(running);
  // Keeps the bar in range should more sections be complete than the expected count, which would
  // push the percentage over 100.
  progress_->setValue(std::clamp(p.percent, 0, 100));
  error_->setVisible(s.status == DetailedReportStatus::error);
  // The text is set even when the label is hidden; a translated general message stands in when the
  // state carries no error text.
  error_->setText(s.error ? q(*s.error) : widgets::translated(QStringLiteral("aiErrorService"), this));
  regenerate_->setEnabled(s.status != DetailedReportStatus::streaming && aiOn);
  // Offered once streaming has ended and there is text beyond white space to report.
  const bool flaggable = s.status != DetailedReportStatus::streaming && !blank(s.content);
  // The button receives the report text when it is built, so it is replaced if that text changes,
  // and added or removed when the need for it changes. In other renders the existing button stays.
  if (flaggable != bool(flag_) || (flag_ && s.content != flaggedContent_)) {
    delete flag_;
    flag_ = nullptr;
    if (flaggable) {
      flaggedContent_ = s.content;
      flag_ = new ReportAiContentIconButton(container_, AiReportSurface::detailedReport, q(s.content),
                                            QColor(0x63, 0x1A, 0x25), content_);
      flagSlot_->addWidget(flag_);
    }
  }

  // Status changes alone stop here, after the banner and buttons have been updated. The card work
  // below depends on the report text having changed.
  if (s.content == shownContent_) return;
  shownContent_ = s.content;
  // Only the cards whose section changed are built again: a streamed piece
  // rebuilds the card being written, not the report.
  const auto& sections = s.parsed.sections;
  // Counts how many leading cards still match. With three cards where only the third section has
  // grown, it stops at 2 and one card is rebuilt; a report with a different first section gives 0
  // and replaces them all.
  std::size_t same = 0;
  while (same < sections.size() && same < cardKeys_.size() && cardKeys_[same] == cardKey(sections[same])) ++same;
  for (std::size_t i = same; i < cards_.size(); ++i) {
    sectionLayout_->removeWidget(cards_[i]);
    cards_[i]->hide();
    // Detaching takes the old card out of sections_ at once, so sectionTitles() no longer finds
    // it, while the deletion itself waits for the event loop.
    cards_[i]->setParent(nullptr);
    cards_[i]->deleteLater();
  }
  // Both lists are cut to the same length and grow together below, so cardKeys_[i] describes
  // cards_[i] at the end of each render.
  cards_.resize(same);
  cardKeys_.resize(same);
  for (std::size_t i = same; i < sections.size(); ++i) {
    QWidget* card = sectionCard(sections[i]);
    sectionLayout_->addWidget(card);
    cards_.push_back(card);
    cardKeys_.push_back(cardKey(sections[i]));
  }
}

// Joins everything sectionCard() takes from the section: title, completeness, body and houses.
// Houses 1 and 10 add ,1,10 at the end. A field newly shown on the card must be added here, or a
// change in it would leave the old card standing.
std::string DetailedReportWidget::cardKey(const ai_chat::ReportSectionView& section) {
  std::string key = section.title + char(section.complete) + section.body;
  for (const int h : section.houses) key += "," + std::to_string(h);
  return key;
}

// Builds a fresh card from one section and never updates an existing one; render() replaces the
// card when its key changes. The caller adds it to the layout.
QWidget* DetailedReportWidget::sectionCard(const ai_chat::ReportSectionView& section) {
  auto* card = new QWidget(sections_);
  card->setObjectName(QStringLiteral("detailedReportSection"));
  // Lets a plain QWidget paint the background and border given by the sheet.
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("QWidget#detailedReportSection { background: white; border: 1px solid #DDD; "
                                     "border-radius: 10px; }"));
  auto* v = new QVBoxLayout(card);
  auto* titleRow = new QHBoxLayout();
  QLabel* title = widgets::plainLabel(q(section.title), card);
  title->setObjectName(QStringLiteral("detailedReportSectionTitle"));
  title->setWordWrap(true);
  title->setStyleSheet(QStringLiteral("font-weight:600; font-size:16px; letter-spacing:0.5px;"));
  titleRow->addWidget(title, 1);
  // The corner button is given the section's text at construction, so it appears only after the
  // section is complete and that text is whole.
  if (section.complete) {
    titleRow->addWidget(new ReportAiContentCornerButton(container_, AiReportSurface::detailedReport,
                                                        q(section.title + "\n\n" + section.body), std::nullopt,
                                                        QColor(0x42, 0x42, 0x42), card),
                        0, Qt::AlignTop);
  }
  v->addLayout(titleRow);

  charts::MiniChartData chart;
  chart.houseSignNumbers = kundali_.houseSignNumbers;
  chart.housePlanets = kundali_.housePlanets;
  // The set drops repeated houses, so a house named twice is highlighted once.
  chart.highlight = std::set<int>(section.houses.begin(), section.houses.end());
  auto* pair = new QWidget(card);
  pair->setObjectName(QStringLiteral("detailedReportCharts"));
  auto* wrap = new widgets::WrapLayout(16, 12, pair);
  wrap->setContentsMargins(0, 0, 0, 0);
  // The drawings are created without a parent; adopting them into the box ties their lifetime to
  // the card.
  const auto captioned = [pair](QWidget* drawing, const QString& caption) {
    auto* box = new QWidget(pair);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    drawing->setParent(box);
    col->addWidget(drawing, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption, box);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#666; font-size:12px;"));
    col->addWidget(label);
    return box;
  };
  wrap->addWidget(captioned(new charts::NorthIndianMiniChart(chart, 280), QStringLiteral("Vedic (North Indian)")));
  wrap->addWidget(captioned(new charts::MiniKundaliChart(chart, 280), QStringLiteral("South Indian")));
  auto* centred = new QHBoxLayout();
  centred->addStretch(1);
  // The heavy stretch gives the charts nearly all the width up to the maximum set below; the light
  // stretches on both sides share what is left and keep the pair centred.
  centred->addWidget(pair, 100);
  centred->addStretch(1);
  // Room for two charts of 280 and the layout's gap of 16, which makes 576. On a narrower card the
  // second chart wraps beneath the first.
  pair->setMaximumWidth(280 * 2 + 16);
  v->addLayout(centred);

  if (!section.houses.empty()) {
    QStringList houses;
    for (const int h : section.houses) houses << QString::number(h);
    auto* line = new QLabel(QStringLiteral("Houses analysed: ") + houses.join(QStringLiteral(", ")), card);
    line->setObjectName(QStringLiteral("detailedReportHouses"));
    line->setStyleSheet(QStringLiteral("color:#888; font-style:italic; font-size:12px;"));
    v->addWidget(line);
  }
  if (!section.body.empty()) {
    QLabel* body = widgets::plainLabel(q(section.body), card);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(body);
  }
  // A section still being written ends in a progress row, worded by whether any of its body has
  // arrived.
  if (!section.complete) {
    auto* row = new QHBoxLayout();
    row->addWidget(new widgets::ProgressRing(12, QColor(0x88, 0x88, 0x88), card));
    auto* writing = new QLabel(section.body.empty() ? QStringLiteral("Drafting this section…") : QStringLiteral("Writing…"),
                               card);
    writing->setObjectName(QStringLiteral("detailedReportWriting"));
    writing->setStyleSheet(QStringLiteral("color:#888; font-style:italic;"));
    row->addWidget(writing, 1);
    v->addLayout(row);
  }
  return card;
}

// Gives the banner as plain lines: the line break tag becomes a newline and the bold tags are
// removed, with the tail text last. Hidden banners give an empty string.
QString DetailedReportWidget::bannerText() const {
  // isVisibleTo() tells whether the banner would show if this widget did, so the answer holds
  // before the widget is on screen, and it is false when the content area around the banner is
  // hidden.
  if (!bannerBox_->isVisibleTo(this)) return QString();
  QString text = banner_->text();
  text.replace(QStringLiteral("<br>"), QStringLiteral("\n")).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
  return text + QStringLiteral("\n") + bannerTail_->text();
}

QStringList DetailedReportWidget::sectionTitles() const {
  QStringList out;
  // Searches by object name below sections_, so labels elsewhere in the widget are not picked up.
  for (auto* l : sections_->findChildren<QLabel*>(QStringLiteral("detailedReportSectionTitle"))) out << l->text();
  return out;
}

// Measured relative to this widget, so it reflects the choice made in render() even when the page
// itself is not on screen.
bool DetailedReportWidget::showsAiOffCard() const { return aiOff_->isVisibleTo(this); }

}  // namespace tarvano::ai
