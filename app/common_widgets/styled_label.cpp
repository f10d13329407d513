#include "common_widgets/styled_label.h"

#include <QFontMetrics>

#include <algorithm>

#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "common_widgets/measured_label.h"

namespace tarvano::widgets {

bool isEnglishUi(const QWidget* context) { return styles::AppFonts::languageOf(context) == "en"; }

QFont spacedFont(const styles::TextStyle& style, double spacing, const QWidget* context) {
  QFont font = style.font();
  if (isEnglishUi(context) && spacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  // Remembers its height at each width (MeasuredLabel): a wrapping label in
  // nested boxes is asked again and again.
  auto* label = new MeasuredLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, const QString& objectName, QWidget* parent,
                    bool wrap) {
  QLabel* label = plainLabel(text, parent);
  label->setObjectName(objectName);
  label->setFont(style.font());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
  label->setWordWrap(wrap);
  return label;
}

int longestWordWidth(const QStringList& texts, const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& text : texts) {
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      widest = std::max(widest, metrics.horizontalAdvance(word) + 2);
    }
  }
  return widest;
}

void fillWithBackground(QWidget* page) {
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, styles::AppColors::background());
  page->setPalette(pal);
}

}  // namespace tarvano::widgets
