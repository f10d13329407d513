#pragma once

#include <QLayout>
#include <QList>

#include "app_export.h"

namespace tarvano::widgets {

// Items left to right at their size hints, wrapping into a new run when the
// next one would pass the right edge; runs top to bottom. An item wider than
// the space is narrowed to it (and given its height for that width), so a
// wide item never forces its parent wider than the window.
// In the square-grid mode every run holds the given number of cells of equal
// width instead, each as high as it is wide (a grid of tiles).
class APP_EXPORT WrapLayout : public QLayout {
 public:
  WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~WrapLayout() override;

  // Cells per run of the square grid; 0 (the default) wraps at size hints.
  void setSquareColumns(int columns);
  int squareColumns() const { return columns_; }
  // Removes every item and deletes its widget (later: it may be the sender
  // of the signal being handled).
  void clearWidgets();

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
  int columns_ = 0;
};

}  // namespace tarvano::widgets
