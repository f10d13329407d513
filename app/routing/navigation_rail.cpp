#include "routing/navigation_rail.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "common_widgets/accessibility.h"
#include "common_widgets/common_button.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "extensions/platform_info.h"
#include "observability/logged_error.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "providers/route_inputs.h"
#include "core/observability/uncaught.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::routing {

namespace {

using providers::ProviderContainer;

const styles::ColorScheme& scheme() { return styles::Styles::current().colorScheme; }

// The theme's tertiary colour; the schemes always set one, the secondary
// colour stands in otherwise.
QColor tertiaryColor() { return styles::accentColor(); }
QColor primaryContainerColor() {
  return scheme().primaryContainer.isValid() ? scheme().primaryContainer : scheme().primary;
}
QColor shadowColor() { return scheme().shadow.isValid() ? scheme().shadow : QColor(Qt::black); }

int mediaW(const QWidget* w) { return BuildContextEx::width(w); }
int mediaH(const QWidget* w) { return BuildContextEx::height(w); }

// The rail's colours in the theme in force, read whenever it paints or the
// theme changes (the rail outlives a switch of theme). The light theme's
// tertiary maroon carries the white primary title; the dark theme's tertiary
// is a light rose under which neither its dark primary nor its light shadow
// colour reads, so the dark rail keeps the maroon ground with the theme's
// light on-primary text.
struct RailColors {
  QColor ground;
  QColor title;
  QColor label;
  QColor selectedGround;
  QColor selectedLabel;
};

RailColors railColors() {
  const bool dark = styles::Styles::current().brightness == styles::Brightness::dark;
  RailColors c;
  c.ground = dark ? QColor(0xFF631A25) : tertiaryColor();
  c.title = dark ? scheme().onPrimary : scheme().primary;
  c.label = styles::AppColors::readableOn(shadowColor(), c.ground);
  c.selectedGround = primaryContainerColor();
  c.selectedLabel = dark ? scheme().onPrimary : tertiaryColor();
  return c;
}

styles::TextStyle tileLabelStyle(const QWidget* context, bool selected, const QColor& color) {
  return styles::AppText::custom(context, 16, color, false, selected ? 500 : 400);
}

// The label's font may shrink this far for a word too long for its line.
constexpr int kSmallestLabelPx = 12;
constexpr int kTileIconGap = 24 + 15;  // the icon and the gap after it

// The label broken into lines at the width as the text engine breaks it
// (at word boundaries, keeping each script's clusters whole); false when a
// line is still wider than the room.
bool breakLines(const QString& text, const QFont& font, int width, QTextOption::WrapMode mode, QStringList& lines) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(mode);
  layout.setTextOption(option);
  layout.beginLayout();
  lines.clear();
  bool fits = true;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (line.naturalTextWidth() > width + 0.5) fits = false;
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return fits;
}

// The app bar's leading control: an iOS-style back chevron, or the three
// lines that open the drawer.
class AppBarButton : public QAbstractButton {
 public:
  enum class Kind { back, drawer };
  explicit AppBarButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was; Tab reaches it.
    setFocusPolicy(Qt::TabFocus);
  }
  void setKind(Kind kind) {
    kind_ = kind;
    retranslate();
    update();
  }
  void retranslate() {
    setToolTip(widgets::translated(kind_ == Kind::back ? QStringLiteral("back") : QStringLiteral("open_navigation_menu"),
                                   this));
    setAccessibleName(toolTip());
  }
  Kind kind() const { return kind_; }
  void setColor(const QColor& color) {
    color_ = color;
    update();
  }
  QColor color() const { return color_; }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) retranslate();
    QAbstractButton::changeEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
      QColor hover = color_;
      hover.setAlphaF(isDown() ? 0.16 : 0.08);
      p.setPen(Qt::NoPen);
      p.setBrush(hover);
      p.drawEllipse(QRectF(rect()).center(), 20, 20);
    }
    const QRectF icon(QRectF(rect()).center() - QPointF(12, 12), QSizeF(24, 24));
    QPen pen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (kind_ == Kind::back) {
      QPainterPath path;
      path.moveTo(icon.left() + 15, icon.top() + 4);
      path.lineTo(icon.left() + 7, icon.top() + 12);
      path.lineTo(icon.left() + 15, icon.top() + 20);
      p.drawPath(path);
    } else {
      for (int i = 0; i < 3; ++i) {
        const qreal y = icon.top() + 6 + i * 6;
        p.drawLine(QPointF(icon.left() + 3, y), QPointF(icon.right() - 3, y));
      }
    }
  }
  void enterEvent(QEnterEvent* e) override {
    update();
    QAbstractButton::enterEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    update();
    QAbstractButton::leaveEvent(e);
  }

 private:
  Kind kind_ = Kind::drawer;
  QColor color_ = Qt::black;
};

