#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "features/reports/report_records.h"
#include "features/reports/report_vocabulary.h"
#include "features/transits/transit_timeline.h"
#include "features/transits/transit_timeline_cache.h"
#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/domain/yoga_types.h"
#include "models/kundali_model.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}

// What report rules read: a chart record and everything derived from it,
// built once per generation. Rules read it through these members and the
// YogaChartView queries of its chart views.
namespace tarvano::reports {

struct DomainAnalysisResult;
using DomainAnalysisResultPtr = std::shared_ptr<const DomainAnalysisResult>;

// The whole-sign views of the divisional charts, each present only when it
// could be built from its planet list (D1 ascendantPlanets, D4 d4Planets, D9
// d9Planets, D10 d10Planets, D24 d24Planets, D30 d30Planets).
class VargaCharts {
 public:
  // D1 followed by the given vargas, without repeats.
  static VargaCharts from(const models::KundaliModel& kundali, const std::vector<Varga>& vargas);

  // nullptr when absent.
  const yoga::YogaChartView* d1() const { return chart(Varga::d1); }
  const yoga::YogaChartView* chart(Varga varga) const;
  bool has(Varga varga) const { return chart(varga) != nullptr; }
  const std::map<Varga, yoga::YogaChartPtr>& views() const { return views_; }

 private:
  std::map<Varga, yoga::YogaChartPtr> views_;
};

class AstrologyAnalysisContext;
using AstrologyAnalysisContextPtr = std::shared_ptr<AstrologyAnalysisContext>;

class AstrologyAnalysisContext {
 public:
  // None when the chart has no D1 view, or no Moon or Sun row with a sign
  // number in its birth-chart planet list. `now` is the clock's local time;
  // a null transit timeline counts as the empty one. Computes the yogas and
  // the dasha timeline of the chart.
  static AstrologyAnalysisContextPtr build(const models::KundaliModelPtr& kundali,
                                           transits::TransitTimelinePtr transits, const std::vector<Varga>& vargas,
                                           const Clock& clock);

  models::KundaliModelPtr kundali;
  BirthSnapshot birth;
  VargaCharts charts;
  int lagnaSign = 1;
  int moonSign = 1;
  yoga::YogaReport yogas;
  dashas::DashaTimelinePtr dashas;
  transits::TransitTimelinePtr transits;  // never null; may be the empty timeline
  DateTime now;

  // Always present in a built context.
  const yoga::YogaChartView& d1() const { return *charts.d1(); }
  // nullptr when not requested or not buildable.
  const yoga::YogaChartView* chart(Varga varga) const { return charts.chart(varga); }

  std::optional<dashas::DashaPeriod> currentMahadasha() const { return dashas->mahaAt(now); }
  std::optional<dashas::DashaPeriod> currentAntardasha() const { return dashas->antarAt(now); }
  std::optional<dashas::DashaPeriod> currentPratyantardasha() const { return dashas->pratyantarAt(now); }

  // The analysis of a domain made for this context, so each domain is
  // analysed once per generation.
  DomainAnalysisResultPtr cachedDomain(ReportDomain domain) const;
  void cacheDomain(ReportDomain domain, DomainAnalysisResultPtr result) const;

 private:
  mutable std::map<ReportDomain, DomainAnalysisResultPtr> domainCache_;
};

// The birth summary printed with a report.
BirthSnapshot birthSnapshotOf(const models::KundaliModel& kundali, int lagnaSign, int moonSign, int sunSign);

// Chart facts the catalogues share.

// Starts at 0; the house lord: +3 exalted, +2 in its own or moolatrikona
// sign, +1 friendly sign, -3 debilitated, -2 combust, +2 in houses 1, 4, 5, 7, 9,
// 10 and -2 in 6, 8, 12; +1 per benefic occupant, -1 per other occupant;
// +1 per benefic and -1 per other graha aspecting the house's sign.
int houseStrength(const yoga::YogaChartView& chart, int house);
// The grahas, in graha order, in the house or aspecting its sign.
std::vector<std::string> influencesOn(const yoga::YogaChartView& chart, int house);
std::vector<yoga::YogaMatch> yogasInGroup(const yoga::YogaReport& yogas, yoga::YogaGroup group);
std::vector<yoga::YogaMatch> yogasInCategory(const yoga::YogaReport& yogas, yoga::YogaCategory category);

// The sign aspect distances of a graha, its own sign counted as 1.
bool aspectsAtDistance(std::string_view graha, int distance);

// The halves of the signs: in an odd sign up to 15 degrees the Sun's, above
// it the Moon's; in an even sign the other way round.
struct HoraAnalysis {
  std::map<std::string, Hora, std::less<>> byGraha;  // the nine grahas
  Hora lagna = Hora::sun;

  // None when a graha row or the ascendant lacks its sign number or longitude.
  static std::optional<HoraAnalysis> of(const models::KundaliModel& kundali);
  static Hora horaOf(int signNumber, double longitude);

  // In graha order.
  std::vector<std::string> grahasIn(Hora hora) const;
  std::vector<std::string> inSunHora() const { return grahasIn(Hora::sun); }
  std::vector<std::string> inMoonHora() const { return grahasIn(Hora::moon); }
  // The hora holding more grahas; the lagna's on a tie.
  Hora dominant() const;
  // |sun - moon| / (sun + moon), 0 when both are 0.
  double concentration() const;
};

// Sun to Saturn ordered by degree within sign, highest first: atma, amatya,
// bhratru, matru, putra, gnati, dara karaka.
struct CharaKarakas {
  std::vector<std::string> order;

  static std::optional<CharaKarakas> ofKundali(const models::KundaliModel& kundali);
  // None when any of the seven is missing; equal degrees keep Sun-to-Saturn
  // order.
  static std::optional<CharaKarakas> withDegrees(const std::map<std::string, double, std::less<>>& degrees);
};

}  // namespace tarvano::reports
