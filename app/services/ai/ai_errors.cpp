/*
 * Sorts a failure into the kinds a person can be told about, looks up the sentence for a kind, and
 * gives the failure's raw text for logs.
 */
#include "services/ai/ai_errors.h"

#include <QLocale>

#include "features/ai_chat/sse_reader.h"
#include "localization/translations_manager.h"
#include "text/unicode.h"

namespace tarvano::ai {

AiError AiError::from(const std::exception_ptr& failure) {
  if (!failure) return {AiErrorKind::serviceIssue};
  try {
    // Rethrowing brings back the concrete type. The app's own types derive from
    // std::runtime_error, so their handlers must stand before the one for std::exception.
    std::rethrow_exception(failure);
  } catch (const AiServiceException&) {
    return {AiErrorKind::serviceIssue};
  } catch (const AiNetworkError&) {
    return {AiErrorKind::network};
  } catch (const AiLimitError&) {
    return {AiErrorKind::tooLong};
  } catch (const std::exception& e) {
    const std::string text = text::toLowerUnicode(e.what());
    // The words are lower case because the text was lowered first: "Connection refused" matches
    // "connection refused" and counts as a network failure.
    for (const char* word : {"failed host lookup", "socketexception", "connection closed", "connection refused",
                             "connection reset", "network is unreachable", "timed out"}) {
      if (text.find(word) != std::string::npos) return {AiErrorKind::network};
    }
    return {AiErrorKind::serviceIssue};
  } catch (...) {
    return {AiErrorKind::serviceIssue};
  }
}

QString AiError::message() const {
  // The app's language is the default locale's.
  const std::string language = QLocale().name().left(2).toStdString();
  // A locale named "de_DE" asks for "de".
  return QString::fromStdString(
      localization::TranslationsManager::shared().translateKey(messageKey().toStdString(), language));
}

std::string describeFailure(const std::exception_ptr& failure) {
  if (!failure) return "unknown error";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace tarvano::ai
