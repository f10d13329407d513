#pragma once

// How readable the text on screen is, read off the rendered pixels: for
// every visible label and button with text, and every empty field's hint
// (unless the field has the focus), the ground is the commonest
// colour of its unobscured area and the ink the colour farthest from it
// (the few strongest pixels, so one stray pixel does not count); their WCAG
// contrast ratio is what a reader gets. Images, empty or disabled controls
// and widgets covered by others are left out.

#include <QAbstractButton>
#include <QFont>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvano::real_app {

// WCAG 2 relative luminance and contrast ratio.
inline double relativeLuminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double contrastRatio(QRgb a, QRgb b) {
  double la = relativeLuminance(a), lb = relativeLuminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

struct TextContrast {
  QString where;  // class and object names up to the page
  QString text;
  QColor ink;
  QColor ground;
  double ratio = 0;
};

namespace detail {

inline QString plainText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (!label->pixmap().isNull() || label->movie()) return {};
    const QString t = label->text();
    return Qt::mightBeRichText(t) ? QTextDocumentFragment::fromHtml(t).toPlainText().trimmed() : t.trimmed();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed();
  return {};
}

inline bool fadedOrHidden(const QWidget* w, const QWidget* top) {
  for (const QWidget* at = w; at && at != top->parentWidget(); at = at->parentWidget()) {
    if (!at->isVisible()) return true;
    if (const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect())) {
      if (fade->isEnabled() && fade->opacity() < 0.99) return true;
    }
  }
  return false;
}

inline QString describe(const QWidget* w, const QWidget* top) {
  QStringList parts;
  for (const QWidget* at = w; at && at != top; at = at->parentWidget()) {
    QString part = QString::fromLatin1(at->metaObject()->className());
    if (!at->objectName().isEmpty()) part += QLatin1Char('#') + at->objectName();
    parts.prepend(part);
    if (parts.size() >= 4) break;
  }
  return parts.join(QStringLiteral(" > "));
}

// Whether a widget's ground differs from the ground just around it in the
// window's image: it paints a box of its own.
inline bool standsOut(const QWidget* w, const QColor& ground, const QImage& shot) {
  const QRect box(w->mapTo(w->window(), QPoint()), w->size());
  int differing = 0, seen = 0;
  for (const QPoint at : {QPoint(box.left() - 2, box.center().y()), QPoint(box.right() + 2, box.center().y()),
                          QPoint(box.center().x(), box.top() - 2), QPoint(box.center().x(), box.bottom() + 2)}) {
    if (!shot.rect().contains(at)) continue;
    ++seen;
    if (contrastRatio(shot.pixel(at) | 0xFF000000u, ground.rgb()) >= 1.3) ++differing;
  }
  return seen > 0 && differing * 2 > seen;
}

}  // namespace detail

