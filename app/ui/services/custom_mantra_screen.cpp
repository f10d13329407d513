/*
 * Builds a scrolling form for a mantra's name, text and goal, and turns what was entered into a
 * stored record. The constructor creates the widgets from top to bottom and ends by clearing the
 * error state, which needs the text field and its notice to exist. The goal field reports changes
 * into goalMalas_ through a callback, while name and text are read from their widgets when save()
 * runs. Blank text stops save() and marks the field until the next edit; otherwise the record goes
 * to the store and then to onClose_. Back and save share that callback, and whichever comes first
 * empties it.
 */
#include "ui/services/custom_mantra_screen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

#include "common_widgets/keyboard_focus.h"
#include "common_widgets/common_button.h"
#include "providers/jaap/jaap_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/services/mala_goal_field.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using styles::AppColors;
using styles::AppText;

namespace {

QLabel* fieldLabel(const char* key, QWidget* context, QWidget* parent) {
  QLabel* label = styledLabel(txt(key, context).toUpper(), AppText::badge(context, AppColors::brand()),
                              QStringLiteral("fieldLabel"), parent, false);
  label->setFont(spacedFont(AppText::badge(context, AppColors::brand()), 1.4, context));
  return label;
}

// The type name fills both %1 places, so the normal and the focused rule address the same widget
// class. The outline is written as HexArgb because the normal state uses the brand colour at a
// quarter of its opacity, and plain name() would drop the alpha.
QString fieldStyle(const char* type, bool error) {
  const QColor outline = error ? AppColors::brand() : alpha(AppColors::brand(), 0.25);
  return QStringLiteral("%1 { border: 1px solid %2; border-radius: 12px; padding: 8px 12px; background: %3; color: %4; }"
                        " %1:focus { border: 1.4px solid %5; }")
      .arg(QString::fromUtf8(type), outline.name(QColor::HexArgb), AppColors::surface().name(),
           AppColors::textPrimary().name(), AppColors::brand().name());
}

// The argument gives the unit through its type and its value is ignored: 1.5 s after the epoch is
// 1500 for milliseconds{} and 1500000 for microseconds{}.
std::int64_t nowSince(auto unit) {
  return std::chrono::duration_cast<decltype(unit)>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

CustomMantraScreen::CustomMantraScreen(providers::ProviderContainer& container,
                                       std::optional<jaap::CustomMantra> editing,
                                       std::function<void(std::optional<jaap::CustomMantra>)> onClose, QWidget* parent)
    : QWidget(parent),
      container_(container),
      editing_(std::move(editing)),
      onClose_(std::move(onClose)),
      goalMalas_(editing_ ? editing_->goalMalas : 1) {
  setObjectName("customMantraScreen");
  widgets::focusFirstEmptyFieldWhenShown(this);
  fillWithBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* title = styledLabel(txt(isEditing() ? "jaap_custom_edit_title" : "jaap_custom_new_title", this),
                              AppText::subheading(this), "editorTitle", nullptr, false);
  column->addWidget(new ServicesAppBar(title, [this] {
    // The member is emptied before the callback runs, so a second press, or a save after it, finds
    // nothing to call.
    if (onClose_) std::exchange(onClose_, {})(std::nullopt);
  }, this));

  QWidget* body = nullptr;
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  body = new QWidget;
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget() switches this flag on for its widget, so it is cleared after that
  // call; set earlier, it would be undone and the body would cover the screen's background.
  body->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, 20, 20, 24);
  form->setSpacing(8);

  form->addWidget(fieldLabel("jaap_custom_name_label", this, body));
  name_ = new QLineEdit(body);
  name_->setObjectName("nameField");
  name_->setPlaceholderText(txt("jaap_custom_name_hint", this));
  name_->setFont(AppText::body(this).font());
  name_->setStyleSheet(fieldStyle("QLineEdit", false));
  if (editing_) name_->setText(QString::fromStdString(editing_->name));
  form->addWidget(name_);
  form->addSpacing(12);

  form->addWidget(fieldLabel("jaap_custom_text_label", this, body));
  text_ = new QPlainTextEdit(body);
  text_->setObjectName("textField");
  text_->setPlaceholderText(txt("jaap_custom_text_hint", this));
  text_->setFont(AppText::body(this).font());
  text_->setTabChangesFocus(true);
  const int line = QFontMetrics(text_->font()).lineSpacing();
  // Between three and six text lines high: with a line spacing of 20 the field may take 84 to 144
  // pixels.
  text_->setMinimumHeight(3 * line + 24);
  text_->setMaximumHeight(6 * line + 24);
  if (editing_) text_->setPlainText(QString::fromStdString(editing_->text));
  // Connected after the stored text is filled in. The check on textError_ keeps ordinary typing
  // from setting the style sheet again at each change.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (textError_) setTextError(false);
  });
  form->addWidget(text_);
  required_ = styledLabel(txt("jaap_custom_text_required", this), AppText::caption(this, styles::AppTextTone::secondary,
                                                                                  AppColors::brand()),
                          "textRequired", body);
  form->addWidget(required_);
  form->addSpacing(12);

  form->addWidget(fieldLabel("jaap_goal_title", this, body));
  goal_ = new MalaGoalField(goalMalas_, [this](std::int64_t m) { goalMalas_ = m; }, body);
  form->addWidget(goal_);
  form->addSpacing(20);

  save_ = new widgets::CommonButton(txt("jaap_custom_save", this), [this] { save(); }, body);
  save_->setObjectName("saveButton");
  save_->setBackgroundColor(AppColors::brand());
  form->addWidget(save_);
  form->addStretch(1);
  setTextError(false);
}

void CustomMantraScreen::setTextError(bool error) {
  textError_ = error;
  text_->setStyleSheet(fieldStyle("QPlainTextEdit", error));
  required_->setVisible(error);
}

void CustomMantraScreen::save() {
  if (saving_) return;
  const QString text = text_->toPlainText().trimmed();
  if (text.isEmpty()) {
    setTextError(true);
    return;
  }
  // Set once the text has passed the check and not cleared again, so a further press cannot write
  // a second record; a rejected blank text leaves it false and the user can retry.
  saving_ = true;
  save_->setLoading(true);
  const std::string name = name_->text().trimmed().toStdString();
  const std::int64_t goal = std::max<std::int64_t>(1, goalMalas_);
  jaap::CustomMantra record;
  if (editing_) {
    record = editing_->copyWith(goal, name, text.toStdString());
  } else {
    // A new record takes its id from the clock in microseconds, as text, while createdAt below is
    // in milliseconds. An edited one is derived from the existing record instead and gets neither
    // here.
    record.id = std::to_string(nowSince(std::chrono::microseconds{}));
    record.name = name;
    record.text = text.toStdString();
    record.goalMalas = goal;
    record.createdAt = nowSince(std::chrono::milliseconds{});
  }
  jaap::CustomMantraStore store(*container_.read(jaap::jaapPrefsProvider));
  store.upsert(record);
  if (onClose_) std::exchange(onClose_, {})(record);
}

}  // namespace tarvano::services
