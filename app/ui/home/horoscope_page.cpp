/*
 * Shows the horoscope signs as tiles, on a desktop page and a phone page, and the text of a chosen
 * sign in a dialog that covers its window. A tile click goes to chooseHoroscopeSign, which resets
 * the day, asks for the texts and opens a HoroscopeDialog around new HoroscopeDetails. The two
 * sides share their state through the container's providers: the click writes the tab and starts
 * the fetch, the details listen and build their content again. The details work out the place they
 * need for their current state, while the dialog holds the backdrop, the focus and the closing.
 */
#include "ui/home/horoscope_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "common_widgets/accessibility.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/image_blur.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "extensions/build_context_ex.h"
#include "features/home/home_backend.h"
#include "features/home/horoscope_repository.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/home/home_widgets.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;

namespace {

QString trk(const QString& key, const QWidget* context) { return widgets::translated(key, context); }

QString titleOf(const utils::HoroscopeSign& sign, const QWidget* context) {
  // Translated now, in the language in force (the sign table keeps the
  // titles of its first build).
  return trk(QString::fromStdString(sign.key), context);
}

QString iconOf(const utils::HoroscopeSign& sign) { return QString::fromStdString(sign.icon); }

// A sign image drawn to fit its box.
class SignPicture : public QWidget {
 public:
  SignPicture(QString asset, int side, QWidget* parent) : QWidget(parent), asset_(std::move(asset)) {
    setFixedSize(side, side);
    // A press on the picture goes to the widget under it, as the picture itself has no action.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    charts::drawAssetImage(p, QRectF(rect()), asset_, true);
  }

 private:
  QString asset_;
};

// The rounded panel in the dialog theme's background.
class Panel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    // Read at each paint, so a repaint after a theme change picks up the new colours. buildData
    // takes the panel colour by the same fallback to measure the idle chips' contrast against it;
    // the two have to stay equal.
    const styles::ThemeData& theme = styles::Styles::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, theme.dialogBackground.value_or(theme.colorScheme.surface));
  }
};

// A see-through vertical scroll area without a frame.
QScrollArea* clearScroll(const char* name, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QString::fromLatin1(name));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, which lets wrapped text break at the visible edge;
  // with the horizontal bar off there would be no way to reach anything wider.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  return scroll;
}

// A tile click and a retry both end here when there is no connection, before any fetch is started.
void showOffline(QWidget* context) {
  widgets::showCustomDialog(context, QStringLiteral("ok"), QStringLiteral("check_internet_connection"), {},
                            QStringLiteral("no_internet_connection"));
}

// Used twice: as the panel's side margins in buildData and, doubled, to get the text's inner width
// in placeIn. Were the two to differ, the text's height would be measured at a width it does not
// have.
constexpr int kPanelPadding = 20;

}  // namespace

// --- tile

SignTile::SignTile(const utils::HoroscopeSign& sign, const QString& title, QWidget* parent)
    : QAbstractButton(parent), sign_(sign) {
  setText(title);
  setAccessibleName(title);
  setObjectName(QStringLiteral("signTile_") + QString::fromStdString(sign.key));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

QSize SignTile::sizeHint() const { return {140, 140}; }

// Draws the tile as one centred block: the image, a gap of 8 and one line of title. The image
// takes 55% of the width unless the height leaves less. At 140 x 140 with a text line of 20 it is
// min(77, 88) = 77, and the block starts at (140 - 77 - 8 - 20) / 2 = 17.5.
void SignTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so that the one-pixel outline falls on whole pixels and is not cut off
  // at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor line = underMouse() || hasFocus() ? AppColors::brand() : AppColors::cardBorder();
  p.setPen(QPen(line, 1));
  p.setBrush(isDown() ? QColor(AppColors::brand().red(), AppColors::brand().green(), AppColors::brand().blue(), 18)
                      : QColor(Qt::transparent));
  p.drawRoundedRect(box, 12, 12);
  const styles::TextStyle s = AppText::label(this).withWeight(500);
  const QFontMetricsF m(s.font());
  const double textH = m.height();
  const double gap = 8;
  // Held at 0 for a tile too low for its text, where the remaining height would be negative.
  const double image = std::max(0.0, std::min(width() * 0.55, height() - textH - gap - 24));
  const double top = (height() - image - gap - textH) / 2;
  charts::drawAssetImage(p, QRectF((width() - image) / 2, top, image, image), iconOf(sign_), true);
  p.setFont(s.font());
  p.setPen(s.color);
  p.drawText(QRectF(4, top + image + gap, width() - 8, textH), Qt::AlignHCenter | Qt::AlignVCenter,
             m.elidedText(text(), Qt::ElideRight, width() - 8));
}

