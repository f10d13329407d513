/*
 * Fills the language drop-down and routes each choice through hooks held by the container.
 * Construction selects the row of the current code; a user's pick goes to setAppLocale, which
 * hands it to the hook. Opening the list first queues background decoding for the languages not
 * yet decoded.
 */
#include "ui/kundali/widgets/language_selector.h"

#include <QLocale>
#include <QThreadPool>

#include "localization/languages.h"
#include "core/state/provider_container.h"
#include "features/kundali_form/form_styles.h"
#include "common_widgets/translate.h"
#include "localization/translations_manager.h"

namespace tarvano::kundali {

const providers::Provider<AppLocaleHooks> appLocaleHooksProvider("appLocaleHooksProvider", [](providers::Ref&) {
  AppLocaleHooks hooks;
  hooks.currentLanguage = [] { return localization::languageCodeOf(QLocale().name().toStdString()); };
  return hooks;
});

void setAppLocale(providers::ProviderContainer& container, const std::string& code) {
  const AppLocaleHooks& hooks = container.read(appLocaleHooksProvider);
  // The default hooks leave this one empty, and calling an empty std::function throws, so the call
  // is skipped.
  if (hooks.setAppLocale) hooks.setAppLocale(code);
}

std::string appLanguage(providers::ProviderContainer& container) {
  const AppLocaleHooks& hooks = container.read(appLocaleHooksProvider);
  return hooks.currentLanguage ? hooks.currentLanguage() : std::string("en");
}

LanguageSelector::LanguageSelector(providers::ProviderContainer& container, QWidget* parent)
    : QComboBox(parent), container_(container) {
  setObjectName(QStringLiteral("languageSelector"));
  // A click leaves the keyboard focus where it was; Tab reaches it.
  setFocusPolicy(Qt::TabFocus);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (const AppLanguage& language : kAppLanguages) {
    addItem(QString::fromUtf8(language.label.data(), qsizetype(language.label.size())),
            QString::fromUtf8(language.code.data(), qsizetype(language.code.size())));
  }
  const int index = findData(QString::fromStdString(appLanguage(container_)));
  // findData gives -1 for a code without a row; row 0, English, is then shown without switching
  // the app.
  setCurrentIndex(index >= 0 ? index : 0);
  setStyleSheet(comboBoxStyleSheet(6, QStringLiteral("4px 10px")));
  // activated fires only on a user's choice, so setCurrentIndex above does not switch the
  // language.
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (i < 0) return;
    setAppLocale(container_, itemData(i).toString().toStdString());
  });
}

void LanguageSelector::showPopup() {
  const auto& translations = localization::TranslationsManager::shared();
  for (const AppLanguage& language : kAppLanguages) {
    if (translations.isDecoded(language.code)) continue;
    const std::string code(language.code);
    // The task holds its own copy of the code and nothing of the widget, so it may outlast the
    // selector.
    QThreadPool::globalInstance()->start([code] { localization::TranslationsManager::shared().prefetch(code); });
  }
  QComboBox::showPopup();
}

}  // namespace tarvano::kundali
