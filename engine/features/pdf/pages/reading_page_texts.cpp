/*
 * Builds the wording of three pages in two stages. The read functions take a chart and a translate
 * function and return plain structs of finished strings, and the matching pieces functions wrap
 * those strings in sized text pieces and list them. Missing input travels inside the struct: a
 * prediction may be absent, lucky facts fall back to dashes, and a numerology struct without a
 * reading carries a notice. The small piece functions fix the box of each kind of text, so a size
 * is changed in one place.
 */
#include "features/pdf/pages/reading_page_texts.h"

#include <array>

#include "features/kundali_details/analyses/numerology_rows.h"
#include "features/pdf/shared_page_texts.h"
#include "features/pdf/pdf_tables.h"
#include "text/unicode.h"
#include "utils/chaldean_numerology.h"

namespace tarvano::pdf {

namespace {

// Indexed by zodiac number minus one, so the order is fixed: 1 gives aries and 12 gives pisces.
// Each entry is also the prefix of translation keys and must match them letter for letter.
constexpr std::array<const char*, 12> kSignKeys = {"aries", "taurus", "gemini",      "cancer",    "leo",      "virgo",
                                                   "libra", "scorpio", "sagittarius", "capricorn", "aquarius", "pisces"};

// The separator is written only once something is in the output, so {1, 4, 7} gives "1, 4, 7" and
// an empty list gives an empty string.
std::string joinNumbers(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
  return out;
}

}  // namespace

// Works from the first ascendant entry alone. Its number chooses the text keys, while its sign
// name is only displayed.
std::optional<PredictionData> readPrediction(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  // The order of the tests matters: the list must be present and not empty before front() may be
  // called, and the entry must be set before it is dereferenced below.
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty() || !chart.ascendantPlanets->front()) return std::nullopt;
  const models::Planets& lagna = *chart.ascendantPlanets->front();
  // Guards the array index in the next statement; 0 or 13 would read outside the twelve keys.
  if (!lagna.zodiacNumber || *lagna.zodiacNumber < 1 || *lagna.zodiacNumber > 12) return std::nullopt;
  // For number 5 the index is 4, the key is "leo", and the texts below are looked up as
  // "leo_general", "leo_body" and so on.
  const std::string s = kSignKeys[static_cast<std::size_t>(*lagna.zodiacNumber - 1)];
  PredictionData d;
  // A missing sign name does not stop the page, because the number has already been checked; the
  // dashes go through the translator like a name would.
  d.sign = tr(lagna.zodiacSign.value_or("---"));
  d.signLabel = tr("ascendant_sign");
  d.generalHeading = tr("general");
  d.bodyHeading = tr("body");
  d.natureHeading = tr("nature");
  d.weaknessHeading = tr("weakness");
  d.personalitiesHeading = tr("famous_personalities");
  d.disclaimer = tr("prediction_disclaimer");
  d.general = tr(s + "_general");
  d.body = tr(s + "_body");
  d.nature = tr(s + "_nature");
  d.weakness = tr(s + "_weakness");
  // The translated names form one comma-separated string, split here into single names. For "A,
  // B,,C" the result is A, B and C: spaces are trimmed and the blank between two commas is
  // dropped.
  const std::string names = tr(s + "_famous_personalities");
  std::size_t start = 0;
  // The bound includes the size itself because a trailing comma leaves start equal to it. substr
  // accepts that position and returns an empty piece, which is skipped.
  while (start <= names.size()) {
    const std::size_t comma = names.find(',', start);
    const std::string piece = text::trimUnicode(names.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!piece.empty()) d.personalities.push_back(piece);
    // Without a further comma the piece just taken was the last. Leaving here also keeps npos + 1,
    // which wraps to 0, from restarting the scan.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return d;
}

TextPiece predictionLabelPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
TextPiece predictionTextPiece(const std::string& text) { return TextPiece::content(text, 480, 500); }
TextPiece predictionDisclaimerPiece(const std::string& text) { return TextPiece::content(text, 500, 100); }
TextPiece personalityPiece(const std::string& name) { return TextPiece::content(name, 200); }
std::string predictionSignLine(const PredictionData& data) { return data.signLabel + ": " + data.sign; }

// Without data the list ends after the title and one note, so everything below may dereference the
// optional.
TextPieces generalPredictionPieces(const std::optional<PredictionData>& data, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "generalPrediction")};
  if (!data) {
    out.push_back(hybridNotePiece(tr("prediction_unavailable")));
    return out;
  }
  out.push_back(predictionLabelPiece(predictionSignLine(*data)));
  // The pairs hold copies of the strings and keep each heading directly ahead of its own text in
  // the list.
  for (const auto& [heading, text] : {std::pair{data->generalHeading, data->general}, std::pair{data->bodyHeading, data->body},
                                      std::pair{data->natureHeading, data->nature},
                                      std::pair{data->weaknessHeading, data->weakness}}) {
    out.push_back(predictionLabelPiece(heading));
    out.push_back(predictionTextPiece(text));
  }
  out.push_back(predictionLabelPiece(data->personalitiesHeading));
  out.push_back(predictionDisclaimerPiece(data->disclaimer));
  for (const std::string& name : data->personalities) out.push_back(personalityPiece(name));
  return out;
}

