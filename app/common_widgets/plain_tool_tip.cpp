#include "common_widgets/plain_tool_tip.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QWidget>

namespace tarvano::widgets {

namespace {

// The text setPlainToolTip last gave the widget's description, so that a
// later tooltip replaces it and a description of the widget's own stays.
constexpr char kGivenDescription[] = "plainToolTipDescription";

}  // namespace

QString plainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  // Escaped alone it could read as plain text again ("&amp;" shown as
  // such): the paragraph makes it rich text for sure, and keeps its spaces
  // and line ends while it still wraps.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget* widget, const QString& text) {
  if (!widget) return;
  const QString shown = plainToolTip(text);
  widget->setToolTip(shown);
  const QVariant given = widget->property(kGivenDescription);
  const QString own = widget->accessibleDescription();
  if (!own.isEmpty() && (!given.isValid() || own != given.toString())) return;
  const QString description = shown == text ? QString() : text;
  widget->setAccessibleDescription(description);
  widget->setProperty(kGivenDescription, description.isEmpty() ? QVariant() : QVariant(description));
}

QString toolTipAsRead(const QWidget* widget) {
  if (!widget) return {};
  const QString tip = widget->toolTip();
  return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

}  // namespace tarvano::widgets
