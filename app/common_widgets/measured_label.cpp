#include "common_widgets/measured_label.h"

#include <QEvent>

namespace tarvano::widgets {

MeasuredLabel::Shape MeasuredLabel::shape() const {
  return Shape{text(), contentsMargins(), alignment(), wordWrap(), indent(), margin()};
}

int MeasuredLabel::heightForWidth(int width) const {
  Shape now = shape();
  if (!(now == measured_)) {
    heights_.clear();
    measured_ = std::move(now);
  }
  for (const Height& known : heights_) {
    if (known.width == width) return known.height;
  }
  const int height = QLabel::heightForWidth(width);
  // One pass asks a label in nested boxes at several widths (each enclosing
  // box's preferred width, then the real ones): remembering fewer than a
  // few passes ask for, it would lay its text out anew on every pass.
  if (heights_.size() >= 32) heights_.erase(heights_.begin());
  heights_.push_back({width, height});
  return height;
}

void MeasuredLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) heights_.clear();
  QLabel::changeEvent(event);
}

}  // namespace tarvano::widgets
