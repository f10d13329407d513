#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app_export.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "styles/theme_data.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::styles {

enum class ThemeMode { system, light, dark };

// The stored texts: "system", "light", "dark".
APP_EXPORT std::string_view themeModeText(ThemeMode mode);
// Only the exact texts "dark" and "system" count; anything else is light.
APP_EXPORT ThemeMode themeModeFromText(std::string_view text);

// The user's theme mode, kept in the box "theme_prefs" under "themeMode".
class APP_EXPORT ThemeModeNotifier : public providers::Notifier<ThemeMode> {
 public:
  static constexpr std::string_view kBoxName = "theme_prefs";
  static constexpr std::string_view kKey = "themeMode";

  // The stored mode, read once when the provider is first used; a missing or
  // unknown entry (or one that is not a text) gives light.
  ThemeMode build() override;

  // Stores the mode, then publishes it. A failed write throws to the caller
  // and the mode is not published.
  void setMode(ThemeMode mode);

 private:
  storage::Box& box();
};

// The open "theme_prefs" box. Start-up overrides this with the box it opened
// (ProviderContainer::overrideWith); until then it is an in-memory box, so
// the theme still works but is not kept across runs.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> themePrefsBoxProvider;

extern APP_EXPORT const providers::NotifierProvider<ThemeModeNotifier> themeModeProvider;

// The theme a mode stands for. System follows the desktop's colour scheme
// where Qt reports one, else light.
APP_EXPORT ThemeData themeForMode(ThemeMode mode, std::string_view languageCode);

}  // namespace tarvano::styles
