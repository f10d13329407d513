#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

#include "app_export.h"

namespace tarvano::widgets {

// A round dot of one colour, `size` across, painted rather than styled: a
// style sheet on each of many rows costs a page's first build dearly. With
// `ring`, a filled ring of that colour with a small dot in the middle.
class APP_EXPORT ColourDot : public QWidget {
 public:
  ColourDot(QColor colour, int size, QWidget* parent, std::optional<QColor> ring = std::nullopt);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  std::optional<QColor> ring_;
};

}  // namespace tarvano::widgets