// The drawer of the narrow desktop layout: a scrim over the frame with the
// rail at its left edge; a tap on the scrim or Escape closes it.
class DrawerOverlay : public QWidget {
 public:
  explicit DrawerOverlay(QWidget* parent) : QWidget(parent) {}
  std::function<void()> onScrimTap;
  QWidget* panel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape && onScrimTap) {
      onScrimTap();
      return;
    }
    QWidget::keyPressEvent(e);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (panel && panel->geometry().contains(e->position().toPoint())) return;
    if (onScrimTap) onScrimTap();
  }
};

QLabel* textLine(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

void applyStyle(QLabel* label, const styles::TextStyle& style) {
  label->setFont(style.font());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
}

}  // namespace

// --- NavigationTile

NavigationTile::NavigationTile(HomeScreen value, bool selected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), value_(value), selected_(selected), action_(std::move(action)) {
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was; Tab reaches it.
  setFocusPolicy(Qt::TabFocus);
  setText(HomeScreenExtensions::name(value_, this));
  setObjectName(QString::fromUtf8(HomeScreenExtensions::labelKey(value_).data()));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) runGuarded(action_);
  });
}

void NavigationTile::setSelectedTile(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

int NavigationTile::tilePadding(int mediaHeight) { return int(std::lround(0.01 * mediaHeight)); }

int NavigationTile::tileHeight(int padding) {
  const QFontMetrics fm(styles::AppText::custom(nullptr, 16, QColor(), false, 500).font());
  return std::max(24, fm.height()) + 2 * padding;
}

namespace {

// The largest size at which the label reads whole on at most two lines.
NavigationTile::Label fitLabel(const QString& name, const styles::TextStyle& style, NavigationTile::Label label) {
  // Most labels (every English one) keep the rail's one line; a longer one
  // takes two, and a single word too long for the line a smaller size.
  for (int px = style.size; px >= kSmallestLabelPx; --px) {
    label.font = style.withSize(px).font();
    if (breakLines(name, label.font, label.width, QTextOption::WordWrap, label.lines) && label.lines.size() <= 2) {
      return label;
    }
  }
  // Nothing reads whole on two lines even at the smallest size: as many
  // lines as it takes, broken inside a word where it must.
  breakLines(name, label.font, label.width, QTextOption::WrapAtWordBoundaryOrAnywhere, label.lines);
  return label;
}

}  // namespace

NavigationTile::Label NavigationTile::labelAt(int tileWidth) const {
  const int padX = int(0.01 * mediaW(this));
  Label label;
  label.width = std::max(1, tileWidth - 2 * padX - kTileIconGap);
  // Fitted in the selected tile's heavier weight, so a tile does not wrap
  // or shrink when it is chosen.
  const styles::TextStyle style = tileLabelStyle(this, true, QColor());
  const QString name = text();
  const QString key = QString::number(label.width) + QLatin1Char('|') + style.font().toString() + QLatin1Char('|') + name;
  if (key == fittedKey_) return fitted_;
  fittedKey_ = key;
  fitted_ = fitLabel(name, style, label);
  return fitted_;
}

int NavigationTile::heightForTileWidth(int tileWidth, int padding) const {
  const Label shown = labelAt(tileWidth);
  const int lines = int(shown.lines.size());
  if (lines <= 1) return tileHeight(padding);
  return std::max(tileHeight(padding), QFontMetrics(shown.font).lineSpacing() * lines + std::min(8, 2 * padding));
}

void NavigationTile::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) setText(HomeScreenExtensions::name(value_, this));
  QAbstractButton::changeEvent(event);
}

void NavigationTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const RailColors colors = railColors();
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(colors.selectedGround);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  const QColor color = selected_ ? colors.selectedLabel : colors.label;
  const double padX = 0.01 * mediaW(this);
  const QSize iconSize(24, 24);
  const QImage icon = navIcon(value_, HomeScreenExtensions::railSymbol(value_), iconSize, color, devicePixelRatioF());
  const double iconY = (height() - iconSize.height()) / 2.0;
  if (!icon.isNull()) p.drawImage(QPointF(padX, iconY), icon);

  const styles::TextStyle style = tileLabelStyle(this, selected_, color);
  const Label shown = label();
  QFont font = shown.font;
  font.setWeight(style.font().weight());
  p.setFont(font);
  p.setPen(style.color);
  const double labelX = padX + iconSize.width() + 15;
  const QFontMetricsF fm(font);
  const double block = fm.lineSpacing() * (shown.lines.size() - 1) + fm.height();
  double y = (height() - block) / 2.0;
  for (const QString& line : shown.lines) {
    p.drawText(QRectF(labelX, y, shown.width + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += fm.lineSpacing();
  }
}

// --- CustomNavigationRail

CustomNavigationRail::CustomNavigationRail(ProviderContainer& container, AppRouter& router, bool inDrawer,
                                           QWidget* parent)
    : QWidget(parent), container_(container), router_(&router), inDrawer_(inDrawer) {
  setAutoFillBackground(false);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Scrolls by wheel or drag; no bar beside the destinations.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab brings each destination into view; the area itself takes no focus.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(false);
  content_ = new QWidget;
  scroll_->setWidget(content_);
  for (QWidget* w : {static_cast<QWidget*>(scroll_->viewport()), content_}) w->setAutoFillBackground(true);
  paintGround();

  appName_ = textLine(content_);
  appName_->setObjectName(QStringLiteral("appName"));
  veltrana_ = textLine(content_);
  veltrana_->setObjectName(QStringLiteral("veltranaApp"));

  const auto add = [this](HomeScreen value) {
    auto* tile = navigationTile(
        content_, HomeScreenExtensions::isSelected(value, container_), [this, value] { tap(value); }, value);
    tiles_.push_back(tile);
    // The current destination is the chosen entry of the rail and of the
    // drawer, for a reader too.
    widgets::setAccessibleSelected(tile, tile->isSelectedTile());
  };
  add(HomeScreen::home);
  add(HomeScreen::kundali);
  add(HomeScreen::horoscope);
  add(HomeScreen::panchang);
  add(HomeScreen::muhurta);
  if (PlatformInfo::isDesktop) add(HomeScreen::calendar);
  add(HomeScreen::numerology);
  add(HomeScreen::jaapMantra);
  add(HomeScreen::services);
  add(HomeScreen::savedKundalis);
  add(HomeScreen::askAi);
  add(HomeScreen::saravo);
  divider_ = new QWidget(content_);
  divider_->setObjectName(QStringLiteral("railDivider"));
  divider_->setAttribute(Qt::WA_StyledBackground);
  add(HomeScreen::account);
  add(HomeScreen::notifications);
  add(HomeScreen::settings);

  signIn_ = new widgets::CommonButton(
      QString(), [this] { runGuarded([this] { tapSignIn(); }); }, content_);
  signIn_->setIconPath(QStringLiteral("assets/icons/logout.svg"));
  for (QWidget* entry : entries()) entry->installEventFilter(this);

  container_.listen(homeScreenProvider, this, [this](const HomeScreen&) { refreshSelection(); });
  container_.listen(signedInProvider, this, [this](const bool&) { refreshSignIn(); });
  connect(&router, &AppRouter::changed, this, [this] { runGuarded([this] { followBranch(); }); });
  followBranch();
  new widgets::WindowSizeWatcher(this, [this] { relayout(); });
  refreshSignIn();
  relayout();
}

NavigationTile* CustomNavigationRail::navigationTile(QWidget* context, bool selected, std::function<void()> action,
                                                     HomeScreen value) {
  return new NavigationTile(value, selected, std::move(action), context);
}

NavigationTile* CustomNavigationRail::tileFor(HomeScreen value) const {
  for (NavigationTile* t : tiles_) {
    if (t->value() == value) return t;
  }
  return nullptr;
}

std::vector<QWidget*> CustomNavigationRail::entries() const {
  std::vector<QWidget*> out(tiles_.begin(), tiles_.end());
  out.push_back(signIn_);
  return out;
}

bool CustomNavigationRail::scrolls() const {
  return scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool CustomNavigationRail::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & ~Qt::KeypadModifier) && moveByKey(static_cast<QWidget*>(watched), key->key())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool CustomNavigationRail::moveByKey(QWidget* from, int key) {
  const std::vector<QWidget*> all = entries();
  const auto at = std::find(all.begin(), all.end(), from);
  if (at == all.end()) return false;
  const std::size_t i = std::size_t(at - all.begin());
  const std::size_t n = all.size();
  std::size_t to = i;
  switch (key) {
    case Qt::Key_Down:
      to = (i + 1) % n;
      break;
    case Qt::Key_Up:
      to = (i + n - 1) % n;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = n - 1;
      break;
    default:
      return false;
  }
  all[to]->setFocus(Qt::TabFocusReason);
  scroll_->ensureWidgetVisible(all[to], 0, 8);
  return true;
}

int CustomNavigationRail::railWidth() const {
  const int w = mediaW(this);
  return inDrawer_ ? std::min(int(std::lround(0.85 * w)), 300) : int(std::lround(0.2 * w));
}

void CustomNavigationRail::refreshSelection() {
  const HomeScreen selected = container_.read(homeScreenProvider);
  for (NavigationTile* t : tiles_) {
    t->setSelectedTile(t->value() == selected);
    widgets::setAccessibleSelected(t, t->isSelectedTile());
  }
}

void CustomNavigationRail::followBranch() {
  if (!router_) return;
  std::vector<HomeScreen> values;
  for (const NavigationTile* t : tiles_) values.push_back(t->value());
  const std::optional<HomeScreen> shown = screenOfShownBranch(*router_, values, &HomeScreenExtensions::railPath);
  if (shown && container_.read(homeScreenProvider) != *shown) HomeScreenExtensions::select(*shown, container_);
}

void CustomNavigationRail::refreshSignIn() {
  const bool signedIn = container_.read(signedInProvider);
  signIn_->setLabel(widgets::translated(signedIn ? QStringLiteral("logout") : QStringLiteral("login"), this));
  // Signing in or out starts over at the rail's top, not where the button
  // at its foot had scrolled it.
  scroll_->verticalScrollBar()->setValue(0);
  relayout();
}

void CustomNavigationRail::paintGround() {
  for (QWidget* w : {static_cast<QWidget*>(scroll_->viewport()), content_}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, railColors().ground);
    w->setPalette(pal);
  }
}

