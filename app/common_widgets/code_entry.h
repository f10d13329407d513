#pragma once

#include <QColor>
#include <QLineEdit>

#include "app_export.h"
#include "styles/text_style.h"

namespace tarvano::widgets {

// A one-time code typed into separate boxes: a fixed number of digits (only
// digits get in, also when pasted), the numeric keyboard hint, and the box
// that takes the next digit outlined as focused.
class APP_EXPORT CodeEntry : public QLineEdit {
 public:
  struct Look {
    int length = 6;
    QSize box{56, 56};
    int gap = 8;
    double radius = 8;
    QColor border = QColor(0x9E, 0x9E, 0x9E);
    double borderWidth = 1;
    QColor focusedBorder = QColor(0x9E, 0x9E, 0x9E);
    double focusedBorderWidth = 2;
    styles::TextStyle digits;
  };

  explicit CodeEntry(Look look, QWidget* parent = nullptr);
  const Look& look() const { return look_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void insertFromClipboard();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Look look_;
};

}  // namespace tarvano::widgets
