#pragma once

#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class CommonButton;
class CommonTextFormField;
}  // namespace tarvano::widgets

namespace tarvano::settings {

// The practice details the documents print: office name, astrologer's
// name, address, phone and e-mail, stored in the local profile.
class APP_EXPORT AstrologerDetails : public QWidget {
 public:
  enum Field { officeName, astrologerName, address, phone, email };

  AstrologerDetails(providers::ProviderContainer& container, std::function<void()> onBack, bool mobile = false,
                    QWidget* parent = nullptr);

  widgets::CommonTextFormField* field(Field which) const { return fields_[std::size_t(which)]; }
  widgets::CommonButton* saveButton() const { return save_; }
  // The form, the progress ring or the error text, by the profile's state.
  QWidget* shown() const { return stack_->currentWidget(); }
  QWidget* form() const { return form_; }

  // Keeps what can be typed into the phone field: digits, "+", "-", blank.
  static QString phoneCharacters(const QString& text);

 private:
  void sync();
  void save();

  providers::ProviderContainer& container_;
  QStackedWidget* stack_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* failed_ = nullptr;
  std::array<widgets::CommonTextFormField*, 5> fields_{};
  // The fields take the profile's values when the form first shows them and
  // after this page's own save; another change of the profile reaches only
  // the fields the user has not edited since.
  std::array<QString, 5> filledWith_{};
  bool filled_ = false;
  bool saving_ = false;
  widgets::CommonButton* save_ = nullptr;
};

}  // namespace tarvano::settings
