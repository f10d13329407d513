/*
 * Holds the current language code and answers text lookups in it. initialize() and setLanguage()
 * are what change the code, and both emit changed() only on a real switch. The lookups pass that
 * code to the shared translations and keep no copy, so text fetched before a switch has to be
 * fetched again.
 */
#include "core/localization/localization_layer.h"

#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "prefs/prefs_store.h"

namespace tarvano::localization {

LocalizationLayer::LocalizationLayer(const TranslationsManager& translations, prefs::PrefsStore& prefs,
                                     QObject* parent)
    : QObject(parent), translations_(translations), prefs_(prefs) {}

void LocalizationLayer::initialize(const QString& deviceLocaleName) {
  const std::string start =
      startLanguage(prefs_.getString(std::string(kLocalePrefsKey)), deviceLocaleName.toStdString());
  // A start in English matches the default of language_, so changed() stays silent; listeners must
  // read the current language once themselves.
  if (start == language_) return;
  language_ = start;
  Q_EMIT changed();
}

QLocale LocalizationLayer::currentLocale() const { return QLocale(QString::fromStdString(language_)); }

QStringList LocalizationLayer::supportedLanguages() {
  QStringList codes;
  for (std::string_view code : kSupportedLanguages) codes << QString::fromUtf8(code.data(), qsizetype(code.size()));
  return codes;
}

bool LocalizationLayer::setLanguage(const std::string& code) {
  if (!isSupportedLanguage(code)) return false;
  // Saved even when the language is already current: it may have come from the device, and an
  // explicit choice must outlast a later change there.
  prefs_.setString(std::string(kLocalePrefsKey), code);
  if (code != language_) {
    language_ = code;
    Q_EMIT changed();
  }
  return true;
}

QString LocalizationLayer::translate(const std::string& key, const LocalizedText::Args& args) const {
  // Placeholders are filled after the lookup, so each language can put them where its sentence
  // needs them.
  return QString::fromStdString(fillPlaceholders(translations_.translateKey(key, language_), args));
}

QString LocalizationLayer::getTranslation(const std::string& keyOrText) const {
  return QString::fromStdString(translations_.getTranslation(keyOrText, language_));
}

QString LocalizationLayer::resolve(const LocalizedText& text) const {
  return QString::fromStdString(LocalizedTextResolve::resolve(text, translations_, language_));
}

}  // namespace tarvano::localization
