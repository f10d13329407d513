/*
 * Lays out the services as a grid of tappable cards, each with a picture and a title. The page
 * builds a list of items whose actions navigate through the router hooks, and makes one card per
 * item in list order. A card paints itself, shrinks slightly while pressed and runs its action on
 * release. The cards are in no layout: each resize of the page works out columns, sizes and
 * positions again and sets the grid's height for scrolling.
 */
#include "ui/services/services_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "common_widgets/svg_icon.h"
#include "extensions/app_assets.h"
#include "extensions/platform_info.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using styles::AppColors;
using styles::AppText;

// Prepares the picture once, so that painting only has to draw it. An SVG is rendered in the brand
// colour; other images are scaled to 256 wide and tinted only if the item asks for it. An empty
// path or an unreadable file leaves image_ null, and paintEvent() then turns to the item's drawn
// icon, if it has one.
ServiceCard::ServiceCard(ServiceItem item, QWidget* parent) : QWidget(parent), item_(std::move(item)) {
  setObjectName("serviceCard");
  setCursor(Qt::PointingHandCursor);
  anim_ = new QVariantAnimation(this);
  anim_->setDuration(100);
  anim_->setStartValue(0.0);
  anim_->setEndValue(0.05);
  connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // press_ is the share by which the card is shrunk: 0 at rest, and 0.05 when fully pressed,
    // which paints it at 95 percent.
    press_ = v.toDouble();
    update();
  });
  const QString path = item_.imagePath;
  if (path.toLower().endsWith(QStringLiteral(".svg"))) {
    image_ = widgets::renderSvg(path, QSize(30, 30), AppColors::brand(), devicePixelRatioF());
  } else if (!path.isEmpty()) {
    QImage raw(AppAssets::path(path));
    if (!raw.isNull()) {
      raw = raw.scaledToWidth(256, Qt::SmoothTransformation);
      image_ = item_.tintImage ? widgets::tintImage(raw, AppColors::brand()) : raw;
    }
  }
  // The title is painted; a reader reads it as the card's name.
  setAccessibleName(item_.title);
}

void ServiceCard::runPress(bool forwards) {
  anim_->stop();
  // Starts from where the card stands now, so a quick release does not jump: let go at 0.03, it
  // runs from 0.03 back to 0.
  anim_->setStartValue(press_);
  anim_->setEndValue(forwards ? 0.05 : 0.0);
  anim_->start();
}

void ServiceCard::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  runPress(true);
}

void ServiceCard::mouseMoveEvent(QMouseEvent* e) {
  // Leaving the card cancels the tap.
  if (pressed_ && !rect().contains(e->position().toPoint())) {
    // Coming back with the button still down does not revive the tap; that takes a new press.
    pressed_ = false;
    runPress(false);
  }
}

void ServiceCard::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return;
  pressed_ = false;
  runPress(false);
  // The action comes last, after the pressed state is cleared and the card is growing back,
  // because it may navigate away from this page.
  if (rect().contains(e->position().toPoint()) && item_.action) item_.action();
}

void ServiceCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = 1 - press_;
  // Moves the origin to the centre, scales, and moves it back, so the card shrinks evenly instead
  // of towards its top left corner.
  p.translate(width() / 2.0, height() / 2.0);
  p.scale(scale, scale);
  p.translate(-width() / 2.0, -height() / 2.0);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(AppColors::cardBorder(), 1));
  p.setBrush(AppColors::card());
  p.drawRoundedRect(frame, 12, 12);
  const bool raster = !item_.imagePath.isEmpty() && !item_.imagePath.toLower().endsWith(QStringLiteral(".svg"));
  const QSize iconSize = raster ? QSize(42, 42) : QSize(30, 30);
  const QFont font = AppText::label(this).font();
  const QFontMetrics metrics(font);
  const int textWidth = width() - 24;
  const QRect textBounds = metrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                                item_.title);
  // At most two lines of title count towards the height: with a line spacing of 18, a title of
  // three lines takes 36 and not 54.
  const int textHeight = std::min(textBounds.height(), metrics.lineSpacing() * 2);
  const int total = iconSize.height() + 8 + textHeight;
  // Icon, gap and title are centred as one block: on a card 100 high, an icon of 30, the gap of 8
  // and one line of 18 make 56, so the icon starts at 22 and the title at 60.
  int y = (height() - total) / 2;
  const QRectF iconRect((width() - iconSize.width()) / 2.0, y, iconSize.width(), iconSize.height());
  if (!image_.isNull()) {
    QSizeF fitted = QSizeF(image_.size()).scaled(iconRect.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(iconRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image_);
  } else if (item_.icon) {
    item_.icon(p, iconRect, AppColors::brand());
  }
  y += iconSize.height() + 8;
  p.setFont(font);
  p.setPen(AppColors::textPrimary());
  QString shown = item_.title;
  // The text is cut to the length of two lines less 20, since wrapping at words leaves lines
  // partly unfilled.
  if (textBounds.height() > textHeight) shown = metrics.elidedText(item_.title, Qt::ElideRight, textWidth * 2 - 20);
  p.drawText(QRect(12, y, textWidth, textHeight), Qt::AlignHCenter | Qt::TextWordWrap, shown);
}

