/*
 * Leads a purchase from choosing or editing a saved address, through the price summary, to
 * payment. CheckoutPageBase keeps the step and the edited key, and rebuild() draws everything from
 * them and from the address box, the selected address, the cart and the pending payment; handlers
 * change that state and the page is then drawn anew. CheckoutPageMac supplies the charges and
 * messages and passes payment to the checkout controller, which talks back through the callbacks
 * of checkoutUi(). The free functions build the address and price cards.
 */
#include "ui/saravo/checkout_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/character_filter.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/payment_web_view.h"
#include "common_widgets/payment_widgets.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "providers/store/checkout_controller.h"
#include "styles/app_text.h"
#include "text/number_text.h"
#include "providers/store/pending_payment.h"

namespace tarvano::store {

using models::Address;
using models::AddressPtr;

namespace {

constexpr const char* kSelectBillingText = "Please select a billing address.";

// Says how one form field is captioned, checked and filtered. An empty text, not a null pointer,
// switches a check or filter off, because the code looks at the first character.
struct AddressFieldRule {
  const char* label;
  const char* message;  // empty: not required
  const char* allowed;  // characters kept as typed or pasted; empty: any
};

// The row number ties everything together: row 1 is the email rule here and Address::email in
// kMembers, and the form's widgets use the same index. Reorder both tables and AddressField
// together. A row left out would still compile and leave null pointers that the form reads.
constexpr std::array<AddressFieldRule, kAddressFieldCount> kFields = {{
    {"Full Name", "Please enter your name", "[a-zA-Z\\s]"},
    {"Email Address", "Please enter your email address", ""},
    {"Phone Number", "Please enter your phone number", "[0-9+\\- ]"},
    {"Address Title", "Work, home, hotel, other", ""},
    {"Address Line 1", "Please enter address line 1", ""},
    {"Address Line 2", "", ""},
    {"Town / City", "Please enter your city", ""},
    {"State", "Please enter your state", ""},
    {"Zip Code", "Please enter your zip code", ""},
    {"Country", "Please enter your country", ""},
}};

// The Address member of each form field.
constexpr std::array<std::string Address::*, kAddressFieldCount> kMembers = {
    &Address::name,         &Address::email,        &Address::phone,      &Address::addressTitle,
    &Address::addressLine1, &Address::addressLine2, &Address::townOrCity, &Address::state,
    &Address::zip,          &Address::country};

// Bare declarations without a selector, so callers can append more; a later colour in the same
// text overrides the white.
QString whiteStyle(int pt) { return QStringLiteral("color: white; font-size: %1pt; background: transparent;").arg(pt); }

QLabel* label(const QString& text, int pt, QWidget* parent, bool bold = false) {
  QLabel* l = widgets::plainLabel(text, parent);
  l->setStyleSheet(whiteStyle(pt) + (bold ? " font-weight: 700;" : ""));
  l->setWordWrap(true);
  return l;
}

QPushButton* amberButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(50);
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 12px;"
                                  " font-size: 13pt; font-weight: 700; }")
                       .arg(storeAmber().name()));
  return b;
}

// Spaces alone count as blank, so such a part is left out of the address summary.
bool blank(const std::string& s) { return QString::fromStdString(s).trimmed().isEmpty(); }

}  // namespace

// ---------------------------------------------------------------------------

AddressFormMac::AddressFormMac(std::function<void()> onSave, QWidget* parent)
    : QWidget(parent), onSave_(std::move(onSave)) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(6);
  for (int i = 0; i < kAddressFieldCount; ++i) {
    const AddressFieldRule& rule = kFields[static_cast<std::size_t>(i)];
    auto* caption = label(rule.label, 10, this);
    // Of the two colours in this text the later one wins: the caption is a dimmed white and keeps
    // the size from whiteStyle().
    caption->setStyleSheet(whiteStyle(10) + " color: rgba(255,255,255,200);");
    auto* edit = new QLineEdit(this);
    edit->setAccessibleName(rule.label);
    edit->setMinimumHeight(38);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,30); color: white; border: 1px solid"
                                       " rgba(255,255,255,60); border-radius: 8px; padding: 4px 10px; }"
                                       " QLineEdit:focus { border: 1px solid %1; }")
                            .arg(storeAmber().name()));
    if (*rule.allowed) {
      const QRegularExpression keep(QString::fromLatin1(rule.allowed));
      // Listening to the text, not to key presses, also covers pasted text and values set by
      // fill(). Each character is tested on its own: "(022) 123" in the phone field becomes "022
      // 123". `edit` is the receiver too, so the connection ends with the field.
      connect(edit, &QLineEdit::textChanged, edit, [edit, keep](const QString& text) {
        widgets::dropFilteredCharacters(edit, text, [&keep](const QString& typed) {
          QString kept;
          for (const QChar c : typed) {
            if (keep.match(QString(c)).hasMatch()) kept += c;
          }
          return kept;
        });
      });
    }
    auto* error = new QLabel(this);
    error->setStyleSheet("color: #FF8A80; font-size: 9pt;");
    error->hide();
    column->addWidget(caption);
    column->addWidget(edit);
    column->addWidget(error);
    fields_[static_cast<std::size_t>(i)] = edit;
    errors_[static_cast<std::size_t>(i)] = error;
  }
  save_ = amberButton("Save Address", this);
  connect(save_, &QPushButton::clicked, this, [this] {
    // onSave_ runs only after every field has passed, so the page can store the form's content
    // without checking it again.
    if (validate() && onSave_) onSave_();
  });
  column->addSpacing(8);
  column->addWidget(save_);
}

