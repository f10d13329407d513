/*
 * Swaps the application-wide Qt translator each time the layer's language changes, and once at
 * construction. translator_ is set only while a catalogue is installed, which is what
 * followsLanguage() reports.
 */
#include "core/localization/qt_dialog_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/localization/localization_layer.h"

namespace tarvano::localization {

QtDialogTranslations::QtDialogTranslations(LocalizationLayer& layer) : QObject(&layer), layer_(layer) {
  connect(&layer, &LocalizationLayer::changed, this, [this] { follow(); });
  follow();
}

QtDialogTranslations::~QtDialogTranslations() {
  // Only uninstalls: the translator is a child of this object, so QObject deletes it.
  if (translator_) QCoreApplication::removeTranslator(translator_);
}

void QtDialogTranslations::follow() {
  // The old catalogue goes first, so a language without one falls back to English, not to the
  // previous language.
  if (translator_) {
    QCoreApplication::removeTranslator(translator_);
    delete translator_;
    translator_ = nullptr;
  }
  const std::string& language = layer_.currentLanguage();
  if (language == "en" || !QCoreApplication::instance()) return;
  auto* translator = new QTranslator(this);
  if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator)) {
    translator_ = translator;
  } else {
    delete translator;
  }
}

}  // namespace tarvano::localization
