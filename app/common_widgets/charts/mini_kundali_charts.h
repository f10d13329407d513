#pragma once

// The two small birth charts of an AI report section: the North Indian
// diamond over the chart background and a four-by-four South Indian grid,
// each with the sign number and the planets of every house and the houses
// the section discusses emphasised. They draw from the lists they are
// given, with no computation of their own.

#include <QColor>
#include <QString>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "app_export.h"

class QPainter;

namespace tarvano::charts {

struct APP_EXPORT MiniChartData {
  // Houses 1 to 12: the sign number (1..12, 0 when none) and the English
  // names of its planets.
  std::vector<int> houseSignNumbers;
  std::vector<std::vector<std::string>> housePlanets;
  std::set<int> highlight;
  // Twelve of each; anything else draws an empty square.
  bool complete() const { return houseSignNumbers.size() == 12 && housePlanets.size() == 12; }
};

// "Su", "Mo", ... "As"; any other name longer than two characters its first
// two; a shorter one unchanged.
APP_EXPORT QString miniChartAbbrev(const std::string& name);

// The lines of abbreviations of one house in the grid: two to a line with
// more than three planets, else one.
APP_EXPORT QStringList miniGridLines(const std::vector<std::string>& names);

// The drawings in a square of side `side` at the area's top left.
APP_EXPORT void paintMiniKundaliChart(QPainter& painter, const QRectF& area, const MiniChartData& data,
                                      const QColor& accent);
APP_EXPORT void paintNorthIndianMiniChart(QPainter& painter, const QRectF& area, const MiniChartData& data,
                                          const QColor& accent);

// The South Indian grid as a widget of side `size`.
class APP_EXPORT MiniKundaliChart : public QWidget {
  Q_OBJECT

 public:
  MiniKundaliChart(MiniChartData data, int size = 280, QWidget* parent = nullptr);
  const MiniChartData& data() const { return data_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MiniChartData data_;
};

// The North Indian diamond as a widget of side `size`.
class APP_EXPORT NorthIndianMiniChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kBackground = "assets/images/kundali_one.png";
  NorthIndianMiniChart(MiniChartData data, int size = 280, QWidget* parent = nullptr);
  const MiniChartData& data() const { return data_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MiniChartData data_;
};

}  // namespace tarvano::charts
