/*
 * Wires the chart engine together from separately shared parts. The repository's provider reads
 * the ephemeris, clock, state holders and birth data, adds the notifier's ayanamsa mode, and hands
 * out a pointer that keeps the four shared parts alive.
 */
#include "providers/create_kundali_providers/create_kundali_providers.h"

#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "core/state/provider_container.h"
#include "time/clock.h"

namespace tarvano::kundali {

const providers::Provider<std::shared_ptr<const Clock>> clockProvider(
    "clockProvider", [](providers::Ref&) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); });

const providers::Provider<std::shared_ptr<ephemeris::Ephemeris>> ephemerisProvider(
    "ephemerisProvider",
    [](providers::Ref&) -> std::shared_ptr<ephemeris::Ephemeris> { return std::make_shared<ephemeris::SwissEphemeris>(); });

const providers::Provider<std::shared_ptr<chart::ChartStateHolders>> chartStateHoldersProvider(
    "chartStateHoldersProvider", [](providers::Ref&) { return std::make_shared<chart::ChartStateHolders>(); });

const providers::Provider<std::shared_ptr<chart::CreateKundaliProvider>> createKundaliProvider(
    "createKundaliProvider", [](providers::Ref&) { return std::make_shared<chart::CreateKundaliProvider>(); });

void AyanmasModeNotifier::update(int siderealMode) {
  // The mode is changed before publishing, so a throw here leaves the published state untouched.
  mode_.update(siderealMode);
  setState(mode_.state());
}

const providers::NotifierProvider<AyanmasModeNotifier> ayanmassModeProvider("ayanmassModeProvider");

namespace {

// The repository keeps references; the bundle keeps what they point at
// alive for as long as the repository is shared.
struct RepoBundle {
  std::shared_ptr<ephemeris::Ephemeris> ephemeris;
  std::shared_ptr<const Clock> clock;
  std::shared_ptr<chart::ChartStateHolders> holders;
  std::shared_ptr<chart::CreateKundaliProvider> birthData;
  // Declared last so that it is destroyed first, while the objects it refers to still exist.
  std::unique_ptr<chart::CreateKundliRepo> repo;
};

}  // namespace

const providers::Provider<std::shared_ptr<chart::CreateKundliRepo>> createKundliRepoProvider(
    "createKundliRepoProvider", [](providers::Ref& ref) {
      auto bundle = std::make_shared<RepoBundle>();
      bundle->ephemeris = ref.read(ephemerisProvider);
      bundle->clock = ref.read(clockProvider);
      bundle->holders = ref.read(chartStateHoldersProvider);
      bundle->birthData = ref.read(createKundaliProvider);
      // This refers to the notifier's own mode_, which update() changes in place. The bundle holds
      // no share in it, so the notifier must outlive the repository.
      const chart::AyanmasMode& ayanamsa = ref.notifier(ayanmassModeProvider).mode();
      bundle->repo = std::make_unique<chart::CreateKundliRepo>(*bundle->ephemeris, *bundle->clock, *bundle->holders,
                                                               *bundle->birthData, ayanamsa);
      // Taken before bundle is moved from below.
      chart::CreateKundliRepo* repo = bundle->repo.get();
      // The aliasing constructor points at the repository but counts owners of the bundle, so the
      // last copy to go frees the repository and releases its dependencies together.
      return std::shared_ptr<chart::CreateKundliRepo>(std::move(bundle), repo);
    });

}  // namespace tarvano::kundali
