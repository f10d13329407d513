#pragma once

// Whether a screen shows what a person typed or a server sent as text:
// every label holding it draws it as plain text, or holds it escaped
// within rich text of the app's own; and what a tooltip shows of it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

namespace tarvano::test {

// Markup to put into a field: drawn as markup, it would be a heading.
inline QString markup(const char* word) {
  return QStringLiteral("<h1>%1</h1> x").arg(QString::fromUtf8(word));
}

inline const char* formatName(Qt::TextFormat format) {
  switch (format) {
    case Qt::PlainText: return "plain text";
    case Qt::RichText: return "rich text";
    case Qt::AutoText: return "automatic text";
    default: return "markdown";
  }
}

// Some label under root (or root itself) shows typed, and each that holds
// it holds it as plain text, or escaped in rich text.
inline ::testing::AssertionResult showsAsText(const QWidget* root, const QString& typed) {
  if (root == nullptr) return ::testing::AssertionFailure() << "no screen";
  QList<const QLabel*> labels = root->findChildren<const QLabel*>();
  if (const auto* self = qobject_cast<const QLabel*>(root)) labels.prepend(self);
  int shown = 0;
  for (const QLabel* label : labels) {
    const QString text = label->text();
    const bool raw = text.contains(typed);
    if (!raw && !text.contains(typed.toHtmlEscaped())) continue;
    const Qt::TextFormat wanted = raw ? Qt::PlainText : Qt::RichText;
    if (label->textFormat() != wanted) {
      return ::testing::AssertionFailure() << "the label \"" << label->objectName().toStdString() << "\" holds \""
                                           << text.toStdString() << "\" as " << formatName(label->textFormat());
    }
    ++shown;
  }
  if (shown == 0) return ::testing::AssertionFailure() << "no label shows \"" << typed.toStdString() << "\"";
  return ::testing::AssertionSuccess();
}

// What Qt's tooltip draws of a tooltip text, as a person reads it: Qt
// takes the text for rich text when it looks like markup.
inline QString toolTipAsShown(const QString& tip) {
  return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// The tooltip Qt shows for the widget when the pointer rests on it, as a
// person reads it.
inline QString hoveredToolTip(QWidget* widget) {
  QToolTip::hideText();
  const QPoint at = widget->rect().center();
  QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &hover);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible()) {
      return toolTipAsShown(static_cast<QLabel*>(top)->text());
    }
  }
  return QStringLiteral("(no tooltip shown)");
}

}  // namespace tarvano::test
