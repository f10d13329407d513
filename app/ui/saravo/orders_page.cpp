/*
 * Shows the user's orders as a searchable list that can be limited to a range of days, and one
 * order in detail. OrdersPageMac listens to myOrdersProvider; each change of the orders, the
 * search text or the range goes through rebuild(), which filters into shown_ and gives the model a
 * function that writes a card's texts on demand. OrderCardDelegate paints those cards and fetches
 * their pictures, and the model, the pictures and open() all find an order by its row in shown_.
 * OrderDetailsPageMac gets its own copy of the order and is laid out once, in its constructor.
 */
#include "ui/saravo/orders_page.h"

#include <QAbstractItemDelegate>
#include <QCalendarWidget>
#include <QTextDocumentFragment>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/keyboard_focus.h"
#include "common_widgets/calendar_look.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/text_paint.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/store/store_providers.h"
#include "repos/saravo_repo/app_image_cache.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/saravo/saravo_page.h"

namespace tarvano::store {

using models::OrderModel;

namespace {

// The orders pages are light cards on a light ground in both themes, so
// their text keeps the light theme's ink.
// The orders pages' grounds and ink: light grey and white cards in the
// light theme; in the dark one the app's dark grounds, as the store beside
// them is dark too.
struct OrdersTones {
  // ordersTones() fills these by position, so a change of their order here has to be made in both
  // of its lists too.
  QString page, card, border, ink, field;
};

// Reads the theme at the time of the call. The delegate asks on every paint, while the pages write
// the result into their style sheets when they are built.
OrdersTones ordersTones() {
  if (styles::AppColors::isDark()) {
    return {styles::AppColors::background().name(), styles::AppColors::card().name(),
            styles::AppColors::cardBorder().name(), styles::AppColors::textPrimary().name(),
            styles::AppColors::surfaceAlt().name()};
  }
  return {QStringLiteral("#F6F6F6"), QStringLiteral("white"), QStringLiteral("#E0E0E0"), QStringLiteral("#1E1B18"),
          QStringLiteral("#F1F1F1")};
}

QColor cardInk() { return QColor(ordersTones().ink); }

QString ord(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

// Puts a value into a translated sentence: the name "id" becomes the mark "{id}", which is
// replaced by the value. A translation without that mark shows no value.
QString withArg(const char* key, const char* name, const QString& value, const QWidget* context) {
  return ord(key, context).replace(QStringLiteral("{%1}").arg(QLatin1String(name)), value);
}

// The default colour is worked out anew at each call, as default arguments are, so a label gets
// the ink of the theme in force when it is made.
QLabel* text(const QString& value, double pointSize, QWidget* parent, int weight = QFont::Normal,
             const QString& colour = ordersTones().ink) {
  QLabel* label = widgets::plainLabel(value, parent);
  QFont f = label->font();
  f.setPointSizeF(pointSize);
  f.setWeight(QFont::Weight(weight));
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
  return label;
}

// The first picture of the order's first product, or the grey placeholder.
QWidget* orderPicture(const OrderModel& order, int w, int h, QWidget* parent) {
  auto* image = new NetworkImage(parent);
  image->setFixedSize(w, h);
  // Looks no further than the first item: if that product has no picture, the placeholder is used
  // even when a later item has one.
  const bool has = !order.items.empty() && !order.items.front().productId->images.empty();
  if (has) {
    image->setUrl(QString::fromStdString(order.items.front().productId->images.front()));
    return image;
  }
  delete image;
  auto* placeholder = new QLabel(QStringLiteral("🖼"), parent);
  placeholder->setObjectName("placeholderPicture");
  placeholder->setAlignment(Qt::AlignCenter);
  placeholder->setFixedSize(w, h);
  placeholder->setStyleSheet("background: #E0E0E0; color: #757575; border-radius: 8px; font-size: 20pt;");
  return placeholder;
}

// A month sheet, grey while no range is chosen.
QIcon calendarIcon(const QColor& colour) {
  // Drawn at 40 pixels and shown at 20 by the filter's button, so the strokes of 3 come out at
  // about 1.5.
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3));
  p.drawRoundedRect(QRectF(5, 8, 30, 27), 4, 4);
  p.drawLine(QPointF(5, 16), QPointF(35, 16));
  p.drawLine(QPointF(13, 4), QPointF(13, 11));
  p.drawLine(QPointF(27, 4), QPointF(27, 11));
  p.setBrush(colour);
  for (int r = 0; r < 2; ++r) {
    // The day marks start at x 10, 18 and 26 and at y 21 and 28. The last one ends at 29 by 31,
    // inside the sheet's edge at 35.
    for (int c = 0; c < 3; ++c) p.drawRect(QRectF(10 + c * 8, 21 + r * 7, 3, 3));
  }
  return QIcon(pixmap);
}

// An icon of a glyph, for a line edit's leading action.
QIcon glyphIcon(widgets::Glyph glyph, const QColor& colour) {
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  widgets::paintGlyph(p, glyph, QRectF(2, 2, 36, 36), colour);
  return QIcon(pixmap);
}

QLabel* styled(const QString& value, const styles::TextStyle& style, QWidget* parent) {
  QLabel* label = widgets::plainLabel(value, parent);
  label->setFont(style.font());
  // The HexArgb form keeps the colour's alpha, which the plain name() would drop, so translucent
  // text styles stay translucent.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name(QColor::HexArgb)));
  return label;
}

// Reads the product behind each item, so an order's items must all carry one.
QString productNames(const OrderModel& order) {
  QStringList names;
  for (const auto& item : order.items) names << QString::fromStdString(item.productId->name);
  return names.join(", ");
}

}  // namespace

