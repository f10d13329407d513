#pragma once

// The phone layout's first run: welcome, name, birth details, the analysis
// that computes the user's own chart, and the sign-in step that completes
// onboarding. Each page records its step before the next page opens.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "models/city_data.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QTimer;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::kundali {
class TextController;
}
namespace tarvano::widgets {
class PillField;
class PlacesAutoCompleteWidget;
}  // namespace tarvano::widgets

namespace tarvano::onboarding {

class OnboardingPrimaryButton;
class OnboardingTextButton;

// The roads out of the pages, given by their route registration.
struct OnboardingPhoneHooks {
  // Replaces the current location ("/onboarding/name").
  std::function<void(const QString& location)> go;
  // The add-custom-place dialog; hands back the place the user added.
  std::function<void(QWidget* context, providers::ProviderContainer& container,
                     std::function<void(const models::CityData&)> onPlace)>
      addCustomPlace;
  // The sign-in screen the sign-in step embeds (its own navigation inert:
  // the step decides where the user goes).
  std::function<QWidget*()> signInScreen;
  // After the sign-in step completed onboarding and went to the chart form:
  // the run's launch prompts count as done and the link-account offer shows
  // when it is raised.
  std::function<void(QWidget* window)> afterFinish;
};

class APP_EXPORT OnboardingWelcomePage : public QWidget {
 public:
  OnboardingWelcomePage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks, QWidget* parent = nullptr);
  OnboardingPrimaryButton* startButton() const { return start_; }
  void start();

 private:
  providers::ProviderContainer& container_;
  OnboardingPhoneHooks hooks_;
  OnboardingPrimaryButton* start_ = nullptr;
};

class APP_EXPORT OnboardingNamePage : public QWidget {
 public:
  OnboardingNamePage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks, QWidget* parent = nullptr);
  QLineEdit* nameEdit() const { return name_; }
  OnboardingPrimaryButton* continueButton() const { return continue_; }
  QLabel* errorLabel() const { return error_; }
  QAbstractButton* backButton() const;
  void next();

  // Each word begins with a capital ("asha rao" -> "Asha Rao").
  static QString capitalizeWords(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showError(const QString& message);

  providers::ProviderContainer& container_;
  OnboardingPhoneHooks hooks_;
  QWidget* scaffold_ = nullptr;
  QLineEdit* name_ = nullptr;
  OnboardingPrimaryButton* continue_ = nullptr;
  QLabel* error_ = nullptr;
};

class APP_EXPORT OnboardingBirthPage : public QWidget {
 public:
  OnboardingBirthPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks, QWidget* parent = nullptr);

  widgets::PillField* dateButton() const { return date_; }
  widgets::PillField* timeButton() const { return time_; }
  widgets::PlacesAutoCompleteWidget* placeField() const { return place_; }
  QAbstractButton* addPlaceButton() const { return addPlace_; }
  OnboardingPrimaryButton* nextButton() const { return next_; }
  OnboardingTextButton* skipButton() const { return skip_; }
  QLabel* errorLabel() const { return error_; }
  QString cityText() const;
  void setCityText(const QString& text);

  void next();
  void skip();
  void pickDate();
  void pickTime();

 private:
  void chooseCity(const models::CityData& city);
  void sync();

  providers::ProviderContainer& container_;
  OnboardingPhoneHooks hooks_;
  std::shared_ptr<kundali::TextController> cityText_;
  widgets::PillField* date_ = nullptr;
  widgets::PillField* time_ = nullptr;
  widgets::PlacesAutoCompleteWidget* place_ = nullptr;
  QAbstractButton* addPlace_ = nullptr;
  OnboardingPrimaryButton* next_ = nullptr;
  OnboardingTextButton* skip_ = nullptr;
  QLabel* error_ = nullptr;
};

class APP_EXPORT OnboardingAnalysisPage : public QWidget {
 public:
  static constexpr int kPhaseCount = 4;
  static constexpr int kPhaseMs = 1200;

  OnboardingAnalysisPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks, QWidget* parent = nullptr);

  int phase() const { return phase_; }
  QLabel* phaseLabel() const { return phaseText_; }
  QLabel* errorLabel() const { return error_; }
  OnboardingPrimaryButton* retryButton() const { return retry_; }
  // Computes and stores the chart; runs by itself after the first frame.
  void run();

 private:
  void sync();

  providers::ProviderContainer& container_;
  OnboardingPhoneHooks hooks_;
  int phase_ = 0;
  bool running_ = false;
  QTimer* tick_ = nullptr;
  QLabel* phaseText_ = nullptr;
  QLabel* error_ = nullptr;
  OnboardingPrimaryButton* retry_ = nullptr;
};

class APP_EXPORT OnboardingLoginPage : public QWidget {
 public:
  OnboardingLoginPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks, QWidget* parent = nullptr);
  QAbstractButton* skipButton() const { return skip_; }
  QWidget* signInScreen() const { return signIn_; }
  bool finishing() const { return finishing_; }
  // Completes onboarding once; later calls do nothing.
  void finish();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  providers::ProviderContainer& container_;
  OnboardingPhoneHooks hooks_;
  QWidget* signIn_ = nullptr;
  QAbstractButton* skip_ = nullptr;
  bool finishing_ = false;
};

}  // namespace tarvano::onboarding
