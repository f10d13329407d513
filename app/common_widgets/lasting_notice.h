#pragma once

// A notice that stays over the window until the person closes it: for what
// a person must not miss (money that moved, data set aside), where a snack
// bar's two seconds are too short. It does not block the window.

#include <QString>

#include "app_export.h"

class QMessageBox;
class QWidget;

namespace tarvano::widgets {

// Shows the notice over `window`, or, when one of the same object name is
// still open there, says the new text in it instead of opening a second.
// Texts are shown as plain text.
APP_EXPORT QMessageBox* showLastingNotice(QWidget* window, const QString& objectName, const QString& title,
                                          const QString& text, bool warning = false);

}  // namespace tarvano::widgets
