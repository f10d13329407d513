#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "app_export.h"

namespace tarvano::splash {

// One badge of the splash: a laurel, the three lines of text in a column,
// and the same laurel mirrored. The top and bottom lines are shown in upper
// case.
class APP_EXPORT TrustBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kLaurelHeight = 73.6;
  static constexpr double kBottomMaxWidth = 136;

  TrustBadge(QString top, QString value, QString bottom, QWidget* parent = nullptr);
  TrustBadge(QString top, QString value, QString bottom, QColor laurel, QColor valueColor, QColor topColor,
             QColor bottomColor, QWidget* parent = nullptr);

  const QString& topLine() const { return top_; }
  const QString& value() const { return value_; }
  const QString& bottomLine() const { return bottom_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Metrics;
  Metrics measure() const;

  QString top_;
  QString value_;
  QString bottom_;
  QColor laurel_;
  QColor valueColor_;
  QColor topColor_;
  QColor bottomColor_;
};

}  // namespace tarvano::splash