void AddressFormMac::setEditing(bool editing) { save_->setText(editing ? "Update Address" : "Save Address"); }

// Goes through all fields without stopping at the first problem, so every wrong field shows its
// message at once, and the message of a corrected field is hidden in the same pass.
bool AddressFormMac::validate() {
  bool ok = true;
  static const QRegularExpression email(R"(\S+@\S+\.\S+)");
  for (int i = 0; i < kAddressFieldCount; ++i) {
    const AddressFieldRule& rule = kFields[static_cast<std::size_t>(i)];
    QString message;
    const QString text = fields_[static_cast<std::size_t>(i)]->text();
    // The required check comes first, so an empty email asks for an address instead of calling it
    // invalid. The second address line has an empty message and may stay blank.
    if (*rule.message && text.trimmed().isEmpty()) {
      message = rule.message;
    } else if (static_cast<AddressField>(i) == AddressField::email && !email.match(text).hasMatch()) {
      message = "Please enter a valid email address";
    }
    errors_[static_cast<std::size_t>(i)]->setText(message);
    errors_[static_cast<std::size_t>(i)]->setVisible(!message.isEmpty());
    ok = ok && message.isEmpty();
  }
  return ok;
}

void AddressFormMac::clear() {
  for (int i = 0; i < kAddressFieldCount; ++i) {
    fields_[static_cast<std::size_t>(i)]->clear();
    // Only hides the message and leaves its text in the label, which is why messages() looks at
    // the hidden state as well as the text.
    errors_[static_cast<std::size_t>(i)]->hide();
  }
}

void AddressFormMac::fill(const Address& a) {
  for (int i = 0; i < kAddressFieldCount; ++i) {
    // Setting the text fires the field's filter, so characters the field does not accept are
    // dropped from a stored address as soon as it is opened for editing.
    fields_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(a.*kMembers[static_cast<std::size_t>(i)]));
    errors_[static_cast<std::size_t>(i)]->hide();
  }
}

AddressPtr AddressFormMac::address() const {
  // A new object on each call, so editing never alters the address object that the box or the
  // selection already holds. Texts are trimmed on the way out.
  auto a = std::make_shared<Address>();
  for (int i = 0; i < kAddressFieldCount; ++i) {
    (*a).*kMembers[static_cast<std::size_t>(i)] = fields_[static_cast<std::size_t>(i)]->text().trimmed().toStdString();
  }
  return a;
}

QStringList AddressFormMac::messages() const {
  QStringList out;
  for (QLabel* e : errors_) {
    // isHidden() asks about the label's own state. isVisible() would be false whenever the form's
    // page is not on screen and would lose messages that are set.
    if (!e->isHidden() && !e->text().isEmpty()) out << e->text();
  }
  return out;
}

// ---------------------------------------------------------------------------

AddressCard::AddressCard(std::uint32_t key, AddressPtr address, bool selected, QWidget* parent)
    : QFrame(parent), key_(key), selected_(selected) {
  setObjectName("addressCard");
  setCursor(Qt::PointingHandCursor);
  // The alpha values are out of 255, so a chosen card is a little less transparent than the others
  // and also gets a green edge.
  setStyleSheet(QStringLiteral("#addressCard { background: rgba(255,255,255,%1); border-radius: 12px; border: %2; }")
                    .arg(selected ? 71 : 51)
                    .arg(selected ? QStringLiteral("1.5px solid #2E7D32") : QStringLiteral("none")));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 12, 12, 12);
  auto* texts = new QVBoxLayout();
  texts->addWidget(label(QString::fromStdString(address->addressTitle + " - " + address->townOrCity), 12, this, true));
  texts->addWidget(label(QString::fromStdString(address->addressLine1 + ", " + address->state), 10, this));
  row->addLayout(texts, 1);
  edit_ = new QPushButton(QStringLiteral("✎"), this);
  edit_->setAccessibleName("Edit address");
  edit_->setToolTip("Edit address");
  delete_ = new QPushButton(QStringLiteral("🗑"), this);
  delete_->setAccessibleName("Delete address");
  delete_->setToolTip("Delete address");
  for (QPushButton* b : {edit_, delete_}) {
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet("QPushButton { color: white; background: transparent; border: none; font-size: 14pt; }");
    row->addWidget(b);
  }
}

