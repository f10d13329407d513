#include "ui/home/home_page.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "features/home/horoscope_repository.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "time/clock.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/theme_mode.h"
#include "ui/home/ask_ai_bar.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_sheets.h"
#include "ui/home/home_widgets.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;

namespace {

QString trk(const QString& key, const QWidget* context) { return widgets::translated(key, context); }

QColor withAlpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

}  // namespace

// --- backdrop

AmbientBackground::AmbientBackground(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("homeAmbientBackground"));
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(4000);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setValue(v.toDouble()); });
  // Forward, then back, endlessly.
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    animation_->setDirection(animation_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                    : QAbstractAnimation::Forward);
    animation_->start();
  });
}

void AmbientBackground::setValue(double value) {
  value_ = value;
  // Only the bands the stars move through are repainted.
  update(QRect(0, 20, width(), 380));
}

std::array<QPointF, 3> AmbientBackground::starCentres(double v, int width) {
  const double a = 2 * M_PI * v;
  return {QPointF(30 + 2, 40 + 6 * std::sin(a) + 2), QPointF(width - 50 - 3, 180 + 6 * std::cos(a) + 3),
          QPointF(120 + 2, 360 + 8 * std::sin(2 * M_PI * (v + 0.3)) + 2)};
}

bool AmbientBackground::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void AmbientBackground::setRunning(bool running) {
  if (running == isRunning()) return;
  if (running) {
    // Again from where it stood.
    if (animation_->state() == QAbstractAnimation::Paused) {
      animation_->resume();
    } else {
      animation_->start();
    }
  } else {
    animation_->pause();
  }
}

void AmbientBackground::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  const QSize physical = (QSizeF(size()) * dpr).toSize();
  if (glows_.size() != physical || glows_.isNull() || glowsDark_ != AppColors::isDark()) {
    glowsDark_ = AppColors::isDark();
    // The glows depend on the size and the theme's colours alone: a page
    // built again (a language switch) takes up the layer the last one drew.
    struct Shared {
      QImage image;
      bool dark = false;
      std::array<QRgb, 3> colours{};
    };
    static Shared shared;
    const std::array<QRgb, 3> colours{AppColors::background().rgba(), AppColors::gold().rgba(),
                                      AppColors::brand().rgba()};
    if (shared.image.size() == physical && shared.image.devicePixelRatio() == dpr && shared.dark == glowsDark_ &&
        shared.colours == colours) {
      glows_ = shared.image;
    } else {
      glows_ = QImage(physical, QImage::Format_ARGB32_Premultiplied);
      glows_.setDevicePixelRatio(dpr);
      glows_.fill(AppColors::background());
      QPainter g(&glows_);
      g.setRenderHint(QPainter::Antialiasing);
      const auto glow = [&g](QPointF centre, double radius, QColor colour, int alpha) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, withAlpha(colour, alpha));
        gradient.setColorAt(1, withAlpha(colour, 0));
        g.setPen(Qt::NoPen);
        g.setBrush(gradient);
        g.drawEllipse(centre, radius, radius);
      };
      glow(QPointF(-40, 90), 260, AppColors::gold(), AppColors::isDark() ? 40 : 60);
      glow(QPointF(width() + 40, 420), 300, AppColors::brand(), AppColors::isDark() ? 30 : 36);
      g.end();
      shared = {glows_, glowsDark_, colours};
    }
    ++glowPaints_;
  }
  p.drawImage(QPointF(0, 0), glows_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const auto centres = starCentres(value_, width());
  const std::array<std::tuple<QColor, double, double>, 3> stars{
      {{AppColors::brand(), 4, 0.2}, {AppColors::gold(), 6, 0.3}, {AppColors::brandStrong(), 4, 0.18}}};
  for (std::size_t i = 0; i < 3; ++i) {
    QColor c = std::get<0>(stars[i]);
    c.setAlphaF(std::get<2>(stars[i]));
    p.setBrush(c);
    const double r = std::get<1>(stars[i]) / 2;
    p.drawEllipse(centres[i], r, r);
  }
}

// --- page

