#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "features/ai_chat/kundali_chat_mapper.h"
#include "time/date_time.h"

namespace tarvano::transits {
struct TransitTimeline;
}

// The system prompts of the AI requests, the blocks they are made of, the
// classifiers of a question and the request bodies. Everything the model
// knows of the person comes from these texts, so they are sent exactly as
// built here.
namespace tarvano::ai_chat {

// What the prompt builders read: the chart summary, today's planets (maps of
// "name", "sign" or "zodiacSign", "sign_number", "nakshatra",
// "is_retrograde" or "isRetrograde"), the transit timeline or none, and the
// present instant.
struct PromptInputs {
  const KundaliData& kundali;
  const Json& gocharPlanets;
  const transits::TransitTimeline* transitTimeline = nullptr;
  DateTime now;
};

// Classifiers (lower-cased plain substring tests).
bool isReportRequest(std::string_view question);
bool isTimingQuestion(std::string_view question);
// The houses a timing question concerns, ascending; 5, 7, 10, 11 when no
// keyword group matches.
std::vector<int> timingHousesFor(std::string_view question);
// 14 for questions about career, marriage, health, wealth, money,
// profession or work; otherwise 8.
int passageCountFor(std::string_view question);

// Blocks.
std::string dashaSummary(const Json& dashas);
// form: answer (with yogas, houses and combust marks), remedies (no yogas,
// no houses, no combust marks) or report (with the birth line).
enum class ChartBlockForm { answer, remedies, report };
std::string chartSummaryBlock(const KundaliData& kundali, ChartBlockForm form);
std::string todaySection(const DateTime& now);
std::string gocharSection(const PromptInputs& in);
std::string transitTimelineBlock(const PromptInputs& in);
std::string doubleTransitBlock(const PromptInputs& in, const std::vector<int>& houses);
std::string transitTimelineSection(const PromptInputs& in, const std::vector<int>& houses);

// Whole prompts.
std::string answerSystemPrompt(const PromptInputs& in, std::string_view passages, std::string_view question,
                               std::string_view language);
std::string remediesSystemPrompt(const PromptInputs& in, std::string_view question, std::string_view answer,
                                 std::string_view language);

// The last six of the history, the question and, when continuing, the
// partial answer and the request to carry on.
Json answerMessages(const std::vector<ChatMessage>& history, std::string_view question,
                    const std::string* continuePartial);
// {"max_tokens", "stream": true, "system", "messages"} in that order.
Json requestBody(int maxTokens, Json system, Json messages);

inline constexpr int kAnswerMaxTokens = 400;
inline constexpr int kRemediesMaxTokens = 200;
inline constexpr int kReportMaxTokens = 2000;
inline constexpr const char* kAnswerPath = "/functions/v1/ai_report";
inline constexpr const char* kReportPath = "/functions/v1/ai_detailed_report";
inline constexpr const char* kEmbedPath = "/functions/v1/embed_query";
inline constexpr const char* kContinueRequest =
    "Continue your previous answer from exactly where it stopped. Do not repeat anything already written — just "
    "carry on and finish it.";
inline constexpr const char* kRemediesRequest = "Suggest remedies.";
inline constexpr const char* kReportQuestion = "Generate detailed report";

}  // namespace tarvano::ai_chat
