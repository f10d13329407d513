#include "ui/kundali/widgets/language_selector.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include "localization/languages.h"
#include "providers/provider_container.h"
#include "ui/kundali/widgets/form_styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali {

const providers::Provider<AppLocaleHooks> appLocaleHooksProvider("appLocaleHooksProvider", [](providers::Ref&) {
  AppLocaleHooks hooks;
  hooks.currentLanguage = [] { return localization::languageCodeOf(QLocale().name().toStdString()); };
  hooks.setAppLocale = [](const std::string& code) {
    const QLocale locale(QString::fromStdString(code));
    QLocale::setDefault(locale);
    for (QWidget* window : QApplication::topLevelWidgets()) window->setLocale(locale);
  };
  return hooks;
});

LanguageSelector::LanguageSelector(providers::ProviderContainer& container, QWidget* parent)
    : QComboBox(parent), container_(container) {
  setObjectName(QStringLiteral("languageSelector"));
  setFocusPolicy(Qt::NoFocus);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (const AppLanguage& language : kAppLanguages) {
    addItem(widgets::translated(QString::fromUtf8(language.label.data(), qsizetype(language.label.size())), this),
            QString::fromUtf8(language.code.data(), qsizetype(language.code.size())));
  }
  const AppLocaleHooks& hooks = container_.read(appLocaleHooksProvider);
  const std::string current = hooks.currentLanguage ? hooks.currentLanguage() : std::string("en");
  const int index = findData(QString::fromStdString(current));
  setCurrentIndex(index >= 0 ? index : 0);
  setStyleSheet(comboBoxStyleSheet(6, QStringLiteral("4px 10px")));
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (i < 0) return;
    const AppLocaleHooks& h = container_.read(appLocaleHooksProvider);
    if (h.setAppLocale) h.setAppLocale(itemData(i).toString().toStdString());
  });
}

}  // namespace tarvano::kundali
