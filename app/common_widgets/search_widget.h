#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"

class QLineEdit;

namespace tarvano::widgets {

class FieldFrame;

// The search field: a box of width = window width x widthFraction, filled
// with the scheme's primary colour, 0.5 px outlines in the scheme's shadow
// colour with radius 10, the hint "Search" and the search icon at the end.
// Every change of the text calls onChanged.
class APP_EXPORT SearchWidget : public QWidget {
 public:
  explicit SearchWidget(std::function<void(const QString&)> onChanged = {}, double widthFraction = 0.3,
                        QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  FieldFrame* frame() const { return frame_; }
  QString text() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyStyle();
  void updateWidth();

  std::function<void(const QString&)> onChanged_;
  double widthFraction_;
  FieldFrame* frame_;
  QLineEdit* edit_;
};

}  // namespace tarvano::widgets
