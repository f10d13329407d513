#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/suggestion_popup.h"

namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

// A form field with a floating list of suggestions under it, recomputed at
// every edit and chosen with the mouse or the keys. The place and country
// fields say what is suggested and what a choice or a submit does; the
// field, the panel and their keys live here once.
class APP_EXPORT AutoCompleteField : public QWidget {
 public:
  ~AutoCompleteField() override;

  CommonTextFormField* field() const { return field_; }
  SuggestionPopup* popup() const { return popup_; }
  bool validate();

 protected:
  // Letters and blanks only, bound to the controller; widthFactor is a share
  // of the window width (0.3 when unset), infinity the layout's width.
  AutoCompleteField(TextFieldOptions options, std::shared_ptr<kundali::TextController> controller,
                    std::optional<double> widthFactor, QWidget* parent);

  // The rows for the text as it is now.
  virtual std::vector<SuggestionPopup::Row> suggest(const QString& text) = 0;
  // A row was clicked, or taken with the keys.
  virtual void chosen(int row) = 0;
  // Enter.
  virtual void submitted() = 0;

  // Shows a chosen name in the field and in its controller.
  void showChoice(const QString& name);
  // The list suggested from has changed: what was typed before it came is
  // suggested from it now, while the field is in use.
  void suggestAgain();
  const std::shared_ptr<kundali::TextController>& controller() const { return field_->controller(); }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh(const QString& text);

  CommonTextFormField* field_;
  QPointer<SuggestionPopup> popup_;
};

}  // namespace tarvano::widgets