ServicesPage::ServicesPage(providers::ProviderContainer& container, ServicesHooks hooks, QWidget* parent)
    : QWidget(parent) {
  setObjectName("servicesPage");
  fillWithBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new ServicesAppBar(styledLabel(txt("services", this), AppText::subheading(this), "servicesTitle",
                                                   nullptr, false),
                                       {}, this));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  grid_ = new QWidget;
  grid_->setObjectName("servicesGrid");
  scroll->setWidget(grid_);
  column->addWidget(scroll, 1);

  // The actions keep this pointer, so the container must outlive the cards. The hooks are copied
  // into each action instead.
  providers::ProviderContainer* c = &container;
  // The action stores the bare pointer to the path, so only string literals, which live as long as
  // the program, may be passed.
  const auto go = [hooks](const char* path) {
    return [hooks, path] {
      if (hooks.go) hooks.go(QString::fromUtf8(path));
    };
  };
  const auto chart = [hooks, c](kundali::KundaliType type) {
    return [hooks, c, type] {
      // The chart type is set before navigating, so that the chart page already finds it when it
      // opens.
      c->notifier(kundali::kundaliTypeProvider).setState(type);
      if (hooks.go) hooks.go(QStringLiteral("/kundali"));
    };
  };
  // The order here is the order in the grid, row by row.
  std::vector<ServiceItem> items{
      {txt("personalKundali", this), "assets/icons/kundali.svg", {}, false, chart(kundali::KundaliType::personal)},
      {txt("match_making_kundali", this), "assets/icons/couple.svg", {}, false, chart(kundali::KundaliType::matchMaking)},
      {txt("horoscope", this), "assets/icons/horoscope.svg", {}, false, go("/horoscope")},
      {txt("numerology_service_title", this), "assets/images/neumerology.png", {}, true, go("/numerology")},
      {txt("panchang", this), "assets/icons/panchang.svg", {}, false, go("/panchang")},
      {txt("jaap_mantra_title", this), {}, widgets::lineIcons::selfImprovement, false, go("/jaap-mantra")},
      {txt("muhurta_title", this), {}, widgets::lineIcons::schedule, false, go("/muhurta")},
      {txt("acg_title", this), {}, widgets::lineIcons::globe, false,
       [hooks] {
         if (hooks.push) hooks.push(QStringLiteral("/astrocartography"));
       }},
      {txt("saved_kundalis", this), "assets/icons/saved_kundalis.svg", {}, false, go("/saved-kundalis")},
  };
  if (PlatformInfo::isMobile) {
    items.push_back({txt("appt_title", this), {}, widgets::lineIcons::eventNote, false, go("/calendar-crm")});
  }
  for (ServiceItem& item : items) cards_.push_back(new ServiceCard(std::move(item), grid_));
}

void ServicesPage::resizeEvent(QResizeEvent*) { layoutCards(); }

void ServicesPage::layoutCards() {
  // Columns 16 apart, each card 1.62 times as wide as it is high: two on a
  // phone, and as many more as keep a card at most kMaxCardWidth wide on a
  // wide window (two columns there made cards of half a screen).
  const int margin = 16;
  const int gap = 16;
  // The page's width is used, not the grid's. On a page 390 wide this is 358; two columns then
  // give cards of (358 - 16) / 2 = 171 by 105, at x 16 and 203.
  const int inner = std::max(0, width() - 2 * margin);
  // Columns and gaps fill the width when columns * (card + gap) = inner + gap. Dividing by the
  // widest card plus gap and rounding up gives the fewest columns that keep to the limit.
  const int columns = std::max(2, (inner + gap + kMaxCardWidth + gap - 1) / (kMaxCardWidth + gap));
  const int cardWidth = std::max(0, inner - (columns - 1) * gap) / columns;
  const int cardHeight = int(cardWidth / 1.62);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const int row = int(i) / columns, col = int(i) % columns;
    cards_[i]->setGeometry(margin + col * (cardWidth + gap), margin + row * (cardHeight + gap), cardWidth, cardHeight);
  }
  // Rounds up so that a part-filled last row counts: nine cards in two columns need five rows.
  const int rows = (int(cards_.size()) + columns - 1) / columns;
  // Cards placed by hand give the grid no size of its own; without this minimum the scroll area
  // would not know there is anything to scroll to.
  grid_->setMinimumHeight(margin * 2 + rows * cardHeight + std::max(0, rows - 1) * gap);
}

}  // namespace tarvano::services
