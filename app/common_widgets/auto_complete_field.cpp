/*
 * Couples a text field to a floating panel of suggestions. Each edit goes through refresh, which
 * asks the subclass for rows and opens the panel, or closes it when there are none. Keys typed in
 * the line edit are offered to the panel first, by the event filter. A taken row ends in chosen
 * and Enter in submitted, both after the panel has closed.
 */
#include "common_widgets/auto_complete_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/field_frame.h"
#include "features/kundali/kundali_form_data.h"
#include "features/kundali_form/place_rules.h"

namespace tarvano::widgets {

AutoCompleteField::AutoCompleteField(TextFieldOptions options, std::shared_ptr<kundali::TextController> controller,
                                     std::optional<double> widthFactor, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  options.dense = true;
  // A caller's own validator wins; the default refuses only a text of length zero, so a single
  // blank passes.
  options.validator = options.validator ? options.validator : [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Value cannot be empty");
    return std::nullopt;
  };
  // Replaces formatters the caller put in the options, as the two callbacks below replace the
  // caller's.
  options.inputFormatters = {[](const QString& text) {
    return QString::fromStdString(kundali_form::keepLettersAndSpaces(text.toStdString()));
  }};
  options.onChanged = [this](const QString& text) { refresh(text); };
  options.onEditingComplete = [this] {
    popup_->close();
    submitted();
  };
  options.widthFraction = widthFactor.value_or(0.3);
  // Read before the options are moved into the field; infinity is the one way a caller asks for
  // the layout's width.
  const bool fullWidth = !std::isfinite(options.widthFraction);
  field_ = new CommonTextFormField(std::move(options), this);
  field_->bind(std::move(controller));
  column->addWidget(field_);
  setFocusProxy(field_);
  field_->lineEdit()->installEventFilter(this);
  popup_ = new SuggestionPopup(field_->frame());
  popup_->onChosen = [this](int row) {
    popup_->close();
    chosen(row);
  };
  if (fullWidth) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// If the window has already destroyed the panel, the QPointer is null and the delete does nothing.
AutoCompleteField::~AutoCompleteField() {
  // The panel lives in the window, not under this widget.
  delete popup_;
}

bool AutoCompleteField::validate() { return field_->validate(); }

void AutoCompleteField::refresh(const QString& text) {
  popup_->setRows(suggest(text));
  if (popup_->rows().empty()) {
    popup_->close();
  } else {
    popup_->open();
  }
}

// Without focus or text nothing opens, so a list that arrives late does not pop up over a field
// the user has left.
void AutoCompleteField::suggestAgain() {
  const QLineEdit* edit = field_->lineEdit();
  if (!edit->hasFocus() || edit->text().isEmpty()) return;
  refresh(edit->text());
}

void AutoCompleteField::showChoice(const QString& name) {
  if (controller()) controller()->setText(name);
  field_->lineEdit()->setText(name);
}

bool AutoCompleteField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit()) {
    // Returning true keeps a key the panel used from also acting on the text.
    if (event->type() == QEvent::KeyPress && popup_->handleKey(static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::FocusOut) popup_->close();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