void AddressCard::mouseReleaseEvent(QMouseEvent* event) {
  // The tap counts on release inside the card, so pressing and then dragging out cancels it.
  // Clicks on the edit and delete buttons are taken by those buttons and do not select the card.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
}

void AddressCard::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!selected_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2E, 0x7D, 0x32));
  // The tick's disc reaches from 4 to 20 pixels, which fits in the 24-pixel left margin of the
  // card's row, so it does not cover the texts.
  p.drawEllipse(QRectF(4, 4, 16, 16));
  p.setPen(QPen(Qt::white, 2));
  p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(11, 15), QPointF(16, 9)}));
}

// Puts the selected address first and keeps the others in their order: keys 3, 5, 7 with 5
// selected become 5, 3, 7. A selected key that is not in the list changes nothing.
AddressListMac::AddressListMac(const std::vector<KeyedAddress>& addresses, std::optional<std::uint32_t> selected,
                               Callbacks callbacks, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  std::vector<KeyedAddress> ordered;
  for (const auto& entry : addresses) {
    if (selected && entry.first == *selected) ordered.insert(ordered.begin(), entry);
    else ordered.push_back(entry);
  }
  // The caller may bring its own question; this message box is the fallback.
  if (!callbacks.confirm) {
    callbacks.confirm = [](QWidget* parent) {
      QMessageBox box(QMessageBox::Question, "Confirm Deletion", "Are you sure you want to delete this address?",
                      QMessageBox::NoButton, parent);
      box.addButton("Cancel", QMessageBox::RejectRole);
      QPushButton* yes = box.addButton("Delete", QMessageBox::DestructiveRole);
      yes->setStyleSheet("color: #D32F2F;");
      box.exec();
      // Only the Delete button means yes. Cancelling or closing the box in another way yields
      // false and keeps the address.
      return box.clickedButton() == yes;
    };
  }
  for (const auto& [key, address] : ordered) {
    auto* card = new AddressCard(key, address, selected && key == *selected, this);
    // Copies for the handlers below, which run long after `ordered` and the constructor's
    // parameters are gone. The callbacks are captured by value for the same reason.
    const std::uint32_t k = key;
    const AddressPtr a = address;
    card->onTap = [callbacks, k, a] { callbacks.select(k, a); };
    connect(card->editButton(), &QPushButton::clicked, card, [callbacks, k, a] { callbacks.edit(k, a); });
    connect(card->deleteButton(), &QPushButton::clicked, card, [this, callbacks, k] {
      if (callbacks.confirm(window())) callbacks.remove(k);
    });
    column->addWidget(card);
    cards_.push_back(card);
  }
  setVisible(!cards_.empty());
}

// 600 itself belongs to the larger size: a width of 599 gives 1.0 and 600 gives 1.2.
double checkoutCardScale(int width) { return width >= 600 ? 1.2 : 1.0; }

namespace {

// Rounds to the nearest pixel or point: 18 at a scale of 1.2 is 21.6 and becomes 22.
int scaled(double value, double scale) { return static_cast<int>(std::lround(value * scale)); }

// A card of the checkout view: its ground, corners and inner gaps at the scale.
QFrame* checkoutCard(const char* name, double scale, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QString::fromLatin1(name));
  // The name doubles as the style's selector, which keeps the ground and corners on this frame and
  // off the labels inside it.
  card->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,26); border-radius: %2px; }")
                          .arg(QString::fromLatin1(name))
                          .arg(scaled(14, scale)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(scaled(18, scale), scaled(14, scale), scaled(18, scale), scaled(14, scale));
  column->setSpacing(scaled(6, scale));
  return card;
}

}  // namespace

