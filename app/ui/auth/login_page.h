#pragma once

#include <QPointer>
#include <QWidget>

#include "app_export.h"
#include "common_widgets/common_text_form_field.h"
#include "providers/auth_providers/auth_providers.h"
#include "ui/auth/auth_frame.h"

class QAbstractButton;
class QLabel;

namespace tarvano::accounts {

class AuthButton;
class SocialSignInButtons;

// The field rules of the sign-in pages (nothing trimmed).
APP_EXPORT widgets::TextFieldOptions::Validator emailRule();
APP_EXPORT widgets::TextFieldOptions::Validator passwordFieldRule();
APP_EXPORT widgets::TextFieldOptions::Validator nameFieldRule();
APP_EXPORT widgets::TextFieldOptions::Validator codeFieldRule();

// A labelled single-line field of the forms: white text and cursor, the
// label (a translation key) above it.
APP_EXPORT widgets::CommonTextFormField* authTextField(const QString& labelKey, const QString& hintKey,
                                                       widgets::TextFieldOptions::Validator rule,
                                                       double widthFraction, QWidget* parent);

// The password field with the show/hide toggle at the right of its label;
// hidden while passwordProvider is true (shared by the sign-in and sign-up
// forms).
class APP_EXPORT PasswordField : public QWidget {
 public:
  PasswordField(providers::ProviderContainer& container, double widthFraction, QWidget* parent = nullptr);
  widgets::CommonTextFormField* field() const { return field_; }
  QAbstractButton* toggle() const { return toggle_; }
  QString text() const { return field_->text(); }
  bool validate() { return field_->validate(); }

 private:
  void sync(bool hidden);
  providers::ProviderContainer& container_;
  widgets::CommonTextFormField* field_;
  QAbstractButton* toggle_;
  QWidget* labelRow_;
  double widthFraction_;
};

// The sign-in form: e-mail, password with its toggle, "Forgot password?",
// the sign-in button, the social group and the way to the sign-up page.
// After a sign-in it leaves the page; a failed sign-in is shown once, when
// it ends (desktop: a dialog with the full text; phone: an error snack).
class APP_EXPORT LoginFormWidget : public QWidget {
 public:
  LoginFormWidget(providers::ProviderContainer& container, AuthNavigation nav, bool mobile = false,
                  QWidget* parent = nullptr);

  widgets::CommonTextFormField* emailField() const { return email_; }
  PasswordField* passwordField() const { return password_; }
  AuthButton* loginButton() const { return login_; }
  SocialSignInButtons* socialButtons() const { return social_; }
  QAbstractButton* forgotButton() const { return forgot_; }
  QAbstractButton* signUpButton() const { return signUp_; }

  void submit();

 private:
  void onAuth(const AuthValue& value);
  void relayout();
  providers::ProviderContainer& container_;
  AuthNavigation nav_;
  bool mobile_;
  bool leaving_ = false;
  widgets::CommonTextFormField* email_;
  PasswordField* password_;
  AuthButton* login_;
  SocialSignInButtons* social_;
  QAbstractButton* forgot_;
  QAbstractButton* signUp_;
};

class APP_EXPORT LoginFormWidgetMobile : public LoginFormWidget {
 public:
  LoginFormWidgetMobile(providers::ProviderContainer& container, AuthNavigation nav, QWidget* parent = nullptr)
      : LoginFormWidget(container, std::move(nav), true, parent) {}
};

// The sign-in page: the form on a panel of 60 % by 80 % of the window
// (phone: 90 % by 86 %).
class APP_EXPORT LoginPage : public AuthPageFrame {
 public:
  LoginPage(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent = nullptr);
  LoginFormWidget* form() const { return static_cast<LoginFormWidget*>(content()); }

 protected:
  LoginPage(providers::ProviderContainer& container, const AuthNavigation& nav, bool mobile, QWidget* parent);
};

class APP_EXPORT LoginPageMobile : public LoginPage {
 public:
  LoginPageMobile(providers::ProviderContainer& container, const AuthNavigation& nav, QWidget* parent = nullptr)
      : LoginPage(container, nav, true, parent) {}
};

// Shows the failure of an operation of the sign-in state: the desktop's
// "Error" dialog or the phone's error snack.
APP_EXPORT void reportAuthFailure(QWidget* context, const QString& text, bool mobile);

}  // namespace tarvano::accounts
