/*
 * Shows the user what happens to a payment: a blocking overlay while it is confirmed, a pay button
 * with a busy state, and a dialog describing the placed order. The overlay lives outside its
 * callers, in one guarded pointer that show() fills and hide() empties, so calls may repeat
 * harmlessly. The button changes through setState(), which also starts and stops its animation.
 * The dialog listens to the orders provider and rebuilds its body at each change, so it can open
 * before the orders have loaded. Its button row lies outside that body and survives the rebuilds.
 */
#include "common_widgets/payment_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "common_widgets/dialogs.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "features/store/store_logic.h"
#include "providers/store/store_providers.h"
#include "repos/saravo_repo/app_image_cache.h"
#include "styles/app_colors.h"
#include "text/number_text.h"
#include "time/date_time.h"

namespace tarvano::widgets {

namespace {

const QColor kAmber(0xFF, 0xC1, 0x07);

// A three-quarter ring turned by `phase` steps, in the middle of `area`.
void paintTurningRing(QPainter& p, const QRectF& area, const QColor& colour, int phase, qreal diameter, qreal stroke) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring(area.center().x() - diameter / 2, area.center().y() - diameter / 2, diameter, diameter);
  // Qt counts arc angles in sixteenths of a degree, and a negative start turns clockwise. One
  // phase step is therefore 12 degrees, 30 steps make a full turn, and 270 * 16 is the
  // three-quarter sweep.
  p.drawArc(ring, -phase * 16 * 12, 270 * 16);
}

// The overlay's spinner: 44 square, the ring's stroke 3.
class OverlaySpinner : public QWidget {
 public:
  explicit OverlaySpinner(QWidget* parent) : QWidget(parent) {
    setObjectName("overlaySpinner");
    setFixedSize(44, 44);
    setStyleSheet("background: transparent;");
    // At 50 ms a step, 30 steps make a turn in about 1.5 seconds. The timer belongs to this object
    // and ends with it.
    startTimer(50);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The pen is centred on the arc, so half its width falls outside. A diameter of 41 plus 1.5 on
    // either side fills the 44 square without clipping.
    paintTurningRing(p, rect(), kAmber, phase_, 44 - 3, 3);
  }
  void timerEvent(QTimerEvent*) override {
    ++phase_;
    update();
  }

 private:
  int phase_ = 0;
};

// Over the whole window, black at 75 %; neither Escape nor a tap closes it.
class PaymentBarrier : public DialogOverlay {
 public:
  using DialogOverlay::DialogOverlay;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // 191 of 255 is the 75 % opacity.
    p.fillRect(rect(), QColor(0, 0, 0, 191));
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Escape is swallowed before the base class sees it; other keys keep the base behaviour.
    if (event->key() == Qt::Key_Escape) return;
    DialogOverlay::keyPressEvent(event);
  }
};

// The one place that knows the overlay now shown. QPointer turns null by itself when the widget is
// destroyed, for example along with its window, so isShowing() cannot report a deleted barrier.
QPointer<DialogOverlay>& overlay() {
  static QPointer<DialogOverlay> shown;
  return shown;
}

}  // namespace