// The middle range gets the largest factor, so the scale does not grow steadily with the width: a
// window 800 wide gives 1.6, one 1440 wide gives 1.4, and anything under 600 gives 1.0.
double ordersScale(int windowWidth) {
  if (windowWidth >= 1024) return 1.4;
  if (windowWidth >= 600) return 1.6;
  return 1.0;
}

// ---------------------------------------------------------------------------

DateRangeDialog::DateRangeDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(widgets::translated(QStringLiteral("orders_choose_dates"), parent));
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  start_ = new QCalendarWidget(this);
  end_ = new QCalendarWidget(this);
  for (QCalendarWidget* c : {start_, end_}) {
    c->setMinimumDate(QDate(2000, 1, 1));
    c->setMaximumDate(QDate::currentDate());
    // Both calendars start on today, so saving without a choice gives a range of that one day.
    c->setSelectedDate(QDate::currentDate());
    // The app's own month calendar, not the style's stock one.
    widgets::applyCalendarLook(c);
  }
  connect(start_, &QCalendarWidget::selectionChanged, this, [this] {
    // A start moved past the end takes the end along, and the end then cannot be set before it.
    // With 5 to 10 May chosen, moving the start to 12 May makes the range 12 to 12 May.
    if (end_->selectedDate() < start_->selectedDate()) end_->setSelectedDate(start_->selectedDate());
    end_->setMinimumDate(start_->selectedDate());
  });
  auto* from = new QVBoxLayout();
  from->addWidget(new QLabel(widgets::translated(QStringLiteral("orders_date_from"), parent), this));
  from->addWidget(start_);
  auto* to = new QVBoxLayout();
  to->addWidget(new QLabel(widgets::translated(QStringLiteral("orders_date_to"), parent), this));
  to->addWidget(end_);
  row->addLayout(from);
  row->addLayout(to);
  column->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Save, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

DayRange DateRangeDialog::range() const {
  const QDate a = start_->selectedDate(), b = end_->selectedDate();
  return {{a.year(), a.month(), a.day()}, {b.year(), b.month(), b.day()}};
}

OrdersFilter::OrdersFilter(std::function<void(std::optional<DayRange>)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  calendar_ = new QToolButton(this);
  calendar_->setIconSize(QSize(20, 20));
  calendar_->setFixedSize(30, 30);
  calendar_->setAccessibleName("Choose dates");
  calendar_->setToolTip("Choose dates");
  calendar_->setCursor(Qt::PointingHandCursor);
  label_ = new QLabel(this);
  clear_ = new QToolButton(this);
  clear_->setText(QStringLiteral("✕"));
  clear_->setToolTip(ord("ord_clear_date", this));
  clear_->setAccessibleName(ord("ord_clear_date", this));
  row->addWidget(calendar_);
  row->addWidget(label_);
  row->addWidget(clear_);
  // The dialog lives on the stack and exec() waits for the user. An empty result stands for a
  // cancelled dialog and is not the same as a cleared date.
  picker_ = [](QWidget* parent) -> std::optional<DayRange> {
    DateRangeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.range();
  };
  connect(calendar_, &QToolButton::clicked, this, [this] {
    // A cancelled dialog leaves the range chosen before as it was.
    if (auto picked = picker_(window())) choose(*picked);
  });
  connect(clear_, &QToolButton::clicked, this, [this] { clearDate(); });
  // Sets the first look, with no range: a grey icon, and the label and the clear button hidden.
  // The callback is not called, so the page can make the filter before the rest of itself.
  refresh();
}

// The new range is stored and drawn before the listener hears of it, so a listener that reads the
// filter finds it up to date.
void OrdersFilter::choose(const DayRange& range) {
  range_ = range;
  refresh();
  if (onChanged_) onChanged_(range_);
}

void OrdersFilter::clearDate() {
  range_.reset();
  refresh();
  if (onChanged_) onChanged_(std::nullopt);
}

