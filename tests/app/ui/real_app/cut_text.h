#pragma once

// Text a person cannot read whole: every visible label and button whose
// text does not fit its own box (a line wider than the box, a word longer
// than a wrapping box, more lines than its height holds), or whose text
// runs outside a box around it (a parent narrower than its child, a
// scrolling column wider than its viewport with no horizontal scroll bar).
// Scrolling away is not cutting: a viewport clips only along a direction it
// cannot scroll. A label that elides on purpose sets a text that fits, so it
// needs no exception.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "common_widgets/common_button.h"
#include "styles/app_text.h"
#include "text_contrast.h"

namespace tarvano::real_app {

struct CutText {
  QString where;  // class and object names up to four levels
  QString text;
  QString why;
};

namespace detail {

// Pixels of slack: rounding of fractional advances.
constexpr int kSlack = 1;

inline QString sizeText(QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); }

// The part of the widget its text takes, in the widget's own coordinates,
// and why that does not fit the widget (empty when it does).
inline QRect labelTextRect(const QLabel* label, QString& why) {
  const QRect box = label->rect();
  if (label->wordWrap()) {
    // The longest word sets a wrapping label's narrowest width.
    const QSize least = label->minimumSizeHint();
    if (least.width() > box.width() + kSlack)
      why = QStringLiteral("a word needs %1 px, the box is %2 wide").arg(least.width()).arg(box.width());
    const int tall = label->heightForWidth(box.width());
    if (why.isEmpty() && tall > box.height() + kSlack)
      why = QStringLiteral("needs %1 px of height at %2 wide, the box is %3").arg(tall).arg(box.width()).arg(box.height());
    return box;
  }
  const QSize hint = label->sizeHint();
  if (hint.width() > box.width() + kSlack || hint.height() > box.height() + kSlack)
    why = QStringLiteral("needs %1, the box is %2").arg(sizeText(hint), sizeText(box.size()));
  return QStyle::alignedRect(label->layoutDirection(), label->alignment(), hint.boundedTo(box.size()), box);
}

inline QRect buttonTextRect(const QAbstractButton* button, QString& why) {
  const QRect box = button->rect();
  QFont font = button->font();
  // The app's button paints its label in the subheading style, not in
  // the widget's own font.
  if (dynamic_cast<const widgets::CommonButton*>(button)) font = styles::AppText::subheading(button).font();
  const QFontMetrics metrics(font);
  // The laid-out text: a fallback font's lines may be lower than the
  // button font's own.
  QSize need = metrics.size(Qt::TextShowMnemonic, button->text());
  if (!button->icon().isNull()) need.rwidth() += button->iconSize().width() + 4;
  if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
    need.rwidth() += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
  }
  QRect room = box;
  if (const auto* push = qobject_cast<const QPushButton*>(button)) {
    // The style's padding (a style sheet's too) is not the text's.
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    option.icon = push->icon();
    option.iconSize = push->iconSize();
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
  }
  if (need.width() > room.width() + kSlack || need.height() > room.height() + kSlack)
    why = QStringLiteral("needs %1, the room for it is %2").arg(sizeText(need), sizeText(room.size()));
  return QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, need.boundedTo(room.size()), room);
}

// The first box around the widget that clips its text, or nothing.
inline QString clippedBy(const QWidget* w, QRect text, const QWidget* top) {
  QRect r = text;
  const QWidget* at = w;
  while (at != top && at->parentWidget()) {
    r.translate(at->pos());
    const QWidget* parent = at->parentWidget();
    const QRect inside = parent->rect();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    if (area && area->viewport() == parent) {
      // A viewport clips only where its area scrolls and says so: by its
      // bar, or as a row that scrolls sideways by showing a chevron at the
      // edge where more lies. A bar turned off with nothing in its place
      // hides what lies beyond: a chip cut there reads as cut.
      const bool sideways = area->property("scrollsSideways").toBool();
      const bool acrossOff = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && !sideways;
      const bool downOff = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
      const bool acrossFixed = area->horizontalScrollBar()->maximum() == 0 || acrossOff;
      const bool downFixed = area->verticalScrollBar()->maximum() == 0 || downOff;
      const bool outAcross = r.left() < inside.left() - kSlack || r.right() > inside.right() + kSlack;
      const bool outDown = r.top() < inside.top() - kSlack || r.bottom() > inside.bottom() + kSlack;
      // Scrolled out of sight altogether is not cut.
      if ((acrossFixed && outAcross && r.intersects(inside)) || (downFixed && outDown && r.intersects(inside)))
        return QStringLiteral("runs out of the scrolling view %1 (%2,%3 %4 in %5)")
            .arg(describe(area, top))
            .arg(r.x())
            .arg(r.y())
            .arg(sizeText(r.size()), sizeText(inside.size()));
      r &= inside;
      if (r.isEmpty()) return {};
    } else if (!inside.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(r)) {
      return QStringLiteral("runs out of %1 (%2,%3 %4 in %5)")
          .arg(describe(parent, top))
          .arg(r.x())
          .arg(r.y())
          .arg(sizeText(r.size()), sizeText(inside.size()));
    }
    at = parent;
  }
  return {};
}

}  // namespace detail

// Every cut text under root, in the window root is in.
inline std::vector<CutText> findCutText(QWidget* root) {
  std::vector<CutText> found;
  QWidget* top = root->window();
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    auto* label = qobject_cast<QLabel*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!label && !button) continue;
    if (detail::fadedOrHidden(w, top)) continue;
    const QString text = detail::plainText(w);
    if (text.isEmpty()) continue;
    QString why;
    const QRect inked = label ? detail::labelTextRect(label, why) : detail::buttonTextRect(button, why);
    if (why.isEmpty()) why = detail::clippedBy(w, inked, top);
    if (why.isEmpty()) continue;
    found.push_back({detail::describe(w, top), text.left(60), why});
  }
  return found;
}

}  // namespace tarvano::real_app
