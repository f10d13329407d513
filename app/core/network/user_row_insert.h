#pragma once

// One row inserted into a backend table as the user signed in to the
// client (anonymously when nobody is), answered as true or false: the rows
// that screens send and only need to know whether they arrived.

#include <QFuture>
#include <QString>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"

namespace tarvano::network {

class BackendClient;

// The signed-in user's id, or null when nobody is signed in.
APP_EXPORT nlohmann::ordered_json signedInUserId(BackendClient& backend);

// Inserts `row`; true once the backend took it. A missing client, no answer
// or an error status answers false after `failed` heard why.
APP_EXPORT QFuture<bool> insertUserRow(BackendClient* backend, const QString& table, const nlohmann::ordered_json& row,
                                       int timeoutMs, std::function<void(const std::string& why)> failed);

}  // namespace tarvano::network