void OrdersFilter::refresh() {
  calendar_->setStyleSheet("QToolButton { border: none; }");
  calendar_->setIcon(calendarIcon(range_ ? storeMaroon() : QColor(0x9E, 0x9E, 0x9E)));
  // The dates and the clear button show just while a range is set. The label's old text stays in
  // place when it is hidden and is replaced with the next range.
  label_->setVisible(range_.has_value());
  clear_->setVisible(range_.has_value());
  if (range_) {
    label_->setText(QString::fromStdString(dayMonthText(range_->start) + " - " + dayMonthText(range_->end)));
  }
}

// ---------------------------------------------------------------------------

// An order as a card over the orders list's model: the first picture of its
// first product (grey with a picture sign when it has none), the names of
// its products in two lines at most, then its id, item count, status and
// the day it was placed. The desktop's card is outlined, the phone's raised.
// Every card has one height, so a long history lays out without asking
// for each; the pictures of the cards in sight are fetched as they are
// drawn, and kept for the cards near them.
class OrderCardDelegate : public QAbstractItemDelegate {
 public:
  OrderCardDelegate(bool phone, widgets::CardListView* view, std::function<QString(int row)> pictureOf,
                    std::function<void(int row)> onOpen)
      : QAbstractItemDelegate(view), phone_(phone), view_(view), pictureOf_(std::move(pictureOf)),
        onOpen_(std::move(onOpen)) {}

  // Changes what cardHeight() gives but does not tell the view. The caller has to set the card
  // size again afterwards, as fitCards() does.
  void setScale(double s) { scale_ = s; }

