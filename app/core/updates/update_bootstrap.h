#pragma once

#include <QWidget>

#include "app_export.h"

namespace tarvano::updates {

// Wraps the home stack: shows its child unchanged, filling the wrapper.
class APP_EXPORT UpdateBootstrap : public QWidget {
  Q_OBJECT

 public:
  explicit UpdateBootstrap(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

}  // namespace tarvano::updates
