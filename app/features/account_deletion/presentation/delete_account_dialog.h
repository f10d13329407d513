#pragma once

#include <QFuture>

#include "app_export.h"

class QWidget;

namespace tarvano::accounts {

// Asks before an account is deleted: the title, one warning, what the
// deletion destroys, Cancel and Delete. True only for Delete; Cancel, a tap
// outside and Escape give false. It deletes nothing itself.
APP_EXPORT QFuture<bool> showDeleteAccountDialog(QWidget* context);

// The translation keys of the destroyed things, in their order.
inline constexpr const char* kDeletedItemKeys[] = {"deleteAccountItemKundalis", "deleteAccountItemAi",
                                                   "deleteAccountItemProfile", "deleteAccountItemPooja"};

}  // namespace tarvano::accounts