HomePage::HomePage(providers::ProviderContainer& container, HomePageHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("HomePage"));
  // F5 and Ctrl+R come up from whatever inside the page has the focus; the
  // page itself is no stop of its own.
  setFocusPolicy(Qt::NoFocus);
  background_ = new AmbientBackground(this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("homeScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  builtDark_ = AppColors::isDark();
  buildBar();
  container_.listen(home::homeDataProvider, this, [this](const home::HomeDataValue&) { rebuild(); });
  // The shell applies the new theme's colours when it hears the same
  // change, perhaps after this page: the page follows once they are in
  // force (the application's palette change, or the next turn of the loop).
  container_.listen(styles::themeModeProvider, this, [this](const styles::ThemeMode&) { scheduleThemeCheck(); });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    appActive_ = state == Qt::ApplicationActive;
    syncAmbient();
  });
  rebuild();
  if (hooks_.afterFirstFrame) {
    QPointer<HomePage> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->hooks_.afterFirstFrame(self);
    });
  }
}

void HomePage::buildBar() {
  auto push = hooks_.push;
  delete askBar_;
  askBar_ = new AskAiBar(container_, hooks_.openChat, [push] {
    if (push) push(QStringLiteral("/edit-profile"));
  }, this);
  askBar_->setOnResized([this] {
    layoutBar();
    if (column_) column_->setContentsMargins(sideMargin(width()), topMargin(), sideMargin(width()), bottomMargin());
  });
  askBar_->show();
  layoutBar();
}

void HomePage::followTheme() {
  if (builtDark_ == AppColors::isDark()) return;
  builtDark_ = AppColors::isDark();
  background_->update();
  buildBar();
  rebuild();
}

void HomePage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) scheduleThemeCheck();
}

void HomePage::scheduleThemeCheck() {
  // Never from inside the palette's delivery: the rebuild deletes widgets
  // the application is still walking.
  if (themeCheckPending_) return;
  themeCheckPending_ = true;
  QPointer<HomePage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->themeCheckPending_ = false;
    self->followTheme();
  });
}

int HomePage::bottomMargin() const {
  // The scroll area ends above the Ask bar (layoutBar): the last card needs
  // only its own gap.
  return 24;
}

// The narrow frame keeps its drawer button beside the page, not over it.
int HomePage::topMargin() const { return 16; }

QString HomePage::greetingKey(const DateTime& now) {
  const int hour = now.toLocal().hour();
  if (hour < 12) return QStringLiteral("home_good_morning");
  if (hour < 17) return QStringLiteral("home_good_afternoon");
  return QStringLiteral("home_good_evening");
}

void HomePage::refresh() { container_.notifier(home::homeDataProvider).refresh(); }

void HomePage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier))) {
    refresh();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncAmbient();
}

void HomePage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  syncAmbient();
}

void HomePage::syncAmbient() { background_->setRunning(isVisible() && appActive_); }

void HomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  background_->setGeometry(rect());
  layoutBar();
  // Only the muhurat and panchang pair follows the width: it is turned, not
  // built again (a first show would otherwise build the page twice).
  const bool wide = scroll_->viewport()->width() >= 720;
  if (wide != wide_) {
    wide_ = wide;
    if (content_) setMuhuratPanchangWide(content_->findChild<QWidget*>(QStringLiteral("muhuratPanchangSection")), wide);
  }
  if (content_ && column_) {
    const int m = sideMargin(width());
    column_->setContentsMargins(m, topMargin(), m, bottomMargin());
  }
}

void HomePage::layoutBar() {
  if (!askBar_) {
    scroll_->setGeometry(rect());
    return;
  }
  const int w = std::min(AskAiBar::kMaxWidth, width() - 32);
  const int h = askBar_->sizeHint().height();
  const int top = height() - h - 12;
  askBar_->setGeometry((width() - w) / 2, top, w, h);
  askBar_->raise();
  // The page leaves the bar its room: the cards scroll above it, never
  // under it, so none of their text is ever hidden behind the bar.
  scroll_->setGeometry(0, 0, width(), std::max(0, top - 8));
}

QStringList HomePage::sectionNames() const {
  QStringList names;
  if (!column_) return names;
  for (int i = 0; i < column_->count(); ++i) {
    if (QWidget* w = column_->itemAt(i)->widget()) {
      if (!w->isHidden()) names << w->objectName();
    }
  }
  return names;
}

