#pragma once

#include "app_export.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace tarvano::services {

// The goal input: malas and the total of beads (108 a mala) kept in step.
// Every edit of either input is reported with the resulting malas, at least
// 1. Numbers are 64-bit: nine nines of malas are a twelve-digit total.
class APP_EXPORT MalaGoalField : public QWidget {
 public:
  MalaGoalField(std::int64_t initialGoal, std::function<void(std::int64_t)> onChanged, QWidget* parent = nullptr);

  QLineEdit* malasInput() const { return malasCtrl_; }
  QLineEdit* totalInput() const { return totalCtrl_; }
  std::int64_t malas() const { return malas_; }

 private:
  void onMalas(const QString& text);
  void onTotal(const QString& text);
  void refreshSummary();

  std::int64_t malas_;
  QLineEdit* malasCtrl_;
  QLineEdit* totalCtrl_;
  QLabel* summary_;
  bool syncing_ = false;
  std::function<void(std::int64_t)> onChanged_;
};

// round(total / 108), halves away from zero, for a non-negative total.
APP_EXPORT std::int64_t malasForTotal(std::int64_t total);

// The goal sheet over the context's window: the field and a set button.
// onResult gets the chosen malas (at least 1), or none when the sheet is
// dismissed.
APP_EXPORT void showMalaGoalSheet(QWidget* context, std::int64_t goal, std::function<void(std::optional<std::int64_t>)> onResult);

}  // namespace tarvano::services
