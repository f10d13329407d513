#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace tarvano::widgets {

// Drops what filter removes from a field's text. The cursor stays behind the
// same kept characters it followed, so a refused character typed mid-text
// leaves the cursor where it was. filter must work character by character.
// True when something was dropped.
bool dropFilteredCharacters(QLineEdit* edit, const QString& text,
                            const std::function<QString(const QString&)>& filter);

}  // namespace tarvano::widgets