QWidget* HomePage::section(const QString& name) const {
  return content_ ? content_->findChild<QWidget*>(name) : nullptr;
}

void HomePage::addSection(QWidget* section, const char* name) {
  if (!section) return;
  if (section->objectName().isEmpty()) section->setObjectName(QString::fromLatin1(name));
  // Above the closing stretch once the first turn has put it in.
  const int end = column_->count() > 0 && column_->itemAt(column_->count() - 1)->spacerItem() ? column_->count() - 1
                                                                                                : column_->count();
  column_->insertWidget(end, section);
  // A section added in a later turn joins a content already on screen: shown
  // now, as the layout would on its next turn, unless its builder hid it.
  if (content_->isVisible() && !(section->isHidden() && section->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
    section->show();
  }
}

void HomePage::rebuild() {
  laterSections_.clear();
  const int scrollTop = scroll_->verticalScrollBar()->value();
  // The cards the user opened stay open when new data builds them again
  // (online the day's data comes in several times, a reload shows the ring
  // in between).
  if (content_ && shown_ == Shown::dashboard) {
    openedCards_.clear();
    for (const QWidget* widget : content_->findChildren<QWidget*>()) {
      const auto* card = dynamic_cast<const ExpandableCard*>(widget);
      if (card && card->isExpanded() && !card->objectName().isEmpty()) openedCards_.insert(card->objectName());
    }
  }
  content_ = new QWidget();
  content_->setObjectName(QStringLiteral("homeContent"));
  content_->setAttribute(Qt::WA_TranslucentBackground);
  column_ = new QVBoxLayout(content_);
  const int m = sideMargin(width());
  column_->setContentsMargins(m, topMargin(), m, bottomMargin());
  column_->setSpacing(18);
  wide_ = scroll_->viewport()->width() >= 720;
  const home::HomeDataValue& value = container_.read(home::homeDataProvider);
  if (value.isLoading() || (!value.hasValue() && !value.isError())) {
    shown_ = Shown::loading;
    column_->addStretch(1);
    auto* ring = new ProgressRingView(28, AppColors::brand(), content_);
    ring->setObjectName(QStringLiteral("homeSkeleton"));
    column_->addWidget(ring, 0, Qt::AlignHCenter);
    column_->addStretch(1);
  } else if (value.isError()) {
    shown_ = Shown::error;
    column_->addStretch(1);
    auto* error = new QWidget(content_);
    error->setObjectName(QStringLiteral("homeError"));
    auto* col = new QVBoxLayout(error);
    col->setSpacing(12);
    col->addWidget(new IconView(HomeIcon::cloudOff, 40, AppColors::textMuted(), error), 0, Qt::AlignHCenter);
    // The message for a person: the failure's own sentence when it has one.
    const QString message = value.errorMessage().empty() ? trk(QStringLiteral("unexpected_error"), this)
                                                         : widgets::translated(QString::fromStdString(value.errorMessage()), this);
    QLabel* text = textLabel(trk(QStringLiteral("home_load_error"), this).replace(QStringLiteral("{message}"), message),
                             AppText::body(this), error, true, "homeErrorText");
    text->setAlignment(Qt::AlignHCenter);
    col->addWidget(text);
    auto* retry = new PillButton(HomeIcon::refresh, trk(QStringLiteral("home_try_again"), this), Qt::white,
                                 AppColors::brand(), error);
    retry->setObjectName(QStringLiteral("homeRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
    col->addWidget(retry, 0, Qt::AlignHCenter);
    column_->addWidget(error);
    column_->addStretch(1);
  } else {
    // The dashboard stands once its last section is in (finishDashboard).
    shown_ = Shown::loading;
    buildDashboard(value.value());
    // The stretch goes in now, the later sections above it: the sections
    // standing keep their places while the rest comes in, and only what
    // the content gains is drawn (static contents).
    column_->addStretch(1);
    content_->setAttribute(Qt::WA_StaticContents);
  }
  // The content shown so far stays, hidden, until a new dashboard's later
  // sections are in (through a reload's ring too): its cards keep
  // listening to what they show, so the day's horoscope and verse are not
  // dropped and asked for again while the new cards are still to come.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    retired_.push_back(old);
  }
  if (shown_ == Shown::error) dropRetired();
  scroll_->setWidget(content_);
  // After setWidget, which turns the fill on: a filled content counts as
  // opaque, so a scroll would shift its pixels and repaint nothing under
  // it, yet it paints no ground of its own (the backdrop shows through).
  // The gaps between the cards would keep what stood there before.
  content_->setAutoFillBackground(false);
  scroll_->verticalScrollBar()->setValue(scrollTop);
  layoutBar();
  // The Ask bar floats at the foot of the page: Tab reaches it after the cards.
  widgets::tabInOrder({scroll_, askBar_});
  if (!laterSections_.empty()) {
    scrollTop_ = scrollTop;
    scheduleLaterSections();
  }
}

void HomePage::scheduleLaterSections() {
  QPointer<HomePage> self(this);
  QPointer<QWidget> content(content_);
  QTimer::singleShot(0, this, [self, content] {
    // A newer build replaced the content: its own sections follow it.
    if (!self || !content || content != self->content_) return;
    self->addLaterSections();
  });
}

void HomePage::addLaterSections() {
  // A few sections a turn: the first turn showed what the window shows, the
  // rest is laid out below it a little at a time, so no turn builds and
  // lays out the whole day (a first visit after a language switch shapes
  // every text anew).
  QElapsedTimer spent;
  spent.start();
  do {
    std::function<void()> next = std::move(laterSections_.front());
    laterSections_.pop_front();
    next();
  } while (!laterSections_.empty() && spent.elapsed() < kSectionTurnMs);
  if (!laterSections_.empty()) {
    scheduleLaterSections();
    return;
  }
  finishDashboard();
  scroll_->verticalScrollBar()->setValue(scrollTop_);
  widgets::tabInOrder({scroll_, askBar_});
}

// The replaced contents have no parent of their own.
HomePage::~HomePage() { dropRetired(); }

void HomePage::dropRetired() {
  for (const QPointer<QWidget>& old : retired_) delete old.data();
  retired_.clear();
}

void HomePage::finishDashboard() {
  dropRetired();
  for (QWidget* widget : content_->findChildren<QWidget*>()) {
    auto* card = dynamic_cast<ExpandableCard*>(widget);
    if (card && openedCards_.contains(card->objectName())) card->setExpanded(true, false);
  }
  shown_ = Shown::dashboard;
}

void HomePage::buildDashboard(const home::HomeData& d) {
  const auto& chartState = container_.read(user_kundali::userKundaliProvider);
  const bool hasChart = chartState.hasValue() && !chartState.isLoading() && chartState.value();

  // 1. Header.
  // Without a name the greeting says the fallback word in the screen's language.
  QString name = d.firstName == home::HomeData().firstName ? trk(QStringLiteral("home_name_fallback"), this)
                                                            : QString::fromStdString(d.firstName);
  const QString moonSign =
      d.userMoonSign ? trk(QString::fromStdString(*d.userMoonSign).trimmed(), this) : QString();
  if (!moonSign.isEmpty()) name += QStringLiteral(" \u2013 ") + moonSign;
  HeaderInputs header;
  header.greeting = trk(greetingKey(d.now), this) + QStringLiteral(", ") + name + QStringLiteral(" \u2728");
  const std::string language = styles::AppFonts::languageOf(this);
  const DateTime local = d.now.toLocal();
  QString dateLine = QLocale(QString::fromStdString(language))
                         .toString(QDate(local.year(), local.month(), local.day()), QStringLiteral("dddd, d MMMM"));
  const QString sunrise = d.sunrise ? widgets::clockText(*d.sunrise, this).trimmed() : QString();
  if (!sunrise.isEmpty()) {
    dateLine += QStringLiteral(" \u2022 ") + trk(QStringLiteral("home_sunrise_at"), this).replace(QStringLiteral("{time}"), sunrise);
  }
  header.dateLine = dateLine;
  header.moonSign = d.moonSign;
  header.paksha = d.paksha;
  header.showKundaliButton = !moonSign.isEmpty();
  header.openKundali = [this] { openLagnaKundali(); };
  addSection(buildHeader(header, content_), "homeHeader");

  // 2. Set your details.
  if (!hasChart) {
    auto push = hooks_.push;
    addSection(buildSetYourDetailsCard([push] {
                 if (push) push(QStringLiteral("/edit-profile"));
               }, content_),
               "setYourDetailsCard");
  }
  // 3. The personal line.
  const QString personal = QString::fromStdString(localization::LocalizedTextResolve::resolve(
      d.personalization, localization::TranslationsManager::shared(), language));
  addSection(buildCosmicShiftPill(personal, content_), "cosmicShiftPill");
  // 4. Sun sign summary.
  if (hasChart) addSection(buildSunSignSummary(container_, content_), "SunSignSummary");
  // 5. Today's auspicious banner.
  const home::HomeCardBuilders builders = container_.read(home::homeCardBuildersProvider);
  if (builders.auspiciousBanner) addSection(builders.auspiciousBanner(container_, content_), "TodayAuspiciousBanner");
  // What follows lies below the first screen: built in the turns after it.
  const auto later = [this](std::function<void()> add) { laterSections_.push_back(std::move(add)); };
  // 6. Daily horoscope.
  QPointer<HomePage> self(this);
  later([this, self] {
    addSection(new DailyHoroscopeCard(
                   container_, [self](const home::DailyHoroscope& h) {
                     if (self) openHoroscopeFullScreen(self, self->container_, h);
                   },
                   [self](const home::DailyHoroscope& h, ShareDone done) {
                     if (self) shareHoroscope(self, self->container_, h, std::move(done));
                   },
                   content_),
               "dailyHoroscopeCard");
  });
  // 7. Weekly forecast; 8. my number.
  if (builders.weeklyForecast) {
    later([this, make = builders.weeklyForecast] { addSection(make(container_, content_), "WeeklyForecastCard"); });
  }
  if (builders.myNumber) {
    later([this, make = builders.myNumber] { addSection(make(container_, content_), "MyNumberCard"); });
  }
  const auto data = std::make_shared<const home::HomeData>(d);
  // 9. Know your mantra; 10. the nudge.
  later([this, self, data] {
    addSection(buildKnowYourMantraCard(data->userLagnaSign, data->userMoonSign, [self] {
                 if (self) showKnowYourMantraSheet(self, self->container_, self->hooks_.openJaap);
               }, content_),
               "knowYourMantraCard");
    addSection(buildAiInsightCard(data->nudgeArea, trk(QString::fromStdString(data->nudgeKey), this), content_),
               "aiInsightCard");
  });
  // 11. Muhurat and panchang.
  later([this, self, data] {
    addSection(buildMuhuratPanchangSection(wide_, *data, [self, data] {
                 if (self) showTodayPanchangSheet(self, self->container_, *data);
               }, content_),
               "muhuratPanchangSection");
  });
  // 12. Verse; 13. remedy.
  later([this, self, data] {
    addSection(new DailyWisdomCard(
                   container_, [self](const home::GitaVerse& v) {
                     if (self) openWisdomFullScreen(self, self->container_, v);
                   },
                   [self](const home::GitaVerse& v, ShareDone done) {
                     if (self) shareGitaVerse(self, self->container_, v, std::move(done));
                   },
                   content_),
               "dailyWisdomCard");
    addSection(buildDailyRemedyCard(data->remedy, content_), "dailyRemedyCard");
  });
}

void HomePage::openLagnaKundali() {
  auto push = hooks_.push;
  const std::shared_ptr<const Clock> clock = container_.read(kundali::clockProvider);
  const DateTime opened = clock->now();
  QPointer<HomePage> self(this);
  showLagnaKundaliSheet(
      this, container_,
      [push] {
        if (push) push(QStringLiteral("/edit-profile"));
      },
      [self, clock, opened] {
        // A look of two seconds or more counts as a viewed chart.
        if (!self) return;
        if (clock->now().difference(opened).inMicroseconds() >= 2'000'000) {
          engagement::noteRatingMomentUnawaited(self, self->container_, engagement::RatingTrigger::kundaliViewed);
        }
      });
}

QWidget* createHomePage(providers::ProviderContainer& container, HomePageHooks hooks, QWidget* parent) {
  return new HomePage(container, std::move(hooks), parent);
}

}  // namespace tarvano::home_ui
