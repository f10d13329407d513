#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include "app_export.h"
#include "extensions/platform_info.h"
#include "providers/auth_providers/auth_providers.h"

class QAbstractButton;
class QLabel;

namespace tarvano::widgets {
class CommonButton;
class CommonTextFormField;
}  // namespace tarvano::widgets

namespace tarvano::accounts {

// Shows the link-account sheet over the window when the offer flag
// (appleLinkPromptProvider) is raised and no such sheet shows; finishes when
// it closes (at once when it does not show).
APP_EXPORT QFuture<void> maybeShowLinkAccountSheet(providers::ProviderContainer& container, QWidget* window);
// The sheet on show, or null.
APP_EXPORT QWidget* linkAccountSheetShown();

// The account prompts of the start of a run, once per process and only on
// phones: the link-account sheet after the first frame. The first call uses
// up the run's chance, also where no phone is found.
APP_EXPORT QFuture<void> runLaunchPrompts(providers::ProviderContainer& container, QWidget* window,
                                          bool isPhone = PlatformInfo::isPhone);
// Uses up the run's chance without showing anything: a caller that has just
// offered the prompts itself (the end of the phone first run).
APP_EXPORT void markLaunchPromptsRan();

// The content of the sheet: the older account's e-mail, a password or an
// e-mailed code as proof, link or skip. It cannot be dismissed otherwise.
class APP_EXPORT LinkAccountSheet : public QWidget {
 public:
  enum class Proof { password, otp };

  LinkAccountSheet(providers::ProviderContainer& container, std::function<void()> close, QWidget* parent = nullptr);

  widgets::CommonTextFormField* emailField() const { return email_; }
  widgets::CommonTextFormField* secretField() const { return secret_; }
  QAbstractButton* passwordChoice() const { return passwordChoice_; }
  QAbstractButton* codeChoice() const { return codeChoice_; }
  QAbstractButton* sendCodeButton() const { return sendCode_; }
  QAbstractButton* resendButton() const { return resend_; }
  widgets::CommonButton* linkButton() const { return link_; }
  QAbstractButton* skipButton() const { return skip_; }
  QLabel* errorLabel() const { return error_; }
  Proof proof() const { return proof_; }
  bool isBusy() const { return busy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void choose(Proof proof);
  void sync();
  void setError(const QString& text);
  void sendOtp();
  void linkNow();
  void skipNow();

  providers::ProviderContainer& container_;
  std::function<void()> close_;
  widgets::CommonTextFormField* email_;
  widgets::CommonTextFormField* secret_;
  QAbstractButton* passwordChoice_;
  QAbstractButton* codeChoice_;
  QAbstractButton* sendCode_;
  QAbstractButton* resend_;
  QLabel* error_;
  widgets::CommonButton* link_;
  QAbstractButton* skip_;
  Proof proof_ = Proof::password;
  bool busy_ = false;
  bool codeSent_ = false;
};

}  // namespace tarvano::accounts
