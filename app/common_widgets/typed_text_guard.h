#pragma once

// Keeps what a person typed into a form from going with one key. A form
// that Escape (or a tap beside it) closes arms a guard on itself; when it
// would close that way while a text field of it holds text the person
// typed, "Discard what you typed?" asks first, as the delete confirmation
// does: Discard closes the form, Keep editing (or Escape) leaves it as it
// was with the focus back in the field. The form's own Cancel and Close
// buttons close at once: they are a choice, not a stray key.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

class APP_EXPORT TypedTextGuard : public QObject {
  Q_OBJECT

 public:
  // Watches the text fields under `form` (line edits, plain and rich text
  // edits that are not read-only), those made later too. A field's text
  // counts as typed when it differs from what it held when the focus first
  // came into it, so what the form filled in before is no draft.
  explicit TypedTextGuard(QWidget* form);

  // Besides the text fields, e.g. a date chosen in a picker.
  void setAlsoChanged(std::function<bool()> changed) { alsoChanged_ = std::move(changed); }
  bool hasTypedText() const;
  // Runs `close` at once when nothing was typed, else once the person
  // chose to discard; while the question is open, another ask waits for it.
  void closeOrAsk(std::function<void()> close);
  bool isAsking() const { return asking_; }

  // A field whose text is no draft (a search box): never counted.
  static void ignore(QWidget* field);

 private:
  void noticeFocus(QWidget* now);

  QPointer<QWidget> form_;
  std::map<QObject*, std::pair<QPointer<QWidget>, QString>> first_;
  std::function<bool()> alsoChanged_;
  bool asking_ = false;
};

}  // namespace tarvano::widgets
