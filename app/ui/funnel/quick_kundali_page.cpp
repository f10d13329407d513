/*
 * Shows the page behind a quick-kundali link and casts its charts. The page is always in one
 * stage: asking about an assumed birth time, building, or failed. showStage redraws the content
 * from stage_, so each change of stage_ is followed by a call to it. build runs from the event
 * loop, publishes the charts and the link session through the shared providers and then moves on
 * to the chart's details page; an exception leads to the failed stage instead.
 */
#include "ui/funnel/quick_kundali_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/translates_itself.h"
#include "observability/app_logger.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/funnel_session_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/styles.h"
#include "time/format_exception.h"
#include "common_widgets/muhurta_widgets.h"

namespace tarvano::funnel {
namespace {

constexpr int kMaxWidth = 420;
constexpr int kPadding = 24;

// Fetched at each call, so whatever is drawn next uses the theme in force at that moment.
const styles::ThemeData& theme() { return styles::Styles::current(); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The page's English texts in the language of the screen.
QString inLanguage(const QString& english, const QWidget* context) { return widgets::translated(english, context); }

// A clock face: the icon of the assumed-time question.
class ClockIcon final : public QWidget {
 public:
  explicit ClockIcon(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(styles::accentColor(), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(4, 4, 32, 32));
    // Both hands start at the centre of the 40 px square: the long one points straight up, the
    // short one right and a little down, close to four o'clock.
    p.drawLine(QPointF(20, 20), QPointF(20, 11));
    p.drawLine(QPointF(20, 20), QPointF(26, 23));
  }
};

class ErrorIcon final : public QWidget {
 public:
  explicit ErrorIcon(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    widgets::paintGlyph(p, widgets::Glyph::error, QRectF(rect()), theme().colorScheme.error);
  }
};

// Size is in pixels. The colour is fixed when the label is made, so another theme reaches it only
// when showStage builds the labels anew.
QLabel* label(const QString& text, int size, int weight, const QColor& color, QWidget* parent) {
  QLabel* l = widgets::plainLabel(text, parent);
  l->setWordWrap(true);
  QFont font = l->font();
  font.setPixelSize(size);
  font.setWeight(QFont::Weight(weight));
  l->setFont(font);
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, color);
  l->setPalette(palette);
  return l;
}

QPushButton* button(const QString& text, bool filled, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(44);
  const QString primary = styles::accentColor().name();
  // The outlined style names %1 twice, for text and border; a single arg call fills both.
  b->setStyleSheet(filled ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;"
                                           "font-weight:600;padding:0 14px;}")
                                .arg(primary)
                          : QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;"
                                           "border-radius:10px;font-weight:600;padding:0 14px;}")
                                .arg(primary));
  return b;
}

}  // namespace

// stage_ is set from link_, not from the parameter, which has been moved from by then. This relies
// on link_ being declared before stage_ in the class, since members are initialised in that order.
QuickKundaliPage::QuickKundaliPage(providers::ProviderContainer& container, FunnelLinkParams link,
                                   std::function<void(const QString&)> go, QWidget* parent,
                                   std::function<void()> back)
    : QWidget(parent),
      container_(container),
      link_(std::move(link)),
      go_(std::move(go)),
      back_(std::move(back)),
      stage_(link_.timeAssumed ? Stage::confirmTime : Stage::building) {
  setObjectName(QStringLiteral("QuickKundaliPage"));
  // Its texts are looked up once per stage, and building it again would build the
  // charts again.
  setProperty(widgets::kTranslatesItselfProperty, true);
  bar_ = new widgets::CommonAppBar(QString(), this);
  bar_->setObjectName(QStringLiteral("quickKundaliAppBar"));
  bar_->setOnBack([this] { goBack(); });
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Only while the page is shown: a hidden page takes no keys.
  escape_->setContext(Qt::WindowShortcut);
  connect(escape_, &QShortcut::activated, this, [this] { goBack(); });
  QVBoxLayout* page = widgets::pageColumnUnder(bar_, this);
  auto* outer = new QHBoxLayout();
  page->addLayout(outer, 1);
  outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  outer->addStretch(1);
  content_ = new QWidget(this);
  content_->setMaximumWidth(kMaxWidth);
  content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The large stretch gives the content nearly the whole width until it reaches kMaxWidth; the
  // rest goes to the two sides. Of 752 px the content takes 420 and each side gets 166.
  outer->addWidget(content_, 100);
  outer->addStretch(1);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  // An assumed birth time stops here: nothing is calculated until the visitor confirms it.
  showStage();
  // The charts are built once the first frame is on screen.
  if (stage_ == Stage::building) QTimer::singleShot(0, this, [this] { build(); });
}

