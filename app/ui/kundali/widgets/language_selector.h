#pragma once

#include <QComboBox>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {

// The twelve app languages in menu order: each named in its own language
// and script, the same in every app language, so that a person who picked
// a language they cannot read finds their own again.
struct AppLanguage {
  std::string_view label;
  std::string_view code;
};
inline constexpr std::array<AppLanguage, 12> kAppLanguages = {{{"English", "en"},
                                                               {"हिन्दी", "hi"},
                                                               {"मराठी", "mr"},
                                                               {"ગુજરાતી", "gu"},
                                                               {"தமிழ்", "ta"},
                                                               {"తెలుగు", "te"},
                                                               {"ಕನ್ನಡ", "kn"},
                                                               {"বাংলা", "bn"},
                                                               {"Deutsch", "de"},
                                                               {"Nederlands", "nl"},
                                                               {"Español", "es"},
                                                               {"Français", "fr"}}};

// How the app language is read and switched. Start-up points both at the
// localisation layer, which saves the choice and tells every screen; the
// default only reads the default locale and switches nothing, so a
// container without the layer never keeps a language of its own.
struct AppLocaleHooks {
  std::function<std::string()> currentLanguage;
  std::function<void(const std::string& code)> setAppLocale;
};
extern APP_EXPORT const providers::Provider<AppLocaleHooks> appLocaleHooksProvider;

// Switches the application's language ("hi", "de", ...): the one road of
// every language control.
APP_EXPORT void setAppLocale(providers::ProviderContainer& container, const std::string& code);
// The code of the application's language.
APP_EXPORT std::string appLanguage(providers::ProviderContainer& container);

// A compact drop-down of the twelve languages showing the current one;
// choosing a language switches the app to it.
class APP_EXPORT LanguageSelector : public QComboBox {
 public:
  explicit LanguageSelector(providers::ProviderContainer& container, QWidget* parent = nullptr);

  // Opening the list starts decoding, on a worker, the languages not yet
  // decoded: the one picked a moment later is then at hand, and the switch
  // does not decode its file on the window's thread.
  void showPopup() override;

 private:
  providers::ProviderContainer& container_;
};

}  // namespace tarvano::kundali
