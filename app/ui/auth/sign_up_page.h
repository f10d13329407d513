#pragma once

#include <QPointer>
#include <QWidget>

#include "app_export.h"
#include "providers/auth_providers/auth_providers.h"
#include "ui/auth/auth_frame.h"

class QAbstractButton;

namespace tarvano::widgets {
class CodeEntry;
class CommonTextFormField;
}  // namespace tarvano::widgets

namespace tarvano::accounts {

class AuthButton;
class PasswordField;

// The sign-up form: name, e-mail and password; a valid submit keeps the
// three values for the code step and asks for the e-mailed code.
class APP_EXPORT SignupForm : public QWidget {
 public:
  // prefill: the name and e-mail come back from the last submit (after an
  // account creation that failed).
  SignupForm(providers::ProviderContainer& container, bool mobile = false, bool prefill = false,
             QWidget* parent = nullptr);
  widgets::CommonTextFormField* nameField() const { return name_; }
  widgets::CommonTextFormField* emailField() const { return email_; }
  PasswordField* passwordField() const { return password_; }
  AuthButton* signUpButton() const { return signUp_; }
  QAbstractButton* loginLink() const { return login_; }
  void submit();

 private:
  void relayout();
  providers::ProviderContainer& container_;
  bool mobile_;
  widgets::CommonTextFormField* name_;
  widgets::CommonTextFormField* email_;
  PasswordField* password_;
  AuthButton* signUp_;
  QAbstractButton* login_;
};

class APP_EXPORT SignupFormMobile : public SignupForm {
 public:
  SignupFormMobile(providers::ProviderContainer& container, bool prefill = false, QWidget* parent = nullptr)
      : SignupForm(container, true, prefill, parent) {}
};

// The code step: six digit boxes, the verify button and "change_email".
class APP_EXPORT VerifyOTPWidget : public QWidget {
 public:
  VerifyOTPWidget(providers::ProviderContainer& container, bool mobile = false, QWidget* parent = nullptr);
  widgets::CodeEntry* codeEntry() const { return code_; }
  AuthButton* verifyButton() const { return verify_; }
  QAbstractButton* changeEmailButton() const { return changeEmail_; }
  void verify();
  // Told before "change_email" leaves the step.
  std::function<void()> onChangeEmail;

 private:
  providers::ProviderContainer& container_;
  bool mobile_;
  widgets::CodeEntry* code_;
  AuthButton* verify_;
  QAbstractButton* changeEmail_;
};

class APP_EXPORT VerifyOTPWidgetMobile : public VerifyOTPWidget {
 public:
  explicit VerifyOTPWidgetMobile(providers::ProviderContainer& container, QWidget* parent = nullptr)
      : VerifyOTPWidget(container, true, parent) {}
};

// The sign-up page: the form, or the code step while showOTPScreenProvider
// is true. After the sign-up it leaves for the account page; a failure is
// shown once, when its operation ends.
class APP_EXPORT SignUpPage : public AuthPageFrame {
 public:
  SignUpPage(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent = nullptr);
  // The step on show: a SignupForm or a VerifyOTPWidget.
  QWidget* step() const;

 protected:
  SignUpPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile, QWidget* parent);
};

class APP_EXPORT SignUpPageMobile : public SignUpPage {
 public:
  SignUpPageMobile(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent = nullptr)
      : SignUpPage(container, nav, true, parent) {}
};

}  // namespace tarvano::accounts