QAbstractButton* QuickKundaliPage::backButton() const { return bar_->backButton(); }

// The caller's back action comes first; going to "/home" serves a page that was made without one.
void QuickKundaliPage::goBack() {
  if (back_) {
    back_();
  } else if (go_) {
    go_(QStringLiteral("/home"));
  }
}

void QuickKundaliPage::confirmAssumedTime() {
  // The old button lives on until the event loop deletes it, so a second click could still arrive.
  // The changed stage turns it away, and the charts are built once.
  if (stage_ != Stage::confirmTime) return;
  stage_ = Stage::building;
  showStage();
  QTimer::singleShot(0, this, [this] { build(); });
}

void QuickKundaliPage::showStage() {
  // takeAt passes ownership of the item to the caller, so each is deleted here; the stretches are
  // items without a widget.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Later: the button that asked for the new stage may live in it.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const styles::ThemeData& t = theme();
  const QColor text = t.colorScheme.onSurface;
  const QColor muted = QColor(text.red(), text.green(), text.blue(), 170);
  auto* box = new QWidget(content_);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Equal stretches above and below keep the box in the vertical middle.
  column_->addStretch(1);
  column_->addWidget(box);
  column_->addStretch(1);
  const QString name = qs(link_.name);

  switch (stage_) {
    case Stage::confirmTime: {
      box->setObjectName(QStringLiteral("confirmTime"));
      col->addWidget(new ClockIcon(box), 0, Qt::AlignLeft);
      col->addSpacing(14);
      col->addWidget(label(inLanguage(QStringLiteral("No birth time given"), this), 20, 700, text, box));
      col->addSpacing(10);
      // The sentence is translated with its placeholders and filled in afterwards. So one
      // translation serves every name, and a language may put {name} and {time} where its grammar
      // wants them.
      col->addWidget(label(inLanguage(QStringLiteral("We will calculate {name}'s kundali using {time} (around sunrise)."),
                                      this)
                               .replace(QStringLiteral("{name}"), name)
                               .replace(QStringLiteral("{time}"), qs(link_.displayTob())),
                           15, 400, text, box));
      col->addSpacing(8);
      col->addWidget(label(inLanguage(QStringLiteral("Planet positions and signs will be accurate. The ascendant, the houses "
                                             "and all dasha dates depend on the exact time of birth, so treat those "
                                             "as approximate until you can confirm it."),
                              this),
                           12, 400, muted, box));
      col->addSpacing(20);
      auto* row = new QHBoxLayout();
      row->setSpacing(12);
      // Leaves for the ordinary entry page without calculating anything; the filled button beside
      // it goes on with the assumed time.
      QPushButton* enter = button(inLanguage(QStringLiteral("Enter exact time"), this), false, box);
      enter->setObjectName(QStringLiteral("enterExactTime"));
      QPushButton* go = button(inLanguage(QStringLiteral("Continue"), this), true, box);
      go->setObjectName(QStringLiteral("continue"));
      row->addWidget(enter, 1);
      row->addWidget(go, 1);
      col->addLayout(row);
      connect(enter, &QPushButton::clicked, this, [this] {
        if (go_) go_(QStringLiteral("/kundali"));
      });
      connect(go, &QPushButton::clicked, this, [this] { confirmAssumedTime(); });
      break;
    }
    case Stage::building: {
      box->setObjectName(QStringLiteral("building"));
      // The calculation runs on this same thread, so the stage has to be on screen before build
      // starts; nothing here can be redrawn while build is busy.
      col->addWidget(new muhurta::ProgressRing(36, styles::accentColor(), box), 0, Qt::AlignHCenter);
      col->addSpacing(18);
      const QString calculating =
          inLanguage(QStringLiteral("Calculating {name}'s kundali\u2026"), this).replace(QStringLiteral("{name}"), name);
      QLabel* title = label(calculating, 16, 600, text, box);
      title->setAlignment(Qt::AlignHCenter);
      col->addWidget(title);
      col->addSpacing(6);
      QLabel* facts = label(qs(link_.displayDob()) + QStringLiteral(" \u00B7 ") + qs(link_.displayTob()) +
                                QStringLiteral(" \u00B7 ") + qs(link_.displayPlace()),
                            12, 400, muted, box);
      facts->setAlignment(Qt::AlignHCenter);
      col->addWidget(facts);
      break;
    }
    case Stage::failed: {
      box->setObjectName(QStringLiteral("failed"));
      col->addWidget(new ErrorIcon(box), 0, Qt::AlignHCenter);
      col->addSpacing(14);
      // error_ is held in English and translated here, like the page's other texts.
      QLabel* message = label(inLanguage(error_, this), 16, 600, text, box);
      message->setObjectName(QStringLiteral("errorMessage"));
      message->setAlignment(Qt::AlignHCenter);
      col->addWidget(message);
      col->addSpacing(6);
      QLabel* again = label(inLanguage(QStringLiteral("You can enter the details again below."), this), 12, 400, muted, box);
      again->setAlignment(Qt::AlignHCenter);
      col->addWidget(again);
      col->addSpacing(20);
      // The way on from a failure: the stage has no retry, and build is not started again from
      // here.
      QPushButton* enter = button(inLanguage(QStringLiteral("Enter birth details"), this), true, box);
      enter->setObjectName(QStringLiteral("enterBirthDetails"));
      col->addWidget(enter);
      connect(enter, &QPushButton::clicked, this, [this] {
        if (go_) go_(QStringLiteral("/kundali"));
      });
      break;
    }
  }
}

