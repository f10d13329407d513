#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/reports/report_vocabulary.h"
#include "features/transits/transit_timeline.h"
#include "time/date_time.h"

// Whether the present period brings a life domain forward: the running
// dasha lords and the signs of the slow planets, each finding a translation
// key with named arguments ("planet" always first).
namespace tarvano::reports {

class AstrologyAnalysisContext;

struct ActivationReason {
  std::string key;
  ReportArgs args{};
  bool operator==(const ActivationReason&) const = default;
};

struct DomainActivation {
  std::vector<ActivationReason> dashaReasons{};
  std::vector<ActivationReason> transitReasons{};

  bool byDasha() const { return !dashaReasons.empty(); }
  bool byTransit() const { return !transitReasons.empty(); }
  bool isDormant() const { return dashaReasons.empty() && transitReasons.empty(); }
  static const DomainActivation& none();
  bool operator==(const DomainActivation&) const = default;
};

// Domains in the order they were added.
class ActivationState {
 public:
  ActivationState() = default;
  explicit ActivationState(std::vector<std::pair<ReportDomain, DomainActivation>> byDomain)
      : byDomain_(std::move(byDomain)) {}

  static const ActivationState& empty();

  const std::vector<std::pair<ReportDomain, DomainActivation>>& byDomain() const { return byDomain_; }
  // The domain's entry, or DomainActivation::none(); a copy when asked of a
  // temporary state, so that no caller holds a reference into it.
  const DomainActivation& of(ReportDomain domain) const&;
  DomainActivation of(ReportDomain domain) && { return static_cast<const ActivationState&>(*this).of(domain); }
  // Every domain of either state (this state's first), reasons concatenated
  // with this state's first.
  ActivationState merge(const ActivationState& other) const;
  bool isEmpty() const { return byDomain_.empty(); }

 private:
  std::vector<std::pair<ReportDomain, DomainActivation>> byDomain_;
};

// The houses, lordships, natural significators and divisional chart by which
// a dasha lord speaks for a domain.
struct DomainSignificators {
  std::vector<int> houses;
  std::vector<int> lordHouses;
  std::vector<std::string> karakas;
  std::optional<Varga> varga;
  std::vector<int> vargaHouses;

  static const DomainSignificators& of(ReportDomain domain);
};

// One row of the transit trigger table.
struct TransitTrigger {
  transits::TransitBody body = transits::TransitBody::jupiter;
  std::vector<int> houses;
  std::vector<int> lordHouses;
  std::vector<std::string> natalPlanets;
  std::vector<std::pair<Varga, std::vector<int>>> vargaHouses;

  // The domain's four rows in table order.
  static const std::vector<TransitTrigger>& of(ReportDomain domain);
};

class DashaActivationEngine {
 public:
  // Dasha reasons of the maha, antar and pratyantar lords running at `at`
  // (default: the context's now); the empty state without a running period.
  ActivationState at(const AstrologyAnalysisContext& context, const std::vector<ReportDomain>& domains,
                     std::optional<DateTime> at = std::nullopt) const;

  static std::vector<ActivationReason> _reasons(const AstrologyAnalysisContext& context, ReportDomain domain,
                                                const std::string& lord, std::string_view level);
};

class TransitActivationEngine {
 public:
  // Transit reasons of the slow bodies' signs at `at` (default: the
  // context's now); the empty state for an empty timeline.
  ActivationState at(const AstrologyAnalysisContext& context, const std::vector<ReportDomain>& domains,
                     std::optional<DateTime> at = std::nullopt) const;

  // Start signs, then every ingress not after t, in time order.
  static std::map<transits::TransitBody, int> _signsAt(const transits::TransitTimeline& timeline, const DateTime& t);
  static std::vector<ActivationReason> _reasons(const AstrologyAnalysisContext& context, ReportDomain domain,
                                                const std::map<transits::TransitBody, int>& signs);
};

// Both engines at one instant, merged (dasha first), for one domain set.
ActivationState activationAt(const AstrologyAnalysisContext& context, const std::vector<ReportDomain>& domains,
                             std::optional<DateTime> at = std::nullopt);

}  // namespace tarvano::reports
