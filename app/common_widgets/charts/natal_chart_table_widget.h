#pragma once

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app_export.h"
#include "common_widgets/accessibility.h"
#include "models/kundali_model.h"
#include "common_widgets/charts/chart_paint_support.h"

class QPainter;

namespace tarvano::charts {

// The planet table above the natal wheel: one row per record of the chart's
// ascendantPlanets (the ascendant first), with the twelve signs of the
// zodiac listed in order alongside in the first two columns. A screen
// reader reads the same texts as a table (the icons left blank).
class APP_EXPORT NatalChartTableWidget : public QWidget, public widgets::AccessibleTableSource {
 public:
  explicit NatalChartTableWidget(models::KundaliModelPtr kundali, QWidget* parent = nullptr);

  const models::KundaliModelPtr& kundali() const { return kundali_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // The side of the icons in the table.
  static constexpr int kIconSide = 20;
  // The icon of a body by its name.
  static QString iconPath(const std::string& name);

  // The translation keys of the nine column titles, in order.
  static const QStringList& titleKeys();
  // The text of every cell, row by row (header first), as shown: images
  // appear as their asset path. For tests and readers of the table.
  static std::vector<QStringList> cellTexts(const models::KundaliModel& kundali, const ChartTranslate& translate);

  int accessibleRowCount() const override { return static_cast<int>(readerTexts().size()); }
  int accessibleColumnCount() const override { return 9; }
  bool accessibleHeaderRow(int row) const override { return row == 0; }
  QString accessibleCellText(int row, int column) const override {
    return row >= 0 && row < accessibleRowCount() ? readerTexts()[static_cast<std::size_t>(row)].value(column)
                                                   : QString();
  }

  // The table laid out in the rectangle's width from its top; answers the
  // height it took.
  static double paint(QPainter& painter, const QRectF& rect, const models::KundaliModel& kundali,
                      const ChartTranslate& translate, const QColor& accent);
  static double heightFor(double width, const models::KundaliModel& kundali, const ChartTranslate& translate);
  // The nine column widths at the width: shares by weight, none narrower
  // than its widest word (title or cell) while the words fit.
  static std::array<double, 9> columnWidthsFor(double width, const models::KundaliModel& kundali,
                                               const ChartTranslate& translate);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  const std::vector<QStringList>& readerTexts() const;

  models::KundaliModelPtr kundali_;
  // What a reader reads, made at its first question, after each change of
  // language.
  mutable std::vector<QStringList> readerTexts_;
  // Heights already laid out, by width.
  mutable std::vector<std::pair<int, int>> heights_;
};

}  // namespace tarvano::charts