QWidget* selectedAddressSummary(const Address& a, std::function<void()> onChange, QWidget* parent, double scale) {
  QFrame* card = checkoutCard("deliveringTo", scale, parent);
  // checkoutCard() always installs a QVBoxLayout, which this cast relies on, as does the one in
  // priceRows(). Change the layout there and both casts have to follow.
  auto* column = static_cast<QVBoxLayout*>(card->layout());
  auto* header = new QHBoxLayout();
  header->addWidget(label("Delivering to", scaled(13, scale), card, true));
  header->addStretch(1);
  auto* change = new QPushButton("Change", card);
  change->setObjectName("changeAddress");
  change->setCursor(Qt::PointingHandCursor);
  change->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                       " font-weight: 600; font-size: %2pt; }")
                            .arg(storeAmber().name())
                            .arg(scaled(11, scale)));
  QObject::connect(change, &QPushButton::clicked, card, [onChange] { onChange(); });
  header->addWidget(change);
  column->addLayout(header);
  // A blank title leaves the name alone, so the line does not begin with a dash.
  column->addWidget(label(QString::fromStdString(blank(a.addressTitle) ? a.name : a.addressTitle + " — " + a.name),
                          scaled(12, scale), card, true));
  QStringList place;
  // Blank parts are skipped before joining, so an address without a state reads "town, zip" and
  // not "town, , zip".
  for (const std::string* part : {&a.townOrCity, &a.state, &a.zip}) {
    if (!blank(*part)) place << QString::fromStdString(*part);
  }
  for (const QString& line : {QString::fromStdString(a.addressLine1), QString::fromStdString(a.addressLine2),
                              place.join(", "), QString::fromStdString(a.country), QString::fromStdString(a.phone)}) {
    if (!line.trimmed().isEmpty()) column->addWidget(label(line, scaled(11, scale), card));
  }
  return card;
}

namespace {

// The price card's rows; `title` and `row` make its texts in the form's sizes.
QWidget* priceRows(const CartLines& lines, double gst, double sgst, double total, double shipping, QFrame* card,
                   const std::function<QLabel*(const QString&, QWidget*)>& title,
                   const std::function<QLabel*(const QString&, bool, QWidget*)>& text) {
  auto* column = static_cast<QVBoxLayout*>(card->layout());
  column->addWidget(title("Shipping Details", card));
  // The left text takes the spare width and the amount stays at the right edge. For the grand
  // total, amber is appended after the white already in the style, so it takes effect while the
  // font settings stay.
  const auto row = [&](const QString& left, const QString& right, bool grand = false) {
    auto* line = new QHBoxLayout();
    QLabel* a = text(left, grand, card);
    QLabel* b = text(right, grand, card);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (grand) {
      a->setStyleSheet(a->styleSheet() + QStringLiteral(" color: %1;").arg(storeAmber().name()));
      b->setStyleSheet(b->styleSheet() + QStringLiteral(" color: %1;").arg(storeAmber().name()));
    }
    line->addWidget(a, 1);
    line->addWidget(b);
    column->addLayout(line);
  };
  for (const auto& [product, quantity] : lines) {
    // Each line shows quantity times unit price: three pieces at 250 are listed as 750 with "(3)"
    // after the name.
    row(QString::fromStdString(product->name) + " (" + QString::number(quantity) + ")",
        rupees(static_cast<double>(product->unitPrice() * quantity)));
  }
  // The shipping amount in its shortest form: 150 shows as "150.0".
  row("Shipping", QStringLiteral("₹") + QString::fromStdString(text::numberToText(shipping)));
  // The percentages are fixed text and the amounts come from the caller; nothing is calculated
  // here. If the rate changes in the calculation, these labels have to be changed by hand.
  row("GST (9%)", rupees(gst));
  row("SGST (9%)", rupees(sgst));
  auto* divider = new QFrame(card);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet("color: rgba(255,255,255,60);");
  column->addWidget(divider);
  row("Grand Total", rupees(total), true);
  return card;
}

}  // namespace

QWidget* shippingDetailsMac(const CartLines& lines, double gst, double sgst, double total, double shipping,
                            QWidget* parent, double scale) {
  return priceRows(
      lines, gst, sgst, total, shipping, checkoutCard("shippingDetails", scale, parent),
      [scale](const QString& t, QWidget* p) { return label(t, scaled(14, scale), p, true); },
      [scale](const QString& t, bool grand, QWidget* p) { return label(t, scaled(11, scale), p, grand); });
}

