#pragma once

#include <QObject>

#include "app_export.h"

class QTranslator;

namespace tarvano::localization {

class LocalizationLayer;

// Qt's own dialogs (print, file, message boxes) read their texts from Qt's
// translation catalogues. This keeps the catalogue of the layer's language
// installed while the system ships one (Debian's qt6-translations-l10n has
// German, Spanish, French and Dutch); in the other languages those dialogs
// keep Qt's English. It lives as a child of the layer.
class APP_EXPORT QtDialogTranslations : public QObject {
 public:
  explicit QtDialogTranslations(LocalizationLayer& layer);
  ~QtDialogTranslations() override;

  // Whether Qt's dialogs now read in the layer's language.
  bool followsLanguage() const { return translator_ != nullptr; }

 private:
  void follow();

  LocalizationLayer& layer_;
  QTranslator* translator_ = nullptr;
};

}  // namespace tarvano::localization
