#include "ui/saved_kundalis/saved_kundali_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/glyphs.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::saved_kundalis {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kWideWidth = 400;
constexpr int kPairWidth = 350;
const QColor kDeleteRed(0xD3, 0x2F, 0x2F);

QLabel* textLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  label->setTextFormat(Qt::PlainText);
  // Clicks on the texts open the card.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

DeleteKundaliButton::DeleteKundaliButton(int side, QWidget* parent) : QAbstractButton(parent), side_(side) {
  setObjectName(QStringLiteral("deleteKundaliButton"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(side, side);
  setToolTip(widgets::translated(QStringLiteral("delete"), this));
}

void DeleteKundaliButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor wash = kDeleteRed;
  wash.setAlphaF(underMouse() ? 0.16 : 0.08);
  p.setPen(Qt::NoPen);
  p.setBrush(wash);
  p.drawEllipse(QRectF(rect()));
  const qreal inset = side_ * 0.2;
  widgets::paintGlyph(p, widgets::Glyph::deleteOutline, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                      kDeleteRed);
}

SavedKundaliCard::SavedKundaliCard(const SavedKundaliCardTexts& texts, Form form, std::function<void()> onOpen,
                                   std::function<void()> onDelete, QWidget* parent)
    : QFrame(parent), form_(form), onOpen_(std::move(onOpen)), fullTitle_(texts.title) {
  setObjectName(QStringLiteral("savedKundaliCard"));
  setCursor(Qt::PointingHandCursor);
  const bool square = form_ == Form::square;
  delete_ = new DeleteKundaliButton(square ? 28 : 36, this);
  connect(delete_, &QAbstractButton::clicked, this, [onDelete = std::move(onDelete)] {
    if (onDelete) onDelete();
  });

  auto* column = new QVBoxLayout();
  column->setSpacing(square ? 6 : 4);
  title_ = textLabel(texts.title, AppText::subheading(this).withWeight(600), this);
  title_->setObjectName(QStringLiteral("savedKundaliTitle"));
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(title_);
  for (const QString& line : texts.lines) {
    QLabel* l = textLabel(line, AppText::bodySmall(this), this);
    l->setObjectName(QStringLiteral("savedKundaliLine"));
    column->addWidget(l);
  }
  if (square && !texts.place.isEmpty()) {
    auto* placeRow = new QHBoxLayout();
    placeRow->setSpacing(4);
    auto* pin = new widgets::SvgIcon(QStringLiteral("assets/icons/location_on.svg"), QSize(14, 14), AppColors::brand(), this);
    pin->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeRow->addWidget(pin, 0, Qt::AlignTop);
    QLabel* place = textLabel(texts.place, AppText::bodySmall(this), this);
    place->setObjectName(QStringLiteral("savedKundaliPlace"));
    place->setWordWrap(true);
    placeRow->addWidget(place, 1);
    column->addLayout(placeRow);
  }

  if (square) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    top->addWidget(delete_, 0, Qt::AlignTop);
    outer->addLayout(top);
    outer->addLayout(column);
    outer->addStretch(1);
  } else {
    setFixedWidth(form_ == Form::wide ? kWideWidth : kPairWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(12);
    row->addLayout(column, 1);
    row->addWidget(delete_, 0, Qt::AlignVCenter);
  }
}

QSize SavedKundaliCard::sizeHint() const {
  const QSize hint = QFrame::sizeHint();
  if (form_ == Form::square) return hint;
  return {form_ == Form::wide ? kWideWidth : kPairWidth, hint.height()};
}

void SavedKundaliCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The name stays on one line, elided at the end.
  const int room = form_ == Form::square ? width() - 24 : width() - 16 - 12 - 12 - delete_->width();
  title_->setText(title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, room));
}

void SavedKundaliCard::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Opened after the click is done: the open flow may leave the page and
  // take this card with it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_)
    QTimer::singleShot(0, this, onOpen_);
}

void SavedKundaliCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::cardBorder(), 1));
  p.setBrush(AppColors::card());
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace tarvano::saved_kundalis
