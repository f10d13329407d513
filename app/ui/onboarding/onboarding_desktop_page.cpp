/*
 * Shows three introduction slides on the desktop and moves between them by button, sideways wheel
 * or mouse drag. The buttons and the event filter all go through slideTo, which switches the
 * stacked widget at once and then plays a picture of both slides over it. The stack's
 * currentChanged signal runs sync, so the dots, the back button and the primary label follow the
 * index whichever path changed it. From the last slide, next calls finish, which stores the result
 * through the onboarding notifier and then runs the callback given to the constructor.
 */
#include "ui/onboarding/onboarding_desktop_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "providers/onboarding/onboarding_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "ui/onboarding/onboarding_components.h"

namespace tarvano::onboarding {

namespace {

struct DesktopSlide {
  OnboardingIcon icon;
  const char* titleKey;
  const char* bodyKey;
};

// kSlideCount also bounds the index checks, the dots and the last-slide test, so a new slide needs
// both a row here and a higher count. A higher count alone would leave an element with null text
// keys.
constexpr DesktopSlide kSlides[OnboardingDesktopPage::kSlideCount] = {
    {OnboardingIcon::desktop, "onb_desktop_p1_title", "onb_desktop_p1_body"},
    {OnboardingIcon::sparkles, "onb_desktop_p2_title", "onb_desktop_p2_body"},
    {OnboardingIcon::pdf, "onb_desktop_p3_title", "onb_desktop_p3_body"},
};

class SlideBadge : public QWidget {
 public:
  SlideBadge(OnboardingIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(112, 112); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = OnboardingPalette::ink();
    ring.setAlphaF(0.25f);
    p.setPen(QPen(ring, 1.5));
    QColor fill = OnboardingPalette::gold();
    fill.setAlphaF(0.6f);
    p.setBrush(fill);
    // The 1.5 wide pen reaches 0.75 beyond the ellipse's path, so the inset of 1 keeps the ring
    // from being cut at the widget's edge.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    // 30 + 52 + 30 makes the badge's fixed 112, which centres the icon.
    paintOnboardingIcon(p, icon_, QRectF(30, 30, 52, 52), OnboardingPalette::ink());
  }

 private:
  OnboardingIcon icon_;
};

// The page serves only as context for the translations; the returned scroll area has no parent
// until the pager takes it in.
QWidget* slideView(const DesktopSlide& slide, QWidget* page) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setAttribute(Qt::WA_TranslucentBackground);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  inner->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(20);
  // Together with the stretch at the end this centres the slide in a tall window. In a low one
  // both shrink away and the text scrolls.
  column->addStretch(1);
  column->addWidget(new SlideBadge(slide.icon, inner), 0, Qt::AlignHCenter);
  auto* title = new OnboardingHeadline(widgets::translated(QString::fromLatin1(slide.titleKey), page), 32, false);
  title->setObjectName(QStringLiteral("slideTitle"));
  column->addWidget(title);
  auto* body = new OnboardingCaption(widgets::translated(QString::fromLatin1(slide.bodyKey), page));
  body->setObjectName(QStringLiteral("slideBody"));
  column->addWidget(body);
  column->addStretch(1);
  scroll->setWidget(inner);
  // The scroll area fills its widget by default; the backdrop shows through.
  inner->setAutoFillBackground(false);
  return scroll;
}

}  // namespace

