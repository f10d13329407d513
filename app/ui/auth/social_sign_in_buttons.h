#pragma once

#include <QWidget>

#include "app_export.h"
#include "providers/auth_providers/auth_providers.h"

class QGraphicsOpacityEffect;

namespace tarvano::accounts {

class AuthButton;

// The "or" divider and the Apple and Google buttons under the sign-in
// button. While an operation of the sign-in state runs the group is dimmed
// to 40 % under a spinner and ignores taps; the busy input only blocks taps.
class APP_EXPORT SocialSignInButtons : public QWidget {
 public:
  // widthFraction: of the window, for the divider and each button.
  SocialSignInButtons(providers::ProviderContainer& container, double widthFraction, bool offerApple,
                      QWidget* parent = nullptr);
  void setBusy(bool busy) { busy_ = busy; }
  AuthButton* appleButton() const { return apple_; }
  AuthButton* googleButton() const { return google_; }
  bool isDimmed() const { return dimmed_; }
  bool isBlocked() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow(const AuthValue& value);
  void relayout();
  providers::ProviderContainer& container_;
  double widthFraction_;
  bool busy_ = false;
  bool dimmed_ = false;
  QWidget* group_;
  QWidget* divider_;
  AuthButton* apple_ = nullptr;
  AuthButton* google_;
  QWidget* spinner_;
  QGraphicsOpacityEffect* fade_;
};

}  // namespace tarvano::accounts
