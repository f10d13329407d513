#pragma once

#include <QWidget>

#include "app_export.h"

namespace tarvano::splash {

// The brand line under the logo: "Tarvano Astrology" and, on desktop
// platforms, "VELTRANA" beneath it.
class APP_EXPORT SplashWordmark : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWordmark(QWidget* parent = nullptr);

  static bool showsSecondLine();
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarvano::splash
