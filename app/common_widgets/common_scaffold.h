#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

class QAbstractButton;

namespace tarvano::widgets {

// The marker an embedding screen places above a copy of the sign-in pages:
// it says whether their app bar shows a back button. Every embedding sets
// it to false.
class APP_EXPORT AuthChrome : public QWidget {
 public:
  AuthChrome(QWidget* child, bool showBackButton, QWidget* parent = nullptr);
  bool showBackButton() const { return showBack_; }
  QWidget* child() const { return child_; }
  // The flag of the nearest marker above the widget; none without one.
  static std::optional<bool> maybeOf(const QWidget* context);

 private:
  QWidget* child_;
  bool showBack_;
};

// The app bar of the sign-in pages: 48 high, transparent, white. Its back
// button (a rounded back arrow, 20, white) shows when the nearest AuthChrome
// says so or, without one, when the navigator holding the page can pop;
// pressing it pops.
class APP_EXPORT AuthAppBar : public QWidget {
 public:
  static constexpr int kPreferredHeight = 48;

  AuthAppBar(std::function<bool()> canPop, std::function<void()> pop, QWidget* parent = nullptr);
  QAbstractButton* backButton() const { return back_; }
  // Applies the back-button rule again (done when the bar is shown).
  void updateBackButton();

  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<bool()> canPop_;
  std::function<void()> pop_;
  QAbstractButton* back_;
};

// A page of the sign-in pages: the body fills the page, behind the app bar
// along its top.
class APP_EXPORT CommonScaffold : public QWidget {
 public:
  CommonScaffold(QWidget* body, AuthAppBar* appBar, QWidget* parent = nullptr);
  QWidget* body() const { return body_; }
  AuthAppBar* appBar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* body_;
  AuthAppBar* bar_;
};

}  // namespace tarvano::widgets
