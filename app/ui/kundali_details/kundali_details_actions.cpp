/*
 * Runs the save, PDF report and AI chat actions on the charts the container holds at the moment of
 * the call. Saving builds candidate entries for both kinds, picks the one for the current kind,
 * waits for its saved list to open, checks for a duplicate and then writes. The write's result
 * comes back as an exception pointer, which decides between the saved and the failure dialog.
 * Report and chat go through the page services.
 */
#include "ui/kundali_details/kundali_details_actions.h"

#include <QPointer>
#include <QString>

#include "common_widgets/dialogs.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "observability/logged_error.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/kundali_details/kundali_details_types.h"

namespace tarvano::kundali_details {

namespace {

using kundali::KundaliType;

void showFailure(QWidget* context, const std::string& message) {
  widgets::showCustomDialog(context, QStringLiteral("OK"), QString::fromStdString(message), {},
                            widgets::translated(QStringLiteral("kundaliSaveFailed"), context));
}

void showSaved(QWidget* context, QWidget* pressed) {
  widgets::DialogOverlay* dialog = widgets::showCustomDialog(
      context, QStringLiteral("OK"), QStringLiteral("kundaliSavedMessage"), {}, QStringLiteral("kundaliSavedTitle"));
  // The header hides its buttons while the saved list reloads, so the
  // focus was elsewhere when the dialog opened; it goes back to the button.
  widgets::returnFocusTo(dialog, pressed);
}

// After a save returned: the failure goes to the dialog only, so the header
// and the saved lists stay as they were.
void reportWrite(const std::exception_ptr& failure, QWidget* context, QWidget* pressed) {
  if (!failure) {
    showSaved(context, pressed);
    return;
  }
  // An error without a text is shown by its type, so the dialog still names something.
  const observability::LoggedError error = observability::LoggedError::fromException(failure);
  showFailure(context, error.text.empty() ? error.type : error.text);
}

}  // namespace

SaveEntries saveEntriesFor(providers::ProviderContainer& container) {
  SaveEntries entries;
  const DateTime now = container.read(kundali::clockProvider)->now();
  const models::KundaliModelPtr chart = container.read(kundali::personalKundaliProvider);
  const models::KundaliModelPtr female = container.read(kundali::feMaleKundaliProvider);
  // Without chart data both entries stay null and both flags false, so callers test an entry
  // before dereferencing it.
  if (chart && chart->data) {
    const std::string id = chart->id.value_or(std::string());
    entries.personal = models::PersonalKundaliHiveModel::create({now, chart->data, id});
    // The pair is built even when there is no second chart; its female data is then null. Both
    // entries share one time and id.
    entries.pair = models::MatchMakingKundaliHiveModel::create(
        {now, chart->data, female ? female->data : models::KundaliDetailModelPtr{}, id});
    // Reading the lists loads them, so the answers are those of the boxes.
    container.read(saved_kundalis::savedPersonalKundaliProvider);
    container.read(saved_kundalis::savedMatchMakingKundaliProvider);
    entries.personalSaved =
        container.notifier(saved_kundalis::savedPersonalKundaliProvider).isKundaliPresent(*entries.personal);
    entries.pairSaved =
        container.notifier(saved_kundalis::savedMatchMakingKundaliProvider).isKundaliPresent(*entries.pair);
  }
  return entries;
}

bool currentKundaliSaved(providers::ProviderContainer& container) {
  const SaveEntries entries = saveEntriesFor(container);
  return container.read(kundali::kundaliTypeProvider) == KundaliType::personal ? entries.personalSaved
                                                                               : entries.pairSaved;
}

void saveKundali(providers::ProviderContainer& container, QWidget* context, QWidget* pressed) {
  // The chart is the one on screen now; whether it is saved already, and the
  // write, wait for the saved charts start-up may still be reading.
  const SaveEntries entries = saveEntriesFor(container);
  // The write may finish after the page has closed. A QPointer turns null when its widget is
  // destroyed, so the result is then dropped without a dialog, while the chart is still written.
  const QPointer<QWidget> where(context);
  const QPointer<QWidget> from(pressed);
  const auto report = [where, from](const std::exception_ptr& failure) {
    if (where) reportWrite(failure, where, from);
  };
  if (container.read(kundali::kundaliTypeProvider) == KundaliType::personal) {
    if (!entries.personal) return;
    auto& saved = container.notifier(saved_kundalis::savedPersonalKundaliProvider);
    // The entry is captured now, so switching charts while the list loads does not change what is
    // stored. Presence is tested inside the callback because the flags in entries may predate the
    // load; a chart already present ends the save silently.
    saved.whenOpen([&saved, entry = entries.personal, report] {
      if (!saved.isKundaliPresent(*entry)) report(saved.addKundali(entry));
    });
  } else {
    if (!entries.pair) return;
    auto& saved = container.notifier(saved_kundalis::savedMatchMakingKundaliProvider);
    // Same order for a pair: wait, test, write. Testing before the list is open could miss a chart
    // still being read and store it twice.
    saved.whenOpen([&saved, pair = entries.pair, report] {
      if (!saved.isKundaliPresent(*pair)) report(saved.addKundali(pair));
    });
  }
}

void createReport(providers::ProviderContainer& container, QWidget* context, bool phone) {
  const bool personal = container.read(kundali::kundaliTypeProvider) == KundaliType::personal;
  const bool aiEnabled = container.read(aiEnabledProvider);
  // The remedies test reads the personal chart for either kind.
  const std::vector<kundali::KundaliDetailsType> pages =
      getPDFTypes(personal, aiEnabled, hasRemedies(container.read(kundali::personalKundaliProvider)));
  // Stored before the dialog opens, so the selection matches the pages passed to it and replaces
  // an earlier choice.
  container.notifier(selectedPagesProvider).setState(pages);
  const DetailsPageServices& services = container.read(detailsPageServicesProvider);
  if (services.showCreateReport) services.showCreateReport(context, pages, phone);
}

void askAi(providers::ProviderContainer& container, QWidget* context) {
  // A pair returns before the services are read, so the chat is only handed the personal chart.
  if (container.read(kundali::kundaliTypeProvider) != KundaliType::personal) return;
  const DetailsPageServices& services = container.read(detailsPageServicesProvider);
  if (services.openChat) services.openChat(context, container.read(kundali::personalKundaliProvider));
}

}  // namespace tarvano::kundali_details
