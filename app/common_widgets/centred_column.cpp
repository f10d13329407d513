#include "common_widgets/centred_column.h"

#include <QVBoxLayout>

#include <algorithm>

namespace tarvano::widgets {

CentredColumn::CentredColumn(int maxWidth, int spacing, QWidget* parent)
    : QWidget(parent), maxWidth_(maxWidth), column_(new QVBoxLayout(this)) {
  column_->setSpacing(spacing);
  place();
}

void CentredColumn::resizeEvent(QResizeEvent*) { place(); }

void CentredColumn::place() {
  const int side = std::max(16, (width() - maxWidth_) / 2);
  column_->setContentsMargins(side, 16, side, 24);
}

}  // namespace tarvano::widgets
