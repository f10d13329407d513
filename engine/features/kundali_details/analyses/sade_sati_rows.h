#pragma once

#include <string>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano {
class DateTime;
}
namespace tarvano::sade_sati {
class SadeSatiReport;
}

// What the Sade Sati section shows of a SadeSatiReport at the present
// instant: the status lines and the table of every span.
namespace tarvano::kundali_details {

// "dd/MM/yyyy – dd/MM/yyyy".
std::string sadeSatiRange(const DateTime& start, const DateTime& end);

struct SadeSatiStatus {
  bool running = false;
  // Running: "<sade_sati_running>: <passage>[ · <phase>]" (accent colour);
  // else the translation of "sade_sati_none_running".
  std::string headline;
  // Running: the cycle's range; else "<sade_sati_next>: <passage> · <range>"
  // of the next cycle, or empty when there is none.
  std::string detail;
};

SadeSatiStatus sadeSatiStatus(const sade_sati::SadeSatiReport& report, const DateTime& now,
                              const utils::TranslateFn& translate);

struct SadeSatiRow {
  std::string index;  // from 1
  std::string passage;
  std::string sign;   // Saturn's sign, translated
  std::string start;  // dd/MM/yyyy
  std::string end;
  std::string phase;  // "—" for a span without one
  bool current = false;  // the span holds the present instant
};

// One row per span, in the report's order.
std::vector<SadeSatiRow> sadeSatiRows(const sade_sati::SadeSatiReport& report, const DateTime& now,
                                      const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