// --- details

HoroscopeDetails::HoroscopeDetails(providers::ProviderContainer& container, const utils::HoroscopeSign& sign,
                                   Layout layout, QWidget* parent)
    : QWidget(parent), container_(container), sign_(sign), layout_(layout) {
  setObjectName(layout == Layout::desktop ? QStringLiteral("HoroScopeDetailsWidget")
                                          : QStringLiteral("HoroScopeDetailsWidgetMobile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The three listeners are the way new content arrives: neither retry nor a chip touches the
  // widgets, they change a provider and the rebuild follows from that.
  container_.listen(home::horoscopeProvider, this, [this](const home::HoroscopeValue&) { rebuild(); });
  container_.listen(home::horoscopeTabProvider, this, [this](const int&) { rebuild(); });
  container_.listen(network::connectionProvider, this, [this](const bool&) {
    // The connection matters only to the error state, whose sentence depends on it. Coming back
    // online changes the sentence but fetches nothing; that waits for the retry button.
    if (shown_ == Shown::error) rebuild();
  });
  rebuild();
}

// The panel's share of the window: 0.9 on the phone layout and on narrow desktop windows, 0.7 at
// medium desktop widths, 0.5 at desktop widths. The medium test comes first and wins if both hold.
// A 1600 window in the 0.5 class gives 800.
int HoroscopeDetails::panelWidth(int windowWidth, Layout layout) {
  double fraction = 0.9;
  if (layout == Layout::desktop) {
    if (Responsive::isMediumDesktopWidth(windowWidth)) {
      fraction = 0.7;
    } else if (Responsive::isDesktopWidth(windowWidth)) {
      fraction = 0.5;
    }
  }
  return int(std::lround(fraction * windowWidth));
}

// How far right of the window's centre the panel stands. For a 1600 window with an 800 panel the
// shift is min(160, 400) = 160, so the panel runs from 560 to 1360. Its middle, 960, is also the
// middle of the page beside a 320 rail.
int HoroscopeDetails::panelShift(int windowWidth, Layout layout) {
  if (layout != Layout::desktop || !Responsive::isDesktopWidth(windowWidth)) return 0;
  // The inline rail takes 0.2 of the width: half of it centres the panel
  // over the page; the window's edge bounds it.
  const int towardsPage = int(std::lround(0.1 * windowWidth));
  return std::max(0, std::min(towardsPage, (windowWidth - panelWidth(windowWidth, layout)) / 2));
}

QString HoroscopeDetails::shownText(const QString& text, Layout layout) {
  // Spaced as the home card spaces it: a sentence mark glued to the next
  // sentence gets its blank.
  QString shown = QString::fromStdString(home::sanitizeHoroscope(text.toStdString()));
  // The phone keeps the words "Learn More " where they occur in the text; the desktop drops each
  // occurrence, matched with its capitals and the blank after it.
  if (layout == Layout::phone) return shown;
  return shown.remove(QStringLiteral("Learn More "));
}

// The rectangle the details want inside a window of this size, in that window's coordinates. It
// depends on the state and on the built body, so it has to be asked again after a rebuild as well
// as after a resize.
QRect HoroscopeDetails::placeIn(const QSize& window) const {
  const int W = window.width();
  const int H = window.height();
  if (shown_ == Shown::data) {
    // The phone panel leaves at least 10 on either side. That bound takes over only below a width
    // of 200; at 360 the panel is min(324, 340) = 324 wide.
    const int pw = layout_ == Layout::phone ? std::min(int(std::lround(0.9 * W)), W - 20) : panelWidth(W, layout_);
    const int inner = pw - 2 * kPanelPadding;
    int natural = 0;
    if (body_) {
      // The header and the chips, then the text at the panel's inner width.
      const auto* column = static_cast<const QVBoxLayout*>(body_->layout());
      // Relies on buildData giving the panel a QVBoxLayout; another layout type there would make
      // this cast invalid.
      const QMargins m = column->contentsMargins();
      natural = m.top() + m.bottom();
      for (int i = 0; i < column->count(); ++i) {
        const QWidget* part = column->itemAt(i)->widget();
        // The scroll area is recognised by its object name. Its own size hint does not tell the
        // full height of the text, so the label is measured instead; renaming the area in
        // buildData alone would lose that.
        const bool isText = part && part->objectName() == QStringLiteral("horoscopeTextScroll");
        // With a header of 36, chips of 40 and a text of 200 the sum is 14 + 20 for the margins,
        // 36, then 14 + 40, then 14 + 204, which makes 342.
        natural += (isText ? (text_ ? text_->heightForWidth(inner) + 4 : 0) : column->itemAt(i)->sizeHint().height()) +
                   (i > 0 ? column->spacing() : 0);
      }
    }
    // A short text gets a panel of just its height; a long one stops at 85% or 90% of the window
    // and scrolls inside. In a desktop window 800 high the limit is 720, so a natural 342 is kept
    // and stands at y = 229.
    const int h = std::min(natural, int(std::lround((layout_ == Layout::phone ? 0.85 : 0.9) * H)));
    return {(W - pw) / 2 + panelShift(W, layout_), (H - h) / 2, pw, h};
  }
  if (shown_ == Shown::loading && layout_ == Layout::desktop) {
    const int w = int(std::lround(0.8 * W));
    const int h = int(std::lround(0.8 * H));
    return {(W - w) / 2, (H - h) / 2, w, h};
  }
  const int w = std::min(int(std::lround(0.8 * W)), 520);
  // The error sentence wraps, so the height is taken for the width chosen above.
  const int h = body_ && body_->layout() ? body_->layout()->totalHeightForWidth(w) : 80;
  return {(W - w) / 2, (H - h) / 2, w, h};
}

// Replaces the whole content by what the providers hold now: a ring while loading, a message with
// a retry button on error, otherwise the panel. The old body is let go first, then the new one is
// built, added and placed.
void HoroscopeDetails::rebuild() {
  if (body_) {
    // Later: a chip or the retry button that started this is still
    // inside its click.
    body_->hide();
    // Without a parent the old body is out of the layout at once, so it takes no room beside the
    // new one until it is deleted.
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = nullptr;
  // The chips and the label belong to the old body; their pointers must go with it, since placeIn
  // and the dialog's focus rule read them.
  tabs_.clear();
  text_ = nullptr;
  const home::HoroscopeValue& value = container_.read(home::horoscopeProvider);
  if (value.isLoading()) {
    shown_ = Shown::loading;
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->addStretch(1);
    auto* ring = new ProgressRingView(36, AppColors::brand(), body_);
    ring->setObjectName(QStringLiteral("horoscopeLoading"));
    column->addWidget(ring, 0, Qt::AlignCenter);
    column->addStretch(1);
  } else if (value.isError()) {
    shown_ = Shown::error;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("horoscopeError"));
    auto* column = new QVBoxLayout(body_);
    column->setSpacing(16);
    // The same failed fetch reads differently by connection: the error's own text when online, the
    // request to check the connection when offline.
    const bool online = container_.read(network::connectionProvider);
    const QString sentence =
        online ? widgets::translated(home::homeErrorText(static_cast<const providers::AsyncValueBase&>(value).error()), this)
               : trk(QStringLiteral("check_internet_connection"), this);
    // White, because this state has no panel behind it: the message stands straight on the
    // dialog's darkened backdrop.
    QLabel* message = textLabel(sentence, AppText::valueLarge(this, Qt::white), body_, true, "horoscopeErrorText");
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    auto* again = new PillButton(HomeIcon::refresh, trk(QStringLiteral("home_try_again"), this), Qt::white,
                                 AppColors::brand(), body_);
    again->setObjectName(QStringLiteral("horoscopeRetry"));
    connect(again, &QAbstractButton::clicked, this, [this] { retry(); });
    column->addWidget(again, 0, Qt::AlignHCenter);
  } else {
    shown_ = Shown::data;
    buildData();
  }
  layout()->addWidget(body_);
  body_->show();
  // Each state has its own size, so the place is worked out anew. Details built before the dialog
  // has taken them in have no parent yet; the dialog's place() does it for them.
  if (parentWidget()) setGeometry(placeIn(parentWidget()->size()));
}

// Builds the panel for texts that have arrived. rebuild calls it only when the provider is neither
// loading nor in error, which is what allows value() to be read below.
void HoroscopeDetails::buildData() {
  body_ = new Panel(this);
  body_->setObjectName(QStringLiteral("horoscopePanel"));
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(kPanelPadding, 14, kPanelPadding, kPanelPadding);
  column->setSpacing(14);

  // Header: the title and the sign's image, centred; the close button at
  // the right end.
  auto* header = new QWidget(body_);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // Weighs against the close button on the right, 36 wide with a gap of 6, so that the title and
  // the image sit close to the true centre.
  row->addSpacing(40);
  row->addStretch(1);
  QLabel* title = textLabel(titleOf(sign_, this),
                            styles::Styles::current().textTheme.titleLarge, header, false, "horoscopeTitle");
  row->addWidget(title);
  row->addWidget(new SignPicture(iconOf(sign_), 30, header));
  row->addStretch(1);
  auto* close = new RoundIconButton(HomeIcon::close, 36, AppColors::textPrimary(), Qt::transparent, header);
  close->setObjectName(QStringLiteral("horoscopeClose"));
  close->setAccessibleName(trk(QStringLiteral("close"), this));
  // The details do not close themselves; the dialog that holds them listens for this signal.
  connect(close, &QAbstractButton::clicked, this, [this] { emit closeRequested(); });
  row->addWidget(close);
  column->addWidget(header);

  // The day chips.
  const int tab = container_.read(home::horoscopeTabProvider);
  auto* chips = new QWidget(body_);
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  if (layout_ == Layout::desktop) chipRow->addStretch(1);
  // The position is the tab's number: 0 yesterday, 1 today, 2 tomorrow. The choice of text below
  // and the starting tab set in chooseHoroscopeSign count on this order.
  const std::array<const char*, 3> keys{"yesterday", "today", "tomorrow"};
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  // The days not chosen read at 4.5:1 on the panel: the scheme's shadow
  // alone is 2.8:1 there.
  const styles::ThemeData& theme = styles::Styles::current();
  const QColor panel = theme.dialogBackground.value_or(theme.colorScheme.surface);
  const ChoiceChip::Colours colours{scheme.secondary, scheme.primary, Qt::transparent,
                                    AppColors::readableOn(scheme.shadow, panel)};
  for (int i = 0; i < 3; ++i) {
    auto* chip = new ChoiceChip(trk(QString::fromLatin1(keys[std::size_t(i)]), this), i == tab, colours,
                                AppText::subheading(this).withWeight(500), chips);
    chip->setObjectName(QStringLiteral("horoscopeTab_") + QString::fromLatin1(keys[std::size_t(i)]));
    // A click on the chosen day changes nothing. Another day sets the tab, whose listener runs
    // rebuild and replaces this very chip, which is why the old body is deleted later and not on
    // the spot.
    connect(chip, &QAbstractButton::clicked, this, [this, i] {
      // Only the tab changes: the texts are all here already.
      if (container_.read(home::horoscopeTabProvider) != i) container_.notifier(home::horoscopeTabProvider).setState(i);
    });
    // On the phone the three chips share the full width; on the desktop they keep their own size
    // between two stretches, which centre them.
    if (layout_ == Layout::phone) chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chipRow->addWidget(chip, layout_ == Layout::phone ? 1 : 0);
    tabs_.push_back(chip);
  }
  if (layout_ == Layout::desktop) chipRow->addStretch(1);
  ChoiceChip::makeOneTabStop(chips);
  column->addWidget(chips);

  // The text of the selected day.
  const home::HoroscopeTexts& texts = container_.read(home::horoscopeProvider).value();
  std::string shown;
  if (tab == 0) {
    shown = texts.yesterdaysHoroscope;
  } else if (tab == 1) {
    // A tab number outside 0 to 2 shows tomorrow's text on the phone and an empty text on the
    // desktop.
    shown = texts.todaysHoroscope;
  } else if (tab == 2 || layout_ == Layout::phone) {
    shown = texts.tomorrowsHoroscope;
  }
  text_ = textLabel(shownText(QString::fromStdString(shown), layout_), AppText::label(this), nullptr, true,
                    "horoscopeText");
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = clearScroll("horoscopeTextScroll", body_);
  text_->setParent(scroll);
  // The scroll area owns the label from here on, so it is deleted along with the panel.
  scroll->setWidget(text_);
  column->addWidget(scroll, 1);
}

// Asks for the same sign again. The call's own result is dropped, as the outcome comes back
// through the horoscope provider's listener.
void HoroscopeDetails::retry() {
  if (!container_.read(network::connectionProvider)) {
    showOffline(this);
    return;
  }
  (void)container_.notifier(home::horoscopeProvider).fetchHoroscope(sign_.number);
}

// --- dialog

HoroscopeDialog::HoroscopeDialog(QWidget* window, HoroscopeDetails* details)
    : QWidget(window), window_(window), details_(details) {
  setObjectName(QStringLiteral("horoscopeDialog"));
  // Read as a dialog named by its sign's title; Tab goes round inside it
  // while it is open and the focus goes back to the sign when it closes.
  widgets::markAsDialog(this);
  setAccessibleName(titleOf(details_->sign(), window));
  setFocusPolicy(Qt::StrongFocus);
  // Names the chosen day's chip as the place for the focus. While loading or on an error there are
  // no chips, and the answer is null.
  widgets::keepFocusInside(this, [this]() -> QWidget* {
    const std::vector<QAbstractButton*> tabs = details_ ? details_->tabs() : std::vector<QAbstractButton*>{};
    for (QAbstractButton* tab : tabs) {
      if (auto* chip = qobject_cast<ChoiceChip*>(tab); chip && chip->isChosen()) return chip;
    }
    return nullptr;
  });
  // What lies behind, before this covers it.
  grabBackdrop();
  // The dialog becomes the owner of the details, and they are deleted with it. Qt hides a widget
  // that changes its parent, hence the show() at the end.
  details_->setParent(this);
  connect(details_, &HoroscopeDetails::closeRequested, this, [this] { close(); });
  // This filter follows the window's resizes; the one on the application below catches keys sent
  // to other widgets. close() has to take both off again.
  window->installEventFilter(this);
  // Escape closes it wherever the keyboard focus stands in the window (a
  // chip, the text, a field of the page behind).
  qApp->installEventFilter(this);
  place();
  show();
  raise();
  details_->show();
}

// Draws the window into a half-size image and blurs it. The dialog must be hidden or not yet
// shown, or it would be drawn into its own backdrop. For a 1200 x 800 window at a pixel ratio of 2
// the image is 1200 x 800, a quarter of the 2400 x 1600 physical pixels.
void HoroscopeDialog::grabBackdrop() {
  if (!window_) return;
  // Drawn and blurred at half the size: a blur this wide keeps no detail
  // that the smooth scaling back up would lose, and the window drawn at a
  // quarter of the pixels (its sign pictures scaled once, to the small
  // size) makes opening the dialog quick.
  const qreal dpr = window_->devicePixelRatioF();
  const QSize physical = (QSizeF(window_->size()) * dpr).toSize();
  // At least one pixel each way, since an image of zero width or height is null and cannot be
  // painted on.
  QImage half(std::max(1, physical.width() / 2), std::max(1, physical.height() / 2),
              QImage::Format_ARGB32_Premultiplied);
  half.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is handed on to be blurred.
    QPainter painter(&half);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(dpr / 2, dpr / 2);
    window_->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  // The blur grows with the pixel ratio, so it looks equally soft on a dense screen and on a plain
  // one.
  backdrop_ = widgets::blurImage(half, 2.5 * dpr);
}

void HoroscopeDialog::place() {
  if (!window_) return;
  // The dialog takes the window's size first, because the details are then placed by the dialog's
  // own size().
  setGeometry(window_->rect());
  details_->setGeometry(details_->placeIn(size()));
}

// Runs once: the deletion is deferred, so a second key or click could still arrive, and closed_
// turns it away. The filters come off before anything else is undone.
void HoroscopeDialog::close() {
  if (closed_) return;
  closed_ = true;
  if (window_) window_->removeEventFilter(this);
  qApp->removeEventFilter(this);
  hide();
  // Out of the window at once: a dialog opened before the deletion must
  // not find this one in its backdrop.
  setParent(nullptr);
  deleteLater();
}

// The open dialog in the window that holds this widget, or null when there is no widget or no open
// dialog.
HoroscopeDialog* HoroscopeDialog::openOver(const QWidget* context) {
  const QWidget* window = context ? context->window() : nullptr;
  if (!window) return nullptr;
  for (HoroscopeDialog* d : window->findChildren<HoroscopeDialog*>()) {
    if (!d->closed_) return d;
  }
  return nullptr;
}

void HoroscopeDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The half-size image is stretched back over the whole dialog, then darkened by half so that the
  // panel stands out.
  if (!backdrop_.isNull()) p.drawImage(QRectF(rect()), backdrop_);
  p.fillRect(rect(), QColor(0, 0, 0, 128));
}

void HoroscopeDialog::mousePressEvent(QMouseEvent* event) {
  // A press that a child leaves unhandled travels up to here too, so the place has to be checked:
  // inside the details' rectangle it does nothing, outside it closes the dialog.
  if (!details_->geometry().contains(event->position().toPoint())) close();
}

void HoroscopeDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Sees the events of the whole application, not just those of the window, so each case tests the
// event's type before it acts.
bool HoroscopeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !closed_ && isVisible() &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys also pass through objects that are no widgets, and other windows of the application
    // have their own Escape; both go on untouched. A key taken here returns true and reaches no
    // one else.
    if (target && window_ && target->window() == window_->window()) {
      close();
      return true;
    }
  }
  if (watched == window_ && event->type() == QEvent::Resize && !closed_) {
    // A new size: the backdrop again without this dialog on it.
    hide();
    grabBackdrop();
    show();
    raise();
    place();
  }
  return QWidget::eventFilter(watched, event);
}