QWidget* shippingDetails(const CartLines& lines, double gst, double sgst, double total, double shipping,
                         QWidget* parent) {
  // Takes its size from the app's text styles. The style sheet names no font size on purpose of
  // this: one given there would override the font set just before.
  const auto sized = [](const QString& t, const styles::TextStyle& style, bool bold, QWidget* p) {
    QLabel* l = widgets::plainLabel(t, p);
    QFont f = style.font();
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setWordWrap(true);
    return l;
  };
  return priceRows(
      lines, gst, sgst, total, shipping, checkoutCard("shippingDetails", 1.0, parent),
      [sized](const QString& t, QWidget* p) {
        return sized(t, styles::AppText::body(p).withSize(20), true, p);
      },
      [sized](const QString& t, bool grand, QWidget* p) { return sized(t, styles::AppText::body(p), grand, p); });
}

QWidget* CheckoutPageBase::priceCard(const CartLines& lines, const Charges& c, QWidget* parent) const {
  // The scale is read while the card is built, so a new scale shows only after a rebuild.
  return shippingDetailsMac(lines, c.gst, c.sgst, c.total, c.shipping, parent, cardScale_);
}

void CheckoutPageBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The cards grow at 600: built again when the width crosses it.
  const double scale = checkoutCardScale(width());
  // The scale is one of two constants, so the exact comparison is reliable. Widening from 590 to
  // 610 goes on to rebuild; from 610 to 900 stops here, which keeps most resize steps cheap.
  if (scale == cardScale_) return;
  cardScale_ = scale;
  // Not before the layout has built its views (its constructor ends with
  // the first rebuild).
  if (list_) rebuild();
}

// ---------------------------------------------------------------------------

CheckoutPageBase::CheckoutPageBase(providers::ProviderContainer& container, StoreNavigation nav, double subtotal,
                                   std::string cartId, int titlePointSize, int margin, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), subtotal_(subtotal), cartId_(std::move(cartId)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("checkoutPage");
  setStyleSheet(QStringLiteral("#checkoutPage { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto* bar = new StoreBar("Billing Details", [this] { back(); }, this);
  title_ = bar->titleLabel();
  QFont titleFont = title_->font();
  titleFont.setPointSize(titlePointSize);
  title_->setFont(titleFont);
  page->addWidget(bar);

  body_ = new QStackedWidget(this);
  // Wraps a view in a scroll area and adds it to the stack. rebuild() turns the step into a stack
  // index, so the calls below have to stay in the order of CheckoutStep: addresses, form,
  // checkout.
  const auto scrolled = [this](QWidget* content) {
    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    scroll->setWidget(content);
    body_->addWidget(scroll);
  };
  billing_ = new QWidget();
  billingLayout_ = new QVBoxLayout(billing_);
  billingLayout_->setContentsMargins(margin, 24, margin, 24);
  auto* header = new QHBoxLayout();
  header->addWidget(label("Saved Addresses", 15, billing_, true));
  header->addStretch(1);
  addNew_ = new QPushButton("+  Add new", billing_);
  addNew_->setCursor(Qt::PointingHandCursor);
  addNew_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " font-weight: 600; font-size: 12pt; }")
                             .arg(storeAmber().name()));
  connect(addNew_, &QPushButton::clicked, this, [this] { openForm(std::nullopt, nullptr); });
  header->addWidget(addNew_);
  billingLayout_->addLayout(header);
  // The header is item 0 and this stretch follows it; rebuild() inserts the address list at index
  // 1, between the two.
  billingLayout_->addStretch(1);
  scrolled(billing_);
  auto* formHost = new QWidget();
  auto* formColumn = new QVBoxLayout(formHost);
  formColumn->setContentsMargins(margin, 16, margin, 24);
  form_ = new AddressFormMac([this] { save(); }, formHost);
  formColumn->addWidget(form_);
  scrolled(formHost);
  checkoutView_ = new QWidget();
  checkoutLayout_ = new QVBoxLayout(checkoutView_);
  checkoutLayout_->setContentsMargins(margin, 24, margin, 24);
  checkoutLayout_->setSpacing(16);
  scrolled(checkoutView_);
  page->addWidget(body_, 1);

  auto* bottom = new QWidget(this);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(margin, 8, margin, 16);
  continue_ = amberButton("Continue to Checkout", bottom);
  connect(continue_, &QPushButton::clicked, this, [this] {
    // The step moves on only with a chosen address; otherwise the page stays where it is and says
    // what is missing.
    if (!container_.read(selectedAddressProvider).address) {
      widgets::CommonSnackBar::show(this, missingSelectionText(), true);
      return;
    }
    step_ = CheckoutStep::checkout;
    rebuild();
  });
  pay_ = new widgets::PayNowButton([this] { pay(); }, bottom);
  // Takes the place of both buttons while an earlier payment waits for its confirmation; rebuild()
  // decides which of them is shown.
  confirming_ = new QWidget(bottom);
  confirming_->setObjectName("paymentConfirming");
  auto* confirmingRow = new QHBoxLayout(confirming_);
  confirmingRow->setContentsMargins(0, 0, 0, 0);
  auto* confirmingText = label(widgets::translated("chk_payment_confirming", this), 12, confirming_, true);
  confirmingText->setObjectName("paymentConfirmingText");
  confirmingText->setAccessibleName(confirmingText->text());
  confirmRetry_ = amberButton(widgets::translated("chk_payment_confirm_retry", this), confirming_);
  confirmRetry_->setObjectName("paymentConfirmRetry");
  confirmRetry_->setMinimumWidth(140);
  connect(confirmRetry_, &QPushButton::clicked, this, [this] { retryConfirmation(); });
  confirmingRow->addWidget(confirmingText, 1);
  confirmingRow->addWidget(confirmRetry_);
  bottomRow->addWidget(continue_);
  bottomRow->addWidget(pay_);
  bottomRow->addWidget(confirming_);
  page->addWidget(bottom);

  // The redraw is queued, so it runs from the event loop and not inside the box operation that
  // raised the event. The pointer is tested both when the event arrives and when the queued call
  // runs, as the page may close in between.
  watch_ = box()->watch([self = QPointer<CheckoutPageBase>(this)](const storage::BoxEvent&) {
    if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
  });
  // These listeners all lead to the same full redraw, so a handler that only changes one of these
  // providers, such as selecting an address, needs no rebuild() of its own.
  container_.listen(selectedAddressProvider, this, [this](const SelectedAddress&) { rebuild(); });
  container_.listen(cartProvider, this, [this](const CartLines&) { rebuild(); });
  container_.listen(pendingPaymentProvider, this, [this](const PendingPaymentState&) { rebuild(); });
}

