#pragma once

// The checkout kit that runs where the payment gateway has none (this
// desktop build): a window that shows the amount and lets the user answer
// as the gateway would, by paying, declining or cancelling. It takes no
// money; the backend's verification decides what its answers are worth.

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

#include "app_export.h"
#include "providers/store/checkout_kit.h"

namespace tarvano::store {

class APP_EXPORT FakeCheckoutKit : public CheckoutKit {
 public:
  // The gateway's codes for a declined and a cancelled payment.
  static constexpr int kDeclinedCode = 2;
  static constexpr int kCancelledCode = 0;

  explicit FakeCheckoutKit(QWidget* host);
  ~FakeCheckoutKit() override;
  void open(const nlohmann::ordered_json& options) override;
  // The kit's window while it is open, else null.
  QDialog* window() const { return window_; }

 private:
  enum class Answer { pay, decline, cancel };
  void answer(Answer answer, const std::string& orderId);

  QPointer<QWidget> host_;
  QPointer<QDialog> window_;
  // Queued answers die with the kit.
  std::unique_ptr<QObject> context_;
};

}  // namespace tarvano::store
