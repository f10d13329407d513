/*
 * Turns text and a style into a wrapping label, supplies the colour and style of headings, and
 * makes outlined panels. The heading style takes its colour from headingColour(), which is the
 * chart accent. translatorsFor() reads a widget's language once and hands out two lookups that
 * carry it with them.
 */
#include "ui/kundali_details/personal/section_labels.h"

#include <QFrame>

#include "common_widgets/measured_label.h"
#include "common_widgets/outlined_box.h"
#include "localization/translations_manager.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"

namespace tarvano::kundali_details {

QColor headingColour() { return charts::chartAccent(); }

styles::TextStyle sectionHeadingStyle(const QWidget* context) {
  return styles::AppText::title(context, headingColour());
}

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                    Qt::Alignment alignment) {
  auto* label = new widgets::MeasuredLabel(parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setWordWrap(true);
  label->setFont(style.font());
  label->setAlignment(alignment);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
  // A height of 1.4 becomes a line height of 140%. Zero or less takes the plain branch and leaves
  // the spacing to the font.
  if (style.height > 0) {
    // Rich text only to carry the line height; the text itself is escaped.
    const char* align = alignment & Qt::AlignHCenter ? "center" : "left";
    label->setTextFormat(Qt::RichText);
    // Escaping comes before the newlines are replaced, or the break tags would be escaped too.
    // Alignment and text go in through one arg call, so a "%2" inside the text stays as written.
    label->setText(QStringLiteral("<p style=\"line-height:%1%;margin:0\" align=\"%2\">%3</p>")
                       .arg(qRound(style.height * 100))
                       .arg(QString::fromLatin1(align), text.toHtmlEscaped().replace('\n', QStringLiteral("<br>"))));
    // In this branch text() returns the markup, so the words as passed in are kept in a property.
    label->setProperty("plainText", text);
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  }
  return label;
}

QFrame* roundedPanel(const char* objectName, QWidget* parent, const QColor& fill, int radius) {
  auto* frame = new widgets::OutlinedBox(fill.isValid() ? fill : styles::AppColors::panel(),
                                         styles::AppColors::cardBorder(), radius, parent);
  frame->setObjectName(QString::fromLatin1(objectName));
  return frame;
}

std::string languageOf(const QWidget* context) { return styles::AppFonts::languageOf(context); }

RemedyTranslators translatorsFor(const QWidget* context) {
  // The lookups copy the language, so they do not need the widget afterwards and do not follow a
  // later change of language.
  const std::string language = languageOf(context);
  const auto& translations = localization::TranslationsManager::shared();
  return RemedyTranslators{
      [&translations, language](const std::string& key) { return translations.translateKey(key, language); },
      [&translations, language](const std::string& text) { return translations.getTranslation(text, language); }};
}

}  // namespace tarvano::kundali_details
