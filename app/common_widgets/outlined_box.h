#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>

#include "app_export.h"
#include "common_widgets/measured_label.h"

namespace tarvano::widgets {

// A box filled with one colour, outlined by a 1-pixel line and rounded at
// every corner, drawn by itself. A style sheet per box draws the same, but
// puts every widget inside under a style sheet of its own, parsed for the
// box and matched again for each of them, which made sections of many
// boxes slow to show. Like a styled frame, the box keeps its content
// inside the outline. A transparent line draws none and takes no room.
class APP_EXPORT OutlinedBox : public QFrame {
 public:
  OutlinedBox(const QColor& fill, const QColor& border, int radius, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  QColor border_;
  int radius_;
};

// A label on a rounded fill, its text `padding` inside the fill, drawn by
// itself for the same reason as the box: the painted form of a label styled
// with a background, a radius and padding.
class APP_EXPORT FilledLabel : public MeasuredLabel {
 public:
  FilledLabel(const QString& text, const QColor& fill, int radius, const QMargins& padding, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // A styled label indents its text by half an "x" from a padded side.
  void indentAsStyled();

  QColor fill_;
  int radius_;
};

}  // namespace tarvano::widgets