// Puts up the barrier over the window of the context, or over the active window when the context
// is null. Nothing happens if an overlay is already showing or no window is found, so a caller
// cannot count on one being there afterwards.
void PaymentProcessingOverlay::show(QWidget* context) {
  if (isShowing()) return;
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  if (!window) return;
  // The callback empties the shared pointer, so once it has run show() can put up a new overlay.
  auto* barrier = new PaymentBarrier(window, false, [](bool) { overlay() = nullptr; });
  barrier->setObjectName("paymentBarrier");
  barrier->setMaxCardWidth(420);
  auto* card = new QWidget(barrier);
  card->setObjectName("paymentOverlay");
  card->setAttribute(Qt::WA_StyledBackground);
  // The id selector limits the maroon background and the rounded corners to the card; without it
  // the labels inside would inherit the rule. It depends on the object name set above.
  card->setStyleSheet("#paymentOverlay { background: #631A25; border-radius: 20px; }");
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 28, 24, 28);
  column->setSpacing(16);
  column->addWidget(new OverlaySpinner(card), 0, Qt::AlignHCenter);
  auto* title = new QLabel("Confirming your payment", card);
  title->setObjectName("overlayTitle");
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  title->setStyleSheet("color: white; font-size: 16pt; font-weight: 600; background: transparent;");
  auto* body = new QLabel(card);
  body->setObjectName("overlayMessage");
  body->setTextFormat(Qt::RichText);
  // Rich text is used for the line height, which a plain label cannot set. The message is escaped
  // before it goes into the markup, so its characters are shown as text.
  body->setText(QStringLiteral("<p style=\"line-height:140%\" align=\"center\">%1</p>")
                    .arg(QStringLiteral("We're placing your order. Please don't press back or close the app — you "
                                        "will not be charged again.")
                             .toHtmlEscaped()));
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignCenter);
  body->setStyleSheet("color: rgba(255,255,255,204); font-size: 11pt; background: transparent;");
  column->addWidget(title);
  column->addWidget(body);
  barrier->setCard(card);
  // Recorded before the barrier is shown, so isShowing() is already true for code that runs during
  // show().
  overlay() = barrier;
  barrier->show();
  // Raised above the window's other children, then given the focus so that key presses reach the
  // barrier and its Escape rule.
  barrier->raise();
  barrier->setFocus();
}

void PaymentProcessingOverlay::hide() {
  if (!isShowing()) return;
  // The pointer is copied and cleared before closing, so the overlay already counts as gone while
  // closeWith() runs, and a nested hide() returns at once.
  DialogOverlay* shown = overlay();
  overlay() = nullptr;
  shown->closeWith(false);
}

bool PaymentProcessingOverlay::isShowing() { return !overlay().isNull(); }

QWidget* PaymentProcessingOverlay::current() { return overlay(); }

// ---------------------------------------------------------------------------

PayNowButton::PayNowButton(std::function<void()> onPressed, QWidget* parent)
    : QPushButton(parent), onPressed_(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(60);
  setStyleSheet("QPushButton { background: #FFC107; color: black; border: none; border-radius: 14px;"
                " font-size: 16pt; font-weight: 700; } QPushButton:disabled { background: #9E9E9E; }");
  connect(this, &QPushButton::clicked, this, [this] {
    // The flag is tested besides the disabled state, so enabling the button from elsewhere during
    // loading still does not run the action. An empty callback is ignored.
    if (!isLoading_ && onPressed_) onPressed_();
  });
}

// Sets the text, the enabled state and the animation together. The constructor gives the button no
// text, so this must be called once before an amount appears. While loading, the text is blank to
// leave room for the ring.
void PayNowButton::setState(bool isLoading, double amount) {
  isLoading_ = isLoading;
  setEnabled(!isLoading);
  setText(isLoading ? QString() : QStringLiteral("Pay Now ₹") + QString::fromStdString(text::toStringAsFixed(amount, 2)));
  // A timer id of 0 means that none runs. The check keeps a repeated loading state from starting a
  // second timer whose id would be lost.
  if (isLoading && !timer_) timer_ = startTimer(50);
  if (!isLoading && timer_) {
    killTimer(timer_);
    timer_ = 0;
  }
  update();
}

void PayNowButton::timerEvent(QTimerEvent*) {
  ++phase_;
  update();
}

void PayNowButton::paintEvent(QPaintEvent* event) {
  // The button draws itself first; the ring would otherwise be covered by its background.
  QPushButton::paintEvent(event);
  if (!isLoading_) return;
  QPainter p(this);
  paintTurningRing(p, rect(), Qt::black, phase_, 20, 2);
}

// ---------------------------------------------------------------------------

