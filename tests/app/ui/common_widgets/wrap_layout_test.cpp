#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "common_widgets/wrap_layout.h"

namespace tarvano::widgets {
namespace {

// A box of a fixed preferred size.
class Box : public QWidget {
 public:
  Box(QSize hint, QWidget* parent) : QWidget(parent), hint_(hint) {}
  QSize sizeHint() const override { return hint_; }

 private:
  QSize hint_;
};

struct Laid {
  std::vector<QRect> boxes;
  int height;
};

Laid layOut(int columns, int width, int count, QSize hint) {
  QWidget host;
  auto* layout = new WrapLayout(10, 6, &host);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSquareColumns(columns);
  std::vector<Box*> boxes;
  for (int i = 0; i < count; ++i) {
    boxes.push_back(new Box(hint, &host));
    layout->addWidget(boxes.back());
  }
  layout->setGeometry(QRect(0, 0, width, 1000));
  Laid out{{}, layout->heightForWidth(width)};
  for (Box* b : boxes) out.boxes.push_back(b->geometry());
  return out;
}

TEST(WrapLayout, WrapsAtSizeHintsOrLaysASquareGrid) {
  // Wrapping: three 50-wide boxes to a 180-wide run (4 + 50 + 10 + 50 + 10 +
  // 50 = 174), the fourth starts the next run.
  const Laid wrap = layOut(0, 182, 4, QSize(50, 20));
  EXPECT_EQ(wrap.boxes[0], QRect(4, 4, 50, 20));
  EXPECT_EQ(wrap.boxes[2], QRect(124, 4, 50, 20));
  EXPECT_EQ(wrap.boxes[3], QRect(4, 30, 50, 20));
  EXPECT_EQ(wrap.height, 4 + 20 + 6 + 20 + 4);

  // The square grid: two equal cells a run, each as high as it is wide,
  // whatever the boxes would like.
  const Laid grid = layOut(2, 218, 3, QSize(50, 20));
  const int cell = (218 - 8 - 10) / 2;
  EXPECT_EQ(grid.boxes[0], QRect(4, 4, cell, cell));
  EXPECT_EQ(grid.boxes[1], QRect(4 + cell + 10, 4, cell, cell));
  EXPECT_EQ(grid.boxes[2], QRect(4, 4 + cell + 6, cell, cell));
  EXPECT_EQ(grid.height, 4 + 2 * cell + 6 + 4);
}

TEST(WrapLayout, ClearingDropsEveryWidget) {
  QWidget host;
  auto* layout = new WrapLayout(4, 4, &host);
  for (int i = 0; i < 3; ++i) layout->addWidget(new Box(QSize(10, 10), &host));
  layout->clearWidgets();
  EXPECT_EQ(layout->count(), 0);
  for (QWidget* w : host.findChildren<QWidget*>()) EXPECT_TRUE(w->isHidden());
}

}  // namespace
}  // namespace tarvano::widgets
