/*
 * Keeps the chosen theme mode as text in a storage box and turns a mode into a theme. The notifier
 * reads the box in build() and writes it in setMode(); themeForMode() only builds the theme, and
 * putting it in force is left to Styles::apply().
 */
#include "styles/theme_mode.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/styles.h"

namespace tarvano::styles {

std::string_view themeModeText(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::system: return "system";
    case ThemeMode::light: return "light";
    case ThemeMode::dark: return "dark";
  }
  return "light";
}

ThemeMode themeModeFromText(std::string_view text) {
  if (text == "dark") return ThemeMode::dark;
  if (text == "system") return ThemeMode::system;
  return ThemeMode::light;
}

const providers::Provider<std::shared_ptr<storage::Box>> themePrefsBoxProvider(
    "themePrefsBoxProvider",
    [](providers::Ref&) { return storage::makeMemoryBox(std::string(ThemeModeNotifier::kBoxName)); });

const providers::NotifierProvider<ThemeModeNotifier> themeModeProvider("themeModeProvider");

storage::Box& ThemeModeNotifier::box() {
  const std::shared_ptr<storage::Box>& b = ref().read(themePrefsBoxProvider);
  // The default provider creates a memory box, so this guards against an override that supplies a
  // null pointer.
  if (!b) throw std::logic_error("the theme_prefs box is not open");
  return *b;
}

ThemeMode ThemeModeNotifier::build() {
  const storage::Value stored = box().get(storage::BoxKey(kKey));
  // The type is checked before as() is called, so an entry of another type gives light.
  if (!stored.is<std::string>()) return ThemeMode::light;
  return themeModeFromText(stored.as<std::string>());
}

void ThemeModeNotifier::setMode(ThemeMode mode) {
  box().put(storage::BoxKey(kKey), storage::Value(std::string(themeModeText(mode))));
  setState(mode);
}

ThemeData themeForMode(ThemeMode mode, std::string_view languageCode) {
  // System starts as light and stays so on Qt before 6.5, without an application object, or when
  // the reported scheme is not Dark.
  bool dark = mode == ThemeMode::dark;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  if (mode == ThemeMode::system && qGuiApp)
    dark = QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#endif
  const Styles styles;
  return dark ? styles.setDarkTheme(languageCode) : styles.setWhiteTheme(languageCode);
}

}  // namespace tarvano::styles
