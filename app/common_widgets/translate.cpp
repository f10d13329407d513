/*
 * Looks up texts, locales and clock wording in the language AppFonts::languageOf gives for a
 * widget, with the shared TranslationsManager answering the text lookups.
 */
#include "common_widgets/translate.h"

#include "localization/translations_manager.h"
#include "styles/app_fonts.h"
#include "utils/name_translation.h"

namespace tarvano::widgets {

QString translated(const QString& keyOrText, const QWidget* context) {
  if (keyOrText.isEmpty()) return keyOrText;
  const std::string language = styles::AppFonts::languageOf(context);
  return QString::fromStdString(
      localization::TranslationsManager::shared().getTranslation(keyOrText.toStdString(), language));
}

utils::TranslateFn translatorFor(const QWidget* context) {
  const std::string language = styles::AppFonts::languageOf(context);
  // Holds its own copy of the language, so it may outlive the widget, but a later change of
  // language doesn't reach it: ask for a new function then.
  return [language](const std::string& keyOrText) {
    if (keyOrText.empty()) return keyOrText;
    return localization::TranslationsManager::shared().getTranslation(keyOrText, language);
  };
}

QLocale localeOf(const QWidget* context) { return QLocale(QString::fromStdString(styles::AppFonts::languageOf(context))); }

QString clockText(const std::string& text, const QWidget* context) {
  return QString::fromStdString(utils::translateDayHalves(text, translatorFor(context)));
}

}  // namespace tarvano::widgets
