#pragma once

#include "app_export.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

#include "utils/chaldean_numerology.h"

class QAbstractButton;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::services {

// The Chaldean numerology reading of one birth date: the user's own by
// default, or any date picked. Nothing is stored.
class APP_EXPORT NumerologyPage : public QWidget {
 public:
  explicit NumerologyPage(providers::ProviderContainer& container, QWidget* parent = nullptr);

  const std::optional<QDate>& selectedDate() const { return selected_; }
  const std::optional<utils::NumerologyReading>& reading() const { return reading_; }
  // The birth date of the user's chart, read now.
  std::optional<QDate> savedDob() const;
  // The day the picker opens on: the selected date, else today 25 years back
  // (a day that year lacks rolls into the next month).
  QDate pickerStart(const QDate& today) const;

  void pickDate();
  void useMyDate();
  // What a picked date does (the picker's hand-off).
  void applyPicked(const QDate& date);

 private:
  void select(const std::optional<QDate>& date);
  void rebuild();

  providers::ProviderContainer& container_;
  std::optional<QDate> selected_;
  std::optional<utils::NumerologyReading> reading_;
  QWidget* body_;
  QVBoxLayout* column_;
};

}  // namespace tarvano::services