// The way from a tile to its dialog. Offline it stops before any state is changed, so the tab and
// the texts stay as they were.
void chooseHoroscopeSign(QWidget* page, providers::ProviderContainer& container, const utils::HoroscopeSign& sign,
                         HoroscopeDetails::Layout layout) {
  if (!container.read(network::connectionProvider)) {
    showOffline(page);
    return;
  }
  // Each opening starts at today, whatever day was read last. The tab is set and the fetch started
  // before the details exist, so their first build already reads the state after both.
  container.notifier(home::horoscopeTabProvider).setState(1);
  (void)container.notifier(home::horoscopeProvider).fetchHoroscope(sign.number);
  QWidget* window = page ? page->window() : nullptr;
  if (!window) return;
  // The cast gives both branches one type, the common base; two unrelated class pointers could not
  // be mixed in one expression.
  HoroscopeDetails* details = layout == HoroscopeDetails::Layout::desktop
                                  ? static_cast<HoroscopeDetails*>(new HoroScopeDetailsWidget(container, sign))
                                  : new HoroScopeDetailsWidgetMobile(container, sign);
  // The pointer is not kept: the window owns the dialog as its child, and the dialog deletes
  // itself in close().
  new HoroscopeDialog(window, details);
}

namespace {

// Makes a tile for each sign and returns them in the sign table's order. With a layout the tiles
// go straight into it; with null they are only children of the parent, and the caller places them.
std::vector<SignTile*> addTiles(QLayout* into, QWidget* parent, providers::ProviderContainer& container,
                                HoroscopeDetails::Layout layout) {
  std::vector<SignTile*> tiles;
  QPointer<QWidget> page(parent);
  for (const utils::HoroscopeSign& sign : utils::horoscopeSigns(widgets::translatorFor(parent))) {
    auto* tile = new SignTile(sign, titleOf(sign, parent), parent);
    // The sign is copied, as the loop's own is gone by the time of a click. The container is held
    // by reference and has to outlive the tiles.
    QObject::connect(tile, &QAbstractButton::clicked, parent, [page, &container, sign, layout] {
      if (page) chooseHoroscopeSign(page, container, sign, layout);
    });
    if (into) into->addWidget(tile);
    tiles.push_back(tile);
  }
  return tiles;
}

}  // namespace

