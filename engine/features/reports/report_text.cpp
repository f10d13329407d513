/*
 * Turns a paragraph's key and arguments into the text shown in one language. The key is translated
 * first, then each argument, itself translated, replaces its {name} marks.
 */
#include "features/reports/report_text.h"

#include "localization/translations_manager.h"
#include "text/unicode.h"

namespace tarvano::reports {

std::string _translateToken(const std::string& value, const localization::TranslationsManager& translations,
                            std::string_view languageCode) {
  if (value.find(',') == std::string::npos) return translations.getTranslation(value, languageCode);
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = value.find(',', from);
    // Each piece is trimmed before lookup, so "a,b" and "a , b" give the same result, rejoined
    // with ", ". After the last comma, npos as the length takes the rest.
    const std::string piece =
        text::trimUnicode(std::string_view(value).substr(from, comma == std::string::npos ? comma : comma - from));
    if (from > 0) out += ", ";
    out += translations.getTranslation(piece, languageCode);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

std::string resolveReportParagraph(const ReportParagraph& paragraph,
                                   const localization::TranslationsManager& translations,
                                   std::string_view languageCode) {
  std::string text = translations.getTranslation(paragraph.key, languageCode);
  for (const auto& [name, value] : paragraph.args) {
    const std::string placeholder = "{" + name + "}";
    const std::string shown = _translateToken(value, translations, languageCode);
    std::size_t at = text.find(placeholder);
    while (at != std::string::npos) {
      text.replace(at, placeholder.size(), shown);
      // The search resumes behind the inserted text, so a value containing its own placeholder
      // cannot loop forever.
      at = text.find(placeholder, at + shown.size());
    }
  }
  return text;
}

}  // namespace tarvano::reports
