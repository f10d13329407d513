/*
 * Passes each storage message to the application logger at info, warning or error level under the
 * one shared tag, with its JSON data handed on unchanged.
 */
#include "storage/store_log.h"

#include "observability/app_logger.h"

namespace tarvano::storage::detail {

void logInfo(std::string_view message, const nlohmann::ordered_json& data) {
  observability::AppLogger::i(message, kLogTag, data);
}

void logWarning(std::string_view message, const nlohmann::ordered_json& data) {
  observability::AppLogger::w(message, kLogTag, data);
}

void logError(std::string_view message, const nlohmann::ordered_json& data) {
  observability::AppLogger::e(message, kLogTag, data);
}

}  // namespace tarvano::storage::detail
