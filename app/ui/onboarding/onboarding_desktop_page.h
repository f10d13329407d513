#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

class QLabel;
class QStackedWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::onboarding {

class OnboardingPrimaryButton;
class OnboardingTextButton;
class OnboardingStepDots;

// The desktop's first-run screen: three slides, then the button that
// finishes onboarding and opens the chart form.
class APP_EXPORT OnboardingDesktopPage : public QWidget {
 public:
  static constexpr int kSlideCount = 3;

  // onFinished opens the chart form ("/kundali").
  OnboardingDesktopPage(providers::ProviderContainer& container, std::function<void()> onFinished,
                        QWidget* parent = nullptr);

  int currentIndex() const;
  // Shows a slide as a scroll of the pager would.
  void setCurrentIndex(int index);
  void next();
  void back();

  OnboardingPrimaryButton* primaryButton() const { return primary_; }
  OnboardingTextButton* backButton() const { return back_; }
  OnboardingStepDots* dots() const { return dots_; }
  QStackedWidget* pager() const { return pager_; }
  // The slide between two slides, running while Next or Back moves the
  // pager (320 ms, ease-out cubic); null when none runs.
  QVariantAnimation* slideAnimation() const { return slide_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sync();
  void finish();
  // Moves to `index` with the slide, as Next and Back do.
  void slideTo(int index);

  providers::ProviderContainer& container_;
  std::function<void()> onFinished_;
  QStackedWidget* pager_ = nullptr;
  OnboardingStepDots* dots_ = nullptr;
  OnboardingTextButton* back_ = nullptr;
  OnboardingPrimaryButton* primary_ = nullptr;
  QPointer<QVariantAnimation> slide_;
  QWidget* slideCover_ = nullptr;
  int wheel_ = 0;
  std::optional<QPoint> pressAt_;
};

}  // namespace tarvano::onboarding
