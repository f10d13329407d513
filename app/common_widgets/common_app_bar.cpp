/*
 * Paints a fixed-height bar whose title, subtitle and background are drawn directly, while the
 * back control and the actions are real child widgets placed by hand. The resize handler positions
 * the actions from the right edge, and painting works out the room they take again to keep the
 * title clear of them. Both passes skip hidden actions, so their widths and margins must stay in
 * step. Theme colours and the translated title are looked up at each paint.
 */
#include "common_widgets/common_app_bar.h"

#include <QAbstractButton>
#include <QPainter>

#include <algorithm>

#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"
#include "styles/styles.h"

namespace tarvano::widgets {

namespace {

// The toolbar's leading slot and the space between it and the title.
constexpr int kLeadingWidth = 56;
constexpr int kTitleSpacing = 16;
constexpr int kActionWidth = 48;

class BackButton : public QAbstractButton {
 public:
  explicit BackButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF icon(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
    paintGlyph(p, Glyph::arrowBack, icon, styles::Styles::current().appBar.icon);
  }
};

}  // namespace

CommonAppBar::CommonAppBar(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kPreferredHeight);
  back_ = new BackButton(this);
  back_->setAccessibleName(translated(QStringLiteral("back"), this));
  back_->setGeometry(0, 0, kLeadingWidth, kPreferredHeight);
  back_->hide();
  // The action is read at click time, so setOnBack can replace it without connecting again.
  connect(back_, &QAbstractButton::clicked, this, [this] {
    if (onBack_) onBack_();
  });
}

void CommonAppBar::setTitle(const QString& title) {
  title_ = title;
  update();
}

void CommonAppBar::setSubtitle(const QString& subtitle) {
  subtitle_ = subtitle;
  update();
}

void CommonAppBar::setOnBack(std::function<void()> onBack) {
  onBack_ = std::move(onBack);
  back_->setVisible(static_cast<bool>(onBack_));
  update();
}

// The bar becomes the action's parent and keeps a raw pointer to it, so the action has to live as
// long as the bar. Changing the parent makes a widget invisible and the layout pass skips hidden
// ones, hence show() before it.
void CommonAppBar::addAction(QWidget* action) {
  action->setParent(this);
  actions_.push_back(action);
  action->show();
  resizeEvent(nullptr);
  update();
}

void CommonAppBar::relayoutActions() {
  resizeEvent(nullptr);
  update();
}

void CommonAppBar::setCentredTitle(bool centred) {
  centred_ = centred;
  update();
}

// Walks backwards so that the action added last sits furthest right: in a bar 400 wide two actions
// start at 348 and 300. The event is not used, which lets addAction and relayoutActions pass
// nullptr.
void CommonAppBar::resizeEvent(QResizeEvent*) {
  int right = width() - 4;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    // isHidden() rather than !isVisible(): actions of a bar that is not on screen yet still get
    // their places.
    if ((*it)->isHidden()) continue;
    right -= kActionWidth;
    (*it)->setGeometry(right, 0, kActionWidth, kPreferredHeight);
  }
}

QSize CommonAppBar::sizeHint() const { return {QWidget::sizeHint().width(), kPreferredHeight}; }

void CommonAppBar::paintEvent(QPaintEvent*) {
  const styles::AppBarTheme& bar = styles::Styles::current().appBar;
  QPainter p(this);
  p.fillRect(rect(), bar.background);
  const int left = (back_->isVisible() ? kLeadingWidth : 0) + kTitleSpacing;
  const styles::TextStyle& style = bar.title;
  p.setFont(style.font());
  p.setPen(style.color);
  int shownActions = 0;
  for (const QWidget* action : actions_) shownActions += action->isHidden() ? 0 : 1;
  // The 4 is the right margin resizeEvent starts from; two shown actions take 100.
  const int actions = shownActions == 0 ? 0 : shownActions * kActionWidth + 4;
  if (centred_) {
    // The same room on both sides keeps the title in the middle of the bar.
    const int side = std::max(left, actions + kTitleSpacing);
    const QRect textRect(side, 0, std::max(0, width() - 2 * side), height());
    const QString text = translated(title_, this);
    QFont font = style.font();
    // Shrinks a pixel at a time and stops at 10 even if the text is still too wide; the eliding
    // below handles the rest.
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(text) > textRect.width()) {
      font.setPixelSize(font.pixelSize() - 1);
    }
    p.setFont(font);
    p.drawText(textRect, Qt::AlignCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    return;
  }
  // With a back control and two actions, a bar 400 wide leaves 400 - 72 - 16 - 100 = 212 for the
  // title.
  const QRect textRect(left, 0, width() - left - kTitleSpacing - actions, height());
  const QString shown = p.fontMetrics().elidedText(translated(title_, this), Qt::ElideRight, textRect.width());
  if (subtitle_.isEmpty()) {
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    return;
  }
  // Title and subtitle stand together in the middle of the bar.
  QFont small = style.font();
  // A title of 20 pixels gives a subtitle of 14; small titles never take it below 10.
  small.setPixelSize(std::max(10, int(style.font().pixelSize() * 0.7)));
  small.setBold(false);
  const QFontMetrics big(style.font());
  const QFontMetrics little(small);
  const int top = (height() - big.height() - little.height()) / 2;
  p.drawText(QRect(left, top, textRect.width(), big.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
  p.setFont(small);
  p.drawText(QRect(left, top + big.height(), textRect.width(), little.height()), Qt::AlignLeft | Qt::AlignVCenter,
             little.elidedText(subtitle_, Qt::ElideRight, textRect.width()));
}

// The page must not have a layout yet, because a widget accepts only one. Adding the bar to the
// column also makes the page its parent.
QVBoxLayout* pageColumnUnder(CommonAppBar* bar, QWidget* page) {
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, styles::AppColors::background());
  page->setPalette(pal);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar);
  return column;
}

}  // namespace tarvano::widgets