// The ground and ink of a widget's unobscured area in its window's image:
// the ground the commonest colour (to within a few levels), the ink the fifth
// strongest pixel against it (or a stronger one, for a glyph of few pixels).
// Nothing when too little of it is seen.
inline std::optional<TextContrast> inkContrast(QWidget* w, const QImage& windowShot) {
  QWidget* top = w->window();
  const QImage shot = windowShot.format() == QImage::Format_RGB32 ? windowShot
                                                                 : windowShot.convertToFormat(QImage::Format_RGB32);
  // The part of the widget a person sees: not scrolled away, not under a
  // sibling that paints over it.
  const QRegion visible = w->visibleRegion() & QRegion(w->contentsRect());
  const QRect area = visible.boundingRect();
  if (area.width() < 6 || area.height() < 6) return std::nullopt;
  long visibleArea = 0;
  for (const QRect& r : visible) visibleArea += long(r.width()) * r.height();
  if (visibleArea < 0.8 * double(w->contentsRect().width()) * w->contentsRect().height()) return std::nullopt;
  const QPoint origin = w->mapTo(top, QPoint());
  std::vector<QRgb> pixels;
  for (const QRect& r : visible) {
    const QRect inShot = r.translated(origin) & shot.rect();
    for (int y = inShot.top(); y <= inShot.bottom(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = inShot.left(); x <= inShot.right(); ++x) pixels.push_back(line[x] | 0xFF000000u);
    }
  }
  if (pixels.empty()) return std::nullopt;
  std::map<QRgb, int> counts;
  for (QRgb p : pixels) ++counts[p & 0xFFF8F8F8u];
  const QRgb bucket =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  long sr = 0, sg = 0, sb = 0, n = 0;
  for (QRgb p : pixels) {
    if ((p & 0xFFF8F8F8u) != bucket) continue;
    sr += qRed(p), sg += qGreen(p), sb += qBlue(p), ++n;
  }
  const QRgb ground = qRgb(int(sr / n), int(sg / n), int(sb / n));
  std::vector<std::pair<double, QRgb>> strengths;
  strengths.reserve(pixels.size());
  for (QRgb p : pixels) strengths.emplace_back(contrastRatio(p, ground), p);
  // A stray pixel does not count, but a small glyph ("·") has only a few.
  const auto inked = std::size_t(std::count_if(strengths.begin(), strengths.end(),
                                                [](const auto& s) { return s.first >= 1.1; }));
  const std::size_t k = std::min<std::size_t>({4, inked / 8, strengths.size() - 1});
  std::nth_element(strengths.begin(), strengths.begin() + long(k), strengths.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  return TextContrast{detail::describe(w, top), QString(), QColor(strengths[k].second), QColor(ground),
                      strengths[k].first};
}

// Calls look as the window stands, then again down every scrolled area of
// it a screenful at a time (at most `most` steps each), so what lies below
// the first screen is read too; each area goes back to its top.
inline void forEachScreenful(QWidget* window, int most, const std::function<void()>& look) {
  look();
  for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
    QScrollBar* bar = area->verticalScrollBar();
    if (!area->isVisible() || bar->maximum() <= 0) continue;
    const int step = std::max(40, area->viewport()->height() - 40);
    for (int v = step, n = 0; n < most; v += step, ++n) {
      bar->setValue(std::min(v, bar->maximum()));
      look();
      if (v >= bar->maximum()) break;
    }
    bar->setValue(0);
  }
}

// WCAG's large text: 18 points, or 14 points bold (at 96 dpi); it needs
// 3:1 where other text needs 4.5:1.
inline bool largeText(const QWidget* w) {
  const QFontInfo font(w->font());
  return font.pixelSize() >= 24 || (font.pixelSize() >= 19 && font.weight() >= QFont::DemiBold);
}

// The visible widget a measurement names by its path (TextContrast::where).
inline QWidget* widgetAt(QWidget* root, const QString& where) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->isVisible() && detail::describe(w, w->window()) == where) return w;
  }
  return nullptr;
}

// The contrast of every readable text under `root` in the image of its
// window (grabbed by the caller, so one grab serves many roots).
inline std::vector<TextContrast> measureTextContrast(QWidget* root, const QImage& windowShot) {
  std::vector<TextContrast> found;
  QWidget* top = root->window();
  const QImage shot = windowShot.convertToFormat(QImage::Format_RGB32);
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    // An empty field's hint is text a person reads too; a focused field is
    // passed by, as its caret and outline outshine the hint.
    QWidget* inked = w;
    QString hint;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      if (edit->text().isEmpty() && !edit->hasFocus()) hint = edit->placeholderText().trimmed();
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
      if (plain->document()->isEmpty() && !plain->hasFocus()) hint = plain->placeholderText().trimmed();
      inked = plain->viewport();
    }
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && hint.isEmpty()) continue;
    if (!w->isEnabled() || detail::fadedOrHidden(w, top)) continue;
    const QString text = hint.isEmpty() ? detail::plainText(w) : hint;
    if (text.isEmpty()) continue;
    std::optional<TextContrast> measured = inkContrast(inked, shot);
    if (!measured) continue;
    // A button may carry text it does not draw (an icon button's name); a
    // label always draws its text, so no ink at all is text lost in its
    // ground. So is a button's that draws a box of its own around none: a
    // blank box, not an undrawn name.
    if (measured->ratio < 1.05 && !qobject_cast<QLabel*>(w) && !detail::standsOut(w, measured->ground, shot)) continue;
    measured->text = text.left(60);
    found.push_back(*measured);
  }
  return found;
}

}  // namespace tarvano::real_app
