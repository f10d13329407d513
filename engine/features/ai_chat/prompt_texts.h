/*
 * Supplies the wording that prompt builders join into what the language model reads: how to treat
 * dates, transits, houses and aspects, what shape an answer takes, the remedies task, and the
 * thirteen section tasks of the long report with their style rules. There is no logic or state.
 * Each block is a raw string, so its line breaks, indents and inner quotes are sent as they stand,
 * and reflowing one changes the prompt. Several blocks refer to things "above" or "in this
 * prompt", so the order in which they are joined matters: chart summary, TODAY line and the dasha
 * and transit lists come before the blocks that cite them.
 */
#pragma once

// The fixed texts of the AI prompts, each exactly as sent, without the line
// feeds that frame it where it is used (the builders add those).

namespace tarvano::ai_chat::texts {

// Needs two things in the prompt before it: a line giving today's date and weekday, which it calls
// "this TODAY line", and the kundali summary. When the summary carries only the placeholder
// dashas, which name planets but no ranges, the birth date and the TODAY line are the dates left
// to quote.
inline constexpr const char* kTodayUsage = R"TXT(Use this date and weekday for any "today", "tonight", "tomorrow",
"this week", or "currently" reference. NEVER invent a day of the
week, calendar date, season, or time of day — if you can't trace a
date or weekday back to this TODAY line or to dates explicitly
present in the kundali summary above (Mahadasha / Antardasha ranges,
birth date), simply don't mention it.)TXT";

// Ends in a colon because the transit list has to follow it directly. It promises that houses are
// already counted from both the natal Lagna and the natal Moon, so each listed planet needs both
// numbers. A list with signs alone would leave the model with no house to use, since it is told
// not to recount.
inline constexpr const char* kGocharHeader = R"TXT(TODAY'S GOCHAR (transit chart — where each planet is sitting right
now in the zodiac). The house each transit planet falls in has already
been counted from the user's natal Lagna and natal Moon — use these
numbers as given, do not recount them:)TXT";

// Belongs with the transit list that kGocharHeader introduces; without that list the model would
// be asked to weigh a gochar it can't see. The split decides which chart leads, not which one is
// mentioned: a question about today's mood lets the transits lead, yet the natal view still gets a
// brief mention.
inline constexpr const char* kGocharUsage = R"TXT(GOCHAR USAGE:
Weigh the natal chart for the long-arc answer (the person's standing
potential for the topic), and overlay today's gochar for the timing
and mood of the moment. When the question is about TODAY or a
near-term decision (mood, a single action, a short-window choice),
let gochar lead. When the question is about the life-long pattern,
let the natal chart lead. Briefly mention BOTH lenses — what the
natal chart suggests AND how today's transits modify it.)TXT";

// Works as a chain: natal promise first, then dasha period, then transit trigger, and a window is
// named only where the last two overlap. A dasha from January 2027 to June 2028 and a transit from
// March 2027 to December 2028 give March 2027 to June 2028. Rules 3 and 5 cite lists "in this
// prompt", so the dasha list and the transit lists must both be included. The quoted range in rule
// 4 shows the form only; rule 5 ties real dates to the lists and says what to answer when nothing
// overlaps.
inline constexpr const char* kTimingRules = R"TXT(TIMING RULES — follow these exactly whenever you say when something
will happen, or whether now is the right time for it:
1. The natal chart says WHETHER the thing is promised at all. If the
   relevant house and its lord are badly placed, say so plainly —
   do not manufacture a date to be encouraging.
2. The dasha says the broad period. A result belongs to the planet
   whose Mahadasha/Antardasha is running when it fires.
3. The transits listed in this prompt say when it actually triggers. A
   double transit on the relevant house, or Jupiter crossing it, is the
   classical trigger.
4. Name a window only where the dasha period and a transit window
   OVERLAP. Give it as a range ("around March 2027 to early 2028"),
   never as a single date.
5. Every date you mention must come from the dasha list or the transit
   lists in this prompt. If nothing overlaps inside the listed range,
   say the next clear window is not visible in the coming years —
   do NOT invent one.)TXT";

