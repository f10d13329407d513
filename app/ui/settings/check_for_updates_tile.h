#pragma once

#include <QWidget>

#include <functional>

#include "app_export.h"

namespace tarvano::settings {

// The update row, present only where the host answers that it supports
// software updates; until the answer comes, and when it is no, nothing of
// it shows. The row itself comes from the builder, which is handed the tap
// action: an update check, after which a snack bar says what it found.
class APP_EXPORT CheckForUpdatesTile : public QWidget {
 public:
  using RowBuilder = std::function<QWidget*(std::function<void()> onTap, QWidget* parent)>;

  explicit CheckForUpdatesTile(RowBuilder builder, QWidget* parent = nullptr);
  // The row once shown, else null.
  QWidget* row() const { return row_; }

 private:
  void answer(bool supported);
  void check();

  RowBuilder builder_;
  QWidget* row_ = nullptr;
};

}  // namespace tarvano::settings
