/*
 * Remembers the text each editable field of a form held when the focus first reached it, and asks
 * before closing once one of them differs. noticeFocus records these texts as the focus moves,
 * hasTypedText compares them with the present ones, and closeOrAsk closes at once or shows the
 * question. asking_ allows one question at a time and is cleared by its answer.
 */
#include "common_widgets/typed_text_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <optional>

#include "common_widgets/dialogs.h"

namespace tarvano::widgets {

namespace {

constexpr const char* kNoDraftProperty = "tarvanoNoDraft";

bool noDraft(const QWidget* field, const QWidget* form) {
  // The walk goes up through the parents, so a mark on a container covers the fields inside it;
  // the form's own property isn't read.
  for (const QWidget* w = field; w && w != form; w = w->parentWidget()) {
    if (w->property(kNoDraftProperty).toBool()) return true;
  }
  return false;
}

// The text of an editable text field, or nothing for any other widget.
std::optional<QString> editableText(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
    if (!line->isReadOnly()) return line->text();
  } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
    if (!plain->isReadOnly()) return plain->toPlainText();
  } else if (const auto* rich = qobject_cast<const QTextEdit*>(w)) {
    if (!rich->isReadOnly()) return rich->toPlainText();
  }
  return std::nullopt;
}

}  // namespace

TypedTextGuard::TypedTextGuard(QWidget* form) : QObject(form), form_(form) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { noticeFocus(now); });
  // A field that already has the focus sends no change, so its starting text is taken here, before
  // more is typed.
  noticeFocus(QApplication::focusWidget());
}

void TypedTextGuard::ignore(QWidget* field) {
  if (field) field->setProperty(kNoDraftProperty, true);
}

void TypedTextGuard::noticeFocus(QWidget* now) {
  // The first text recorded stands: coming back to a field must not make the typed text its new
  // starting point.
  if (!now || !form_ || !form_->isAncestorOf(now) || first_.count(now) || noDraft(now, form_)) return;
  const std::optional<QString> text = editableText(now);
  if (!text) return;
  first_[now] = {QPointer<QWidget>(now), *text};
}

bool TypedTextGuard::hasTypedText() const {
  for (const auto& [key, entry] : first_) {
    const QPointer<QWidget>& field = entry.first;
    if (!field) continue;
    const std::optional<QString> text = editableText(field);
    // Spaces at either end don't count: "Oslo" against "Oslo " is no change. A field that has
    // become read-only gives no text and is passed over.
    if (text && text->trimmed() != entry.second.trimmed()) return true;
  }
  return alsoChanged_ && alsoChanged_();
}

void TypedTextGuard::closeOrAsk(std::function<void()> close) {
  if (asking_) return;
  if (!hasTypedText()) {
    if (close) close();
    return;
  }
  asking_ = true;
  QPointer<TypedTextGuard> self(this);
  QPointer<QWidget> focus(QApplication::focusWidget());
  DialogOverlay* ask = showConfirmDialog(
      form_, QStringLiteral("discard_typed_keep"), QStringLiteral("discard_typed_discard"),
      QStringLiteral("discard_typed_message"), Glyph::error, QStringLiteral("discard_typed_title"),
      [self, focus, close = std::move(close)](bool discard) {
        if (!self) return;
        // Cleared before close() runs, as closing may delete the form and this guard with it.
        self->asking_ = false;
        if (discard) {
          if (close) close();
          return;
        }
        // Back where the person was typing, also after the question's
        // own hand-back of the focus.
        if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, focus, [focus] {
          if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
        });
      });
  if (ask) ask->setObjectName(QStringLiteral("discardTypedTextDialog"));
}

}  // namespace tarvano::widgets
