#pragma once

// The question a form asks before one key throws its typed text away
// (common_widgets/typed_text_guard.h), as a test finds and answers it.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace tarvano::test {

// The open "Discard what you typed?" over `window`, or null.
inline QWidget* typedTextQuestion(const QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("discardTypedTextDialog"))) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

// Escape where the focus is, and the events after it.
inline void pressEscape() {
  if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_Escape);
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Answers the open question: Discard, or Keep editing.
inline void answerTypedTextQuestion(const QWidget* window, bool discard) {
  QWidget* question = typedTextQuestion(window);
  if (!question) return;
  auto* button = question->findChild<QAbstractButton*>(discard ? QStringLiteral("confirmButton")
                                                               : QStringLiteral("cancelButton"));
  if (button) QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace tarvano::test