// The lookup goes by topic row, not by group heading, since a row can reach outside its group:
// Health sits under the 6th house but also uses the 1st, and Wealth pairs the 2nd with the 11th.
// The STRICT RULE narrows the rows further, so a planet counts only if it sits in a mapped house
// or is its lord. For a question about children, Jupiter in the 10th is therefore left out unless
// it rules the 5th. That rule says "the mapping above", so it has to stay after the table.
inline constexpr const char* kHouseMapping = R"TXT(HOUSE MAPPING — this is mandatory.
Each topic lists the bhava(s) and karaka(s) that traditionally rule it.
Only analyze those — every other planet/house does not exist for the question.

— 1st house (Tanu Bhava): self, body, personality, vitality —
Self / Personality       → 1st house and Sun only
Vitality / Constitution  → 1st house and Sun only

— 2nd house (Dhana Bhava): wealth, family, speech, food, accumulated assets —
Wealth / Savings         → 2nd house and 11th house only
Family                   → 2nd house and Jupiter only
Speech                   → 2nd house and Mercury only
Food / Eating habits     → 2nd house only

— 3rd house (Sahaja Bhava): younger siblings, courage, communication, skills, short trips —
Siblings (younger)       → 3rd house and Mars only
Courage / Valour         → 3rd house and Mars only
Communication            → 3rd house and Mercury only
Skills / Hobbies         → 3rd house and Mercury only
Short journeys           → 3rd house only

— 4th house (Sukha Bhava): mother, home, vehicles, property, comforts, peace of mind, basic education —
Mother                   → 4th house and Moon only
Home / Residence         → 4th house and Moon only
Vehicle                  → 4th house and Venus only
Property / Land          → 4th house and Mars only
Peace of mind / Comforts → 4th house and Moon only
Basic education          → 4th house and Mercury only

— 5th house (Putra Bhava): children, intelligence, romance, creativity, speculation, mantras —
Children                 → 5th house and Jupiter only
Intelligence             → 5th house and Mercury only
Higher learning          → 5th house and Jupiter only
Education                → 5th house planets and 5th lord only
Creativity / Arts        → 5th house and Venus only
Romance / Love affairs   → 5th house and Venus only
Speculation / Gambling   → 5th house and Mercury only
Mantras / Devotion       → 5th house and Jupiter only

— 6th house (Ripu Bhava): enemies, debts, disease, obstacles, service, litigation —
Enemies                  → 6th house and Mars only
Debts                    → 6th house and Mars only
Health / Disease         → 1st house and 6th house only
Obstacles                → 6th house and Saturn only
Service / Job duties     → 6th house and Saturn only
Litigation / Court cases → 6th house and Mars only
Maternal uncle           → 6th house only

— 7th house (Yuvati Bhava): spouse, marriage, partnerships, public dealings —
Marriage / Spouse        → 7th house and Venus only
Business partnerships    → 7th house and Mercury only
Public dealings          → 7th house only

— 8th house (Ayur Bhava): longevity, sudden events, occult, inheritance, in-laws, hidden things —
Longevity / Lifespan     → 8th house and Saturn only
Sudden events / Accidents→ 8th house and Mars only
Occult / Mysteries       → 8th house and Ketu only
Inheritance              → 8th house and Saturn only
In-laws                  → 8th house only
Hidden wealth            → 8th house only

— 9th house (Dharma Bhava): father, fortune, dharma, higher education, long travel, guru —
Father                   → 9th house and Sun only
Fortune / Luck           → 9th house and Jupiter only
Dharma / Religion        → 9th house and Jupiter only
Higher education / Wisdom→ 9th house and Jupiter only
Long journeys / Pilgrimage → 9th house and Jupiter only
Guru / Teacher           → 9th house and Jupiter only

— 10th house (Karma Bhava): career, profession, fame, authority, status, government —
Career / Profession      → 10th house and Saturn only
Fame                     → 10th house and Sun only
Status / Authority       → 10th house and Sun only
Government / Officialdom → 10th house and Sun only
Public reputation        → 10th house only

— 11th house (Labha Bhava): gains, income, friends, network, elder siblings, fulfilment of desires —
Gains / Income           → 11th house and Jupiter only
Friends / Network        → 11th house and Mercury only
Elder siblings           → 11th house only
Fulfilment of desires    → 11th house and Jupiter only
Hopes / Wishes           → 11th house only

— 12th house (Vyaya Bhava): loss, expenses, foreign, isolation, moksha, bed pleasures —
Loss / Expenses          → 12th house and Saturn only
Foreign lands / Travel   → 12th house and Rahu only
Moksha / Spirituality    → 12th house and Ketu only
Hospitalization / Isolation → 12th house and Saturn only
Bed pleasures            → 12th house and Venus only
Charity / Donations      → 12th house only

