#pragma once

// Reading the "products" table's answer, apart from its transport.

#include <QByteArray>

#include <vector>

#include "app_export.h"
#include "models/store_records.h"

namespace tarvano::store {

// The rows of a "products" answer read as products, in the answer's order;
// fails with StoreHttpError when the body is not JSON or not a list, or
// with the reader's error. Runs on any thread.
APP_EXPORT std::vector<models::ProductPtr> readProductRows(const QByteArray& body, int status);

}  // namespace tarvano::store
