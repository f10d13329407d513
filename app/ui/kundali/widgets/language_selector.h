#pragma once

#include <QComboBox>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app_export.h"
#include "providers/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {

// The twelve app languages in menu order: label and language code.
struct AppLanguage {
  std::string_view label;
  std::string_view code;
};
inline constexpr std::array<AppLanguage, 12> kAppLanguages = {{{"English", "en"},
                                                               {"Hindi", "hi"},
                                                               {"Marathi", "mr"},
                                                               {"Gujarati", "gu"},
                                                               {"Tamil", "ta"},
                                                               {"Telugu", "te"},
                                                               {"Kannada", "kn"},
                                                               {"Bengali", "bn"},
                                                               {"German", "de"},
                                                               {"Dutch", "nl"},
                                                               {"Spanish", "es"},
                                                               {"French", "fr"}}};

// How the selector reads and switches the app language. The default reads
// the default locale and switches it (QLocale::setDefault and every
// top-level window's locale); start-up replaces it with the localisation
// layer's language and setAppLocale.
struct AppLocaleHooks {
  std::function<std::string()> currentLanguage;
  std::function<void(const std::string& code)> setAppLocale;
};
extern APP_EXPORT const providers::Provider<AppLocaleHooks> appLocaleHooksProvider;

// A compact drop-down of the twelve languages showing the current one;
// choosing a language switches the app to it.
class APP_EXPORT LanguageSelector : public QComboBox {
 public:
  explicit LanguageSelector(providers::ProviderContainer& container, QWidget* parent = nullptr);

 private:
  providers::ProviderContainer& container_;
};

}  // namespace tarvano::kundali