// --- desktop page

HoroScopePage::HoroScopePage(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("HoroScopePage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = clearScroll("horoscopeScroll", this);
  auto* content = new QWidget();
  // Lets the ground painted by the page itself show through between the tiles.
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 8, 0, 24);
  column->setSpacing(24);
  QLabel* title = textLabel(trk(QStringLiteral("horoscope"), this), styles::Styles::current().textTheme.titleLarge,
                            content, false, "horoscopeTitle");
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  auto* grid = new QWidget(content);
  grid->setObjectName(QStringLiteral("horoscopeTiles"));
  grid_ = new QGridLayout(grid);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(20);
  // Placed into the grid by sizeTiles, which knows how many fit a row.
  tiles_ = addTiles(nullptr, grid, container_, HoroscopeDetails::Layout::desktop);
  column->addWidget(grid, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  sizeTiles();
}

void HoroScopePage::paintEvent(QPaintEvent*) {
  // The theme's ground as it is now (the theme may change while shown).
  QPainter(this).fillRect(rect(), AppColors::background());
}

void HoroScopePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sizeTiles();
}

// Sizes the tiles to a fifth of the media size, at least 120 each way, and arranges them in as
// many columns as fit. It runs on each resize; the sizes are set every time, the grid is refilled
// only when the column count changes.
void HoroScopePage::sizeTiles() {
  const QSize media = BuildContextEx::mediaSize(this);
  const int tileW = std::max(120, int(std::lround(0.2 * media.width())));
  const int tileH = std::max(120, int(std::lround(0.2 * media.height())));
  for (SignTile* tile : tiles_) tile->setFixedSize(tileW, tileH);
  grid_->setVerticalSpacing(std::max(12, int(std::lround(0.04 * media.height()))));
  // As many tiles a row as the page's width holds; the block is centred.
  const int available = std::max(tileW, width() - 16);
  // n tiles take n widths and n - 1 gaps, so one gap is added to both sides of the division. With
  // tiles of 280 on a page 1120 wide it is (1104 + 20) / 300, or 3. The 20 must match the grid's
  // horizontal spacing.
  const int perRow = std::clamp((available + 20) / (tileW + 20), 1, 12);
  if (perRow == perRow_) return;
  perRow_ = perRow;
  // Takes the tiles out of their old cells without deleting them. With three to a row, tile 7 then
  // goes to row 2, column 1, counted from 0.
  for (SignTile* tile : tiles_) grid_->removeWidget(tile);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    grid_->addWidget(tiles_[i], int(i) / perRow, int(i) % perRow);
  }
}

