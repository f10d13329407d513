#pragma once

// Reading the "products" table's answer, apart from its transport.

#include <QByteArray>

#include "app_export.h"
#include "features/store/store_logic.h"

namespace tarvano::store {

// The rows of a "products" answer read as products, in the answer's order,
// rows with values out of range skipped and named; fails with
// StoreHttpError when the body is not JSON or not a list, or with the
// reader's error. Runs on any thread.
APP_EXPORT ProductRows readProductRows(const QByteArray& body, int status);

}  // namespace tarvano::store