void CustomNavigationRail::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    refreshSignIn();
    relayout();
  } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    // A switch of theme: the ground, the title and the tiles take its colours.
    paintGround();
    relayout();
    for (NavigationTile* t : tiles_) t->update();
    update();
  }
  QWidget::changeEvent(event);
}

void CustomNavigationRail::tap(HomeScreen value) {
  if (inDrawer_ && closeDrawer_) closeDrawer_();
  AppRouter* router = router_.data();
  if (!router) return;
  const RailActions actions = container_.read(railActionsProvider);
  switch (value) {
    case HomeScreen::kundali:
      // The current entry leads back to the birth form, however deep the
      // branch's pages go (details, reports, a report).
      if (HomeScreenExtensions::isSelected(HomeScreen::kundali, container_) &&
          router->currentBranch() == kKundaliBranch && router->popToBranchRoot()) {
        return;
      } else {
        HomeScreenExtensions::select(HomeScreen::kundali, container_);
        router->go(QStringLiteral("/kundali"));
      }
      return;
    case HomeScreen::horoscope:
      // Nothing is asked until a sign is chosen on the page.
      break;
    case HomeScreen::askAi:
      if (actions.openAiChat) actions.openAiChat(container_, this);
      return;
    case HomeScreen::panchang:
      HomeScreenExtensions::select(value, container_);
      if (actions.setUpPanchang) {
        actions.setUpPanchang(container_, [](std::exception_ptr error) {
          // The developer console only: the page keeps its previous chart.
          std::cerr << "setUpPanchang failed: " << observability::LoggedError::fromException(error).text << "\n"
                    << std::endl;
        });
      }
      router->go(QStringLiteral("/panchang"));
      return;
    default:
      break;
  }
  HomeScreenExtensions::select(value, container_);
  router->go(HomeScreenExtensions::railPath(value));
}