  QSize pictureSize() const {
    return phone_ ? QSize(100, 120) : QSize(int(90 * scale_), int(90 * scale_));
  }
  QFont namesFont() const {
    if (phone_) return styles::AppText::label(view_).withWeight(700).font();
    return sized(10 * scale_, QFont::Bold);
  }
  QFont lineFont(int line) const {
    if (phone_) return line == 0 ? styles::AppText::chip(view_).font() : styles::AppText::body(view_).font();
    return sized(8.5 * scale_, line == 0 ? QFont::Medium : QFont::Normal);
  }
  int cardHeight() const {
    int texts = 2 * QFontMetrics(namesFont()).lineSpacing();
    for (int line = 0; line < 4; ++line) texts += kGap + QFontMetrics(lineFont(line)).height();
    return 2 * kPad + std::max(pictureSize().height(), texts);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_->cardSize(); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QPainter& p = *painter;
    // Pairs with the restore() at the end: the view uses one painter for many cards, and the pens,
    // fonts and hints set here must not reach the next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect card = cardOf(option);
    const OrdersTones tones = ordersTones();
    const int radius = phone_ ? 12 : 10;
    if (phone_) {
      // A soft shadow under the raised card.
      for (int i = 3; i >= 1; --i) {
        // Three faint shapes are laid over each other, the widest first, so the shade is deepest
        // next to the card. The widest reaches 2 pixels out at the sides and 4 below, and none
        // rises above the card's top, which makes the light seem to come from above.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 12));
        p.drawRoundedRect(QRectF(card).adjusted(-i + 1, -i + 3, i - 1, i + 1), radius + i, radius + i);
      }
    }
    p.setPen(phone_ ? QPen(Qt::NoPen) : QPen(QColor(tones.border), 1));
    p.setBrush(QColor(tones.card));
    // The inset of half a pixel puts the one-pixel outline on the middle of the pixels, where it
    // is drawn sharp.
    p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The current card keeps its focus state in the option; the second test drops the ring while
    // the keyboard is elsewhere.
    if ((option.state & QStyle::State_HasFocus) && view_->hasFocus()) {
      // The card the keys act on.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(styles::AppColors::brand(), 2));
      p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const QRect picture(card.left() + kPad, card.top() + kPad, pictureSize().width(), pictureSize().height());
    paintPicture(p, picture, pictureOf_ ? pictureOf_(index.row()) : QString());

    const QColor ink = phone_ ? cardInk() : QColor(tones.ink);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a phone card 360
    // wide that starts at 0, the picture covers 12 to 111, the text starts at 126 and has 360 - 12
    // - 126 = 222 pixels.
    const int left = picture.right() + 1 + 14;
    // Held at zero for a view too narrow to fit any text beside the picture.
    const int width = std::max(0, card.right() + 1 - kPad - left);
    widgets::WrappedText names;
    names.text = index.data(Qt::DisplayRole).toString();
    names.font = namesFont();
    names.maxLines = 2;
    p.setPen(ink);
    // The height the names really take, up to two lines. After a name of one line the other lines
    // move up, and the space left over falls at the foot of the card, whose height stays the same.
    const int namesHeight = std::min(2 * QFontMetrics(names.font).lineSpacing(), int(std::ceil(names.heightFor(width))));
    names.paint(p, QRectF(left, card.top() + kPad, width, namesHeight));
    int y = card.top() + kPad + namesHeight;
    const QStringList lines = index.data(widgets::CardRowsModel::LinesRole).toStringList();
    for (int i = 0; i < lines.size(); ++i) {
      const QFont font = lineFont(i);
      const QFontMetrics metrics(font);
      y += kGap;
      p.setFont(font);
      // Each line is cut to the width with an ellipsis and does not wrap, as cardHeight() counts
      // one row for it.
      p.drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 metrics.elidedText(lines[i], Qt::ElideRight, width));
      y += metrics.height();
    }
    p.restore();
  }

  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // The click is tested against the rectangle that paint() draws, so both have to go on using
    // cardOf().
    return widgets::takeCardClick(event, cardOf(option), QRect(), index.row(), view_, onOpen_, {});
  }

 private:
  static constexpr int kPad = 12;
  static constexpr int kGap = 4;

  QFont sized(double pointSize, int weight) const {
    QFont f = view_->font();
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Weight(weight));
    return f;
  }

  QRect cardOf(const QStyleOptionViewItem& option) const {
    // fitCards() asks for cards far wider than a screen, so the width is cut to the view's here.
    // Without that the right edge and the room for text would lie out of sight.
    return {option.rect.topLeft(), QSize(std::min(option.rect.width(), view_->width()), view_->cardSize().height())};
  }

  // Tells four cases apart: no address gives the placeholder, a stored picture is drawn, a stored
  // null image means that loading failed and shows the error sign, and an address not in the map
  // gets a pale ground while its picture is fetched.
  void paintPicture(QPainter& p, const QRect& box, const QString& url) const {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 8, 8);
    p.save();
    p.setClipPath(clip);
    if (url.isEmpty()) {
      p.fillRect(box, QColor(0xE0, 0xE0, 0xE0));
      QFont f = view_->font();
      f.setPointSize(20);
      p.setFont(f);
      p.setPen(QColor(0x75, 0x75, 0x75));
      p.drawText(box, Qt::AlignCenter, QStringLiteral("🖼"));
    } else if (const auto it = pictures_.constFind(url); it != pictures_.cend() && !it->isNull()) {
      // Fills the box and lets the clip cut what stands over. A picture of 300 by 200 in the
      // phone's box of 100 by 120 is drawn at 180 by 120, losing about 40 on either side.
      const QSizeF scaled = QSizeF(it->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
      p.drawImage(QRectF(box.center().x() + 0.5 - scaled.width() / 2, box.center().y() + 0.5 - scaled.height() / 2,
                         scaled.width(), scaled.height()),
                  *it);
    } else if (it != pictures_.cend()) {
      // At most 32 pixels, and no more than half the box's shorter side.
      const qreal side = std::min<qreal>(32, std::min(box.width(), box.height()) / 2.0);
      widgets::paintGlyph(p, widgets::Glyph::error,
                          QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), storeRed());
    } else {
      p.fillRect(box, QColor(0xEE, 0xEE, 0xEE));
      fetch(url);
    }
    p.restore();
  }

  void fetch(const QString& url) const {
    // Painting may ask for the same picture many times before it arrives; the set lets one request
    // per address through.
    if (fetching_.contains(url)) return;
    fetching_.insert(url);
    QPointer<widgets::CardListView> view(view_);
    AppImageCache::instance().load(url, view_, [this, view, url](const QImage& image) {
      // The delegate is the view's child, so a view that still lives also vouches for the
      // delegate's own members used below.
      if (!view) return;
      fetching_.remove(url);
      // The pictures of the cards drawn lately; the oldest are dropped.
      if (pictures_.size() >= kKept) pictures_.clear();
      // A failed load is stored too, as a null image. paintPicture() then draws the error sign and
      // does not ask again at each paint.
      pictures_.insert(url, image.isNull() ? QImage() : scaledFor(image));
      // Several cards may share the picture and their rows are not known here, so all that is in
      // sight is drawn again.
      view->viewport()->update();
    });
  }

  // Small enough for the card at the screen's density.
  QImage scaledFor(const QImage& image) const {
    // Twice the card's picture size, 200 by 240 on the phone. Scaling covers that size and does
    // not fit inside it, so the later crop still has enough pixels: 1000 by 600 becomes 400 by
    // 240.
    const QSize most = pictureSize() * 2;
    if (image.width() <= most.width() && image.height() <= most.height()) return image;
    return image.scaled(most, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  }

  static constexpr int kKept = 200;
  bool phone_;
  double scale_ = 1;
  widgets::CardListView* view_;
  std::function<QString(int)> pictureOf_;
  std::function<void(int)> onOpen_;
  // Filled while painting, and paint() is const, so this map and the set of running requests are
  // mutable.
  mutable QHash<QString, QImage> pictures_;
  mutable QSet<QString> fetching_;
};