QString formatDate(const QString& isoText) {
  if (auto text = store::formatDayMonth(isoText.toStdString())) return QString::fromStdString(*text);
  return isoText;
}

namespace {

// Moves a date by whole days and formats it. With 10 days, 25 January becomes 4 February. Text
// that does not parse gives "N/A", unlike formatDate(), which hands the text back.
QString shiftedDate(const std::string& iso, int days) {
  const auto parsed = DateTime::tryParse(iso);
  if (!parsed) return QStringLiteral("N/A");
  return formatDate(QString::fromStdString(parsed->add(Duration::days(days)).toIso8601String()));
}

}  // namespace

OrderSuccessDialog::OrderSuccessDialog(providers::ProviderContainer& container, std::function<void()> goHome,
                                       QWidget* parent)
    : OrderSuccessDialog(container, std::move(goHome), 140, parent) {
  // Takes 40 % of the window's width but at least 360: a window of 1200 gives 480, one of 800
  // would give 320 and so gets 360. Without a parent no minimum is set.
  if (parent) setMinimumWidth(std::max(360, parent->window()->width() * 40 / 100));
}

// The shared construction behind both layouts. It sets no width, which each public constructor
// does for itself. The body, the buttons and the listener must be set up before the first
// rebuild(), which fills the body.
OrderSuccessDialog::OrderSuccessDialog(providers::ProviderContainer& container, std::function<void()> goHome,
                                       int pictureSide, QWidget* parent)
    : QDialog(parent), container_(container), goHome_(std::move(goHome)), pictureSide_(pictureSide) {
  setObjectName("orderPlaced");
  setModal(true);
  setWindowTitle("Order Placed");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  body_ = new QWidget(this);
  column->addWidget(body_);
  home_ = new QPushButton("Go Home", this);
  home_->setCursor(Qt::PointingHandCursor);
  home_->setStyleSheet("QPushButton { background: #FFEB3B; color: black; border: none; border-radius: 8px;"
                       " padding: 10px 28px; font-weight: 600; }");
  connect(home_, &QPushButton::clicked, this, [this] {
    // The callback is copied and queued on the application object, so it needs nothing from the
    // dialog, which may be gone by the time the event loop runs it.
    auto home = goHome_;
    accept();
    // After the close, as a step of its own.
    QMetaObject::invokeMethod(
        qApp, [home] {
          if (home) home();
        },
        Qt::QueuedConnection);
  });
  actions_ = new QHBoxLayout();
  actions_->addStretch(1);
  actions_->addWidget(home_);
  actions_->addStretch(1);
  column->addLayout(actions_);
  // Later changes of the orders come through the listener; the direct call below draws what is
  // known now.
  container_.listen(store::myOrdersProvider, this, [this](const std::vector<models::OrderModel>&) { rebuild(); });
  rebuild();
}

OrderSuccessDialogMobile::OrderSuccessDialogMobile(providers::ProviderContainer& container, std::function<void()> goHome,
                                                   std::function<void()> continueShopping, QWidget* parent)
    : OrderSuccessDialog(container, std::move(goHome), 100, parent) {
  setObjectName("orderPlacedMobile");
  continue_ = new QPushButton(translated("chk_continue_shopping", parent), this);
  continue_->setCursor(Qt::PointingHandCursor);
  continue_->setFlat(true);
  continue_->setStyleSheet("QPushButton { background: #FFF59D; color: black; border: none; border-radius: 8px;"
                           " padding: 10px 16px; font-weight: 600; }");
  connect(continue_, &QPushButton::clicked, this, [this, continueShopping] {
    // The dialog is closed first, then the callback runs in the same call, not queued as for "Go
    // Home".
    accept();
    if (continueShopping) continueShopping();
  });
  // The row starts as stretch, home, stretch. Inserting at 1 and then the gap at 2 gives stretch,
  // continue, 12 pixels, home, stretch, so the order of these two lines matters.
  actions()->insertWidget(1, continue_);
  actions()->insertSpacing(2, 12);
  // Leaves 24 pixels of the window free but never limits the dialog below 300: a window of 390
  // gives 366.
  if (parent) setMaximumWidth(std::max(300, parent->window()->width() - 24));
}

void OrderSuccessDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject the dialog on Escape; here the key does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void OrderSuccessDialog::rebuild() {
  // A widget takes only one layout, so the old one must go before a new one is made. Deleting it
  // does not delete the widgets it arranged; the loop below does that.
  delete body_->layout();
  // Only direct children are listed, because deleting one also destroys its descendants; a
  // recursive list would hold pointers already freed.
  for (QWidget* child : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  const auto& orders = container_.read(store::myOrdersProvider);
  if (orders.empty()) {
    // The orders are reloading after the placed order.
    auto* wait = new QWidget(body_);
    wait->setObjectName("orderPlacedWaiting");
    wait->setFixedHeight(80);
    auto* centre = new QVBoxLayout(wait);
    centre->addWidget(new ProgressRing(36, styles::AppColors::brand(), wait), 0, Qt::AlignCenter);
    column->addWidget(wait);
    return;
  }
  // The first order of the list is taken as the one just placed.
  const models::OrderModel& order = orders.front();
  auto* title = new QLabel(QStringLiteral("✔ Order Placed Successfully!"), body_);
  title->setStyleSheet("color: #2E7D32; font-size: 16pt; font-weight: 700;");
  column->addWidget(title);
  column->addWidget(widgets::plainLabel("Order ID: " + QString::fromStdString(order.id), body_));
  auto* row = new QHBoxLayout();
  auto* picture = new QLabel(body_);
  picture->setFixedSize(pictureSide_, pictureSide_);
  picture->setAlignment(Qt::AlignCenter);
  picture->setStyleSheet("background: #EEEEEE; border-radius: 10px; color: #757575;");
  // Both lists are checked for emptiness before front() is called on them.
  const bool hasImage = !order.items.empty() && !order.items.front().productId->images.empty();
  picture->setText(hasImage ? QString() : QStringLiteral("No picture"));
  if (hasImage) {
    // The image may arrive after another rebuild() has deleted this label; the guarded pointer is
    // then null and the image is dropped.
    QPointer<QLabel> target(picture);
    store::AppImageCache::instance().load(QString::fromStdString(order.items.front().productId->images.front()),
                                          picture, [target](const QImage& image) {
                                            if (!target || image.isNull()) return;
                                            // Scaled to cover the square, not to fit in it: a 400
                                            // by 200 image becomes 280 by 140 for a side of 140,
                                            // and the centred label cuts off the sides.
                                            target->setPixmap(QPixmap::fromImage(image.scaled(
                                                target->width(), target->height(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
                                          });
  }
  row->addWidget(picture);
  auto* lines = new QVBoxLayout();
  lines->addWidget(new QLabel("Items: " + QString::number(order.items.size()), body_));
  lines->addWidget(widgets::plainLabel("Status: " + QString::fromStdString(order.status), body_));
  // Checked here because formatDate() would show unreadable text unchanged.
  const bool parses = DateTime::tryParse(order.createdAt).has_value();
  lines->addWidget(new QLabel(
      "Ordered on: " + (parses ? formatDate(QString::fromStdString(order.createdAt)) : QStringLiteral("N/A")), body_));
  // The delivery window runs from 10 to 15 days after the order.
  lines->addWidget(new QLabel("Shipping: " + shiftedDate(order.createdAt, 10) + " - " + shiftedDate(order.createdAt, 15),
                              body_));
  row->addLayout(lines, 1);
  column->addLayout(row);
}

QStringList OrderSuccessDialog::texts() const {
  QStringList out;
  // Labels come in the order of their creation, which rebuild() keeps in step with the layout. A
  // label without text, such as one holding a picture, is left out; button texts are not labels
  // and do not appear.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) out << label->text();
  }
  return out;
}

}  // namespace tarvano::widgets