std::shared_ptr<storage::Box> CheckoutPageBase::box() const { return container_.read(addressesBoxProvider); }

CheckoutStep CheckoutPageBase::shownStep() const {
  // With no saved address the form is shown whatever step_ says. step_ itself is left alone, so
  // use this function, not the field, to learn what is on screen.
  return box()->isEmpty() ? CheckoutStep::addressForm : step_;
}

// Draws the page from the current state and discards the address list and checkout cards built
// before, so it can be called after any change. Set step_ and editing_ before calling it.
void CheckoutPageBase::rebuild() {
  const std::vector<KeyedAddress> addresses = savedAddresses(*box());
  const SelectedAddress selected = container_.read(selectedAddressProvider);
  const CheckoutStep shown = shownStep();
  title_->setText(shown == CheckoutStep::checkout ? "Checkout" : "Billing Details");
  body_->setCurrentIndex(static_cast<int>(shown));
  // A payment that still waits for confirmation hides both continue and pay, so a second one is
  // not started from here; only the retry remains, and it is disabled while a payment is being
  // worked on.
  const bool waiting = awaitingConfirmation();
  continue_->setVisible(shown == CheckoutStep::billingDetails && !waiting);
  pay_->setVisible(shown == CheckoutStep::checkout && !waiting);
  confirming_->setVisible(waiting);
  confirmRetry_->setEnabled(!paying());

  if (list_) {
    // Out of the page at once: it is deleted only when the event loop runs.
    list_->hide();
    billingLayout_->removeWidget(list_);
    // Deleted later because the call can come from this very list: its delete button leads to
    // remove(), which ends in rebuild() while the button's handler is still running.
    list_->deleteLater();
  }
  AddressListMac::Callbacks callbacks;
  callbacks.select = [this](std::uint32_t key, AddressPtr a) {
    container_.notifier(selectedAddressProvider).setSelectedAddress(key, a);
  };
  callbacks.edit = [this](std::uint32_t key, AddressPtr a) { openForm(key, a); };
  callbacks.remove = [this](std::uint32_t key) { remove(key); };
  // When confirm_ is empty the list falls back to its own question box.
  callbacks.confirm = confirm_;
  list_ = new AddressListMac(addresses, selected.key, callbacks, billing_);
  billingLayout_->insertWidget(1, list_);

  while (QLayoutItem* item = checkoutLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Also calculated without an address, so the price card and the pay button have amounts at every
  // step.
  const Charges summary = charges(selected);
  if (selected.address) {
    checkoutLayout_->addWidget(selectedAddressSummary(*selected.address, [this] {
      step_ = CheckoutStep::billingDetails;
      rebuild();
    }, checkoutView_, cardScale_));
  }
  checkoutLayout_->addWidget(priceCard(container_.read(cartProvider), summary, checkoutView_));
  checkoutLayout_->addStretch(1);
  // A child added to a view that is already on screen stays hidden until it is shown, so the new
  // cards are shown right away.
  for (QWidget* w : checkoutView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
  list_->setVisible(!list_->cards().empty());
  pay_->setState(paying(), summary.total);
}

void CheckoutPageBase::openForm(std::optional<std::uint32_t> key, AddressPtr address) {
  step_ = CheckoutStep::addressForm;
  // The key decides what save() does: with a key it replaces that entry, without one it adds a new
  // entry.
  editing_ = key;
  if (address) {
    form_->fill(*address);
  } else {
    form_->clear();
  }
  // Follows the key and not the address, so the button's wording agrees with what save() will do.
  form_->setEditing(key.has_value());
  rebuild();
}

void CheckoutPageBase::save() {
  const AddressPtr address = form_->address();
  std::uint32_t key = 0;
  try {
    if (editing_) {
      key = *editing_;
      box()->put(storage::BoxKey(key), storage::Value(address));
    } else {
      key = box()->add(storage::Value(address));
    }
    // Inside the try block with the write, so a failing flush is reported too. After a failure the
    // function returns with the form still open and the typed text kept.
    box()->flush();
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not save the address: ") + e.what());
    widgets::CommonSnackBar::show(this, "The address could not be saved. Please try again.", true);
    return;
  }
  // The last argument says whether the address is new. It has to be worked out before editing_ is
  // reset below, or an edited address would be passed as new.
  selectSaved(key, address, !editing_.has_value());
  step_ = CheckoutStep::billingDetails;
  editing_.reset();
  rebuild();
}

void CheckoutPageBase::remove(std::uint32_t key) {
  // A failure is reported but does not end the function: the list is still redrawn, from what the
  // box really holds.
  try {
    box()->deleteKey(storage::BoxKey(key));
    box()->flush();
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not delete the address: ") + e.what());
    widgets::CommonSnackBar::show(this, "The address could not be deleted. Please try again.", true);
  }
  // The selection goes only with an address that is really gone: a failed
  // delete keeps it listed and still chosen.
  if (container_.read(selectedAddressProvider).key == key && !box()->containsKey(storage::BoxKey(key))) {
    container_.notifier(selectedAddressProvider).setSelectedAddress(std::nullopt, nullptr);
  }
  rebuild();
}

// Goes one step back inside the page where there is one. With no saved address the form is the
// first step, so back leaves the page instead of leading to an empty address list.
void CheckoutPageBase::back() {
  const CheckoutStep shown = shownStep();
  if (shown == CheckoutStep::checkout) {
    step_ = CheckoutStep::billingDetails;
  } else if (shown == CheckoutStep::addressForm && !box()->isEmpty()) {
    step_ = CheckoutStep::billingDetails;
    editing_.reset();
  } else {
    if (nav_.pop) nav_.pop();
    return;
  }
  rebuild();
}

bool CheckoutPageBase::awaitingConfirmation() const {
  const StoreTokens tokens = container_.read(storeTokensProvider);
  // The user id comes from a function that may not be set; an empty id is then asked about.
  return container_.notifier(pendingPaymentProvider).waitsFor(tokens.userId ? tokens.userId() : std::string());
}

void CheckoutPageBase::tellUnattendedOrders(std::function<void()> placed) {
  // The starting count is read before listening, so orders counted earlier are not announced on
  // this page. From 2, a change to 3 calls `placed`; a drop to 0 only moves the mark, and the next
  // 1 is announced again.
  placedUnattended_ = container_.read(pendingPaymentProvider).placedUnattended;
  container_.listen(pendingPaymentProvider, this, [this, placed = std::move(placed)](const PendingPaymentState& s) {
    // Only a count that grew is an order: a holder built afresh counts from 0.
    const bool grew = s.placedUnattended > placedUnattended_;
    placedUnattended_ = s.placedUnattended;
    if (grew) placed();
  });
}

void CheckoutPageBase::retryConfirmation() { (void)container_.notifier(pendingPaymentProvider).confirm(false); }

// More than a query: without a chosen address it shows the message and takes the page back to the
// address list, so the caller only has to stop.
bool CheckoutPageBase::hasChosenAddress() {
  if (container_.read(selectedAddressProvider).address) return true;
  widgets::CommonSnackBar::show(this, missingSelectionText(), true);
  step_ = CheckoutStep::billingDetails;
  rebuild();
  return false;
}

// ---------------------------------------------------------------------------

CheckoutPageMac::CheckoutPageMac(providers::ProviderContainer& container, StoreNavigation nav, double subtotal,
                                 std::string cartId, QWidget* parent)
    : CheckoutPageBase(container, std::move(nav), subtotal, std::move(cartId), 16, 40, parent) {
  container_.listen(checkoutControllerProvider, this, [this](const CheckoutState&) { rebuild(); });
  tellUnattendedOrders([this] { showOrderPlaced(); });
  // The first draw happens here and not in the base constructor, because rebuild() needs charges()
  // and paying(), which this class implements and which cannot be reached while the base is still
  // being built.
  rebuild();
}

QString CheckoutPageMac::missingSelectionText() const { return kSelectBillingText; }

// Without an address the town and state are passed as absent and the summary is calculated from
// the subtotal alone. The braces fill the result by position, so their order has to match the
// members of Charges.
CheckoutPageBase::Charges CheckoutPageMac::charges(const SelectedAddress& selected) const {
  const auto summary = models::CheckoutSummary::calculate(
      selected.address ? std::optional<std::string>(selected.address->townOrCity) : std::nullopt,
      selected.address ? std::optional<std::string>(selected.address->state) : std::nullopt, subtotal_);
  return {summary.gst, summary.sgst, summary.total, summary.shipping};
}

// The new-or-edited flag is ignored: any address that was just saved becomes the selected one.
void CheckoutPageMac::selectSaved(std::uint32_t key, AddressPtr address, bool) {
  container_.notifier(selectedAddressProvider).setSelectedAddress(key, address);
}

bool CheckoutPageMac::paying() const { return container_.notifier(checkoutControllerProvider).isLoading(); }


void CheckoutPageMac::showOrderPlaced() {
  // A copy, since the dialog belongs to the window and its button can be pressed after this page
  // has gone.
  const StoreNavigation nav = nav_;
  auto* dialog = new widgets::OrderSuccessDialog(container_, [nav] { nav.go("/home"); }, window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  // The order is placed: the checkout is done with, and leaves from behind
  // the dialog (once the payment page in front of it has gone).
  QPointer<CheckoutPageMac> self(this);
  QMetaObject::invokeMethod(qApp, [self, nav] { if (self && nav.pop) nav.pop(); }, Qt::QueuedConnection);
}

// Bundles what the controller may ask of the page. A payment can outlast the page, so the
// callbacks hold a guarded pointer instead of `this`, and `mounted` tells whether the page still
// exists. Hiding the overlay does not depend on the page, so it also works after the page has
// closed.
CheckoutUi CheckoutPageMac::checkoutUi() {
  QPointer<CheckoutPageMac> self(this);
  const StoreNavigation nav = nav_;
  CheckoutUi ui;
  ui.mounted = [self] { return !self.isNull(); };
  ui.snack = [self](const QString& text, bool isError) {
    if (self) widgets::CommonSnackBar::show(self, text, isError);
  };
  ui.showOverlay = [self] { widgets::PaymentProcessingOverlay::show(self); };
  ui.hideOverlay = [] { widgets::PaymentProcessingOverlay::hide(); };
  ui.showOrderPlaced = [self] {
    if (self) self->showOrderPlaced();
  };
  ui.openPaymentPage = [nav](const QString& url) {
    // Shared because the callbacks are copied and a QPromise cannot be. start() comes before any
    // result; the future is handed back while the payment page is still open and finishes when
    // that page answers.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    nav.pushPage([promise, url, nav](QWidget* parent) -> QWidget* {
      // The answer callback has to be made before the page exists, so both share this holder,
      // which is filled once the page is built. It turns null when the page is destroyed.
      auto shown = std::make_shared<QPointer<QWidget>>();
      auto* page = new widgets::RazorpayWebView(url, [promise, nav, shown](const std::optional<QString>& result) {
        promise->addResult(result);
        promise->finish();
        // The page leaves once it has answered; one that answered as it was
        // torn down is gone already, and popping would close another page.
        QMetaObject::invokeMethod(qApp, [nav, shown] { if (*shown && nav.pop) nav.pop(); }, Qt::QueuedConnection);
      }, parent);
      *shown = page;
      return page;
    });
    return promise->future();
  };
  return ui;
}

void CheckoutPageMac::pay() {
  // Checked again at the press, because the selection may have been removed after the checkout
  // step was opened.
  if (!hasChosenAddress()) return;
  container_.notifier(checkoutControllerProvider).payNow(checkoutUi(), subtotal_);
}

// Goes through the controller instead of straight to the pending payment, so the outcome can use
// this page's messages, overlay and success dialog.
void CheckoutPageMac::retryConfirmation() { container_.notifier(checkoutControllerProvider).confirmKept(checkoutUi()); }

}  // namespace tarvano::store
