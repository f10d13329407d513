#pragma once

// The pieces the report page draws a report with: the strength metrics, a
// section's card with its rankings, a timing window's card with its reasons
// grouped by planet, and the three text styles of the report screens. They
// draw only what they are given.

#include <QString>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "features/reports/report_records.h"
#include "styles/text_style.h"

namespace tarvano::reports {

struct APP_EXPORT ReportText {
  static styles::TextStyle caption(const QWidget* context);
  static styles::TextStyle footnote(const QWidget* context);
  static styles::TextStyle sectionTitle(const QWidget* context);
};

// A paragraph in the widget's language.
APP_EXPORT QString reportParagraphText(const ReportParagraph& paragraph, const QWidget* context);
// A key or an English text in the widget's language.
APP_EXPORT QString reportKeyText(const std::string& key, const QWidget* context);

// The fill fraction and the colour of a strength on the scale.
APP_EXPORT double strengthFill(PredictionStrength strength);
APP_EXPORT QColor strengthColour(PredictionStrength strength);

// A thin rounded bar over a faint track, filled from the left to `fill`
// (0..1) of its width in `colour`.
class APP_EXPORT StrengthBar : public QWidget {
 public:
  StrengthBar(double fill, QColor colour, QWidget* parent = nullptr);
  double fill() const { return fill_; }
  const QColor& colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fill_;
  QColor colour_;
};

// The summary title and one row per metric; nothing at all without metrics.
class APP_EXPORT ReportMetricPanel : public QWidget {
 public:
  explicit ReportMetricPanel(const std::vector<ReportMetric>& metrics, QWidget* parent = nullptr);
};

// The metric's label and strength label over a bar filled to the strength.
class APP_EXPORT ReportMetricRow : public QWidget {
 public:
  explicit ReportMetricRow(const ReportMetric& metric, QWidget* parent = nullptr);
};

// A section's title, metrics, paragraphs and ranked items.
class APP_EXPORT ReportSectionCard : public QWidget {
 public:
  explicit ReportSectionCard(const ReportSection& section, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One timing window: its months and strength, its reading, its supporting
// and challenging reasons grouped by planet, and its confidence.
class APP_EXPORT ReportTimelineCard : public QWidget {
 public:
  explicit ReportTimelineCard(const ReportTimelineEntry& entry, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// "Mar 2026" style months and "Mar 2, 2026" style days, in English as the
// default date formatter writes them.
APP_EXPORT QString reportMonthText(const DateTime& instant);
APP_EXPORT QString reportDayText(const DateTime& instant);

}  // namespace tarvano::reports