// ---------------------------------------------------------------------------

OrdersPageMac::OrdersPageMac(providers::ProviderContainer& container, StoreNavigation nav, bool phone,
                             QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), phone_(phone) {
  // Without this attribute a QWidget subclass does not draw the background its style sheet names.
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("ordersPage");
  const OrdersTones tones = ordersTones();
  setStyleSheet(QStringLiteral("#ordersPage { background: %1; }").arg(tones.page));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(phone ? 0 : 16, phone ? 0 : 16, phone ? 0 : 16, phone ? 0 : 16);
  page->setSpacing(phone ? 12 : 16);

  search_ = new QLineEdit(this);
  // The filter does not call back while it is being built. That matters because rebuild() needs
  // the stack, the model and the delegate, which are made further down.
  filter_ = new OrdersFilter([this](std::optional<DayRange> range) {
    range_ = range;
    rebuild();
  }, this);
  if (phone) {
    auto* bar = new StoreBar(ord("ord_my_orders", this), [this] { back(); }, this);
    bar->setBackground(styles::Styles::current().colorScheme.secondary);
    bar->centreTitle();
    back_ = bar->backButton();
    title_ = bar->titleLabel();
    page->addWidget(bar);
    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->setSpacing(8);
    search_->setPlaceholderText(widgets::translated(QStringLiteral("search"), this));
    search_->setAccessibleName(search_->placeholderText());
    search_->addAction(glyphIcon(widgets::Glyph::search, QColor(0x75, 0x75, 0x75)), QLineEdit::LeadingPosition);
    search_->setFixedHeight(44);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid #BDBDBD;"
                                          " border-radius: 8px; padding: 4px 8px; }")
                               .arg(tones.field, tones.ink));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(filter_);
    page->addLayout(searchRow);
  } else {
    auto* header = new QFrame(this);
    header->setObjectName("ordersHeader");
    header->setStyleSheet(QStringLiteral("#ordersHeader { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(tones.card, tones.border));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 12, 8);
    back_ = new QToolButton(header);
    back_->setText(QStringLiteral("←"));
    back_->setAccessibleName("Back");
    back_->setToolTip("Back");
    back_->setCursor(Qt::PointingHandCursor);
    // The arrow takes the header's own ink, as its title does.
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 14pt; color: %1; }").arg(tones.ink));
    connect(back_, &QToolButton::clicked, this, [this] { back(); });
    row->addWidget(back_);
    title_ = text(ord("ord_my_orders", this), 14, header, QFont::Medium);
    title_->setAlignment(Qt::AlignCenter);
    row->addWidget(title_, 1);
    // Made with the page as parent for both layouts; here it moves into the header that holds it.
    search_->setParent(header);
    search_->setPlaceholderText(ord("ord_search_orders", this));
    search_->setAccessibleName(search_->placeholderText());
    search_->setFixedWidth(300);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 8px; padding: 6px 10px; }")
            .arg(tones.field, tones.ink));
    widgets::outlineWhileFocused(search_, search_, 8);
    row->addWidget(search_);
    row->addSpacing(12);
    row->addWidget(filter_);
    page->addWidget(header);
  }

  body_ = new QStackedWidget(this);
  spinner_ = new StoreSpinner(body_, storeMaroon());
  empty_ = text(ord("ord_no_orders", this), 12, body_);
  empty_->setAlignment(Qt::AlignCenter);
  auto* scroll = new QScrollArea(body_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* list = new QWidget(scroll);
  auto* listLayout = new QVBoxLayout(list);
  // Room for the cards' shadows on the phone.
  listLayout->setContentsMargins(phone ? 16 : 0, phone ? 4 : 0, phone ? 16 : 0, phone ? 16 : 0);
  view_ = new widgets::CardListView(list);
  view_->setObjectName("ordersList");
  view_->setAccessibleName(ord("ord_my_orders", this));
  model_ = new widgets::CardRowsModel(view_);
  view_->setModel(model_);
  delegate_ = new OrderCardDelegate(
      phone, view_,
      [this](int row) -> QString {
        // The row comes from the view, so it is checked against shown_ before use. An empty
        // address makes the delegate draw the placeholder.
        if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return {};
        const OrderModel& order = shown_[static_cast<std::size_t>(row)];
        if (order.items.empty() || order.items.front().productId->images.empty()) return {};
        return QString::fromStdString(order.items.front().productId->images.front());
      },
      [this](int row) { open(row); });
  view_->setItemDelegate(delegate_);
  // Opened after the key is handled: the details page takes this one's place.
  connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    // The row number is carried over and not the index, which a rebuild in between could make
    // stale; open() checks the row again.
    QTimer::singleShot(0, this, [this, row = index.row()] { open(row); });
  });
  listLayout->addWidget(view_);
  listLayout->addStretch(1);
  scroll->setWidget(list);
  // The order of these three sets their indexes, and rebuild() selects the list by the number 2.
  body_->addWidget(spinner_);
  body_->addWidget(empty_);
  body_->addWidget(scroll);
  page->addWidget(body_, 1);

  // Connected after all the widgets exist, since rebuild() uses the stack, the model and the view.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& value) {
    searchText_ = value.toStdString();
    rebuild();
  });
  container_.listen(myOrdersProvider, this, [this](const std::vector<OrderModel>&) { rebuild(); });
  rebuild();
}