void CustomNavigationRail::tapSignIn() {
  if (inDrawer_ && closeDrawer_) closeDrawer_();
  const RailActions actions = container_.read(railActionsProvider);
  if (container_.read(signedInProvider)) {
    if (actions.logout) actions.logout(container_);
    return;
  }
  if (actions.hideOtpScreen) actions.hideOtpScreen(container_);
  if (router_) router_->push(QStringLiteral("/auth"));
}

void CustomNavigationRail::relayout() {
  const int W = mediaW(this);
  const int H = mediaH(this);
  const int railW = railWidth();
  if (width() != railW) setFixedWidth(railW);
  scroll_->setGeometry(rect());
  // The room is the rail's own height (the window's less whatever stands
  // above the rail), not the window's.
  const int room = height() > 0 ? height() : H;

  const int padX = int(std::lround((W > 1000 ? 0.015 : 0.02) * W));
  const QColor title = railColors().title;

  appName_->setText(widgets::translated(QStringLiteral("appName"), this));
  applyStyle(appName_, styles::AppText::custom(this, 18, title, false, 500));
  veltrana_->setText(widgets::translated(QStringLiteral("veltranaApp"), this));
  applyStyle(veltrana_, styles::AppText::custom(this, 32, title, false, 500));
  const int buttonW = int(std::lround(0.2 * W));
  signIn_->setButtonWidth(buttonW);
  QSize hint = signIn_->sizeHint();
  for (NavigationTile* t : tiles_) {
    // Its text first: the language may have changed before the tile heard.
    t->setText(HomeScreenExtensions::name(t->value(), t));
  }
  constexpr int kDividerRow = 16;  // Flutter-style divider: 16 high with the line in its middle

  // Every destination on one screen where it can be: when the tiles with
  // their proportional gaps are taller than the rail (a 900 px desktop),
  // the gaps give way first, down to a few pixels, then the room around
  // each label; only then does the rail scroll, with a bar that says so.
  struct Plan {
    int contentW = 0;
    int columnW = 0;
    int gapLarge = 0;
    int gapTile = 0;
    int tilePad = 0;
    int height = 0;
  };
  const auto plan = [&](int contentW) {
    Plan p;
    p.contentW = contentW;
    p.columnW = std::max(0, contentW - 2 * padX);
    p.gapLarge = int(std::lround(0.08 * H));
    p.gapTile = int(std::lround(0.03 * H));
    p.tilePad = NavigationTile::tilePadding(H);
    const auto lineHeight = [contentW](QLabel* line) {
      const int h = line->heightForWidth(contentW);
      return h > 0 ? h : line->sizeHint().height();
    };
    const int fixed = lineHeight(appName_) + lineHeight(veltrana_) + hint.height() + kDividerRow;
    const auto tilesHigh = [&](int pad) {
      int sum = 0;
      for (NavigationTile* t : tiles_) sum += t->heightForTileWidth(p.columnW, pad);
      return sum;
    };
    const int largeGaps = 3;
    const int tileGaps = int(tiles_.size()) + 1;
    int tiles = tilesHigh(p.tilePad);
    const int natural = largeGaps * p.gapLarge + tileGaps * p.gapTile;
    const int left = room - fixed - tiles;
    if (left < natural) {
      const double share = std::max(0.0, double(left)) / natural;
      p.gapLarge = std::max(12, int(std::floor(p.gapLarge * share)));
      p.gapTile = std::max(2, int(std::floor(p.gapTile * share)));
    }
    const int gaps = largeGaps * p.gapLarge + tileGaps * p.gapTile;
    while (p.tilePad > 2 && fixed + tiles + gaps > room) tiles = tilesHigh(--p.tilePad);
    p.height = fixed + tiles + gaps;
    return p;
  };
  Plan p = plan(railW);
  const bool scrolls = p.height > room;
  scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (scrolls) {
    p = plan(std::max(1, railW - scroll_->verticalScrollBar()->sizeHint().width()));
    // The button keeps to the narrower column beside the bar.
    signIn_->setButtonWidth(std::min(buttonW, p.contentW));
    hint = signIn_->sizeHint();
  }

  int y = p.gapLarge;
  for (QLabel* line : {appName_, veltrana_}) {
    const int h = line->heightForWidth(p.contentW);
    line->setGeometry(0, y, p.contentW, h > 0 ? h : line->sizeHint().height());
    y += line->height();
  }
  y += p.gapLarge;

  for (NavigationTile* t : tiles_) {
    if (t->value() == HomeScreen::account) {
      divider_->setGeometry(padX, y + 7, p.columnW, 1);
      divider_->setStyleSheet(
          QStringLiteral("background: %1;").arg(styles::Styles::current().divider.name(QColor::HexArgb)));
      y += kDividerRow + p.gapTile;
    }
    const int h = t->heightForTileWidth(p.columnW, p.tilePad);
    t->setGeometry(padX, y, p.columnW, h);
    y += h + p.gapTile;
  }
  signIn_->setGeometry(padX + (p.columnW - hint.width()) / 2, y, hint.width(), hint.height());
  y += hint.height() + p.gapLarge;
  content_->resize(p.contentW, y);
}

