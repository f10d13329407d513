/*
 * Builds the AI settings page and keeps it in step with stored state. The constructor lays out a
 * scrolling card and wires each control to a provider or to the usage box; control handlers write
 * there and leave the labels alone. Changes come back through two provider listeners and a box
 * watch, which call refresh() to copy the current values into the widgets. syncProfile() is a
 * separate path: it re-fetches the signed-in user and touches just the progress indicator and the
 * refresh button. Widgets must exist before the first refresh(), which is why that call stands
 * near the end of the constructor.
 */
#include "ui/ai_chat/ai_usage_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QPointer>
#include <QShortcut>
#include <QStyleOptionButton>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/progress_ring.h"
#include "styles/app_colors.h"
#include "ui/ai_chat/chat_controls.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "features/ai_chat/ai_store.h"
#include "localization/pdf_language_names.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/auth_providers/auth_providers.h"

namespace tarvano::ai {

namespace {

// Fixed-point formatting rounds to the given number of decimals: 12.5 gives ₹12.50 by default and
// 3.7 with zero decimals gives ₹4.
QString money(double value, int decimals = 2) { return QStringLiteral("₹") + QString::number(value, 'f', decimals); }

// Without a style no sheet is set at all, so the label keeps what it inherits from the card or
// panel around it.
QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

// The AI switch. The toolkit's check box takes its outline from the
// panel's faint tint and all but vanishes on the card, so it is drawn in the
// theme's own colours, at the same place and size: an outline off, a filled
// box with a check on, each at least 3:1 against the card.
class AiSwitch : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // The base class is not called, so just the indicator is drawn; a text given to this check box
  // would not appear. Asking the style for the indicator rectangle keeps the drawing where the
  // style itself would place the box.
  void paintEvent(QPaintEvent* event) override {
    Q_UNUSED(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    // One unit is taken off each side so that antialiased edges stay inside the indicator's
    // rectangle.
    const QRectF box = QRectF(style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this)).adjusted(1, 1, -1, -1);
    const QColor card = styles::AppColors::card();
    const QColor mark = styles::AppColors::readableOn(styles::AppColors::brand(), card, 3.5);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(mark);
      p.drawRoundedRect(box, 3, 3);
      // The tick's points are fractions of the box, so it scales with the style's indicator size.
      // In a box 14 units wide and high it runs from about (3.1, 7.3) down to (5.9, 10.1) and up
      // to (10.9, 4.2).
      QPainterPath tick;
      tick.moveTo(box.left() + 0.22 * box.width(), box.top() + 0.52 * box.height());
      tick.lineTo(box.left() + 0.42 * box.width(), box.top() + 0.72 * box.height());
      tick.lineTo(box.left() + 0.78 * box.width(), box.top() + 0.30 * box.height());
      p.setPen(QPen(card, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    } else {
      p.setPen(QPen(styles::AppColors::readableOn(styles::AppColors::textMuted(), card, 3.5), 1.5));
      p.setBrush(Qt::NoBrush);
      // The inset of 0.75 is half the 1.5 pen width. The stroke is centred on its path, so its
      // outer edge lands on the box edge and the box looks the same size on and off.
      p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
    // The base painting is replaced, so keyboard focus has to be drawn here too; the ring sits 2.5
    // units outside the box and does not touch the outline.
    if (hasFocus()) {
      p.setPen(QPen(mark, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(-2.5, -2.5, 2.5, 2.5), 5, 5);
    }
  }
};

}  // namespace

// The fields are read after the conversion to local time, so the day can differ from the UTC day.
// Month, day, hour and minute are padded to two digits, 3 becoming 03, while the year is written
// as it is.
QString usageDateText(const DateTime& time) {
  const auto f = time.toLocal().fields();
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(f.year)
      .arg(f.month, 2, 10, QLatin1Char('0'))
      .arg(f.day, 2, 10, QLatin1Char('0'))
      .arg(f.hour, 2, 10, QLatin1Char('0'))
      .arg(f.minute, 2, 10, QLatin1Char('0'));
}

// The container is kept by reference and used by later callbacks, so it must outlive the page. An
// empty back function is allowed and leaves the bar without a back handler.
AiUsagePage::AiUsagePage(providers::ProviderContainer& container, std::function<void()> back, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("aiUsagePage"));
  auto* bar = new widgets::CommonAppBar(widgets::translated(QStringLiteral("aiSettings"), this), this);
  if (back) bar->setOnBack(std::move(back));
  // The desktop's pull-to-refresh: the bar's refresh action and F5.
  refreshAction_ = chatIconAction(widgets::lineIcons::refresh, widgets::translated(QStringLiteral("refresh"), this), bar);
  refreshAction_->setObjectName(QStringLiteral("aiUsageRefresh"));
  // The button, the F5 shortcut and the first fetch after construction share syncProfile(), which
  // drops a call made while another is still running.
  connect(refreshAction_, &QToolButton::clicked, this, [this] { syncProfile(); });
  bar->addAction(refreshAction_);
  auto* f5 = new QShortcut(QKeySequence::Refresh, this);
  connect(f5, &QShortcut::activated, this, [this] { syncProfile(); });
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);
  // Shown until the profile has been fetched afresh.
  indicator_ = new QWidget(this);
  indicator_->setObjectName(QStringLiteral("aiUsageRefreshing"));
  auto* ir = new QHBoxLayout(indicator_);
  ir->setContentsMargins(0, 6, 0, 6);
  ir->addStretch(1);
  ir->addWidget(new widgets::ProgressRing(22, chatControlColor(), indicator_));
  ir->addStretch(1);
  indicator_->hide();
  column->addWidget(indicator_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* card = new QFrame(scroll);
  card->setObjectName(QStringLiteral("aiUsageCard"));
  // The theme's card, brand and muted colours: fixed light ones left the
  // card white under the dark theme's light text.
  const QString brand = styles::AppColors::brand().name();
  const QString mutedStyle = QStringLiteral("color:%1;").arg(styles::AppColors::textMuted().name());
  // The rule names the card's object because QLabel is a QFrame as well; a bare QFrame rule would
  // put a border around the labels and dividers inside. The border colour is written with its
  // alpha channel, which the plain name() form would drop.
  card->setStyleSheet(QStringLiteral("QFrame#aiUsageCard { border: 1px solid %1; border-radius: 12px; background: %2; }")
                          .arg(styles::AppColors::cardBorder().name(QColor::HexArgb), styles::AppColors::card().name()));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(16, 16, 16, 16);
  v->setSpacing(10);

  auto* head = new QHBoxLayout();
  head->addWidget(label(QStringLiteral("✦ ") + widgets::translated(QStringLiteral("aiSettings"), this), card,
                        QStringLiteral("color:%1; font-weight:600; font-size:16px;").arg(brand)),
                  1);
  reset_ = new QPushButton(widgets::translated(QStringLiteral("reset"), this), card);
  reset_->setObjectName(QStringLiteral("aiUsageReset"));
  reset_->setFlat(true);
  head->addWidget(reset_);
  v->addLayout(head);

  // This sheet has no selector, so it reaches the children of each panel as well as the panel
  // itself.
  const QString panel = QStringLiteral("background: rgba(99,26,37,0.06); border-radius: 10px; padding: 8px;");
  auto* switchPanel = new QWidget(card);
  switchPanel->setStyleSheet(panel);
  auto* sp = new QHBoxLayout(switchPanel);
  auto* st = new QVBoxLayout();
  st->addWidget(label(widgets::translated(QStringLiteral("detailedAiReport"), this), switchPanel,
                      QStringLiteral("font-weight:600;")));
  switchHint_ = label(QString(), switchPanel, mutedStyle);
  st->addWidget(switchHint_);
  sp->addLayout(st, 1);
  switch_ = new AiSwitch(switchPanel);
  switch_->setObjectName(QStringLiteral("aiEnabledSwitch"));
  sp->addWidget(switch_);
  v->addWidget(switchPanel);

  auto* langPanel = new QWidget(card);
  langPanel->setStyleSheet(panel);
  auto* lp = new QHBoxLayout(langPanel);
  auto* lt = new QVBoxLayout();
  lt->addWidget(label(widgets::translated(QStringLiteral("detailedReportLanguage"), this), langPanel,
                      QStringLiteral("font-weight:600;")));
  lt->addWidget(label(widgets::translated(QStringLiteral("detailedReportLanguageHint"), this), langPanel,
                      mutedStyle));
  lp->addLayout(lt, 1);
  language_ = new QComboBox(langPanel);
  language_->setObjectName(QStringLiteral("aiLanguagePicker"));
  // An item's position doubles as its PDFLanguages value: the handler below casts the index to the
  // enum and refresh() casts the enum back to an index. The display names must therefore stay in
  // enum order. A string_view need not end in a null character, so its length is passed along.
  for (const std::string_view name : localization::kPDFLanguageDisplayNames) {
    language_->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
  lp->addWidget(language_);
  v->addWidget(langPanel);

  lastUse_ = label(QString(), card, mutedStyle);
  v->addWidget(lastUse_);

  auto* costPanel = new QWidget(card);
  costPanel->setStyleSheet(panel);
  auto* cp = new QHBoxLayout(costPanel);
  auto* ct = new QVBoxLayout();
  ct->addWidget(label(widgets::translated(QStringLiteral("estimatedUsageCost"), this), costPanel,
                      QStringLiteral("font-weight:600;")));
  ct->addWidget(label(widgets::translated(QStringLiteral("estimatedUsageCostHint"), this), costPanel,
                      mutedStyle));
  cp->addLayout(ct, 1);
  total_ = label(QString(), costPanel, QStringLiteral("color:%1; font-size:22px; font-weight:600;").arg(brand));
  total_->setObjectName(QStringLiteral("aiUsageTotal"));
  cp->addWidget(total_);
  v->addWidget(costPanel);

  QGridLayout* grid = nullptr;
  // The lambda captures the grid pointer by reference and adds to whichever grid is current, so
  // the loop below must assign a new grid before calling it. Each pair is also appended to rows_,
  // whose order refresh() relies on.
  const auto addRow = [&](const char* key, bool muted) {
    const QString style = muted ? mutedStyle : QString();
    auto* name = label(widgets::translated(QString::fromLatin1(key), this), card, style);
    auto* value = label(QString(), card, style);
    value->setAlignment(Qt::AlignRight);
    // A new QGridLayout already reports one row, so the first pair goes into row 1 and row 0 stays
    // empty without harm.
    const int row = grid->rowCount();
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
    rows_.emplace_back(name, value);
  };
  // Counters, then the approximations, then the fixed rates, a divider
  // between each group.
  const std::vector<std::pair<std::vector<const char*>, bool>> groups{
      {{"chatQueries", "detailedReports", "sectionsWritten"}, false},
      {{"inputTokensApprox", "inputCostApprox", "outputTokensApprox", "outputCostApprox"}, true},
      {{"perDetailedReport", "perChatReply"}, true}};
  // The groups give 3 + 4 + 2 = 9 rows. Adding, removing or moving a key here needs the same
  // change in the value list in refresh(), since the two are matched by position alone.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      auto* divider = new QFrame(card);
      divider->setObjectName(QStringLiteral("aiUsageDivider"));
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(styles::AppColors::divider().name()));
      v->addWidget(divider);
    }
    grid = new QGridLayout();
    for (const char* key : groups[g].first) addRow(key, groups[g].second);
    v->addLayout(grid);
  }
  v->addWidget(label(widgets::translated(QStringLiteral("aiUsageDisclaimer"), this), card,
                     mutedStyle + QStringLiteral(" font-style:italic; font-size:11px;")));
  v->addStretch(1);
  scroll->setWidget(card);
  column->addWidget(scroll, 1);

  connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
    // Writing only on a real difference keeps the provider from being set again to the value it
    // already holds.
    if (on != container_.read(aiEnabledProvider)) container_.notifier(aiEnabledProvider).setEnabled(on);
  });
  // The activated signal comes from a user's choice and not from setCurrentIndex(), so refresh()
  // can move the selection without writing the language back.
  connect(language_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (index < 0) return;
    container_.notifier(aiReportLanguageProvider).setLanguage(static_cast<localization::PDFLanguages>(index));
  });
  connect(reset_, &QPushButton::clicked, this, [this] {
    widgets::showConfirmDialog(this, widgets::translated(QStringLiteral("cancel"), this),
                               widgets::translated(QStringLiteral("reset"), this),
                               widgets::translated(QStringLiteral("resetAiUsageCountersBody"), this),
                               widgets::Glyph::deleteOutline,
                               widgets::translated(QStringLiteral("resetAiUsageCountersTitle"), this),
                               [this](bool confirmed) {
                                 // The box is read when the user confirms, not when the dialog
                                 // opens. Nothing is repainted here; the labels follow through the
                                 // box watch set up below.
                                 if (confirmed) ai_chat::resetAiUsage(*container_.read(aiUsageBoxProvider));
                               });
  });
  container_.listen(aiEnabledProvider, this, [this](const bool&) { refresh(); });
  container_.listen(aiReportLanguageProvider, this, [this](const localization::PDFLanguages&) { refresh(); });
  // The subscription is held in a member so that the watch lasts beyond this constructor.
  usageWatch_ = container_.read(aiUsageBoxProvider)->watch([this](const storage::BoxEvent&) { refresh(); });
  // The value labels were created empty; this first call fills them before the page is shown.
  refresh();
  // The signed-in profile is fetched afresh once the page shows.
  QTimer::singleShot(0, this, [this] { syncProfile(); });
}

