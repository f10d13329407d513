#pragma once

// Telling the user, once, what the start-up's box openings set aside.

#include <QString>

#include <vector>

#include "app_export.h"

class QWidget;

namespace tarvano::storage {
struct BoxRepair;
}

namespace tarvano::startup {

// The sentence for the repairs worth telling (not those of caches, nor a cut
// torn tail, which loses no acknowledged write); empty when there are none.
APP_EXPORT QString storeRepairNotice(const std::vector<storage::BoxRepair>& repairs);

// Shows the sentence in a dialog over the window, without blocking it.
APP_EXPORT void showStoreRepairNotice(QWidget* window, const QString& notice);

}  // namespace tarvano::startup
