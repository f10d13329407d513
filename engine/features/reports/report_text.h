#pragma once

#include <string>
#include <string_view>

#include "features/reports/report_records.h"

namespace tarvano::localization {
class TranslationsManager;
}

// Report texts as the reader sees them: keys with named arguments resolved
// in a screen language when shown, never when stored.
namespace tarvano::reports {

// The shown form of one argument value: a value holding "," is split there,
// each piece trimmed and translated, and the pieces joined by ", "; any other
// value is translated whole, untrimmed. Unknown texts pass through.
std::string _translateToken(const std::string& value, const localization::TranslationsManager& translations,
                            std::string_view languageCode);

// The key's text with each argument's "{name}" replaced, argument after
// argument on the growing text, by the argument's shown form. Placeholders
// without an argument stay as written.
std::string resolveReportParagraph(const ReportParagraph& paragraph,
                                   const localization::TranslationsManager& translations,
                                   std::string_view languageCode);

}  // namespace tarvano::reports