// Runs from start to end in one call on the window's thread. The guarded pointer is there because
// the calls below reach code outside the page, and the page may be gone when they return.
void QuickKundaliPage::build() {
  QPointer<QuickKundaliPage> self(this);
  try {
    const models::KundaliDetailModelPtr detail = funnelKundaliDetail(link_);
    // getPersonalKundali receives no birth details as arguments, so the kind of chart and the
    // details from the link are put in place before the repository is asked.
    container_.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    container_.read(kundali::createKundaliProvider)->updateKundaliDetailModel(detail);
    const std::shared_ptr<chart::CreateKundliRepo> repo = container_.read(kundali::createKundliRepoProvider);
    // The birth chart first, then the present moment at the same place.
    const models::KundaliModelPtr birth = repo->getPersonalKundali();
    // Both charts are finished before either is published. If the second one throws,
    // personalKundaliProvider and currentKundaliProvider still hold what they held before.
    const models::KundaliModelPtr now = repo->getPersonalKundali(true);
    if (!self) return;
    container_.notifier(kundali::personalKundaliProvider).setState(birth);
    container_.notifier(kundali::currentKundaliProvider).setState(now);
    container_.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
    // Set after the charts, because the session makes the link's widgets appear: the report shelf
    // shows itself on it and reads personalKundaliProvider at a tap.
    container_.notifier(funnelSessionProvider).setState(FunnelSession{link_.lead});
    // The chart's page stands over this one from now on and takes Escape;
    // two keys for one window would leave both dead.
    escape_->setEnabled(false);
    // Comes last, so the details page finds the charts, the chosen section and the session already
    // in place.
    if (self && go_) go_(QStringLiteral("/kundali/kundali-details"));
  } catch (const std::exception& e) {
    observability::AppLogger::e("quick kundali failed", "funnel", {{"error", e.what()}});
    // With the page gone there is nothing to show, and the failure is only logged.
    if (!self) return;
    // A FormatException means a value could not be read in the expected form and gets its own
    // sentence; other errors share the general one.
    error_ = dynamic_cast<const FormatException*>(&e) ? formatErrorMessage() : buildErrorMessage();
    stage_ = Stage::failed;
    showStage();
  } catch (...) {
    // Catches what does not derive from std::exception. It carries no text to log, but must end in
    // the failed stage too, or the ring would turn for ever.
    observability::AppLogger::e("quick kundali failed", "funnel", {{"error", "unknown"}});
    if (!self) return;
    error_ = buildErrorMessage();
    stage_ = Stage::failed;
    showStage();
  }
}

}  // namespace tarvano::funnel