// --- phone page

HoroScopePageMobile::HoroScopePageMobile(providers::ProviderContainer& container, std::function<void()> back,
                                         QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("HoroScopePageMobile"));
  auto* bar = new widgets::CommonAppBar(trk(QStringLiteral("horoscope"), this), this);
  bar->setCentredTitle(true);
  // An empty `back` is allowed, but calling an empty std::function throws, so it is tested first.
  bar->setOnBack([back] {
    if (back) back();
  });
  bar_ = bar;
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);
  auto* scroll = clearScroll("horoscopeScroll", this);
  auto* grid = new QWidget();
  grid->setObjectName(QStringLiteral("horoscopeTiles"));
  grid->setAttribute(Qt::WA_TranslucentBackground);
  // The wrap layout arranges the tiles in three square columns by itself, so this page needs no
  // counterpart to sizeTiles.
  auto* wrap = new widgets::WrapLayout(12, 12, grid);
  wrap->setContentsMargins(16, 16, 16, 24);
  wrap->setSquareColumns(3);
  tiles_ = addTiles(wrap, grid, container_, HoroscopeDetails::Layout::phone);
  scroll->setWidget(grid);
  column->addWidget(scroll, 1);
}

QAbstractButton* HoroScopePageMobile::backButton() const {
  // Valid because the constructor stores a CommonAppBar in bar_; putting another widget there
  // would break this cast.
  return static_cast<widgets::CommonAppBar*>(bar_)->backButton();
}

}  // namespace tarvano::home_ui
