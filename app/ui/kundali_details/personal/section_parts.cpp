#include "ui/kundali_details/personal/section_parts.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "localization/translations_manager.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"

namespace tarvano::kundali_details::section_parts {

QColor accentColor() {
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

QLabel* styledText(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                   Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment);
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
  return label;
}

QLabel* styledText(const std::string& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                   Qt::Alignment alignment) {
  return styledText(QString::fromStdString(text), style, objectName, parent, alignment);
}

utils::TranslateFn translatorFor(const QWidget* context) {
  const std::string language = styles::AppFonts::languageOf(context);
  return [language](const std::string& key) {
    return localization::TranslationsManager::shared().getTranslation(key, language);
  };
}

WrapFlowLayout::WrapFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrapFlowLayout::~WrapFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int WrapFlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* WrapFlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapFlowLayout::minimumSize() const {
  // No minimum width: items narrower than the space are clamped to it, so a
  // wide item never forces its parent wider than the screen.
  int height = 0;
  for (const QLayoutItem* item : items_) height = std::max(height, item->minimumSize().height());
  return {0, height};
}

QSize WrapFlowLayout::sizeHint() const {
  // One run as wide as every item side by side.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    width += hint.width() + (width > 0 ? hSpacing_ : 0);
    height = std::max(height, hint.height());
  }
  return {width, height};
}

void WrapFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapFlowLayout::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int runHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    size.setWidth(std::min(size.width(), std::max(rect.width(), 1)));
    if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    if (x > rect.x() && x + size.width() > rect.right() + 1) {
      x = rect.x();
      y += runHeight + vSpacing_;
      runHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + hSpacing_;
    runHeight = std::max(runHeight, size.height());
  }
  return y + runHeight - rect.y();
}

}  // namespace tarvano::kundali_details::section_parts
