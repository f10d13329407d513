#pragma once

// The store's log lines, in one place so that they all go to the
// application's logger under one tag.

#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvano::storage::detail {

inline constexpr std::string_view kLogTag = "storage";

void logInfo(std::string_view message, const nlohmann::ordered_json& data = nullptr);
void logWarning(std::string_view message, const nlohmann::ordered_json& data = nullptr);
// Error records also reach the crash report as an event of their own.
void logError(std::string_view message, const nlohmann::ordered_json& data = nullptr);

}  // namespace tarvano::storage::detail
