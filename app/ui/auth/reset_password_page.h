#pragma once

#include <QPointer>
#include <QWidget>

#include "app_export.h"
#include "providers/auth_providers/auth_providers.h"
#include "ui/auth/auth_frame.h"

class QAbstractButton;
class QLabel;

namespace tarvano::widgets {
class CodeEntry;
class CommonTextFormField;
}  // namespace tarvano::widgets

namespace tarvano::accounts {

class AuthButton;

// The two-step password reset: the account's e-mail and "Send Code", then
// the e-mailed code and a new password and "Reset Password", which goes
// back to the sign-in page. It calls the repository itself, keeps its own
// busy flag and reports in a snack bar at the bottom of the window.
class APP_EXPORT ResetPasswordPage : public AuthPageFrame {
 public:
  ResetPasswordPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile = false,
                    QWidget* parent = nullptr);

  widgets::CommonTextFormField* emailField() const { return email_; }
  widgets::CodeEntry* codeEntry() const { return code_; }
  QLabel* codeError() const { return codeError_; }
  widgets::CommonTextFormField* newPasswordField() const { return newPassword_; }
  AuthButton* mainButton() const { return main_; }
  QAbstractButton* resendButton() const { return resend_; }
  QAbstractButton* backButton() const { return back_; }
  QLabel* subtitle() const { return subtitle_; }
  bool codeSent() const { return codeSent_; }
  bool isBusy() const { return busy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sendOtp();
  void reset();
  void setBusy(bool busy);
  void showCodeStep();
  void snack(const QString& message, bool error = false);
  bool validateCode();

  providers::ProviderContainer& container_;
  widgets::CommonTextFormField* email_;
  QWidget* codeBlock_;
  widgets::CodeEntry* code_;
  QLabel* codeError_;
  widgets::CommonTextFormField* newPassword_;
  AuthButton* main_;
  QAbstractButton* resend_;
  QAbstractButton* back_;
  QLabel* subtitle_;
  bool codeSent_ = false;
  bool busy_ = false;
};

// The platform's plain snack bar at the bottom of a window: the message on
// red (#AA002B) for an error, else on green; it goes after 4 s. One at a
// time.
class APP_EXPORT BottomSnackBar : public QWidget {
 public:
  static constexpr int kDisplayMs = 4000;
  static void show(QWidget* context, const QString& message, bool error);
  static BottomSnackBar* current();
  const QString& message() const { return message_; }
  bool isError() const { return error_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BottomSnackBar(QWidget* window, QString message, bool error);
  void place();
  QPointer<QWidget> window_;
  QString message_;
  bool error_;
};

}  // namespace tarvano::accounts