void CustomNavigationRail::resizeEvent(QResizeEvent* event) {
  scroll_->setGeometry(rect());
  // A rail of another height fits its entries anew.
  if (event->size().height() != event->oldSize().height()) relayout();
}

void CustomNavigationRail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), railColors().ground);
}

// --- ResponsiveNavigationRail

ResponsiveNavigationRail::ResponsiveNavigationRail(ProviderContainer& container, AppRouter& router,
                                                   QWidget* navigationShell, bool padPage, bool onDetailsPage,
                                                   QWidget* parent)
    : QWidget(parent),
      container_(container),
      router_(&router),
      shell_(navigationShell),
      padPage_(padPage),
      onDetailsPage_(onDetailsPage) {
  pageArea_ = new QWidget(this);
  pageArea_->setObjectName(QStringLiteral("pageArea"));
  auto* layout = new QVBoxLayout(pageArea_);
  layout->setSpacing(0);
  if (shell_) layout->addWidget(shell_);
  container_.listen(homeScreenProvider, this, [this](const HomeScreen&) { refreshLeading(); });
  connect(&router, &AppRouter::changed, this, [this] { refreshLeading(); });
  new widgets::WindowSizeWatcher(this, [this] { relayout(); });
  relayout();
}

QWidget* ResponsiveNavigationRail::takeNavigationShell() {
  QWidget* shell = shell_;
  if (shell) {
    pageArea_->layout()->removeWidget(shell);
    shell->setParent(nullptr);
  }
  shell_ = nullptr;
  return shell;
}