LuckyRemediesData readLuckyRemedies(const models::KundaliModel& chart, utils::MantraScript script,
                                    const utils::TranslateFn& tr) {
  // Both translator slots get the same function, so everything on the card comes out in the one
  // document language.
  const kundali_details::RemedyTranslators translators{tr, tr};
  LuckyRemediesData d;
  d.intro = tr("lucky_remedies_intro");
  d.facts = kundali_details::luckyFacts(chart, translators);
  // With no facts from the chart, five rows with dashes as values stand in, so the labels still
  // appear.
  if (d.facts.empty()) {
    for (const char* key : {"ascendant_sign", "moonSign", "lucky_days", "lucky_colours", "lucky_gems"}) {
      // The two sign rows send their dashes through the translator, as a sign name would be, while
      // the other three use them as they are. Wrapping the literal in std::string makes the
      // comparison look at the characters and not at pointers.
      d.facts.push_back({tr(key), key == std::string("ascendant_sign") || key == std::string("moonSign") ? tr("---")
                                                                                                      : "---"});
    }
  }
  d.disclaimer = tr("prediction_disclaimer");
  d.mantrasTitle = tr("know_your_mantra_title");
  // Cards are chosen from the chart first and turned into text afterwards; script and language
  // matter only in the second step.
  for (const auto& card : kundali_details::mantraCards(chart)) {
    d.mantras.push_back(kundali_details::mantraCardText(card, script, translators));
  }
  return d;
}

TextPiece luckyLabelPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 220); }
TextPiece luckyValuePiece(const std::string& text) { return TextPiece::content(text, 260); }
TextPiece mantraHeadingPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
TextPiece mantraSignLinePiece(const std::string& text) { return TextPiece::content(text, 480); }
TextPiece mantraBeejPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480, 60); }
TextPiece mantraStotraPiece(const std::string& text) { return TextPiece::content(text, 480, 80); }
TextPiece mantraLongPiece(const std::string& text) { return TextPiece::content(text, 480, 200); }

// The order of the list is not reading order: the page title comes last, and labels and values
// form two separate runs.
TextPieces luckyRemediesPieces(const LuckyRemediesData& data, const utils::TranslateFn& tr) {
  TextPieces out{TextPiece::content(data.intro, 500, 60)};
  // All labels are listed before all values, so with five facts the value of the first label
  // stands five places after it.
  for (const auto& fact : data.facts) out.push_back(luckyLabelPiece(fact.label));
  for (const auto& fact : data.facts) out.push_back(luckyValuePiece(fact.value));
  out.push_back(predictionDisclaimerPiece(data.disclaimer));
  out.push_back(TextPiece::headingBold(data.mantrasTitle, 480));
  for (const auto& m : data.mantras) {
    out.push_back(mantraHeadingPiece(m.label));
    out.push_back(mantraSignLinePiece(m.signLine));
    out.push_back(mantraBeejPiece(m.beej));
    // The caption is tied to the stotra, so a mantra without one leaves no orphaned heading
    // behind.
    if (!m.stotra.empty()) {
      out.push_back(mantraHeadingPiece(m.stotraCaption));
      out.push_back(mantraStotraPiece(m.stotra));
    }
    out.push_back(mantraHeadingPiece(m.meaningTitle));
    out.push_back(mantraLongPiece(m.meaning));
    out.push_back(mantraHeadingPiece(m.benefitTitle));
    out.push_back(mantraLongPiece(m.benefit));
  }
  out.push_back(pageTitlePiece(tr, "luck"));
  return out;
}