// Goes back to the page before if there is one. Otherwise, as when this page was the first to
// open, it goes to the store's front page.
void OrdersPageMac::back() {
  if (nav_.canPop && nav_.canPop()) {
    nav_.pop();
  } else if (nav_.go) {
    nav_.go("/saravo");
  }
}

bool OrdersPageMac::showsSpinner() const { return body_->currentWidget() == spinner_; }

// Picks one of three views. Loading comes first, so a reload shows the spinner even while older
// orders are still held; then the note for a user without orders; then the list.
void OrdersPageMac::rebuild() {
  MyOrdersNotifier& orders = container_.notifier(myOrdersProvider);
  if (orders.isLoading()) {
    body_->setCurrentWidget(spinner_);
    return;
  }
  if (orders.state().empty()) {
    // Both are emptied together, so that no row in the model points at an order that is gone.
    shown_.clear();
    model_->setRows(0, {}, QString());
    body_->setCurrentWidget(empty_);
    return;
  }
  // The card size is set before the rows, so the new rows are laid out at the right height from
  // the start.
  fitCards();
  // Has to be replaced before setRows(): the function passed there reads shown_ by row whenever a
  // card needs its texts, not just during this call.
  shown_ = visibleOrders(orders.state(), searchText_, range_);
  // A card's texts are composed when it is first drawn or read.
  const bool phone = phone_;
  model_->setRows(shown_.size(), [this, phone](std::size_t row) -> widgets::CardTexts {
    if (row >= shown_.size()) return {};
    const OrderModel& order = shown_[row];
    const QString date = phone ? QString::fromStdString(orderDateText(order.createdAt, true))
                               : QString::fromStdString(orderDateText(order.createdAt, false) +
                                                        (formatDayMonth(order.createdAt) ? " " : ""));
    // The names come first, then four lines in the order in which the delegate draws them;
    // OrderCardDelegate::cardHeight() counts on there being four.
    return {productNames(order),
            {withArg("ord_order_id", "id", QString::fromStdString(order.id), this),
             withArg("ord_items_count", "count", QString::number(order.items.size()), this),
             withArg("ord_status", "status", QString::fromStdString(order.status), this),
             withArg("ord_ordered_on", "date", date, this)},
            QString()};
  }, QString());
  // When a search or a range matches nothing, the list is hidden and its page stays blank. The
  // note about having no orders is kept for a user who has none at all.
  view_->setVisible(!shown_.empty());
  body_->setCurrentIndex(2);
}

void OrdersPageMac::fitCards() {
  const double s = phone_ ? 1.0 : ordersScale(window()->width());
  // Resizing calls this again and again, but the scale has just three values, so most calls end
  // here without laying the list out anew.
  if (s == scale_) return;
  scale_ = s;
  if (!phone_) {
    QFont f = title_->font();
    // At a scale of 1.6 the title is 14 * 1.6 * 0.72, about 16.1 points.
    f.setPointSizeF(14 * s * 0.72);
    title_->setFont(f);
  }
  delegate_->setScale(s);
  // One card across the width.
  view_->setCardSize(QSize(1 << 20, delegate_->cardHeight()), static_cast<int>(16 * s));
  view_->viewport()->update();
}

void OrdersPageMac::open(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  // Copied, along with the navigation, because the page may be built after shown_ has changed. The
  // function below does not capture this page; it holds the container by pointer, so the container
  // has to outlive it.
  const OrderModel order = shown_[static_cast<std::size_t>(row)];
  providers::ProviderContainer* c = &container_;
  StoreNavigation nav = nav_;
  const bool phone = phone_;
  nav.pushPage([c, nav, order, phone](QWidget* parent) -> QWidget* {
    if (phone) return new OrderDetailsPage(*c, nav, order, parent);
    return new OrderDetailsPageMac(*c, nav, order, parent);
  });
}

void OrdersPageMac::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The cards follow the window's width; the orders stay as they are.
  fitCards();
}

// ---------------------------------------------------------------------------