OnboardingDesktopPage::OnboardingDesktopPage(providers::ProviderContainer& container,
                                             std::function<void()> onFinished, QWidget* parent)
    : QWidget(parent), container_(container), onFinished_(std::move(onFinished)) {
  setObjectName(QStringLiteral("OnboardingDesktopPage"));
  auto* body = new QWidget;
  auto* outer = new QHBoxLayout(body);
  outer->setContentsMargins(24, 0, 24, 0);
  auto* content = new QWidget(body);
  content->setMaximumWidth(720);
  outer->addWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(16);

  auto* eyebrow = new QLabel(widgets::translated(QStringLiteral("onb_desktop_eyebrow"), this), content);
  eyebrow->setObjectName(QStringLiteral("onboardingEyebrow"));
  eyebrow->setAlignment(Qt::AlignCenter);
  QFont eyebrowFont = styles::AppText::footnoteStrong(this).font();
  if (widgets::isEnglishUi(this)) eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  eyebrow->setFont(eyebrowFont);
  QPalette pal = eyebrow->palette();
  pal.setColor(QPalette::WindowText, OnboardingPalette::ink());
  eyebrow->setPalette(pal);
  column->addWidget(eyebrow);

  pager_ = new QStackedWidget(content);
  for (const DesktopSlide& slide : kSlides) pager_->addWidget(slideView(slide, this));
  // Wheel and drag anywhere on a slide reach the pager's filter.
  for (QWidget* part : pager_->findChildren<QWidget*>()) part->installEventFilter(this);
  // The search above finds only the pager's children, so the pager needs the filter itself.
  // Widgets made later, such as the moving cover, do not get it; the cover lets mouse events
  // through to the slide below instead.
  pager_->installEventFilter(this);
  column->addWidget(pager_, 1);

  dots_ = new OnboardingStepDots(kSlideCount, 0, content);
  column->addWidget(dots_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addStretch(1);
  back_ = new OnboardingTextButton(widgets::translated(QStringLiteral("onb_desktop_back"), this), [this] { back(); },
                                   content);
  back_->setObjectName(QStringLiteral("onboardingBackButton"));
  buttons->addWidget(back_);
  // The label starts empty because sync chooses it from the slide index.
  primary_ = new OnboardingPrimaryButton(QString(), [this] { next(); }, OnboardingIcon::arrowForward, false, content);
  primary_->setObjectName(QStringLiteral("onboardingPrimaryButton"));
  buttons->addWidget(primary_);
  buttons->addStretch(1);
  column->addLayout(buttons);

  auto* scaffold = new OnboardingScaffold(body, true, false, {}, this);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scaffold);
  connect(pager_, &QStackedWidget::currentChanged, this, [this](int) { sync(); });
  // The slides were added before the signal was connected, so the first state has to be set by
  // hand. It comes last because sync uses the dots and both buttons.
  sync();
  primary_->setFocus();
}

int OnboardingDesktopPage::currentIndex() const { return pager_->currentIndex(); }

void OnboardingDesktopPage::setCurrentIndex(int index) {
  // An index outside 0 to 2 is ignored. This path changes the slide without any animation, and
  // sync follows through the pager's signal.
  if (index >= 0 && index < kSlideCount) pager_->setCurrentIndex(index);
}

void OnboardingDesktopPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Return goes on through the slides from the first one.
  QTimer::singleShot(0, primary_, [this] {
    // Focus already inside the page is left alone. With no focused widget at all isAncestorOf gets
    // null and returns false, so the button takes the focus.
    if (isVisible() && !isAncestorOf(QApplication::focusWidget())) primary_->setFocus(Qt::OtherFocusReason);
  });
}

void OnboardingDesktopPage::next() {
  if (currentIndex() < kSlideCount - 1) {
    slideTo(currentIndex() + 1);
  } else {
    finish();
  }
}

void OnboardingDesktopPage::back() {
  if (currentIndex() > 0) slideTo(currentIndex() - 1);
}

namespace {

// Paints the slide leaving and the slide arriving side by side, shifted by
// the animation's value (0: the leaving one in place, 1: the arriving one).
class SlideCover : public QWidget {
 public:
  SlideCover(QPixmap from, QPixmap to, bool forward, QWidget* parent)
      : QWidget(parent), from_(std::move(from)), to_(std::move(to)), forward_(forward) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setProgress(double t) {
    t_ = t;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double shift = t_ * width();
    // Moving forward at width 600 and t 0.25, the shift is 150: the leaving slide sits at -150 and
    // the arriving one at 450. Moving back mirrors this to 150 and -450.
    const double sign = forward_ ? -1 : 1;
    p.drawPixmap(QPointF(sign * shift, 0), from_);
    p.drawPixmap(QPointF(sign * shift - sign * width(), 0), to_);
  }

 private:
  QPixmap from_, to_;
  bool forward_;
  double t_ = 0;
};

// A stacked widget sizes only its current page, so a slide not shown yet may still have an old
// size. It is resized before it is grabbed, or the picture would not match the pager.
QPixmap slideShot(QWidget* slide, const QSize& size) {
  slide->resize(size);
  if (slide->layout()) slide->layout()->activate();
  return slide->grab();
}

}  // namespace

