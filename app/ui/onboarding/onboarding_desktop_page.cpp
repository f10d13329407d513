#include "ui/onboarding/onboarding_desktop_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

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
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    paintOnboardingIcon(p, icon_, QRectF(30, 30, 52, 52), OnboardingPalette::ink());
  }

 private:
  OnboardingIcon icon_;
};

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
  sync();
  primary_->setFocus();
}

int OnboardingDesktopPage::currentIndex() const { return pager_->currentIndex(); }

void OnboardingDesktopPage::setCurrentIndex(int index) {
  if (index >= 0 && index < kSlideCount) pager_->setCurrentIndex(index);
}

void OnboardingDesktopPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Return goes on through the slides from the first one.
  QTimer::singleShot(0, primary_, [this] {
    if (isVisible() && !isAncestorOf(QApplication::focusWidget())) primary_->setFocus(Qt::OtherFocusReason);
  });
}

void OnboardingDesktopPage::next() {
  if (currentIndex() < kSlideCount - 1) {
    setCurrentIndex(currentIndex() + 1);
  } else {
    finish();
  }
}

void OnboardingDesktopPage::back() {
  if (currentIndex() > 0) setCurrentIndex(currentIndex() - 1);
}

void OnboardingDesktopPage::sync() {
  const int index = currentIndex();
  dots_->setIndex(index);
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
  if (!done || !self || !onFinished_) return;
  const std::function<void()> go = onFinished_;
  go();
}

}  // namespace tarvano::onboarding
