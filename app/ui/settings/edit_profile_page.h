#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/onboarding/onboarding_rules.h"
#include "models/city_data.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::kundali {
class TextController;
}
namespace tarvano::widgets {
class CommonButton;
class PlacesAutoCompleteWidget;
}  // namespace tarvano::widgets

namespace tarvano::settings {

struct EditProfileHooks {
  // After a save: "/home" through the router (its redirects apply).
  std::function<void()> goHome;
  std::function<void()> back;
  // The add-custom-place dialog; hands back the place the user added.
  std::function<void(QWidget* context, providers::ProviderContainer& container,
                     std::function<void(const models::CityData&)> onPlace)>
      addCustomPlace;
};

// The user's own name and birth details; saving recomputes and stores the
// user's chart, renames the profile and refreshes the home data.
class APP_EXPORT EditProfilePage : public QWidget {
 public:
  EditProfilePage(providers::ProviderContainer& container, EditProfileHooks hooks, QWidget* parent = nullptr);

  // Fills the fields from the stored profile and chart (once, after the
  // first frame; public so a test can run it at once).
  void seedFromStorage();
  void save();

  void setDate(const onboarding::LocalDate& date);
  void setTime(const onboarding::TimeOfDay& time);
  void setPlace(const models::CityData& place);

  const std::optional<onboarding::LocalDate>& date() const { return date_; }
  const std::optional<onboarding::TimeOfDay>& time() const { return time_; }
  const std::optional<models::CityData>& place() const { return place_; }
  bool saving() const { return saving_; }

  QLineEdit* nameEdit() const { return name_; }
  QAbstractButton* dateButton() const { return dateButton_; }
  QAbstractButton* timeButton() const { return timeButton_; }
  widgets::PlacesAutoCompleteWidget* placeField() const { return placeField_; }
  QAbstractButton* addPlaceButton() const { return addPlace_; }
  QLabel* errorLabel() const { return error_; }
  widgets::CommonButton* saveButton() const { return saveButton_; }

  // Keeps only ASCII letters and blanks.
  static QString nameCharacters(const QString& text);

 private:
  void pickDate();
  void pickTime();
  void refreshPills();
  void showError(const QString& message);

  providers::ProviderContainer& container_;
  EditProfileHooks hooks_;
  std::shared_ptr<kundali::TextController> cityText_;
  std::optional<onboarding::LocalDate> date_;
  std::optional<onboarding::TimeOfDay> time_;
  std::optional<models::CityData> place_;
  bool saving_ = false;
  bool seeded_ = false;

  QLineEdit* name_ = nullptr;
  QAbstractButton* dateButton_ = nullptr;
  QAbstractButton* timeButton_ = nullptr;
  widgets::PlacesAutoCompleteWidget* placeField_ = nullptr;
  QAbstractButton* addPlace_ = nullptr;
  QLabel* error_ = nullptr;
  widgets::CommonButton* saveButton_ = nullptr;
};

}  // namespace tarvano::settings