namespace {

QWidget* priceLine(const QString& label, const QString& value, double pointSize, bool bold, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text(label, pointSize, row, bold ? QFont::Bold : QFont::Normal, bold ? "black" : "#212121"));
  layout->addStretch(1);
  layout->addWidget(text(value, pointSize, row, bold ? QFont::Bold : QFont::Normal,
                         bold ? storeAmber().darker(130).name() : ordersTones().ink));
  return row;
}

QFrame* card(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName("detailCard");
  // The selector names the object, so the border and the ground apply to the frame and are not
  // inherited by the labels inside it.
  frame->setStyleSheet(QStringLiteral("#detailCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                           .arg(ordersTones().card, ordersTones().border));
  return frame;
}

}  // namespace

// Builds the whole page from the order it is given and does not listen for later changes to it.
OrderDetailsPageMac::OrderDetailsPageMac(providers::ProviderContainer& container, StoreNavigation nav,
                                         OrderModel order, bool phone, QWidget* parent)
    : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("orderDetails");
  setStyleSheet(QStringLiteral("#orderDetails { background: %1; }").arg(ordersTones().page));
  // The scale is read once, here. With no parent to ask, a width of 1440 is assumed, which gives
  // 1.4.
  const double s = phone ? 1.0 : ordersScale(parent && parent->window() ? parent->window()->width() : 1440);
  // Card rows and summary rows: 12×s and the phone's 12 and 14 (in points).
  const double cardPt = 9 * s;
  const double summaryPt = phone ? 10.5 : 9 * s;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto* bar = new StoreBar(ord("ord_order_details", this), [nav] {
    if (nav.canPop && nav.canPop()) nav.pop();
  }, this);
  bar->setBackground(styles::Styles::current().colorScheme.secondary);
  bar->centreTitle();
  back_ = bar->backButton();
  page->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  body->setObjectName("detailsBody");
  body->setStyleSheet(QStringLiteral("#detailsBody { background: %1; }").arg(ordersTones().page));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(phone ? 16 : 24, 16, phone ? 16 : 24, 24);
  column->setSpacing(phone ? 8 : static_cast<int>(4 * s));
  const QString idLine = withArg("ord_order_id", "id", QString::fromStdString(order.id), this);
  const QString countLine = withArg("ord_items_count", "count", QString::number(order.items.size()), this);
  const QString dateLine =
      withArg("ord_ordered_on", "date", QString::fromStdString(orderDateText(order.createdAt, true)), this);
  const QColor ink = cardInk();
  if (phone) {
    column->addWidget(styled(idLine, styles::AppText::label(this, ink).withWeight(600), body));
    column->addWidget(styled(countLine, styles::AppText::body(this, ink), body));
    column->addWidget(styled(dateLine, styles::AppText::body(this, ink), body));
  } else {
    column->addWidget(text(idLine, 10 * s, body, QFont::DemiBold));
    column->addWidget(text(countLine, 9 * s, body));
    column->addWidget(text(dateLine, 9 * s, body));
  }
  if (order.address) {
    const models::Address& a = *order.address;
    std::string recipient = a.name;
    // An address without a name falls back to the signed-in user's display name; if there is no
    // user either, the line goes on without a recipient.
    if (recipient.empty()) {
      const models::AstrologyUserPtr& user = container.read(accounts::astrologyUserProvider);
      if (user) recipient = user->displayName;
    }
    // One run of text; the address's title in italics. Every part is the
    // user's or the server's text, so each is escaped.
    QString line = ord("ord_deliver_to", this).toHtmlEscaped();
    if (!recipient.empty()) line += QString::fromStdString(recipient).toHtmlEscaped() + ", ";
    if (!a.phone.empty()) line += QString::fromStdString(a.phone).toHtmlEscaped() + ", ";
    QStringList parts;
    for (const std::string* part : {&a.addressLine1, &a.addressLine2, &a.townOrCity, &a.state, &a.zip, &a.country}) {
      // Empty parts are left out before joining, so an address without a second line shows no
      // doubled comma.
      if (!part->empty()) parts << QString::fromStdString(*part).toHtmlEscaped();
    }
    line += parts.join(", ");
    if (!a.addressTitle.empty()) line += " <i>(" + QString::fromStdString(a.addressTitle).toHtmlEscaped() + ")</i>";
    deliver_ = phone ? styled({}, styles::AppText::body(this, ink), body) : text({}, 9 * s, body);
    // The escapes and the italics need rich text: as plain text an ampersand in a name would show
    // as its escape.
    deliver_->setTextFormat(Qt::RichText);
    deliver_->setText(line);
    deliver_->setWordWrap(true);
    deliver_->setObjectName("deliverTo");
    column->addWidget(deliver_);
  }
  column->addSpacing(static_cast<int>(12 * s));

  // An order of one item shows its charges and total on the item's own card. With more items a
  // card shows its subtotal, and the order's total is left to the summary below.
  const bool single = order.items.size() == 1;
  for (const models::OrderItem& item : order.items) {
    QFrame* itemCard = card(body);
    auto* row = new QHBoxLayout(itemCard);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);
    // orderPicture() takes an order and looks at its first item, so each item is wrapped in an
    // order of its own to get its own picture.
    OrderModel one;
    one.items = {item};
    row->addWidget(orderPicture(one, static_cast<int>(120 * s), static_cast<int>(140 * s), itemCard), 0, Qt::AlignTop);
    auto* info = new QVBoxLayout();
    info->setSpacing(4);
    info->addWidget(text(QString::fromStdString(item.productId->name), 10 * s, itemCard, QFont::Bold));
    const QString description = item.productId->description.empty()
                                    ? ord("ord_no_description", this)
                                    : QString::fromStdString(item.productId->description);
    auto* d = text(description, 9 * s, itemCard);
    d->setWordWrap(true);
    info->addWidget(d);
    const QString unit = rupees(static_cast<double>(item.price));
    const auto line = [&](const char* key, const QString& value, bool bold = false) {
      info->addWidget(priceLine(ord(key, this), value, cardPt, bold, itemCard));
    };
    if (single) {
      line("ord_quantity", QString::number(item.quantity));
      line("ord_price", unit);
      const OrderCharges charges = itemCharges(order);
      // Charges of zero get no line, so an order without shipping or tax goes from the price
      // straight to the total.
      if (charges.shipping > 0) line("ord_shipping", rupees(charges.shipping));
      if (charges.gst > 0) line("ord_gst", rupees(charges.gst));
      if (charges.sgst > 0) line("ord_sgst", rupees(charges.sgst));
      auto* divider = new QFrame(itemCard);
      divider->setFrameShape(QFrame::HLine);
      divider->setStyleSheet("color: #E0E0E0;");
      info->addWidget(divider);
      line("ord_total_amount", rupees(charges.total), true);
    } else {
      // The phone leaves the unit price to the detail page.
      if (!phone) line("ord_price", unit);
      line("ord_quantity", QString::number(item.quantity));
      line("ord_subtotal", rupees(lineAmount(item)));
    }
    auto* again = new QPushButton(ord("ord_order_again", this), itemCard);
    again->setCursor(Qt::PointingHandCursor);
    again->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 8px;"
                                        " padding: %3; font-size: %2pt; }")
                             .arg(storeAmber().name())
                             .arg(phone ? 8 : 9 * s)
                             .arg(phone ? QStringLiteral("4px 10px") : QStringLiteral("6px 12px")));
    const models::ProductPtr product = item.productId;
    providers::ProviderContainer* c = &container;
    // Captures the product, the navigation and the container's address, not the item, which is a
    // reference into the constructor's own order and is gone once the page is built.
    connect(again, &QPushButton::clicked, this, [c, nav, product] {
      nav.pushPage([c, nav, product](QWidget* parent) -> QWidget* {
        return new SaravoProductDetailMobile(*c, nav, product, parent);
      });
    });
    again_.push_back(again);
    info->addWidget(again, 0, Qt::AlignLeft);
    row->addLayout(info, 1);
    column->addWidget(itemCard);
    column->addSpacing(static_cast<int>(12 * s));
  }

  QFrame* summary = card(body);
  auto* sc = new QVBoxLayout(summary);
  sc->setContentsMargins(16, 12, 16, 12);
  sc->addWidget(text(ord("ord_price_summary", this), 10 * s, summary, QFont::Bold));
  // Read by the same index as the items, so itemShares() must give at least one share per item, in
  // the items' order.
  const std::vector<double> shares = itemShares(order);
  for (std::size_t i = 0; i < order.items.size(); ++i) {
    const auto& item = order.items[i];
    sc->addWidget(priceLine(QString::fromStdString(item.productId->name) + " (x" + QString::number(item.quantity) + ")",
                            rupees(shares[i]), summaryPt, false, summary));
  }
  auto* divider = new QFrame(summary);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet("color: #E0E0E0;");
  sc->addWidget(divider);
  sc->addWidget(priceLine(ord("ord_total_amount", this), rupees(orderTotal(order)), summaryPt, true, summary));
  column->addWidget(summary);
  column->addStretch(1);
  scroll->setWidget(body);
  page->addWidget(scroll, 1);
}

QStringList OrderDetailsPageMac::texts() const {
  QStringList out;
  for (QLabel* label : findChildren<QLabel*>()) {
    // isVisibleTo() asks whether the label would show if this page did, so the texts can be read
    // before the page is on screen.
    if (!label->isVisibleTo(this) || label->text().isEmpty()) continue;
    // Rich labels are turned back into plain text, so the delivery line reads as the user sees it,
    // without tags or escapes.
    out << (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                : label->text());
  }
  return out;
}

}  // namespace tarvano::store