void ResponsiveNavigationRail::setPadPage(bool padPage) {
  if (padPage_ == padPage) return;
  padPage_ = padPage;
  relayout();
}

void ResponsiveNavigationRail::setOnDetailsPage(bool onDetailsPage) {
  if (onDetailsPage_ == onDetailsPage) return;
  onDetailsPage_ = onDetailsPage;
  refreshLeading();
}

bool ResponsiveNavigationRail::backApplies() const { return onDetailsPage_ && router_ && router_->canPop(); }

bool ResponsiveNavigationRail::showsBackButton() const {
  if (wide_) return back_ && !back_->isHidden();
  auto* button = static_cast<AppBarButton*>(leading_);
  return button && button->kind() == AppBarButton::Kind::back;
}

QAbstractButton* ResponsiveNavigationRail::backButton() const {
  if (wide_) return back_;
  return showsBackButton() ? leading_ : nullptr;
}

bool ResponsiveNavigationRail::isDrawerOpen() const { return drawer_ && drawer_->isVisible(); }

void ResponsiveNavigationRail::openDrawer() {
  if (wide_ || !drawer_) return;
  drawer_->setGeometry(rect());
  drawer_->show();
  drawer_->raise();
}

void ResponsiveNavigationRail::closeDrawer() {
  if (drawer_) drawer_->hide();
}

QMargins ResponsiveNavigationRail::pagePadding() const {
  if (!padPage_) return {};
  const double W = mediaW(this);
  const double H = mediaH(this);
  if (wide_) {
    // The back button stands in a row of its own above the page.
    const int top = backApplies() ? kWideBackRow : int(std::lround(0.03 * H));
    return QMargins(int(std::lround(0.02 * W)), top, int(std::lround(0.01 * W)), 0);
  }
  return QMargins(int(std::lround(0.06 * W)), int(std::lround(0.025 * H)), int(std::lround(0.03 * W)), 0);
}

QMargins ResponsiveNavigationRail::pageMargins() const {
  QMargins margins = pagePadding();
  // The drawer (or back) button owns the top-left square of every page: a
  // page's top row (its title, search field or own back arrow) starts
  // beside it, whatever the page, so nothing is ever drawn over the way to
  // the other screens.
  if (!wide_) margins.setLeft(std::max(margins.left(), kLeadingSide));
  return margins;
}

void ResponsiveNavigationRail::paintEvent(QPaintEvent*) {
  const int gutter = wide_ ? 0 : pageMargins().left() - pagePadding().left();
  if (gutter <= 0) return;
  // Under the drawer button, in the colour the button is drawn for.
  QPainter p(this);
  const styles::ThemeData& theme = styles::Styles::current();
  const QColor ground = container_.read(homeScreenProvider) == HomeScreen::saravo ? QColor(0x63, 0x1A, 0x25)
                                                                                   : theme.canvas.value_or(theme.scaffoldBackground);
  p.fillRect(QRect(0, 0, pageMargins().left(), height()), ground);
}

QColor ResponsiveNavigationRail::appBarIconColor() const {
  if (container_.read(homeScreenProvider) == HomeScreen::saravo) return QColor(Qt::white);
  // Black would vanish on the dark theme's page: its app bar icons are light.
  const styles::ThemeData& theme = styles::Styles::current();
  return theme.brightness == styles::Brightness::dark ? theme.appBar.icon : QColor(Qt::black);
}