void OnboardingDesktopPage::slideTo(int index) {
  // Steps past either end are dropped here, so the event filter can ask for the current index plus
  // or minus one without checking.
  if (index < 0 || index >= kSlideCount || index == currentIndex()) return;
  const int from = currentIndex();
  // The index, the dots and the buttons change at once; the slide shows
  // the move under a picture of both slides.
  if (slide_) slide_->stop();
  // An animation stopped before its end emits no finished signal, so the cover of an interrupted
  // move has to be removed here.
  delete slideCover_;
  slideCover_ = nullptr;
  const QSize size = pager_->size();
  // A hidden or empty page has nothing to picture, so only the index changes.
  const bool showing = isVisible() && !size.isEmpty();
  QPixmap leaving = showing ? slideShot(pager_->widget(from), size) : QPixmap();
  setCurrentIndex(index);
  if (!showing) return;
  QPixmap arriving = slideShot(pager_->widget(index), size);
  // The cover is a plain child of the pager, not one of its pages, so it does not count as a
  // slide.
  auto* cover = new SlideCover(std::move(leaving), std::move(arriving), index > from, pager_);
  cover->setGeometry(pager_->rect());
  cover->show();
  cover->raise();
  slideCover_ = cover;
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(320);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // Ease-out cubic: fast at first, settling at the end.
  animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation, &QVariantAnimation::valueChanged, cover,
          [cover](const QVariant& v) { cover->setProgress(v.toDouble()); });
  connect(animation, &QAbstractAnimation::finished, this, [this, cover] {
    // The comparison keeps a finished move from clearing the pointer to a newer move's cover.
    if (slideCover_ == cover) slideCover_ = nullptr;
    cover->deleteLater();
  });
  // slide_ is a QPointer, so it turns null by itself once the stopped animation has been deleted.
  slide_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool OnboardingDesktopPage::eventFilter(QObject* watched, QEvent* event) {
  // The pager scrolls sideways itself: a sideways wheel (a touchpad's
  // swipe) of one notch, or a drag of a sixth of its width, moves a slide.
  if (event->type() == QEvent::Wheel) {
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    // A mainly vertical wheel falls through, which leaves the slide's own scrolling working.
    if (std::abs(delta.x()) > std::abs(delta.y())) {
      // Touchpads send many small deltas, so they add up: -50, -50 and -30 reach -130, which moves
      // one slide on and drops the remaining 10.
      wheel_ += delta.x();
      if (std::abs(wheel_) >= 120) {
        const int step = wheel_ < 0 ? 1 : -1;
        wheel_ = 0;
        slideTo(currentIndex() + step);
      }
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press that a child ignores climbs through parents that carry the same filter. The global
    // position is the same at each of them, so storing it again does no harm.
    if (mouse->button() == Qt::LeftButton) pressAt_ = mouse->globalPosition().toPoint();
  } else if (event->type() == QEvent::MouseButtonRelease && pressAt_) {
    const int dx = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x() - pressAt_->x();
    // Clearing the point first makes one release count once, even if it climbs on to a parent.
    pressAt_.reset();
    // At width 600 the drag needs 100 pixels; at 180 a sixth would be 30, so the minimum of 40
    // applies. Dragging left goes forward.
    if (std::abs(dx) >= std::max(40, pager_->width() / 6)) {
      slideTo(currentIndex() + (dx < 0 ? 1 : -1));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OnboardingDesktopPage::sync() {
  const int index = currentIndex();
  dots_->setIndex(index);
  // The focus moves before the button is hidden, as Qt would otherwise pass it along the focus
  // chain by itself.
  if (index == 0 && back_->hasFocus()) primary_->setFocus(Qt::OtherFocusReason);
  back_->setVisible(index > 0);
  primary_->setLabel(widgets::translated(
      index == kSlideCount - 1 ? QStringLiteral("onb_desktop_get_started") : QStringLiteral("onb_desktop_next"), this));
}

void OnboardingDesktopPage::finish() {
  QPointer<OnboardingDesktopPage> self(this);
  // Storing the finished profile may already move the router on (and take
  // this page down); the explicit navigation only follows while the page
  // still stands.
  const bool done = container_.notifier(onboardingProvider).finishDesktopOnboarding();
  // self is tested before onFinished_, which belongs to the page and cannot be read once the page
  // is gone.
  if (!done || !self || !onFinished_) return;
  // The call may destroy the page and its member with it, so a local copy is the one that runs.
  const std::function<void()> go = onFinished_;
  go();
}

}  // namespace tarvano::onboarding
