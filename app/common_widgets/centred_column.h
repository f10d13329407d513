#pragma once

#include <QWidget>

#include "app_export.h"

class QVBoxLayout;

namespace tarvano::widgets {

// A column of blocks at most maxWidth wide, centred, 16 from the edges on
// narrow windows (16 above, 24 below).
class APP_EXPORT CentredColumn : public QWidget {
 public:
  CentredColumn(int maxWidth, int spacing, QWidget* parent);
  QVBoxLayout* column() const { return column_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  int maxWidth_;
  QVBoxLayout* column_;
};

}  // namespace tarvano::widgets
