#pragma once

// App-wide state the PDF documents read: the document language, the
// instant the document refers to, the astrologer's profile lines of the
// cover and footer, and the links of the promotion page. The owning
// subsystems (accounts, the export dialog) replace the harmless defaults.

#include <optional>
#include <string>

#include "app_export.h"
#include "features/pdf/shared_page_texts.h"
#include "localization/pdf_languages.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "time/date_time.h"
#include "utils/translate_fn.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::pdf {

// The language of every text of a PDF document. It starts as the language
// stored in the local profile (English when the profile holds none or a
// name that is no document language) and returns to the profile's language
// whenever a new profile is published; anyone may set it meanwhile. While
// the profile is being written or has failed, the language stays as it is.
class APP_EXPORT PdfLanguageNotifier : public providers::Notifier<localization::PDFLanguages> {
 public:
  localization::PDFLanguages build() override;
};
extern APP_EXPORT const providers::NotifierProvider<PdfLanguageNotifier> pdfLanguageProvider;

// The build time of the current document; empty until a build sets it.
extern APP_EXPORT const providers::StateProvider<std::optional<DateTime>> pdfBuildTimeProvider;

// The value of pdfBuildTimeProvider, or (when none is set) now, which is
// then stored, so every page of one document uses the same instant.
APP_EXPORT DateTime pdfBuildTime(providers::ProviderContainer& ref);

// The lines of the local profile the documents print.
struct APP_EXPORT PdfProfile {
  std::optional<std::string> officeName;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> phone;
};
// The local profile's lines; none while the profile is loading, has failed
// or is absent.
extern APP_EXPORT const providers::Provider<std::optional<PdfProfile>> pdfProfileProvider;

// What the footer prints for a missing, blank or "null" profile value.
struct APP_EXPORT PdfContactDefaults {
  std::string name = "Tarvano Astrology";
  std::string email = "support@tarvano.app";
  std::string phone = "---";
};
extern APP_EXPORT const providers::Provider<PdfContactDefaults> pdfContactDefaultsProvider;

// The download address encoded in the promotion page's QR code and the
// host name printed under it.
extern APP_EXPORT const providers::Provider<AppPromoLinks> appPromoLinksProvider;

// TranslationsManager::getTranslationForPDF in the current document
// language (read at each call).
APP_EXPORT utils::TranslateFn pdfTranslator(providers::ProviderContainer& ref);

}  // namespace tarvano::pdf
