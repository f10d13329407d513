/*
 * Gives labels one look by funnelling every overload into the one that takes a ready label, so a
 * change of styling belongs there.
 */
#include "ui/kundali_details/personal/section_parts.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "common_widgets/measured_label.h"
#include "localization/translations_manager.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"

namespace tarvano::kundali_details::section_parts {

QLabel* styledText(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                   Qt::Alignment alignment) {
  return styledText(new widgets::MeasuredLabel(text, parent), style, objectName, alignment);
}

QLabel* styledText(QLabel* label, const styles::TextStyle& style, const char* objectName, Qt::Alignment alignment) {
  label->setObjectName(QString::fromLatin1(objectName));
  // The label may already hold text when it arrives. The fixed format stops Qt from guessing, so a
  // text that looks like markup is shown literally.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment);
  label->setFont(style.font());
  // Starts from the label's own palette, so the other colour roles keep their values and just the
  // text colour changes.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
  return label;
}

QLabel* styledText(const std::string& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                   Qt::Alignment alignment) {
  return styledText(QString::fromStdString(text), style, objectName, parent, alignment);
}

}  // namespace tarvano::kundali_details::section_parts
