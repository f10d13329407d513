#pragma once

#include <QLayout>
#include <QList>

namespace tarvano::saved_kundalis {

// Lays its widgets out in rows that wrap, each at its size hint, spaced
// apart in both directions. With a column count instead, every row holds
// that many cells of equal width and each cell is as high as it is wide.
class WrapLayout final : public QLayout {
 public:
  explicit WrapLayout(int spacing, int squareColumns = 0, QWidget* parent = nullptr);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

  // Removes and deletes every widget.
  void clearWidgets();

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int gap_;
  int columns_;
};

}  // namespace tarvano::saved_kundalis