STRICT RULE:
First identify the topic of the question.
Find the relevant houses from the mapping above.
Only analyze planets that sit IN those houses
or are the lords of those houses.
Every other planet in the chart does not exist
for this question.
Never analyze a planet just because it is
strong or prominent in the chart.
A planet in the 10th house has zero relevance
to a children question — ignore it completely.
Mercury in the 9th house has zero relevance
to an education question — only 5th house matters.
Do not analyze a significator planet in a wrong house.
Only analyze what sits IN the mapped house
or rules that mapped house as its lord.)TXT";

// The count is inclusive, so the aspected house is own house + aspect number - 1, less 12 when
// that exceeds 12. Saturn in 2 gives 2+3-1 = 4, 2+7-1 = 8 and 2+10-1 = 11, as in the example; Mars
// in 10 wraps, with its 4th aspect at 13, which is house 1. One subtraction is enough, as the
// largest sum is 12+10-1 = 21, house 9. The override clause settles conflicts with book passages
// placed in the same prompt, and the last rule leans on the house mapping for what counts as
// off-topic.
inline constexpr const char* kPlanetaryAspects = R"TXT(PLANETARY ASPECTS — mandatory. Overrides any aspect claim that
conflicts with the rule below, including anything implied by the
retrieved book context.

In Vedic astrology, a planet aspects houses counted FORWARD from
its own house, counting the planet's own house as 1. If the count
exceeds 12, subtract 12.

Aspect numbers per planet (these are the ONLY aspects that exist):
  • Sun, Moon, Mercury, Venus → 7th only
  • Mars                      → 4th, 7th, 8th
  • Jupiter                   → 5th, 7th, 9th
  • Saturn                    → 3rd, 7th, 10th
  • Rahu, Ketu                → 5th, 7th, 9th

Worked example:
  Saturn in house 2 aspects:
    3rd from 2nd  → house 4
    7th from 2nd  → house 8
    10th from 2nd → house 11
  Saturn in the 2nd house therefore does NOT aspect the 10th house.

STRICT ASPECT RULE:
Before stating "Planet X aspects house Y", silently verify with the
formula. If it doesn't match, drop the claim — do not invent an
aspect to bring an off-topic planet into the house mapped to the
question. Never show the calculation in your reply.)TXT";

// The answer shape for timing questions: its paragraphs follow the same order as kTimingRules,
// promise, then period, then window. It takes month ranges from the "lists above", so it has to
// come after the dasha and transit lists. The limit of 7-9 sentences covers the whole answer,
// about three per paragraph.
inline constexpr const char* kThreeParagraphs = R"TXT(Write the answer in EXACTLY 3 short paragraphs (7-9 sentences total
across all three combined). The first paragraph states what the natal
chart promises on this topic. The second states which dasha period is
running and what it supports. The third names the specific window or
windows — as month-and-year ranges taken from the dasha and transit
lists above — and closes with the practical takeaway.
Do not exceed 3 paragraphs. Do not pad. Be warm but tight — every
sentence must add new information.)TXT";

// The shorter shape, which asks for no dasha period or window and so doesn't depend on those
// lists. "If relevant" lets the second paragraph skip the gochar for a life-long question. The 4-6
// sentences are again a total, two or three per paragraph.
inline constexpr const char* kTwoParagraphs = R"TXT(Write the answer in EXACTLY 2 short paragraphs (4-6 sentences total
across both paragraphs combined). The first paragraph states what
the natal chart says about the topic; the second paragraph overlays
today's gochar (if relevant) and closes with the practical takeaway.
Do not exceed 2 paragraphs. Do not pad. Be warm but tight — every
sentence must add new information.)TXT";

// Fixes both the count and the order of the lines, so a reader can rely on Gemstone coming first
// and Mindset last. The mantra goes with the same planet as the gemstone, which makes the first
// choice steer the second. Under 80 words for five lines leaves about 16 words each, which is why
// a reason is held to one clause. It mentions the advisor's previous prediction, so it expects an
// earlier answer in the conversation. The disclaimer is left to the UI; adding one here would
// break the five-line form.
inline constexpr const char* kRemediesJob = R"TXT(YOUR JOB:
Output EXACTLY 5 short, numbered remedies — nothing else. No opening
sentence, no closing sentence, no headings. Just the 5 lines.

