#pragma once

// Small pieces the personal chart sections share: texts in the section's
// language, the heading and the unavailable message, a box whose width
// follows the window, and a row of widgets that wraps.

#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

#include "app_export.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QLabel;

namespace tarvano::kundali_details {

// A key or an English text in the widget's language.
APP_EXPORT QString trText(const QString& keyOrText, const QWidget* context);
APP_EXPORT QString trText(const std::string& keyOrText, const QWidget* context);
// The same lookup for the engine's row builders.
APP_EXPORT utils::TranslateFn engineTranslatorFor(const QWidget* context);

// A wrapping plain-text label in the style.
APP_EXPORT QLabel* sectionLabel(const QString& text, const styles::TextStyle& style, const char* objectName,
                                QWidget* parent);
// A section heading (value style in the accent colour).
APP_EXPORT QLabel* sectionHeading(const QString& text, QWidget* parent, int size = 0);
// The one centred message a section shows instead of its content when the
// chart lacks what it needs.
APP_EXPORT QLabel* unavailableMessage(const QString& key, QWidget* parent);
// The accent colour of headings and table headers.
APP_EXPORT QColor sectionAccent();

// Holds one child at the window's width times a fraction (which may
// depend on the window width), following the window as it is resized.
class APP_EXPORT WindowWidthBox : public QWidget {
 public:
  using Fraction = std::function<double(int windowWidth)>;
  WindowWidthBox(QWidget* child, Fraction fraction, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  QWidget* child_;
  Fraction fraction_;
};

// Lays its widgets out at their size hints in rows that wrap, `spacing`
// apart within a row and `runSpacing` between rows.
class APP_EXPORT WrapRowLayout final : public QLayout {
 public:
  WrapRowLayout(int spacing, int runSpacing, QWidget* parent = nullptr);
  ~WrapRowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int spacing_;
  int runSpacing_;
};

}  // namespace tarvano::kundali_details
