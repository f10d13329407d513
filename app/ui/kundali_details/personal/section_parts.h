#pragma once

// Small pieces the dasha, KP and avakahada sections share: the accent of the
// theme, plain-text labels in a style, the translation lookup of a widget
// and a layout that wraps its items into runs.

#include <QLayout>
#include <QList>
#include <QString>

#include "app_export.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QLabel;
class QWidget;

namespace tarvano::kundali_details::section_parts {

// The theme's tertiary colour, its secondary when it has none.
APP_EXPORT QColor accentColor();

// A wrapping plain-text label in the style.
APP_EXPORT QLabel* styledText(const QString& text, const styles::TextStyle& style, const char* objectName,
                              QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
APP_EXPORT QLabel* styledText(const std::string& text, const styles::TextStyle& style, const char* objectName,
                              QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// Keys and English data words in the language of the widget's locale.
APP_EXPORT utils::TranslateFn translatorFor(const QWidget* context);

// Items left to right at their size hints, wrapping into a new run when the
// next one would pass the right edge; runs top to bottom.
class APP_EXPORT WrapFlowLayout : public QLayout {
 public:
  WrapFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~WrapFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
};

}  // namespace tarvano::kundali_details::section_parts