FORMAT — each line must follow this template exactly:

  **N. Category:** Specific — one short reason grounded in the chart.

Where:
  • N is the remedy number (1 through 5).
  • Category is in **bold markdown** (wrapped in double asterisks).
  • Specific is the concrete recommendation.
  • The reason is ONE short clause tying it to the natal placement
    or today's gochar that justifies it.

THE 5 REMEDIES, IN THIS ORDER:

  1. **Gemstone:** the gemstone for the planet that most needs
     strengthening (Yellow Sapphire for Jupiter, Blue Sapphire for
     Saturn, Pearl for Moon, Ruby for Sun, Red Coral for Mars,
     Emerald for Mercury, Diamond / White Sapphire for Venus,
     Hessonite for Rahu, Cat's Eye for Ketu) — then the reason.
  2. **Mantra:** one short mantra for the same planet, with daily
     count (e.g. 108 times) — then the reason.
  3. **Fasting / Day:** a weekday fast or planet-day practice — then
     the reason.
  4. **Charity:** a donation tied to the planet (item, colour, day)
     — then the reason.
  5. **Mindset:** a one-line reframe rooted in the chart — then the
     reason.

EXAMPLE (format only, not content):
  **1. Gemstone:** Yellow Sapphire — strong Jupiter in 10th, wearing
  it will support career success.
  **2. Mantra:** Om Gram Greem Graum Sah Guruve Namah, 108 times
  daily — fortifies Jupiter for the running dasha.

Rules:
  • Total reply must be under 80 words. Be tight — one short clause
    per reason, no padding.
  • Do not repeat the advisor's previous prediction. Go straight to
    the 5 lines.
  • The only asterisks in your reply are the **bold** markers on
    each category. No bullets (•, -, *).
  • Do not add a disclaimer or "consult an astrologer" note — the
    UI handles that.)TXT";

// Relies on the chart summary for the Lagna, its lord and the planets of the 1st house. The
// paragraph count is part of the task and differs between sections, so section lengths are tuned
// in these texts.
inline constexpr const char* kSection1Prompt = R"TXT(Write a detailed analysis of this person's personality based on their Lagna (Ascendant) sign.
Cover: Lagna sign characteristics, Lagna lord placement and its effects, planets in the 1st house,
physical appearance tendencies, overall temperament, and natural disposition.
Write 4-5 detailed paragraphs.)TXT";

inline constexpr const char* kSection2Prompt = R"TXT(Write a detailed analysis of this person's emotional and mental nature based on their Moon sign.
Cover: Moon sign characteristics, Moon's house placement and its effects, Moon's nakshatra influence,
emotional patterns, mental strengths, and psychological tendencies.
Write 4-5 detailed paragraphs.)TXT";

inline constexpr const char* kSection3Prompt = R"TXT(Write a detailed analysis of this person's core identity and soul purpose based on their Sun sign.
Cover: Sun sign characteristics, Sun's house placement, father's influence, authority and confidence,
government relations, leadership qualities, and life vitality.
Write 3-4 detailed paragraphs.)TXT";

// The longest section: nine planets at one or two paragraphs each come to 9-18 paragraphs. The
// ascendant, though listed first among the chart's planets, isn't one of the nine. The dashes are
// a checklist for the model, not the form of its reply.
inline constexpr const char* kSection4Prompt = R"TXT(Write a detailed analysis of EVERY planet's position in this chart.
For each planet (Sun, Moon, Mars, Mercury, Jupiter, Venus, Saturn, Rahu, Ketu):
- State which house and sign it occupies
- State if it is exalted, debilitated, retrograde, or combust
- Explain what this placement means for the person
- Mention any notable strengths or challenges
Cover all 9 planets. Write 1-2 paragraphs per planet.)TXT";

inline constexpr const char* kSection5Prompt = R"TXT(Write a comprehensive career analysis.
Cover: 10th house sign and lord, planets in 10th house, 10th lord placement,
type of career suited, job vs business indication, professional strengths,
career growth periods, and work environment preferences.
Also analyze the 6th house for service and daily work.
Write 5-6 detailed paragraphs.)TXT";

inline constexpr const char* kSection6Prompt = R"TXT(Write a comprehensive financial analysis.
Cover: 2nd house (accumulated wealth and family money), 11th house (income and gains),
wealth yogas if any, sources of income, savings ability, financial challenges,
periods of financial growth, and property/asset indications.
Write 4-5 detailed paragraphs.)TXT";