// The flag is raised before the request starts and lowered by one shared closure, which both the
// finished future and the catch block call. Whichever way the request ends, the indicator and the
// button return to rest.
void AiUsagePage::syncProfile() {
  // Disabling the button does not stop F5, so the flag is what prevents overlapping fetches.
  if (refreshing_) return;
  refreshing_ = true;
  indicator_->show();
  refreshAction_->setEnabled(false);
  // The closure holds a guarded pointer, which turns null if the page is destroyed before the
  // closure runs.
  QPointer<AiUsagePage> self(this);
  const auto done = [self] {
    if (!self) return;
    self->refreshing_ = false;
    self->indicator_->hide();
    self->refreshAction_->setEnabled(true);
  };
  try {
    // A failed re-sync is the sign-in holder's to report; the indicator
    // only stops.
    (void)container_.notifier(accounts::authProvider).syncUser().then(this, [done](const QFuture<accounts::AuthState>&) {
      done();
    });
  } catch (...) {
    // Reached when the call throws before a continuation is attached; without it the button would
    // stay disabled and later calls would return at the flag.
    done();
  }
}

// Every value is read anew and every label rewritten, whichever source changed, so the callers
// need not say what happened and repeated calls do no harm.
void AiUsagePage::refresh() {
  const bool on = container_.read(aiEnabledProvider);
  // setChecked() emits toggled when the state changes; with signals blocked, showing the
  // provider's value cannot be taken for a user's switch.
  switch_->blockSignals(true);
  switch_->setChecked(on);
  switch_->blockSignals(false);
  switchHint_->setText(
      widgets::translated(on ? QStringLiteral("detailedReportEnabledHint") : QStringLiteral("detailedReportDisabledHint"), this));
  language_->setCurrentIndex(int(container_.read(aiReportLanguageProvider)));
  const ai_chat::AiUsage u = ai_chat::readAiUsage(*container_.read(aiUsageBoxProvider));
  // lastUsedMs is optional: without a value the line says that no calls were made yet, otherwise
  // the date replaces the {when} placeholder in the translated text.
  lastUse_->setText(u.lastUsedMs ? widgets::translated(QStringLiteral("lastUsedAt"), this)
                                       .replace(QStringLiteral("{when}"),
                                                usageDateText(DateTime::fromMillisecondsSinceEpoch(*u.lastUsedMs)))
                                 : widgets::translated(QStringLiteral("noAiCallsYet"), this));
  total_->setText(money(u.totalCostInr()));
  // The entries follow the order in which the constructor filled rows_: three counters, four
  // approximations, two fixed rates. The last two come from constants, so a reset leaves them
  // unchanged.
  const QStringList values{QString::number(u.chatQueries),
                           QString::number(u.reportRuns),
                           QString::number(u.reportSections),
                           QString::number(u.inputTokensApprox()),
                           money(u.inputCostInr()),
                           QString::number(u.outputTokensApprox()),
                           money(u.outputCostInr()),
                           QStringLiteral("≈ ") + money(ai_chat::AiUsage::kReportCostInr, 0),
                           QStringLiteral("≈ ") + money(ai_chat::AiUsage::kChatReplyCostInr)};
  // The loop is bounded by rows_, so the list above must have at least as many entries; both have
  // nine.
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].second->setText(values[qsizetype(i)]);
}

// Reads back the text on the labels, not the stored numbers, so a line has the form of the
// translated name, a colon and the value as formatted.
QStringList AiUsagePage::rowTexts() const {
  QStringList out;
  for (const auto& [name, value] : rows_) out << name->text() + QStringLiteral(": ") + value->text();
  return out;
}

}  // namespace tarvano::ai
