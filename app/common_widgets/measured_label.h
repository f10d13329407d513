#pragma once

#include <QLabel>
#include <QMargins>
#include <QString>

#include <vector>

#include "app_export.h"

namespace tarvano::widgets {

// A label that remembers its height at the widths it was asked about, for
// as long as its text, font and shape stay the same. Box layouts ask a
// wrapping label for its height at a width again and again, and the label
// lays its text out anew for every answer; a section of many such labels
// spent most of its switch there.
class APP_EXPORT MeasuredLabel : public QLabel {
 public:
  using QLabel::QLabel;

  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Height {
    int width;
    int height;
  };
  // What the heights were measured for.
  struct Shape {
    QString text;
    QMargins margins;
    Qt::Alignment alignment;
    bool wordWrap = false;
    int indent = -1;
    int margin = 0;
    bool operator==(const Shape&) const = default;
  };
  Shape shape() const;

  mutable std::vector<Height> heights_;
  mutable Shape measured_;
};

}  // namespace tarvano::widgets
