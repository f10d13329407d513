/*
 * Plays the payment gateway with a local window. open() reads the order id and the amount from the
 * options and shows three buttons; a click, or closing the window, ends in answer(), which reports
 * success or an error through the base class from the event loop. One window can be open at a
 * time, and KitWindow's onClosed callback is what keeps one window from giving two answers.
 */
#include "ui/saravo/fake_checkout_kit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "common_widgets/translate.h"
#include "ui/saravo/store_widgets.h"

namespace tarvano::store {

namespace {

QString tr(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

// A gateway-like payment id that says it is a test.
std::string testPaymentId() {
  // The alphabet has 26 + 26 + 10 = 62 characters, and bounded(62) gives 0 to 61, so the string's
  // closing null is never picked.
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id = "pay_test_";
  for (int i = 0; i < 14; ++i) id += kAlphabet[QRandomGenerator::global()->bounded(62)];
  return id;
}

// Closing the window by its frame counts as cancelling.
class KitWindow : public QDialog {
 public:
  using QDialog::QDialog;
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The callback is taken out before it is called. QDialog::closeEvent() goes on to reject() for
    // a visible dialog, which then finds it empty, so closing by the frame reports one cancel and
    // not two.
    if (auto closed = std::exchange(onClosed, nullptr)) closed();
    QDialog::closeEvent(event);
  }
  // Escape comes here without a close event, so it has to report the cancel as well.
  void reject() override {
    if (auto closed = std::exchange(onClosed, nullptr)) closed();
    QDialog::reject();
  }
};

}  // namespace

FakeCheckoutKit::FakeCheckoutKit(QWidget* host) : host_(host), context_(std::make_unique<QObject>()) {}

FakeCheckoutKit::~FakeCheckoutKit() {
  // The window deletes itself on closing; the QPointer is null by then, and there is nothing left
  // to delete.
  if (window_) window_->deleteLater();
}

void FakeCheckoutKit::open(const nlohmann::ordered_json& options) {
  if (window_) throw std::runtime_error("The payment window is open already");
  const std::string orderId = options.value("order_id", std::string());
  // The amount is in paise and is divided by 100 for the label: 129800 shows as 1298.00. A missing
  // amount, or one that is not a number, shows as zero.
  const double paise = options.contains("amount") && options["amount"].is_number() ? options["amount"].get<double>() : 0;
  QWidget* parent = host_ ? host_->window() : nullptr;
  auto* window = new KitWindow(parent);
  window->setObjectName("testPaymentKit");
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(tr("chk_test_payment_title", parent));
  window->setStyleSheet(QStringLiteral("#testPaymentKit { background: white; } QLabel { color: #1A1A1A; }"));
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  auto* title = new QLabel(tr("chk_test_payment_title", parent), window);
  title->setStyleSheet("font-size: 15pt; font-weight: 700;");
  auto* amount = new QLabel(tr("chk_test_payment_amount", parent).replace("{amount}", twoDecimals(paise / 100.0)), window);
  amount->setObjectName("testPaymentAmount");
  amount->setStyleSheet("font-size: 13pt;");
  auto* note = new QLabel(tr("chk_test_payment_note", parent), window);
  note->setWordWrap(true);
  note->setStyleSheet("color: #555555;");
  column->addWidget(title);
  column->addWidget(amount);
  column->addWidget(note);
  auto* row = new QHBoxLayout();
  const auto button = [&](const char* name, const char* key, const char* style, Answer reply) {
    auto* b = new QPushButton(tr(key, parent), window);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QString::fromLatin1(style));
    QObject::connect(b, &QPushButton::clicked, window, [this, window, reply, orderId] {
      // Must come before close(), which would otherwise report a cancel ahead of the button's own
      // answer.
      window->onClosed = nullptr;
      window->close();
      answer(reply, orderId);
    });
    row->addWidget(b);
  };
  // The window is white in both themes, so every button names its own ink
  // and ground: the theme's button text is light in the dark one.
  button("testPaymentCancel", "chk_test_payment_cancel",
         "QPushButton { color: #1A1A1A; background: white; border: 1px solid #9E9E9E; border-radius: 6px; }",
         Answer::cancel);
  button("testPaymentDecline", "chk_test_payment_decline",
         "QPushButton { color: white; background: #C62828; border: none; border-radius: 6px; }", Answer::decline);
  button("testPaymentPay", "chk_test_payment_pay",
         "QPushButton { color: white; background: #2677B0; border: none; border-radius: 6px; font-weight: 700; }",
         Answer::pay);
  column->addLayout(row);
  window->onClosed = [this, orderId] { answer(Answer::cancel, orderId); };
  // Leaves 24 pixels of the parent's width free but does not go below 280: a parent 390 wide
  // allows 366, one 290 wide still allows 280.
  if (parent) window->setMaximumWidth(std::max(280, parent->width() - 24));
  window_ = window;
  // open() returns at once, unlike exec(), so the caller goes on while the window waits for the
  // user.
  window->open();
}

void FakeCheckoutKit::answer(Answer reply, const std::string& orderId) {
  const QWidget* context = host_;
  // Worded now and carried by the queued call, so that call does not need the host, which may be
  // gone by then. A payment has no message.
  const std::string message = reply == Answer::decline  ? tr("chk_test_payment_declined", context).toStdString()
                              : reply == Answer::cancel ? tr("chk_test_payment_cancelled", context).toStdString()
                                                        : std::string();
  // As the gateway does: the outcome arrives after its window has gone.
  QTimer::singleShot(0, context_.get(), [this, reply, orderId, message] {
    switch (reply) {
      case Answer::pay:
        // The order id goes back as it came in, and the signature is left empty.
        reportSuccess({testPaymentId(), orderId, std::string()});
        break;
      case Answer::decline:
        reportError({kDeclinedCode, message});
        break;
      case Answer::cancel:
        reportError({kCancelledCode, message});
        break;
    }
  });
}

}  // namespace tarvano::store
