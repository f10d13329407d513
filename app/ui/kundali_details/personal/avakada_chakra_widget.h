#pragma once

#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The avakahada chakra: eighteen birth attributes as labels and values in
// a filled panel, the values level with their labels.
class APP_EXPORT AvakadaChakraWidget : public QWidget {
 public:
  explicit AvakadaChakraWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  // Label and value of every row, as shown.
  const std::vector<std::pair<QString, QString>>& rows() const { return rows_; }

 private:
  std::vector<std::pair<QString, QString>> rows_;
};

// Phone twin: a two-column table (1.15 : 1) with a thin line between rows.
class APP_EXPORT AvakadaChakraWidgetMobile : public QWidget {
 public:
  explicit AvakadaChakraWidgetMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  const std::vector<std::pair<QString, QString>>& rows() const { return rows_; }

 private:
  std::vector<std::pair<QString, QString>> rows_;
};

}  // namespace tarvano::kundali_details
