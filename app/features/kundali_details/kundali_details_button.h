#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

#include "app_export.h"

namespace tarvano::kundali {

// The chip and arrow button of the chart details headers (and of the report
// page's tabs): a box 44 high with 16 of padding left and right, a 12-unit
// outer margin on one side, corners of radius 4, its content centred. Filled
// with the theme's indicator colour when selected, else the given colour or
// the theme's primary colour. A title is drawn at size 14 (weight 600 in the
// dark red #631A25 when selected, weight 500 in the on-primary colour
// otherwise); without one, the icon at size 16 in the primary colour.
class APP_EXPORT KundaliDetailsButton : public QAbstractButton {
 public:
  enum class Icon { none, arrowBack, arrowForward };

  static constexpr int kHeight = 44;
  static constexpr int kMargin = 12;
  static constexpr int kPadding = 16;

  // `height` is accepted as callers give it; the box is always 44 high.
  KundaliDetailsButton(std::optional<QColor> color, const QString& title, bool selected, Icon icon, bool marginLeft,
                       int height = kHeight, QWidget* parent = nullptr);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  const QString& title() const { return title_; }
  Icon icon() const { return icon_; }
  bool marginLeft() const { return marginLeft_; }
  // The drawn box, without the margin.
  QRect boxRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;

 private:
  std::optional<QColor> color_;
  QString title_;
  bool selected_;
  Icon icon_;
  bool marginLeft_;
};

}  // namespace tarvano::kundali
