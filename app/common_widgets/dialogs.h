#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "common_widgets/glyphs.h"

class QAbstractButton;

namespace tarvano::widgets {

class TypedTextGuard;

// A modal dialog over a window: a dimming barrier across the whole window
// with the dialog's card in the middle. Escape, and a tap on the barrier
// when it is dismissible, close it with false. It closes exactly once and
// then deletes itself.
class APP_EXPORT DialogOverlay : public QWidget {
 public:
  // The widest a dialog card grows on a wide window.
  static constexpr int kMaxCardWidth = 400;

  DialogOverlay(QWidget* window, bool barrierDismissible, std::function<void(bool)> onClosed);
  ~DialogOverlay() override;

  void setCard(QWidget* card);
  // The button Return and Enter press when the focused control inside the
  // dialog does not take them itself (OK, Save).
  void setDefaultButton(QAbstractButton* button);
  // The widest the card grows (kMaxCardWidth unless set).
  void setMaxCardWidth(int width);
  QWidget* card() const { return card_; }
  // A form: Escape and a tap on the barrier ask before they throw away
  // text typed into it (typed_text_guard.h); `alsoChanged` counts more.
  void guardTypedText(std::function<bool()> alsoChanged = {});
  TypedTextGuard* typedTextGuard() const { return guard_; }
  void closeWith(bool result);
  bool isClosed() const { return closed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  // Escape or the barrier: closes with false, asking first for a form.
  void dismiss();
  QWidget* window_;
  QWidget* card_ = nullptr;
  TypedTextGuard* guard_ = nullptr;
  QPointer<QAbstractButton> default_;
  bool dismissible_;
  int maxCardWidth_ = kMaxCardWidth;
  bool closed_ = false;
  std::function<void(bool)> onClosed_;
};

// The confirmation dialog: an icon in a tinted circle, the title, the
// message, then Cancel (closes with false) and Confirm (closes with true).
// onResult gets false for any other way of closing. Object names of its
// parts: "cancelButton", "confirmButton", "dialogTitle", "dialogMessage".
APP_EXPORT DialogOverlay* showConfirmDialog(QWidget* context, const QString& cancelLabel,
                                            const QString& confirmLabel, const QString& message, Glyph icon,
                                            const QString& title, std::function<void(bool)> onResult);

// More of the confirmation dialog: a block under the message (18 below it,
// taken over by the dialog) and the card's widest width. Everything above
// the buttons scrolls when the window is too low, the buttons stay.
struct ConfirmDialogExtras {
  QWidget* details = nullptr;
  int maxCardWidth = DialogOverlay::kMaxCardWidth;
};
APP_EXPORT DialogOverlay* showConfirmDialog(QWidget* context, const QString& cancelLabel,
                                            const QString& confirmLabel, const QString& message, Glyph icon,
                                            const QString& title, std::function<void(bool)> onResult,
                                            ConfirmDialogExtras extras);

// The message dialog: the title in brand, the message, one button that
// closes the dialog and then calls onPressed, and a close glyph ("closeButton")
// that only closes it, as a tap outside does. onClosed runs whenever it
// closes. Part names: "dialogButton", "closeButton", "dialogTitle",
// "dialogMessage".
APP_EXPORT DialogOverlay* showCustomDialog(QWidget* context, const QString& buttonLabel, const QString& message,
                                           std::function<void()> onPressed, const QString& title,
                                           std::function<void()> onClosed = {});

}  // namespace tarvano::widgets
