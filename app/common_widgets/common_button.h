#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

#include "app_export.h"

class QVariantAnimation;

namespace tarvano::widgets {

// The filled button: a rounded box (radius 8) in the background colour with
// an optional vector icon, a gap of 10 and the label in AppText subheading
// white, centred. While loading, the row keeps its place but is invisible
// and an 18 x 18 white progress ring turns over it. The tap callback fires
// on every tap, also while loading; without a callback the button is
// disabled (same look, no taps).
class APP_EXPORT CommonButton : public QAbstractButton {
 public:
  explicit CommonButton(const QString& label = {}, std::function<void()> onTap = {}, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  QString label() const { return text(); }
  // An SVG asset shown before the label, in its own colours.
  void setIconPath(const QString& assetPath);
  void setOnTap(std::function<void()> onTap);
  // A fixed width; without one the button takes the width it is given.
  void setButtonWidth(std::optional<int> width);
  // Default: AppColors::brandStrong (following the brightness).
  void setBackgroundColor(std::optional<QColor> color);
  QColor backgroundColor() const;
  // Default: 1 % of the window width left and right, 1.5 % of its height
  // above and below.
  void setPadding(std::optional<QMargins> padding);
  QMargins padding() const;

  void setLoading(bool loading);
  bool isLoading() const { return loading_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QSize contentSize() const;

  std::function<void()> onTap_;
  QString iconPath_;
  std::optional<int> width_;
  std::optional<QColor> background_;
  std::optional<QMargins> padding_;
  bool loading_ = false;
  QVariantAnimation* spin_ = nullptr;
  qreal spinPhase_ = 0;
};

}  // namespace tarvano::widgets
