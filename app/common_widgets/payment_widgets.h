#pragma once

// What both checkouts show around a payment: the overlay while a paid
// order is confirmed, the pay button with the amount and the dialog that
// reports the placed order.

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>

#include "app_export.h"
#include "core/state/provider_container.h"

class QHBoxLayout;
class QLabel;

namespace tarvano::widgets {

// One overlay at a time over the window: an amber spinner and two lines on
// a maroon card over a black barrier at 75 %. The user cannot close it.
class APP_EXPORT PaymentProcessingOverlay {
 public:
  static void show(QWidget* context);
  static void hide();
  static bool isShowing();
  // The barrier across the window, or null.
  static QWidget* current();
};

class APP_EXPORT PayNowButton : public QPushButton {
  Q_OBJECT

 public:
  PayNowButton(std::function<void()> onPressed, QWidget* parent = nullptr);
  void setState(bool isLoading, double amount);
  bool isBusy() const { return isLoading_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void()> onPressed_;
  bool isLoading_ = false;
  int phase_ = 0;
  int timer_ = 0;
};

// "dd MMM" of an ISO date-time, or the text itself.
APP_EXPORT QString formatDate(const QString& isoText);

class APP_EXPORT OrderSuccessDialog : public QDialog {
  Q_OBJECT

 public:
  OrderSuccessDialog(providers::ProviderContainer& container, std::function<void()> goHome, QWidget* parent);
  QPushButton* goHomeButton() const { return home_; }
  // The texts shown, top to bottom.
  QStringList texts() const;

 protected:
  // `pictureSide`: the product picture's square.
  OrderSuccessDialog(providers::ProviderContainer& container, std::function<void()> goHome, int pictureSide,
                     QWidget* parent);
  void keyPressEvent(QKeyEvent* event) override;
  QHBoxLayout* actions() const { return actions_; }

 private:
  void rebuild();
  providers::ProviderContainer& container_;
  std::function<void()> goHome_;
  int pictureSide_;
  QWidget* body_ = nullptr;
  QHBoxLayout* actions_;
  QPushButton* home_;
};

// The phone layout: fixed sizes, and "Continue Shopping" beside "Go Home".
class APP_EXPORT OrderSuccessDialogMobile : public OrderSuccessDialog {
  Q_OBJECT

 public:
  OrderSuccessDialogMobile(providers::ProviderContainer& container, std::function<void()> goHome,
                           std::function<void()> continueShopping, QWidget* parent);
  QPushButton* continueShoppingButton() const { return continue_; }

 private:
  QPushButton* continue_;
};

}  // namespace tarvano::widgets
