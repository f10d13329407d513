#pragma once

// Small layout pieces the chart detail sections share: a block of fixed
// width, a titled text block, a table of header and body rows, and the
// label-and-value card list with its rows. They hold no state and read no
// providers; they only arrange what their callers hand them.

#include <QFontMetrics>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QSpacerItem>
#include <QWidget>

#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/accessibility.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "styles/text_style.h"

class QScrollArea;

namespace tarvano::kundali_details {

// "kundali-section-" + "personal" or "match" + "-" + the section's name as
// spelled in KundaliDetailsType ("basic", "gunMelan", ...).
APP_EXPORT QString storageKeyFor(bool isPersonal, kundali::KundaliDetailsType section);
// The section's name as spelled in KundaliDetailsType.
APP_EXPORT QString sectionValueName(kundali::KundaliDetailsType section);

// A layout slot that stands for a widget: a spacer that a layout places
// like a visible widget of that size policy (spacing around it included),
// for views that draw their parts themselves but place them as widgets in
// a layout would be placed.
class APP_EXPORT LayoutSlot : public QSpacerItem {
 public:
  using QSpacerItem::QSpacerItem;
  bool isEmpty() const override { return false; }
};

// What a wrapping, top-left aligned plain-text label asks of its layout for
// a text in the font, its side margins taken off: its preferred height (at
// its own first guess of a width) and its one-line (minimum) height.
struct LabelHeights {
  int preferred;
  int minimum;
};
APP_EXPORT LabelHeights wrappingLabelHeights(const QFontMetrics& metrics, const QString& text, int margins = 0);

// Gives its child exactly `width` when that much is available; with less,
// the child keeps `width` inside a horizontal scroll view (scroll) or
// shrinks to what is available (no scroll).
class APP_EXPORT ResponsiveBlock : public QWidget {
 public:
  ResponsiveBlock(int width, QWidget* child, bool scroll, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int available) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  int width_;
  QWidget* child_;
  bool scroll_;
  QScrollArea* scrollArea_ = nullptr;
};

// The label in the strong footnote style in the accent red, 4 units, then
// the body in the small body style with line height 1.45.
class APP_EXPORT LabelledBlock : public QWidget {
 public:
  LabelledBlock(const QString& label, const QString& body, QWidget* parent = nullptr);
};

// A table of header rows and body rows whose columns line up (equal
// widths unless stretches are set). Header cells: the label style in the
// accent colour, 8 above and below. Body cells: the text with its first
// letter upper-cased, the body style unless one is given, 6 below unless a
// padding is given. The cells wrap and are measured and drawn as wrapping
// labels would be, but by the table itself: a section holds hundreds of
// cells, and a widget for each made switching to it slow. A screen reader
// walks the same cells as a table, header rows as column headers.
class APP_EXPORT DetailTable : public QWidget, public widgets::AccessibleTableSource {
 public:
  explicit DetailTable(QWidget* parent = nullptr);
  ~DetailTable() override;

  void setColumnStretch(int column, int stretch);
  // tableHeaderWidget
  void addHeader(const QStringList& titles);
  // tableRowWidget
  void addRow(const QStringList& cells, QMargins padding = QMargins(0, 0, 0, 6),
              const std::optional<styles::TextStyle>& style = std::nullopt);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The shown text of a cell (header rows count), empty outside the table.
  QString cellText(int row, int column) const;
  // Where a cell lies at the table's present width (empty outside it).
  QRect cellRect(int row, int column) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  int accessibleRowCount() const override { return rowCount(); }
  int accessibleColumnCount() const override { return columnCount(); }
  QString accessibleCellText(int row, int column) const override { return cellText(row, column); }
  bool accessibleHeaderRow(int row) const override;
  QRect accessibleCellRect(int row, int column) const override { return cellRect(row, column); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Cell {
    QString text;
    styles::TextStyle style;
    QMargins padding;
    // The style's font resolved against the table's, once: a font made
    // afresh looks its glyphs up afresh.
    mutable std::optional<QFont> font;
  };
  struct Layout {
    int width = -1;
    std::vector<int> columnX, columnWidth, rowHeight;
  };

  void addCells(const QStringList& texts, const styles::TextStyle& style, QMargins padding, bool header);
  // Columns without a stretch of their own share the width equally, until a
  // caller sets stretches.
  void evenColumns(int count);
  int columnCount() const;
  const QFont& cellFont(const Cell& cell) const;
  // A wrapping label's height for the cell at the column's width.
  int cellHeight(const Cell& cell, int columnWidth) const;
  const Layout& layoutAt(int width) const;
  void forget();

  std::vector<std::vector<Cell>> rows_;
  std::vector<bool> headerRows_;
  std::vector<int> stretches_;
  bool stretched_ = false;
  // The last widths asked for: layouts ask the same few again and again.
  mutable std::vector<Layout> layouts_;
  mutable std::optional<QSize> sizeHint_, minimumSizeHint_;
};

// One row of a card list.
struct Info {
  QString label;
  QString value;
};

// The label (subheading, 16) in a box exactly labelWidth wide, 8 units, the
// value (subheading, 14, weight 500) wrapping in the rest; padded 8. Where
// the rest is narrower than the value's longest word, the value goes under
// the label, both across the row.
class APP_EXPORT UserDetailWidget : public QWidget {
 public:
  UserDetailWidget(const QString& label, const QString& value, int labelWidth, QWidget* parent = nullptr);
};

// Phone twin: label 3 parts, value 4 parts, 8 units apart; padded 6/4.
class APP_EXPORT UserDetailWidgetMobile : public QWidget {
 public:
  UserDetailWidgetMobile(const QString& label, const QString& value, QWidget* parent = nullptr);
};

// The width of a column of labels in the font: the longest label on one
// line, at least `least` and at most twice it, and never narrower than the
// longest word.
APP_EXPORT int labelColumnWidth(const QStringList& labels, const QFont& font, int least);

// The title (value style, accent colour, padded 8), then one row per Info.
class APP_EXPORT KundaliInfoWidget : public QWidget {
 public:
  KundaliInfoWidget(const QString& title, const std::vector<Info>& infos, int labelWidth, QWidget* parent = nullptr);
};

class APP_EXPORT KundaliInfoWidgetMobile : public QWidget {
 public:
  KundaliInfoWidgetMobile(const QString& title, const std::vector<Info>& infos, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
