#pragma once

// The switcher between the sign-in, sign-up and reset pages, and the
// full-window sign-in overlay that shows it. They build the pages, which
// are made of the frame's pieces (auth_frame.h).

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include "app_export.h"
#include "core/state/provider_container.h"
#include "ui/auth/auth_frame.h"

namespace tarvano::accounts {

// Shows the sign-in, sign-up or reset page by authScreenProvider; the page
// that leaves is disposed with its form state.
class APP_EXPORT AuthWrapper : public QWidget {
 public:
  AuthWrapper(providers::ProviderContainer& container, AuthNavigation nav, bool mobile = false,
              QWidget* parent = nullptr);
  QWidget* page() const { return page_; }
  bool isMobile() const { return mobile_; }

 private:
  void show(int screen);
  providers::ProviderContainer& container_;
  AuthNavigation nav_;
  bool mobile_;
  QPointer<QWidget> page_;
  int shown_ = -1;
};

class APP_EXPORT AuthWrapperMobile : public AuthWrapper {
 public:
  AuthWrapperMobile(providers::ProviderContainer& container, AuthNavigation nav, QWidget* parent = nullptr)
      : AuthWrapper(container, std::move(nav), true, parent) {}
};

// Opens the sign-in overlay over the whole window of `context`: the
// sign-in pages without a back button and a "Skip" text button at the top
// right. It closes once: on "Skip", or when the user is signed in. The
// future finishes when it has closed.
APP_EXPORT QFuture<void> showLoginPrompt(QWidget* context, providers::ProviderContainer& container,
                                         AuthNavigation nav);

}  // namespace tarvano::accounts
