#pragma once

#include "app_export.h"

#include <QWidget>

#include <functional>
#include <optional>

#include "features/jaap/custom_mantra.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {
class CommonButton;
}

namespace tarvano::services {

class MalaGoalField;

// Writes a mantra of the user's own, or changes one: name, text and goal,
// stored through the custom mantra store. onClose runs once: with the saved
// record after a save, with none for the back action.
class APP_EXPORT CustomMantraScreen : public QWidget {
 public:
  CustomMantraScreen(providers::ProviderContainer& container, std::optional<jaap::CustomMantra> editing,
                     std::function<void(std::optional<jaap::CustomMantra>)> onClose, QWidget* parent = nullptr);

  bool isEditing() const { return editing_.has_value(); }
  QLineEdit* nameField() const { return name_; }
  QPlainTextEdit* textField() const { return text_; }
  MalaGoalField* goalField() const { return goal_; }
  widgets::CommonButton* saveButton() const { return save_; }
  bool textError() const { return textError_; }

  void save();

 private:
  void setTextError(bool error);

  providers::ProviderContainer& container_;
  std::optional<jaap::CustomMantra> editing_;
  std::function<void(std::optional<jaap::CustomMantra>)> onClose_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
  QLabel* required_;
  MalaGoalField* goal_;
  widgets::CommonButton* save_;
  std::int64_t goalMalas_;
  bool saving_ = false;
  bool textError_ = false;
};

}  // namespace tarvano::services
