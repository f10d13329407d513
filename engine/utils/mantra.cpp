/*
 * Answers lookups in constant tables of graha names, mantra data, sign lords and language scripts.
 * Lookups by enum use the value directly as an array index, so those tables must keep the enum's
 * order. Lookups by text scan a small table and end in a fallback, which is an empty optional or
 * the Latin script. Texts inside a mantra entry go through one more fallback, from the wanted
 * script to one the entry has. The tables are constexpr and hold views of string literals, so
 * returned views and references stay valid for the whole run.
 */
#include "utils/mantra.h"

#include "text/unicode.h"

namespace tarvano::utils {

namespace {

// Indexed by the Graha value, so the order must be that of the enum. toString appends these names
// to "Graha.", and a changed spelling changes that text too.
constexpr std::array<std::string_view, 9> kGrahaValueNames = {"sun",     "moon",  "mars",   "mercury", "jupiter",
                                                              "venus",   "saturn", "rahu",  "ketu"};
// Position i belongs to kAllGrahas[i]: grahaNamed finds the text here and takes the graha at the
// same index there.
constexpr std::array<std::string_view, 9> kGrahaChartNames = {"Sun",   "Moon",   "Mars", "Mercury", "Jupiter",
                                                              "Venus", "Saturn", "Rahu", "Ketu"};
// Indexed by MantraScript. The size comes from kMantraScriptCount, so one name too many does not
// compile, while a name too few would leave an empty view at the end.
constexpr std::array<std::string_view, kMantraScriptCount> kScriptValueNames = {
    "latin", "devanagari", "bengali", "gujarati", "tamil", "telugu", "kannada"};

// Beej mantras in every script (MantraScript order); each stotra is the
// graha's Navagraha Stotra verse, two lines, in Latin and Devanagari only.
constexpr std::array<MantraEntry, 9> kMantraTable = {{
    {Graha::sun,
     "sun",
     "graha_sanskrit_sun",
     {"Om Hraam Hreem Hraum Sah Suryaya Namah",
      "ॐ ह्रां ह्रीं ह्रौं सः सूर्याय नमः",
      "ওঁ হ্রাং হ্রীং হ্রৌং সঃ সূর্যায় নমঃ",
      "ૐ હ્રાં હ્રીં હ્રૌં સઃ સૂર્યાય નમઃ",
      "ௐ ஹ்ராம் ஹ்ரீம் ஹ்ரௌம் ஸஹ ஸூர்யாய நமஹ",
      "ఓం హ్రాం హ్రీం హ్రౌం సః సూర్యాయ నమః",
      "ಓಂ ಹ್ರಾಂ ಹ್ರೀಂ ಹ್ರೌಂ ಸಃ ಸೂರ್ಯಾಯ ನಮಃ"},
     {"Japa-kusuma-sankasham kashyapeyam mahadyutim |\nTamo'rim sarva-papaghnam pranato'smi divakaram ||", "जपाकुसुमसङ्काशं काश्यपेयं महाद्युतिम् ।\nतमोऽरिं सर्वपापघ्नं प्रणतोऽस्मि दिवाकरम् ॥"},
     "mantra_meaning_sun",
     "mantra_benefit_sun",
     108,
     "sunday",
     "mantra_time_sunrise"},
    {Graha::moon,
     "moon",
     "graha_sanskrit_moon",
     {"Om Shraam Shreem Shraum Sah Chandraya Namah",
      "ॐ श्रां श्रीं श्रौं सः चन्द्राय नमः",
      "ওঁ শ্রাং শ্রীং শ্রৌং সঃ চন্দ্রায় নমঃ",
      "ૐ શ્રાં શ્રીં શ્રૌં સઃ ચન્દ્રાય નમઃ",
      "ௐ ஶ்ராம் ஶ்ரீம் ஶ்ரௌம் ஸஹ சந்த்ராய நமஹ",
      "ఓం శ్రాం శ్రీం శ్రౌం సః చంద్రాయ నమః",
      "ಓಂ ಶ್ರಾಂ ಶ್ರೀಂ ಶ್ರೌಂ ಸಃ ಚಂದ್ರಾಯ ನಮಃ"},
     {"Dadhi-shankha-tusharabham kshirodarnava-sambhavam |\nNamami shashinam somam shambhor-mukuta-bhushanam ||", "दधिशङ्खतुषाराभं क्षीरोदार्णवसम्भवम् ।\nनमामि शशिनं सोमं शम्भोर्मुकुटभूषणम् ॥"},
     "mantra_meaning_moon",
     "mantra_benefit_moon",
     108,
     "monday",
     "mantra_time_moonrise"},
    {Graha::mars,
     "mars",
     "graha_sanskrit_mars",
     {"Om Kraam Kreem Kraum Sah Bhaumaya Namah",
      "ॐ क्रां क्रीं क्रौं सः भौमाय नमः",
      "ওঁ ক্রাং ক্রীং ক্রৌং সঃ ভৌমায় নমঃ",
      "ૐ ક્રાં ક્રીં ક્રૌં સઃ ભૌમાય નમઃ",
      "ௐ க்ராம் க்ரீம் க்ரௌம் ஸஹ பௌமாய நமஹ",
      "ఓం క్రాం క్రీం క్రౌం సః భౌమాయ నమః",
      "ಓಂ ಕ್ರಾಂ ಕ್ರೀಂ ಕ್ರೌಂ ಸಃ ಭೌಮಾಯ ನಮಃ"},
     {"Dharani-garbha-sambhutam vidyut-kanti-sama-prabham |\nKumaram shakti-hastam cha mangalam pranamamy aham ||", "धरणीगर्भसम्भूतं विद्युत्कान्तिसमप्रभम् ।\nकुमारं शक्तिहस्तं च मङ्गलं प्रणमाम्यहम् ॥"},
     "mantra_meaning_mars",
     "mantra_benefit_mars",
     108,
     "tuesday",
     "mantra_time_morning"},
    {Graha::mercury,
     "mercury",
     "graha_sanskrit_mercury",
     {"Om Braam Breem Braum Sah Budhaya Namah",
      "ॐ ब्रां ब्रीं ब्रौं सः बुधाय नमः",
      "ওঁ ব্রাং ব্রীং ব্রৌং সঃ বুধায় নমঃ",
      "ૐ બ્રાં બ્રીં બ્રૌં સઃ બુધાય નમઃ",
      "ௐ ப்ராம் ப்ரீம் ப்ரௌம் ஸஹ புதாய நமஹ",
      "ఓం బ్రాం బ్రీం బ్రౌం సః బుధాయ నమః",
      "ಓಂ ಬ್ರಾಂ ಬ್ರೀಂ ಬ್ರೌಂ ಸಃ ಬುಧಾಯ ನಮಃ"},
     {"Priyangu-kalika-shyamam rupena pratimam budham |\nSaumyam saumya-gunopetam tam budham pranamamy aham ||", "प्रियङ्गुकलिकाश्यामं रूपेण प्रतिमं बुधम् ।\nसौम्यं सौम्यगुणोपेतं तं बुधं प्रणमाम्यहम् ॥"},
     "mantra_meaning_mercury",
     "mantra_benefit_mercury",
     108,
     "wednesday",
     "mantra_time_morning"},
    {Graha::jupiter,
     "jupiter",
     "graha_sanskrit_jupiter",
     {"Om Graam Greem Graum Sah Gurave Namah",
      "ॐ ग्रां ग्रीं ग्रौं सः गुरवे नमः",
      "ওঁ গ্রাং গ্রীং গ্রৌং সঃ গুরবে নমঃ",
      "ૐ ગ્રાં ગ્રીં ગ્રૌં સઃ ગુરવે નમઃ",
      "ௐ க்ராம் க்ரீம் க்ரௌம் ஸஹ குரவே நமஹ",
      "ఓం గ్రాం గ్రీం గ్రౌం సః గురవే నమః",
      "ಓಂ ಗ್ರಾಂ ಗ್ರೀಂ ಗ್ರೌಂ ಸಃ ಗುರವೇ ನಮಃ"},
     {"Devanam cha rishinam cha gurum kanchana-sannibham |\nBuddhi-bhutam tri-lokesham tam namami brihaspatim ||", "देवानां च ऋषीणां च गुरुं काञ्चनसन्निभम् ।\nबुद्धिभूतं त्रिलोकेशं तं नमामि बृहस्पतिम् ॥"},
     "mantra_meaning_jupiter",
     "mantra_benefit_jupiter",
     108,
     "thursday",
     "mantra_time_morning"},
    {Graha::venus,
     "venus",
     "graha_sanskrit_venus",
     {"Om Draam Dreem Draum Sah Shukraya Namah",
      "ॐ द्रां द्रीं द्रौं सः शुक्राय नमः",
      "ওঁ দ্রাং দ্রীং দ্রৌং সঃ শুক্রায় নমঃ",
      "ૐ દ્રાં દ્રીં દ્રૌં સઃ શુક્રાય નમઃ",
      "ௐ த்ராம் த்ரீம் த்ரௌம் ஸஹ ஶுக்ராய நமஹ",
      "ఓం ద్రాం ద్రీం ద్రౌం సః శుక్రాయ నమః",
      "ಓಂ ದ್ರಾಂ ದ್ರೀಂ ದ್ರೌಂ ಸಃ ಶುಕ್ರಾಯ ನಮಃ"},
     {"Hima-kunda-mrinalabham daityanam paramam gurum |\nSarva-shastra-pravaktaram bhargavam pranamamy aham ||", "हिमकुन्दमृणालाभं दैत्यानां परमं गुरुम् ।\nसर्वशास्त्रप्रवक्तारं भार्गवं प्रणमाम्यहम् ॥"},
     "mantra_meaning_venus",
     "mantra_benefit_venus",
     108,
     "friday",
     "mantra_time_morning"},
    {Graha::saturn,
     "saturn",
     "graha_sanskrit_saturn",
     {"Om Praam Preem Praum Sah Shanaishcharaya Namah",
      "ॐ प्रां प्रीं प्रौं सः शनैश्चराय नमः",
      "ওঁ প্রাং প্রীং প্রৌং সঃ শনৈশ্চরায় নমঃ",
      "ૐ પ્રાં પ્રીં પ્રૌં સઃ શનૈશ્ચરાય નમઃ",
      "ௐ ப்ராம் ப்ரீம் ப்ரௌம் ஸஹ ஶனைஶ்சராய நமஹ",
      "ఓం ప్రాం ప్రీం ప్రౌం సః శనైశ్చరాయ నమః",
      "ಓಂ ಪ್ರಾಂ ಪ್ರೀಂ ಪ್ರೌಂ ಸಃ ಶನೈಶ್ಚರಾಯ ನಮಃ"},
     {"Nilanjana-samabhasam ravi-putram yamagrajam |\nChhaya-martanda-sambhutam tam namami shanaishcharam ||", "नीलाञ्जनसमाभासं रविपुत्रं यमाग्रजम् ।\nछायामार्तण्डसम्भूतं तं नमामि शनैश्चरम् ॥"},
     "mantra_meaning_saturn",
     "mantra_benefit_saturn",
     108,
     "saturday",
     "mantra_time_sunset"},
    {Graha::rahu,
     "rahu",
     "graha_sanskrit_rahu",
     {"Om Bhraam Bhreem Bhraum Sah Rahave Namah",
      "ॐ भ्रां भ्रीं भ्रौं सः राहवे नमः",
      "ওঁ ভ্রাং ভ্রীং ভ্রৌং সঃ রাহবে নমঃ",
      "ૐ ભ્રાં ભ્રીં ભ્રૌં સઃ રાહવે નમઃ",
      "ௐ ப்ராம் ப்ரீம் ப்ரௌம் ஸஹ ராஹவே நமஹ",
      "ఓం భ్రాం భ్రీం భ్రౌం సః రాహవే నమః",
      "ಓಂ ಭ್ರಾಂ ಭ್ರೀಂ ಭ್ರೌಂ ಸಃ ರಾಹವೇ ನಮಃ"},
     {"Ardha-kayam maha-viryam chandraditya-vimardanam |\nSimhika-garbha-sambhutam tam rahum pranamamy aham ||", "अर्धकायं महावीर्यं चन्द्रादित्यविमर्दनम् ।\nसिंहिकागर्भसम्भूतं तं राहुं प्रणमाम्यहम् ॥"},
     "mantra_meaning_rahu",
     "mantra_benefit_rahu",
     108,
     "saturday",
     "mantra_time_sunset"},
    {Graha::ketu,
     "ketu",
     "graha_sanskrit_ketu",
     {"Om Sraam Sreem Sraum Sah Ketave Namah",
      "ॐ स्रां स्रीं स्रौं सः केतवे नमः",
      "ওঁ স্রাং স্রীং স্রৌং সঃ কেতবে নমঃ",
      "ૐ સ્રાં સ્રીં સ્રૌં સઃ કેતવે નમઃ",
      "ௐ ஸ்ராம் ஸ்ரீம் ஸ்ரௌம் ஸஹ கேதவே நமஹ",
      "ఓం స్రాం స్రీం స్రౌం సః కేతవే నమః",
      "ಓಂ ಸ್ರಾಂ ಸ್ರೀಂ ಸ್ರೌಂ ಸಃ ಕೇತವೇ ನಮಃ"},
     {"Palasha-pushpa-sankasham tarakagraha-mastakam |\nRaudram raudratmakam ghoram tam ketum pranamamy aham ||", "पलाशपुष्पसङ्काशं तारकाग्रहमस्तकम् ।\nरौद्रं रौद्रात्मकं घोरं तं केतुं प्रणमाम्यहम् ॥"},
     "mantra_meaning_ketu",
     "mantra_benefit_ketu",
     108,
     "tuesday",
     "mantra_time_sunset"},
}};

// Compares each row's graha with the one at the same position in kAllGrahas, which follows the
// enum. It is constexpr so that the static_assert below can run it during the build: with the mars
// and mercury rows swapped, i = 2 finds mercury where mars is expected and the build stops.
constexpr bool inGrahaOrder() {
  for (std::size_t i = 0; i < kMantraTable.size(); ++i) {
    if (kMantraTable[i].graha != kAllGrahas[i]) return false;
  }
  return true;
}
static_assert(inGrahaOrder(), "mantraForGraha indexes the table by Graha");

// One row of the sign table; the sign is spelled in lower case because lordOfSign lower-cases its
// input before comparing.
struct SignLord {
  std::string_view sign;
  Graha lord;
};

// The sun and the moon rule one sign each and the other five lords two each, so lordOfSign never
// yields rahu or ketu. The search goes by name, so the order of the rows carries no meaning for
// it.
constexpr std::array<SignLord, 12> kSignLords = {{{"aries", Graha::mars},
                                                  {"taurus", Graha::venus},
                                                  {"gemini", Graha::mercury},
                                                  {"cancer", Graha::moon},
                                                  {"leo", Graha::sun},
                                                  {"virgo", Graha::mercury},
                                                  {"libra", Graha::venus},
                                                  {"scorpio", Graha::mars},
                                                  {"sagittarius", Graha::jupiter},
                                                  {"capricorn", Graha::saturn},
                                                  {"aquarius", Graha::saturn},
                                                  {"pisces", Graha::jupiter}}};

// Pairs a language code with the script its readers get by default; several codes may share one
// script.
struct LocaleScript {
  std::string_view code;
  MantraScript script;
};

// Latin has no row because it is the result for a code that is not found. A new language needs a
// row here only when its default script is another one.
constexpr std::array<LocaleScript, 7> kLocaleScripts = {{{"hi", MantraScript::devanagari},
                                                         {"mr", MantraScript::devanagari},
                                                         {"bn", MantraScript::bengali},
                                                         {"gu", MantraScript::gujarati},
                                                         {"ta", MantraScript::tamil},
                                                         {"te", MantraScript::telugu},
                                                         {"kn", MantraScript::kannada}}};

}  // namespace

// The array access is unchecked, so the value must be one of the nine enumerators; a Graha cast
// from an outside number has to be range-checked before it gets here.
std::string_view valueName(Graha graha) { return kGrahaValueNames[static_cast<int>(graha)]; }
std::string_view valueName(MantraScript script) { return kScriptValueNames[static_cast<int>(script)]; }
std::string toString(Graha graha) { return "Graha." + std::string(valueName(graha)); }
std::string toString(MantraScript script) { return "MantraScript." + std::string(valueName(script)); }

// The index of the match, not its text, selects the result: "Mars" is found at 2 and kAllGrahas[2]
// is Graha::mars. The comparison neither trims nor folds case, unlike lordOfSign.
std::optional<Graha> grahaNamed(std::string_view name) {
  for (std::size_t i = 0; i < kGrahaChartNames.size(); ++i) {
    if (kGrahaChartNames[i] == name) return kAllGrahas[i];
  }
  return std::nullopt;
}

// Every row of kMantraTable fills all seven beej texts, so the Devanagari fallback matters only
// for an entry that leaves a script empty.
std::string_view MantraEntry::beejIn(MantraScript script) const {
  const std::string_view own = beej[static_cast<int>(script)];
  return own.empty() ? beej[static_cast<int>(MantraScript::devanagari)] : own;
}

std::string_view MantraEntry::stotraIn(MantraScript script) const {
  // The first non-empty text wins. The table rows give only two stotra texts, and the remaining
  // array elements are empty views: for tamil, index 4 is empty and the Devanagari verse is
  // returned. Asking for devanagari merely tries it twice when it is empty.
  for (MantraScript s : {script, MantraScript::devanagari, MantraScript::latin}) {
    const std::string_view text = stotra[static_cast<int>(s)];
    if (!text.empty()) return text;
  }
  // Reached only by an entry with neither the wanted script nor Devanagari nor Latin; callers then
  // get an empty view.
  return {};
}

// Indexing by the enum value is correct because the static_assert on inGrahaOrder ties row order
// to it. The reference points into the static table, so callers need no copy.
const MantraEntry& mantraForGraha(Graha graha) { return kMantraTable[static_cast<int>(graha)]; }

// The code must match a row exactly: "hi" gives devanagari, while "HI" or "hi-IN" matches nothing
// and gives latin. Callers holding a full locale tag have to pass its language part.
MantraScript defaultScriptForLocale(std::string_view languageCode) {
  for (const LocaleScript& l : kLocaleScripts) {
    if (l.code == languageCode) return l.script;
  }
  return MantraScript::latin;
}

std::optional<Graha> lordOfSign(std::optional<std::string_view> signName) {
  // An absent sign name ends here, before the optional is dereferenced below.
  if (!signName) return std::nullopt;
  // Trimming and lower-casing bring the input to the spelling of kSignLords: "  Leo " becomes
  // "leo". A blank name becomes empty, which equals no row, and so yields no lord.
  const std::string name = text::toLowerUnicode(text::trimUnicode(*signName));
  for (const SignLord& s : kSignLords) {
    if (s.sign == name) return s.lord;
  }
  return std::nullopt;
}

}  // namespace tarvano::utils
