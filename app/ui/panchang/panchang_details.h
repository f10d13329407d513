#pragma once

// The panchang of one chart computed for 06:00 of a day at a place: the
// ascendant chart, the place-and-date card, the avakada chakra card and,
// below them, the day's extras in collapsible sections.

#include <QAbstractButton>
#include <QWidget>

#include <optional>

#include "app_export.h"
#include "features/panchang/panchang_providers.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::panchang {

// A titled section whose rows fold away under the title.
class APP_EXPORT CollapsibleSection : public QWidget {
 public:
  CollapsibleSection(const QString& title, bool expanded, QWidget* parent = nullptr);
  QVBoxLayout* body() const { return bodyLayout_; }
  QAbstractButton* header() const { return header_; }
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QString title() const { return title_; }

 private:
  QAbstractButton* header_;
  QWidget* bodyBox_;
  QVBoxLayout* bodyLayout_;
  QString title_;
  bool expanded_;
};

// The extras of the chart's day at its place: while they compute a centred
// progress ring; nothing when the birth data lacks the place or the date,
// when the computation fails or when the Sun does not rise or set there.
class APP_EXPORT PanchangExtrasSections : public QWidget {
 public:
  PanchangExtrasSections(providers::ProviderContainer& container, models::KundaliDetailModelPtr data,
                         QWidget* parent = nullptr);

  // The key the extras are asked for; none without place or date.
  const std::optional<PanchangPlaceDate>& key() const { return key_; }
  bool isLoading() const { return loading_; }

 private:
  void show(const ExtrasValue& value);
  void clear();

  providers::ProviderContainer& container_;
  std::optional<PanchangPlaceDate> key_;
  QVBoxLayout* column_;
  bool loading_ = false;
};

// The desktop layout; given only charts the panchang page computed.
class APP_EXPORT PanchangDetails : public QWidget {
 public:
  PanchangDetails(providers::ProviderContainer& container, models::KundaliModelPtr chart, QWidget* parent = nullptr);
  const models::KundaliModelPtr& chart() const { return chart_; }
  PanchangExtrasSections* extras() const { return extras_; }

 private:
  void applyWidths();
  int availableWidth() const;
  void showAvakada(const ExtrasValue& day);

  models::KundaliModelPtr chart_;
  QWidget* left_ = nullptr;
  QWidget* right_ = nullptr;
  QWidget* avakadaBox_ = nullptr;
  PanchangExtrasSections* extras_ = nullptr;
};

// The phone layout: the convention selector on top, the chart with the
// place-and-date rows, the avakada rows with the lunar month (in the user's
// convention), and the extras; "Some Panchang data is missing." for a chart
// that lacks the Sun or Moon entries, the panchang or the birth data.
class APP_EXPORT PanchangDetailsMobile : public QWidget {
 public:
  PanchangDetailsMobile(providers::ProviderContainer& container, models::KundaliModelPtr chart,
                        QWidget* parent = nullptr);
  const models::KundaliModelPtr& chart() const { return chart_; }
  PanchangExtrasSections* extras() const { return extras_; }
  // The lunar month row's text as shown.
  QString maasa() const { return maasa_; }

 private:
  void refreshAvakada();

  providers::ProviderContainer& container_;
  models::KundaliModelPtr chart_;
  std::optional<PanchangLunarKey> lunarKey_;
  QWidget* avakadaBox_ = nullptr;
  PanchangExtrasSections* extras_ = nullptr;
  QString maasa_;
};

}  // namespace tarvano::panchang