// The general texts are filled before the date is examined, so the early return still hands over
// an intro, a disclaimer and the no-date notice.
NumerologyPdfData readNumerology(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  NumerologyPdfData d;
  d.intro = tr("numerology_kundali_intro");
  d.noDate = tr("numerology_no_dob");
  d.setsScope = tr("my_number_sets_scope");
  d.disclaimer = tr("my_number_disclaimer");
  // Kept as a local copy because the string view in the next statement points into it; a temporary
  // would be gone before the call.
  const std::optional<std::string> dob = chart.data ? chart.data->dob : std::nullopt;
  const auto reading = utils::ChaldeanNumerology::forDobString(dob ? std::optional<std::string_view>(*dob) : std::nullopt);
  if (!reading) return d;
  d.hasReading = true;
  // Builds one number's block from its profile. The profile line reads "title · graha (sanskrit)",
  // each part translated on its own. The working arrives as finished text and is moved in, while
  // label and explanation arrive as keys.
  auto block = [&](const char* label, int number, const utils::NumberProfile& p, std::string working,
                   const char* explanation) {
    return NumerologyNumberBlock{tr(label), std::to_string(number),
                                 tr(p.titleKey) + " \u00B7 " + tr(p.grahaKey) + " (" + tr(p.sanskritKey) + ")",
                                 tr(p.natureKey), std::move(working), tr(explanation)};
  };
  // Birth number first, destiny number second; the pieces are later listed in this same order.
  d.numbers.push_back(block("my_number_birth_number", reading->moolank, reading->moolankProfile,
                            utils::ChaldeanNumerology::moolankWorking(reading->date), "numerology_working_moolank"));
  d.numbers.push_back(block("my_number_destiny_number", reading->bhagyank, reading->bhagyankProfile,
                            utils::ChaldeanNumerology::bhagyankWorking(reading->date), "numerology_working_bhagyank"));
  // Conflict is tested first and would win if both tests held; a pair that is neither conflicted
  // nor harmonious reads as mixed.
  d.harmony = tr(reading->isConflicted()    ? "my_number_harmony_conflict"
                 : reading->isHarmonious() ? "my_number_harmony_aligned"
                                           : "my_number_harmony_mixed");
  // Sets and facts come from the birth number's profile alone. The destiny number contributes only
  // its own block and the harmony line.
  const utils::NumberProfile& p = reading->moolankProfile;
  d.sets = {{tr("my_number_lucky"), joinNumbers(p.friendly), tr(p.luckyBenefitKey)},
            {tr("my_number_neutral"), joinNumbers(p.neutral), tr(p.neutralNoteKey)},
            {tr("my_number_unlucky"), joinNumbers(p.unlucky), tr(p.unluckyCautionKey)}};
  // The dates are ready text from a helper, whereas days and colours are keys that still need
  // translating.
  d.facts = {{tr("my_number_favourable_dates"), kundali_details::favourableDatesText(p)},
             {tr("my_number_lucky_days"), tr(p.luckyDaysKey)},
             {tr("my_number_lucky_colours"), tr(p.luckyColoursKey)}};
  return d;
}

TextPiece numerologyNumberPiece(const std::string& value) { return TextPiece::headingBold(value, 40, 30); }
TextPiece pdfBold(const std::string& text, double width, double height) {
  return TextPiece::contentSemiBold(text, width, height);
}
TextPiece pdfRegular(const std::string& text, double width, double height) {
  return TextPiece::content(text, width, height);
}

// Title, intro and disclaimer are listed in both cases; without a reading the notice follows and
// the list ends, since the remaining fields are empty.
TextPieces numerologyPieces(const NumerologyPdfData& data, const utils::TranslateFn& tr) {
  TextPieces out{TextPiece::content(data.intro, 500, 60), TextPiece::content(data.disclaimer, 500, 100),
                 pageTitlePiece(tr, "numerology_service_title")};
  if (!data.hasReading) {
    out.push_back(TextPiece::content(data.noDate, 500, 60));
    return out;
  }
  for (const auto& b : data.numbers) {
    // Six pieces for each number. The explanation goes ahead of the working, the reverse of their
    // order in the struct.
    out.insert(out.end(), {numerologyNumberPiece(b.value), pdfBold(b.label, 480), pdfBold(b.profileLine, 480),
                           pdfRegular(b.nature, 480, 200), pdfRegular(b.explanation, 480, 60), pdfBold(b.working, 480)});
  }
  out.push_back(TextPiece::content(data.harmony, 480, 120));
  out.push_back(TextPiece::content(data.setsScope, 480, 80));
  for (const auto& s : data.sets) {
    out.insert(out.end(), {pdfBold(s.label, 200), pdfBold(s.numbers, 200), pdfRegular(s.note, 480, 240)});
  }
  for (const auto& f : data.facts) {
    out.push_back(TextPiece::contentSemiBold(f.label, 200));
    out.push_back(TextPiece::content(f.value, 300));
  }
  return out;
}

}  // namespace tarvano::pdf
