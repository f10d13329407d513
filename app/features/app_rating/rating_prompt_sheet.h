#pragma once

// The sheet the rating rules show: does the user enjoy the app? Yes opens
// the store page; no turns it into a short feedback form whose text goes
// to the backend.

#include <QWidget>

#include <functional>
#include <memory>

#include "app_export.h"
#include "features/notifications/lifecycle_trigger.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace tarvano::widgets {
class CommonButton;
}

namespace tarvano::engagement {

class AppFeedbackRepository;
class RatingPromptService;

class APP_EXPORT RatingPromptSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Step { ask, feedback };
  static constexpr int kMaxFeedbackLength = 2000;
  // The platform text of the rows this desktop sends.
  static constexpr const char* kPlatform = "linux";

  RatingPromptSheet(RatingTrigger trigger, std::shared_ptr<RatingPromptService> service,
                    std::shared_ptr<AppFeedbackRepository> feedback, std::function<void()> close,
                    QWidget* parent = nullptr);

  Step step() const { return step_; }
  bool isSending() const { return sending_; }
  QAbstractButton* noButton() const { return no_; }
  QAbstractButton* yesButton() const { return yes_; }
  QAbstractButton* notNowButton() const { return notNow_; }
  QPlainTextEdit* feedbackField() const { return field_; }
  widgets::CommonButton* sendButton() const { return send_; }
  QLabel* errorLabel() const { return error_; }

 private:
  void onNotNow();
  void onRate();
  void onNotEnjoying();
  void onSendFeedback();
  void showError(const QString& text);

  RatingTrigger trigger_;
  std::shared_ptr<RatingPromptService> service_;
  std::shared_ptr<AppFeedbackRepository> feedback_;
  std::function<void()> close_;
  Step step_ = Step::ask;
  bool sending_ = false;
  QStackedLayout* steps_;
  QAbstractButton* no_;
  QAbstractButton* yes_;
  QAbstractButton* notNow_;
  QPlainTextEdit* field_;
  QLabel* counter_;
  QLabel* error_;
  widgets::CommonButton* send_;
};

// Shows the sheet over the window of `context`; `closed` runs once it is
// gone. Records nothing itself.
APP_EXPORT void presentRatingPromptSheet(QWidget* context, RatingTrigger trigger,
                                         std::shared_ptr<RatingPromptService> service,
                                         std::shared_ptr<AppFeedbackRepository> feedback,
                                         std::function<void()> closed = {});

}  // namespace tarvano::engagement
