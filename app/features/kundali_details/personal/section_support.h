#pragma once

// Small pieces the personal chart sections share: texts in the section's
// language, the heading and the unavailable message, a box whose width
// follows the window, and a row of widgets that wraps.

#include <QLayout>
#include <QList>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "common_widgets/wrap_layout.h"
#include "models/kundali_model.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QLabel;

namespace tarvano::kundali_details {

// A key or an English text in the widget's language.
APP_EXPORT QString trText(const QString& keyOrText, const QWidget* context);
APP_EXPORT QString trText(const std::string& keyOrText, const QWidget* context);

// A wrapping plain-text label in the style.
APP_EXPORT QLabel* sectionLabel(const QString& text, const styles::TextStyle& style, const char* objectName,
                                QWidget* parent);
// A section heading (value style in the accent colour).
APP_EXPORT QLabel* sectionHeading(const QString& text, QWidget* parent, int size = 0);
// The one centred message a section shows instead of its content when the
// chart lacks what it needs.
APP_EXPORT QLabel* unavailableMessage(const QString& key, QWidget* parent);

// The column of a widget whose width is bounded (a fixed-width block): a
// layout around it asks its height for the width the layout has, not for
// the widget's own, and wrapping content at that wider width needs fewer
// lines, so the block came out short and cut its last rows. This column
// answers for the width the widget will really get.
class APP_EXPORT BoundedWidthColumn : public QVBoxLayout {
 public:
  explicit BoundedWidthColumn(QWidget* holder);
  int heightForWidth(int width) const override;
};

// Holds one child at the window's width times a fraction (which may
// depend on the window width), following the window as it is resized; never
// wider than the column it stands in gives it (85% of a 1,000-wide window
// is more than the page beside the rail).
class APP_EXPORT WindowWidthBox : public QWidget {
 public:
  using Fraction = std::function<double(int windowWidth)>;
  WindowWidthBox(QWidget* child, Fraction fraction, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  QWidget* child_;
  Fraction fraction_;
};

// The wrapping row of the shared widgets.
using WrapRowLayout = widgets::WrapLayout;

// One cell of a painted table: a text, or a picture (an image asset or an
// SVG asset tinted in the accent colour) 20 high; emphasised texts are red
// and semi-bold.
struct PaintedCell {
  QString text;
  QString image;
  QString svg;
  bool emphasised = false;
};

// A table drawn in one widget: columns as wide as their widest text (plus
// padding), or stretched to the widget when it is wider; rows of a fixed
// height; either a border around every cell or dividers between rows.
class APP_EXPORT PaintedTable : public QWidget {
 public:
  struct Options {
    int rowHeight = 40;
    int padding = 12;  // left and right of every cell
    bool cellBorders = false;
    double dividerWidth = 1;
    bool centred = false;
    bool stretch = false;
    styles::TextStyle header;
    styles::TextStyle body;
    // The first column's style in body rows (the body style when unset).
    std::optional<styles::TextStyle> firstColumn;
  };

  PaintedTable(std::vector<std::vector<PaintedCell>> rows, Options options, QWidget* parent = nullptr);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int columnCount() const;
  // The text of a cell (header row 0), or a picture's asset path.
  QString cellText(int row, int column) const;
  const PaintedCell* cell(int row, int column) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int> columnWidths(int width) const;

  std::vector<std::vector<PaintedCell>> rows_;
  Options options_;
  std::vector<int> natural_;
};

// A North Indian chart of the given houses (none: an empty chart), no
// highlighted house.
APP_EXPORT QWidget* houseChart(const QString& title, const models::HouseSignsPtr& signs,
                               const models::HouseListsPtr& houses, bool allowAscendantOverride, QWidget* parent);
APP_EXPORT QWidget* houseChart(const QString& title, const models::HouseSigns& signs, const models::HouseLists& houses,
                               QWidget* parent);

// A view that scrolls its content sideways, never vertically; as high as
// the content plus the scroll bar. The content keeps its own width, or with
// fillsWhereItFits is stretched across the view whenever it is narrower.
APP_EXPORT QWidget* sidewaysScroll(QWidget* content, QWidget* parent, bool fillsWhereItFits = false);

}  // namespace tarvano::kundali_details
