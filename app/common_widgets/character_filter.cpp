#include "common_widgets/character_filter.h"

#include <QLineEdit>

#include <algorithm>

namespace tarvano::widgets {

bool dropFilteredCharacters(QLineEdit* edit, const QString& text,
                            const std::function<QString(const QString&)>& filter) {
  const QString kept = filter(text);
  if (kept == text) return false;
  const int cursor = std::clamp(edit->cursorPosition(), 0, int(text.size()));
  const int keptBefore = int(filter(text.left(cursor)).size());
  edit->setText(kept);
  edit->setCursorPosition(keptBefore);
  return true;
}

}  // namespace tarvano::widgets
