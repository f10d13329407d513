#pragma once

#include <QColor>
#include <QFrame>

#include "app_export.h"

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

}  // namespace tarvano::widgets
