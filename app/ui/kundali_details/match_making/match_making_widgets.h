#pragma once

// The sections of a match-making pair: basic details, charts and planet
// tables, gun melan and manglik. Each takes the first (male) and the
// second (female) person's chart, as the chart holders hold them; the page
// builds the section anew whenever either holder changes.

#include <QWidget>

#include <string>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// Birth details and avakada chakra cards of both persons, side by side
// (phone: one column).
class APP_EXPORT MatchMakingBasicDetailsWidget : public QWidget {
 public:
  MatchMakingBasicDetailsWidget(models::KundaliModelPtr first, models::KundaliModelPtr second, bool phone = false,
                                QWidget* parent = nullptr);
};

// The seven-column planet table of one person.
class APP_EXPORT MatchMakingTableWidget : public QWidget {
 public:
  MatchMakingTableWidget(models::PlanetsListPtr planets, bool phone = false, QWidget* parent = nullptr);
  static std::vector<std::string> getTitles(const QWidget* context);
  static std::vector<std::string> getData(const models::Planets& planet, const QWidget* context);
};

// Planet tables, then the ascendant, moon, navamsa and bhav chalit charts
// of both persons.
class APP_EXPORT MatchMakingGeneralDetailsWidget : public QWidget {
 public:
  MatchMakingGeneralDetailsWidget(models::KundaliModelPtr first, models::KundaliModelPtr second, bool phone = false,
                                  QWidget* parent = nullptr);
};

// The ashtakoota total of the pair with the nadi verdict and a Moon card
// per person; the unavailable message when a Moon cannot be read.
class APP_EXPORT MatchMakingGunMelanWidget : public QWidget {
 public:
  MatchMakingGunMelanWidget(models::KundaliModelPtr first, models::KundaliModelPtr second, bool phone = false,
                            QWidget* parent = nullptr);
};

// Each person's ascendant chart captioned with the manglik sentence, the
// house of Mars highlighted for a manglik person.
class APP_EXPORT MatchMakingManglikWidget : public QWidget {
 public:
  MatchMakingManglikWidget(models::KundaliModelPtr first, models::KundaliModelPtr second, bool phone = false,
                           QWidget* parent = nullptr);
  // The person's sentence: the first (true) or the second (false).
  std::string getManglikString(bool firstPerson) const;

 private:
  models::KundaliModelPtr first_, second_;
  bool phone_;
};

}  // namespace tarvano::kundali_details
