#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

#include "app_export.h"
#include "localization/localized_text.h"

namespace tarvano::localization {
class TranslationsManager;
}
namespace tarvano::prefs {
class PrefsStore;
}

namespace tarvano::localization {

// The screen language of the App: which of the twelve languages is current,
// remembered under the preferences key "locale", and the lookups in it. Texts
// come from the translation maps (English when a key is missing there, the
// key itself when English lacks it too). changed() fires when the language
// switches, so everything that shows text can rebuild.
class APP_EXPORT LocalizationLayer : public QObject {
  Q_OBJECT

 public:
  LocalizationLayer(const TranslationsManager& translations, prefs::PrefsStore& prefs, QObject* parent = nullptr);

  // Picks the start language: the saved one, else the device's when it is
  // one of the twelve, else English. Nothing is saved by this.
  void initialize(const QString& deviceLocaleName = QLocale::system().name());

  // "en", "hi", ...
  const std::string& currentLanguage() const { return language_; }
  QLocale currentLocale() const;
  // The twelve codes, in the order language lists show them.
  static QStringList supportedLanguages();

  // Switches to one of the twelve and saves the choice; false (and nothing
  // changes) for any other code.
  bool setLanguage(const std::string& code);

  // A key's text with "{name}" placeholders filled from args.
  QString translate(const std::string& key, const LocalizedText::Args& args = {}) const;
  // A key or an English text in the current language (the input unchanged
  // when neither has a text).
  QString getTranslation(const std::string& keyOrText) const;
  // A localized text in the current language, its arguments translated.
  QString resolve(const LocalizedText& text) const;

 Q_SIGNALS:
  void changed();

 private:
  const TranslationsManager& translations_;
  prefs::PrefsStore& prefs_;
  std::string language_ = "en";
};

}  // namespace tarvano::localization