void ResponsiveNavigationRail::buildMode(bool wide) {
  delete inlineRail_;
  delete divider_;
  delete leading_;
  delete back_;
  delete drawer_;
  inlineRail_ = nullptr;
  divider_ = nullptr;
  leading_ = nullptr;
  back_ = nullptr;
  drawer_ = nullptr;
  drawerRail_ = nullptr;
  wide_ = wide;
  built_ = true;
  if (wide) {
    inlineRail_ = new CustomNavigationRail(container_, *router_, false, this);
    divider_ = new QWidget(this);
    divider_->setObjectName(QStringLiteral("railDivider"));
    divider_->setAttribute(Qt::WA_StyledBackground);
    divider_->setStyleSheet(
        QStringLiteral("background: %1;").arg(styles::Styles::current().divider.name(QColor::HexArgb)));
    inlineRail_->show();
    divider_->show();
    auto* back = new AppBarButton(this);
    back->setObjectName(QStringLiteral("railBackButton"));
    back->setKind(AppBarButton::Kind::back);
    connect(back, &QAbstractButton::clicked, this, [this] {
      runGuarded([this] {
        if (router_ && backApplies()) router_->pop();
      });
    });
    back_ = back;
    refreshLeading();
    return;
  }
  auto* button = new AppBarButton(this);
  leading_ = button;
  connect(button, &QAbstractButton::clicked, this, [this] {
    runGuarded([this] {
      if (showsBackButton()) {
        if (router_) router_->pop();
      } else {
        openDrawer();
      }
    });
  });
  auto* overlay = new DrawerOverlay(this);
  overlay->onScrimTap = [this] { closeDrawer(); };
  drawer_ = overlay;
  drawerRail_ = new CustomNavigationRail(container_, *router_, true, overlay);
  drawerRail_->setCloseDrawer([this] { closeDrawer(); });
  overlay->panel = drawerRail_;
  // The keyboard stays in the drawer while it is open, starting on the
  // selected destination.
  widgets::keepFocusInside(overlay, [rail = drawerRail_]() -> QWidget* {
    for (NavigationTile* tile : rail->tiles()) {
      if (tile->isSelectedTile()) return tile;
    }
    return nullptr;
  });
  overlay->hide();
  button->show();
  refreshLeading();
}

void ResponsiveNavigationRail::refreshLeading() {
  if (auto* back = static_cast<AppBarButton*>(back_.data())) {
    const bool shown = backApplies();
    back->setColor(appBarIconColor());
    if (shown != !back->isHidden()) {
      back->setVisible(shown);
      relayout();
    }
  }
  auto* button = static_cast<AppBarButton*>(leading_);
  if (!button) return;
  button->setKind(backApplies() ? AppBarButton::Kind::back : AppBarButton::Kind::drawer);
  button->setColor(appBarIconColor());
  const QMargins margins = pageMargins();
  if (pageArea_->layout()->contentsMargins() != margins) pageArea_->layout()->setContentsMargins(margins);
  update();
}

void ResponsiveNavigationRail::relayout() {
  const bool wide = Responsive::isDesktop(this);
  if (!built_ || wide != wide_) buildMode(wide);
  const int W = mediaW(this);
  pageArea_->layout()->setContentsMargins(pageMargins());
  if (wide_) {
    const int railW = int(std::lround(0.2 * W));
    inlineRail_->setGeometry(0, 0, railW, height());
    divider_->setGeometry(railW, 0, 1, height());
    pageArea_->setGeometry(railW + 1, 0, int(std::lround(0.79 * W)), height());
    // In the row above the page, its icon in line with the page's left edge.
    const int backX = railW + 1 + pagePadding().left() - 16;
    back_->setGeometry(std::max(railW + 1, backX), (kWideBackRow - 56) / 2, 56, 56);
    back_->raise();
    return;
  }
  pageArea_->setGeometry(rect());
  leading_->setGeometry(0, 0, kLeadingSide, kLeadingSide);
  leading_->raise();
  drawer_->setGeometry(rect());
  drawerRail_->setGeometry(0, 0, drawerRail_->railWidth(), height());
  if (drawer_->isVisible()) drawer_->raise();
}

void ResponsiveNavigationRail::resizeEvent(QResizeEvent*) { relayout(); }

void ResponsiveNavigationRail::changeEvent(QEvent* event) {
  // A switch of theme recolours the back and drawer buttons.
  if (built_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)) {
    refreshLeading();
  }
  QWidget::changeEvent(event);
}

}  // namespace tarvano::routing
