#pragma once

// Pieces the chart-analysis sections (Jaimini, aspects, Lal Kitab,
// Varshaphal, Sade Sati, kalsarpa, manglik, numerology, friendship) share:
// titles and notes in their styles, the bordered table panel, a centred
// wrapping row of charts, the translation lookup in the widget's language.

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QFrame;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details::analysis {

inline QString qstr(const std::string& text) { return QString::fromStdString(text); }

// The muted text colour of notes and captions.
APP_EXPORT QColor muted();


// A plain-text label, wrapping.
APP_EXPORT QLabel* label(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
                         Qt::Alignment alignment = Qt::AlignLeft);
// The same on a rounded fill, the text `padding` inside it.
APP_EXPORT QLabel* filledLabel(const QString& text, const styles::TextStyle& style, const char* objectName,
                               const QColor& fill, int radius, const QMargins& padding, QWidget* parent,
                               Qt::Alignment alignment = Qt::AlignLeft);
// A section or block title in the accent colour, centred.
APP_EXPORT QLabel* title(const QString& text, QWidget* parent, const char* objectName = "sectionTitle");
// A smaller title in the accent colour, centred (titles of tables within).
APP_EXPORT QLabel* subtitle(const QString& text, QWidget* parent, const char* objectName = "blockTitle");
// A muted centred note at most maxWidth wide, centred in the section.
APP_EXPORT QWidget* note(const QString& text, int maxWidth, QWidget* parent, const char* objectName = "sectionNote",
                         const QColor& colour = QColor());

// The section's only content when there is nothing to show: the message
// centred with 40 above and below.
APP_EXPORT QWidget* unavailable(const QString& text, QWidget* parent);

// A muted bordered box with curved corners around the child, laid out at
// `width` and scrolling sideways when the section is narrower; centred.
APP_EXPORT QWidget* panel(int width, QWidget* child, QWidget* parent);

// A fixed gap in a column.
APP_EXPORT void gap(QVBoxLayout* layout, int height);

// Children at their preferred sizes in centred rows that wrap, `spacing`
// apart horizontally and between rows; a child wider than the flow shrinks
// to it as far as it can (a chart drawing does).
class APP_EXPORT CentredFlow : public QWidget {
 public:
  CentredFlow(std::vector<QWidget*> children, int spacing, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int arrange(int width, bool apply) const;
  static QSize placedSize(const QWidget* child, int width);
  std::vector<QWidget*> children_;
  int spacing_;
};

// A North Indian chart in the current chart style, with no highlighted house
// unless given and no re-rooting; follows the chart-style holder when a
// container is given.
APP_EXPORT QWidget* chartView(const QString& title, std::vector<std::int64_t> signs, models::HouseLists houses,
                              std::optional<int> highlightHouse, providers::ProviderContainer* container,
                              QWidget* parent);

}  // namespace tarvano::kundali_details::analysis
