/*
 * Derives the PDF documents' language and profile lines from the watched user profile, so
 * publishing a new one recomputes both. The build instant goes the other way: it is filled by the
 * first reader and then held in its provider. The translator stores no language and asks the
 * provider on each call, so a language change reaches translators already handed out.
 */
#include "features/pdf/pdf_export_state.h"

#include "features/pdf/app_promo_links.h"
#include "localization/translations_manager.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "time/clock.h"
#include "utils/string_extension.h"

namespace tarvano::pdf {

using providers::Ref;

localization::PDFLanguages PdfLanguageNotifier::build() {
  const auto& profile = ref().watch(accounts::userProvider);
  // On the first build there is no state to keep, so a profile still loading then gives English.
  if (profile.isLoading() || profile.isError()) return hasState() ? state() : localization::PDFLanguages::english;
  const models::UserModelPtr* loaded = profile.valueOrNull();
  // The tests run from outside in (no value, null user, no language), which keeps each later
  // dereference valid.
  if (!loaded || !*loaded || !(*loaded)->selectedLanguage) return localization::PDFLanguages::english;
  return utils::StringExtension::toPDFLanguage(*(*loaded)->selectedLanguage);
}

const providers::NotifierProvider<PdfLanguageNotifier> pdfLanguageProvider("pdfLanguageProvider");

const providers::StateProvider<std::optional<DateTime>> pdfBuildTimeProvider(
    "pdfBuildTimeProvider", [](Ref&) { return std::optional<DateTime>(); });

DateTime pdfBuildTime(providers::ProviderContainer& ref) {
  // A stored instant wins over the clock, so a document that needs a new one must have this
  // provider set or emptied first.
  if (const auto& set = ref.read(pdfBuildTimeProvider)) return *set;
  const DateTime now = ref.read(kundali::clockProvider)->now();
  ref.notifier(pdfBuildTimeProvider).setState(now);
  return now;
}

const providers::Provider<std::optional<PdfProfile>> pdfProfileProvider("pdfProfileProvider", [](Ref& ref) {
  const auto& profile = ref.watch(accounts::userProvider);
  if (profile.isLoading() || profile.isError()) return std::optional<PdfProfile>();
  const models::UserModelPtr* loaded = profile.valueOrNull();
  if (!loaded || !*loaded) return std::optional<PdfProfile>();
  const models::UserModel& user = **loaded;
  return std::optional<PdfProfile>(PdfProfile{user.officeName, user.name, user.email, user.phone});
});

const providers::Provider<PdfContactDefaults> pdfContactDefaultsProvider("pdfContactDefaultsProvider",
                                                                         [](Ref&) { return PdfContactDefaults{}; });

const providers::Provider<AppPromoLinks> appPromoLinksProvider("appPromoLinksProvider", [](Ref&) {
  return AppPromoLinks{kAppDownloadUrl, kAppWebHost};
});

utils::TranslateFn pdfTranslator(providers::ProviderContainer& ref) {
  // Holds the container by reference: it must outlive the returned function.
  return [&ref](const std::string& key) {
    return localization::TranslationsManager::shared().getTranslationForPDF(key, ref.read(pdfLanguageProvider));
  };
}

}  // namespace tarvano::pdf
