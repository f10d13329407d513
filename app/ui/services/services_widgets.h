#pragma once

#include "app_export.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>

#include <cstdint>

#include <functional>
#include <initializer_list>
#include <utility>

#include "common_widgets/line_icons.h"
#include "common_widgets/styled_label.h"
#include "styles/text_style.h"

class QScrollArea;
class QHBoxLayout;

// Small parts the devotional screens share.
namespace tarvano::services {

// The key's text in the widget's language with its "{name}" placeholders
// filled.
APP_EXPORT QString txt(const char* key, const QWidget* context,
           std::initializer_list<std::pair<const char*, QString>> named = {});
APP_EXPORT QString txt(const QString& key, const QWidget* context);
// "Goal: 3 malas · 324 beads" (one mala in the singular) in the language of
// `context`.
APP_EXPORT QString goalSummary(std::int64_t malas, std::int64_t beads, const QWidget* context);

using widgets::fillWithBackground;
using widgets::spacedFont;
using widgets::styledLabel;

// A pill-shaped toggle chip: filled in the brand colour when selected,
// outlined otherwise.
class APP_EXPORT PillChip : public QAbstractButton {
 public:
  PillChip(const QString& label, std::function<void()> onTap, QWidget* parent);
  void setSelected(bool selected);
  bool selected() const { return selected_; }
  // A leading icon drawn by the caller's painter function (size 14).
  void setIconPainter(std::function<void(QPainter&, const QRectF&, const QColor&)> painter);
  // Surface fill with a faint brand border when unselected (the goal chips);
  // else an outline on the page.
  void setSoft(bool soft) { soft_ = soft; update(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
  bool soft_ = false;
  std::function<void(QPainter&, const QRectF&, const QColor&)> icon_;
};

// Makes the pill chips under row one Tab stop, entered at the first
// selected one (else the first); the arrows move along them.
APP_EXPORT void pillChipsOneTabStop(QWidget* row);

// A horizontally scrolling line (no scroll bar) for chips; returns the row
// layout to add them to.
APP_EXPORT QScrollArea* chipLine(QHBoxLayout** row, QWidget* parent);

// The app bar of these screens: back control, a title column, actions.
class APP_EXPORT ServicesAppBar : public QWidget {
 public:
  ServicesAppBar(QWidget* titleContent, std::function<void()> onBack, QWidget* parent);
  void addAction(QWidget* action);
  QAbstractButton* backButton() const { return back_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QAbstractButton* back_ = nullptr;
  QHBoxLayout* row_;
};

// A flat round button that paints one symbol (Material-like icons drawn with
// the painter) in a colour.
class APP_EXPORT IconButton : public QAbstractButton {
 public:
  using Painter = widgets::IconPainter;
  IconButton(Painter painter, QColor color, int size, QWidget* parent);
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Painter painter_;
  QColor color_;
  int size_;
};


// A widget that paints one symbol at its size.
APP_EXPORT QWidget* iconWidget(IconButton::Painter painter, const QColor& color, int size, QWidget* parent);

// The colour at an opacity 0..1.
APP_EXPORT QColor alpha(QColor color, double opacity);

}  // namespace tarvano::services
