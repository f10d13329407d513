#include "ui/ai_chat/detailed_report_widget.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/translate.h"
#include "features/ai_chat/report_sections.h"
#include "providers/ai/ai_settings_providers.h"
#include "time/clock.h"

namespace tarvano::ai {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString titleCase(const QString& title) {
  QStringList words = title.toLower().split(QLatin1Char(' '));
  for (QString& w : words) {
    if (!w.isEmpty()) w[0] = w[0].toUpper();
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace

ReportProgress reportProgress(const DetailedReportState& state) {
  ReportProgress p;
  const auto& sections = state.parsed.sections;
  for (const auto& s : sections) p.done += s.complete;
  p.step = !sections.empty() ? int(sections.size()) : (state.status != DetailedReportStatus::idle ? 1 : 0);
  p.title = sections.empty() ? q(std::string(ai_chat::reportSections()[0].title)) : q(sections.back().title);
  p.percent = int(std::lround(p.done * 100.0 / ai_chat::kReportSectionCount));
  return p;
}

DetailedReportWidget::DetailedReportWidget(providers::ProviderContainer& container, const models::KundaliModelPtr& chart,
                                           std::function<void()> openHistory, QWidget* parent)
    : QWidget(parent),
      container_(container),
      kundali_(chart ? ai_chat::mapToKundaliData(*chart, SystemClock()) : ai_chat::KundaliData{}),
      openHistory_(std::move(openHistory)) {
  setObjectName(QStringLiteral("detailedReportWidget"));
  auto* column = new QVBoxLayout(this);

  aiOff_ = new QWidget(this);
  auto* off = new QVBoxLayout(aiOff_);
  auto* offTitle = new QLabel(QStringLiteral("🤖\nAI is turned off"), aiOff_);
  offTitle->setAlignment(Qt::AlignCenter);
  auto* offText = new QLabel(QStringLiteral("AI is off by default, so no report is ever written by accident. "
                                            "You can switch it off again at any time in the settings."),
                             aiOff_);
  offText->setWordWrap(true);
  offText->setAlignment(Qt::AlignCenter);
  auto* turnOn = new QPushButton(QStringLiteral("Turn on AI"), aiOff_);
  turnOn->setObjectName(QStringLiteral("detailedReportTurnOnAi"));
  connect(turnOn, &QPushButton::clicked, this, [this] {
    container_.notifier(aiEnabledProvider).setEnabled(true);
  });
  off->addStretch(1);
  off->addWidget(offTitle);
  off->addWidget(offText);
  off->addWidget(turnOn, 0, Qt::AlignCenter);
  off->addStretch(1);
  column->addWidget(aiOff_);

  content_ = new QWidget(this);
  auto* c = new QVBoxLayout(content_);
  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->addWidget(new QLabel(QStringLiteral("<b>Detailed AI Report</b>"), content_));
  titles->addWidget(new QLabel(q("For " + kundali_.name), content_));
  header->addLayout(titles, 1);
  auto* history = new QToolButton(content_);
  history->setObjectName(QStringLiteral("detailedReportHistory"));
  history->setText(QStringLiteral("🕘"));
  history->setToolTip(QStringLiteral("Report history"));
  connect(history, &QToolButton::clicked, this, [this] {
    if (openHistory_) openHistory_();
  });
  header->addWidget(history);
  regenerate_ = new QPushButton(QStringLiteral("↻"), content_);
  regenerate_->setObjectName(QStringLiteral("detailedReportRegenerate"));
  regenerate_->setToolTip(QStringLiteral("Regenerate"));
  connect(regenerate_, &QPushButton::clicked, this, [this] {
    notifier().language = container_.read(aiReportLanguageProvider);
    notifier().regenerate();
  });
  header->addWidget(regenerate_);
  c->addLayout(header);

  banner_ = new QLabel(content_);
  banner_->setObjectName(QStringLiteral("detailedReportBanner"));
  banner_->setWordWrap(true);
  banner_->setStyleSheet(QStringLiteral("background: rgba(99,26,37,0.06); border: 1px solid rgba(99,26,37,0.4); "
                                        "border-radius: 10px; padding: 10px;"));
  c->addWidget(banner_);
  progress_ = new QProgressBar(content_);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(6);
  c->addWidget(progress_);
  error_ = new QLabel(content_);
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

  container_.listen(detailedReportProvider(kundali_), this, [this](const DetailedReportState&) { render(); });
  container_.listen(aiEnabledProvider, this, [this](const bool&) { render(); });
  render();
  QTimer::singleShot(0, this, [this] {
    if (!container_.read(aiEnabledProvider)) return;
    notifier().language = container_.read(aiReportLanguageProvider);
    notifier().start();
  });
}

DetailedReportNotifier& DetailedReportWidget::notifier() {
  return container_.notifier(detailedReportProvider(kundali_));
}

void DetailedReportWidget::render() {
  const DetailedReportState& s = container_.read(detailedReportProvider(kundali_));
  const bool aiOn = container_.read(aiEnabledProvider);
  const bool hasReport = !s.content.empty() || s.status == DetailedReportStatus::streaming;
  aiOff_->setVisible(!aiOn && !hasReport);
  content_->setVisible(aiOn || hasReport);
  if (aiOn && s.status == DetailedReportStatus::idle && s.content.empty()) {
    QTimer::singleShot(0, this, [this] {
      if (!container_.read(aiEnabledProvider)) return;
      notifier().language = container_.read(aiReportLanguageProvider);
      notifier().start();
    });
  }
  const ReportProgress p = reportProgress(s);
  const bool running = s.status == DetailedReportStatus::streaming || s.status == DetailedReportStatus::idle;
  const QString step = p.step > 0 ? QStringLiteral("Step %1 of %2").arg(p.step).arg(ai_chat::kReportSectionCount)
                                  : QStringLiteral("Preparing");
  const QString tail = s.parsed.sections.empty()
                           ? QStringLiteral("Setting up — this usually takes 60–90 seconds.")
                           : QStringLiteral("%1 sections in total. Streaming as it writes.").arg(ai_chat::kReportSectionCount);
  banner_->setText(QStringLiteral("🪶 Writing your detailed report…\n%1 · %2%\n%3\n%4")
                       .arg(step)
                       .arg(p.percent)
                       .arg(titleCase(p.title))
                       .arg(tail));
  banner_->setVisible(running);
  progress_->setValue(std::clamp(p.percent, 0, 100));
  progress_->setVisible(running);
  error_->setVisible(s.status == DetailedReportStatus::error);
  error_->setText(s.error ? q(*s.error) : widgets::translated(QStringLiteral("aiErrorService"), this));
  regenerate_->setEnabled(s.status != DetailedReportStatus::streaming && aiOn);

  if (s.content == shownContent_) return;
  shownContent_ = s.content;
  while (QLayoutItem* item = sectionLayout_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  for (const ai_chat::ReportSectionView& section : s.parsed.sections) {
    auto* card = new QWidget(sections_);
    card->setObjectName(QStringLiteral("detailedReportSection"));
    card->setStyleSheet(QStringLiteral("QWidget#detailedReportSection { background: white; border: 1px solid #DDD; "
                                       "border-radius: 10px; }"));
    auto* v = new QVBoxLayout(card);
    auto* title = new QLabel(q(section.title), card);
    title->setObjectName(QStringLiteral("detailedReportSectionTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:600; font-size:16px; letter-spacing:0.5px;"));
    v->addWidget(title);
    if (!section.houses.empty()) {
      QStringList houses;
      for (const int h : section.houses) houses << QString::number(h);
      auto* line = new QLabel(QStringLiteral("Houses analysed: ") + houses.join(QStringLiteral(", ")), card);
      line->setStyleSheet(QStringLiteral("color:#888; font-style:italic; font-size:12px;"));
      v->addWidget(line);
    }
    if (!section.body.empty()) {
      auto* body = new QLabel(q(section.body), card);
      body->setWordWrap(true);
      body->setTextInteractionFlags(Qt::TextSelectableByMouse);
      v->addWidget(body);
    }
    if (!section.complete) {
      auto* writing = new QLabel(section.body.empty() ? QStringLiteral("◌ Drafting this section…")
                                                      : QStringLiteral("◌ Writing…"),
                                 card);
      writing->setStyleSheet(QStringLiteral("color:#888; font-style:italic;"));
      v->addWidget(writing);
    }
    sectionLayout_->addWidget(card);
  }
}

QString DetailedReportWidget::bannerText() const { return banner_->isVisibleTo(this) ? banner_->text() : QString(); }

QStringList DetailedReportWidget::sectionTitles() const {
  QStringList out;
  for (auto* l : sections_->findChildren<QLabel*>(QStringLiteral("detailedReportSectionTitle"))) out << l->text();
  return out;
}

bool DetailedReportWidget::showsAiOffCard() const { return aiOff_->isVisibleTo(this); }

}  // namespace tarvano::ai
