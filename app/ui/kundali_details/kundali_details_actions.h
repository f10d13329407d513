#pragma once

// The three actions of the chart details page that work on the whole chart:
// save it, export sections as a PDF, ask the AI about it. The desktop header
// and the phone page's bar both run them.

#include "app_export.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/personal_kundali_hive_model.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details {

// The entries the save action would store for the current charts, and
// whether each is already among the saved ones. An entry is null when its
// chart has no birth data (the empty chart).
struct SaveEntries {
  models::PersonalKundaliHiveModelPtr personal;
  models::MatchMakingKundaliHiveModelPtr pair;
  bool personalSaved = false;
  bool pairSaved = false;
};
APP_EXPORT SaveEntries saveEntriesFor(providers::ProviderContainer& container);
// Whether the chart of the current kind is saved already.
APP_EXPORT bool currentKundaliSaved(providers::ProviderContainer& container);

// Saves the chart of the current kind unless it is saved already (then
// nothing happens). After the store has written it shows "Kundali Saved",
// or, when the write failed, the failure; the focus goes back to `pressed`
// (the save button) when "Kundali Saved" closes.
APP_EXPORT void saveKundali(providers::ProviderContainer& container, QWidget* context, QWidget* pressed = nullptr);

// Offers the PDF pages of the chart (getPDFTypes) all checked, in the desktop
// or phone dialog.
APP_EXPORT void createReport(providers::ProviderContainer& container, QWidget* context, bool phone);

// Opens the AI chat about the current chart (one person only).
APP_EXPORT void askAi(providers::ProviderContainer& container, QWidget* context);

}  // namespace tarvano::kundali_details