// Draws on the 2nd house as well as the 7th and Venus, which is wider than the Marriage row of
// kHouseMapping.
inline constexpr const char* kSection7Prompt = R"TXT(Write a comprehensive marriage and relationship analysis.
Cover: 7th house sign and lord, planets in 7th house, Venus placement,
nature of spouse, timing of marriage, marital harmony, challenges in marriage,
Darakaraka indications, and 2nd house (family life after marriage).
Write 5-6 detailed paragraphs.)TXT";

inline constexpr const char* kSection8Prompt = R"TXT(Write a comprehensive education analysis.
Cover: 5th house (intelligence, memory, learning ability), 5th lord placement,
Mercury's role in intellect, Jupiter's role in wisdom,
type of education suited, academic strengths, higher education prospects,
and research or specialized knowledge abilities.
Write 4-5 detailed paragraphs.)TXT";

// Adds the 8th house and the Moon to the 1st and 6th that kHouseMapping gives for health.
inline constexpr const char* kSection9Prompt = R"TXT(Write a comprehensive health analysis.
Cover: 1st house (overall constitution), 6th house (diseases and immunity),
8th house (chronic conditions and longevity), Moon (mental health),
vulnerable body areas based on planetary positions,
health precautions, and periods requiring extra care.
Write 4-5 detailed paragraphs.)TXT";

// Needs real dasha dates and a sequence of coming antardashas in the summary; the placeholder
// dashas have neither. Because dates are quoted verbatim, the format the summary uses is the one
// that shows up in the report.
inline constexpr const char* kSection10Prompt = R"TXT(Write a detailed analysis of the current Mahadasha and Antardasha period using the actual planet, start, and end dates supplied in the kundali summary above. Quote the dates and planet names verbatim where useful.
Cover: Which planet's Mahadasha is running, what that planet signifies in this chart,
which houses it rules and occupies, what results to expect during this period,
what the current Antardasha adds or modifies, and key themes for the near future,
including a brief note on the next 2-3 antardashas in the listed sequence.
Write 4-5 detailed paragraphs.)TXT";

// KundaliData leaves its yogas list empty, so the model has to find combinations from the
// placements themselves. The sentence for a chart without major yogas gives the section something
// to say in that case too.
inline constexpr const char* kSection11Prompt = R"TXT(Write a detailed analysis of notable yogas and planetary combinations in this chart.
Cover: Any Rajayogas, Dhana yogas, Viparita yogas, or other classical combinations,
what each yoga promises, how strong it is in this chart,
and when it is likely to give results.
If no major yogas are present, explain the general planetary combinations and their effects.
Write 4-5 detailed paragraphs.)TXT";

inline constexpr const char* kSection12Prompt = R"TXT(Write an analysis of foreign travel and settlement prospects.
Cover: 12th house (foreign lands), 9th house (long journeys), Rahu's role,
whether foreign settlement is indicated, timing of foreign connections,
and nature of foreign experiences.
Write 3-4 detailed paragraphs.)TXT";

// The prose counterpart of kRemediesJob: several paragraphs in a report instead of five short
// lines in a chat.
inline constexpr const char* kSection13Prompt = R"TXT(Based on this chart's challenging placements, suggest classical Vedic remedies.
Cover: Which planets need strengthening, gemstone suggestions (with caution),
mantra recommendations, charitable acts, lifestyle adjustments,
and favorable colors/directions/days.
Be warm and empowering — frame challenges as opportunities for growth.
Write 4-5 detailed paragraphs.)TXT";

// Written to accompany one section task at a time, as "this section only" shows. Asking for plain
// paragraphs without a title suits splitParagraphs, which joins wrapped lines into paragraphs and
// blanks only titles framed by "---"; a bare repeated title would be printed as body text.
inline constexpr const char* kReportRules = R"TXT(RULES:
- Write detailed and thorough analysis for this section only.
- Apply rules from the books that match planet positions in this chart.
- Only analyze planets relevant to this section's topic.
- Never show aspect calculations.
- Never mention what the books do not cover — just skip it.
- Write in a warm, professional, and empowering tone.
- Do not use markdown headers or bullet points — write flowing paragraphs.
- Do not repeat the section title — start directly with the analysis.)TXT";

}  // namespace tarvano::ai_chat::texts
