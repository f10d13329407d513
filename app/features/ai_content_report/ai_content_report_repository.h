#pragma once

// Reports of AI readings that a user flags as wrong or inappropriate: one
// row of the backend table "ai_content_reports" each, with a clipped copy of
// the reported text and the question it answered. Nothing is kept locally.

#include <QFuture>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::network {
class BackendClient;
}

namespace tarvano::ai {

enum class AiReportReason { inaccurate, offensive, harmful, sexual, hate, privacy, other };

// Where the reported text was shown.
enum class AiReportSurface { general, chatAnswer, chatReport, detailedReport, savedReport };

// The reasons in the order the sheet lists them.
APP_EXPORT const std::array<AiReportReason, 7>& aiReportReasons();
// The stored texts ("inaccurate", "chat_answer", ...).
APP_EXPORT const char* reasonValue(AiReportReason reason);
APP_EXPORT const char* surfaceValue(AiReportSurface surface);
// The translation keys of a reason's label and description.
APP_EXPORT QString reasonLabelKey(AiReportReason reason);
APP_EXPORT QString reasonDescriptionKey(AiReportReason reason);

// None for a missing or blank text; the trimmed text when it fits `max`
// characters; else its first max - 13 characters and "\n\n[truncated]", so
// exactly `max` UTF-16 units (one fewer where a surrogate pair would split).
APP_EXPORT std::optional<QString> clipReportText(const std::optional<QString>& text, int max);

class APP_EXPORT AiContentReportRepository {
 public:
  static constexpr const char* kTable = "ai_content_reports";
  static constexpr int kContentLimit = 8000;
  static constexpr int kQuestionLimit = 2000;
  static constexpr int kTimeoutMs = 20000;
  // The platform text of the rows this desktop sends.
  static constexpr const char* kPlatform = "linux";
  using DevLog = std::function<void(const std::string&)>;

  // backend: the client to insert with (the process-wide one when null).
  explicit AiContentReportRepository(std::function<network::BackendClient*()> backend = {}, DevLog devLog = {});

  // Inserts one row; true once the backend took it. Any failure is written
  // to the developer log and answers false.
  QFuture<bool> submit(const std::optional<QString>& content, const QString& details, const QString& locale,
                       const std::optional<QString>& question, AiReportReason reason, AiReportSurface surface) const;

 private:
  std::function<network::BackendClient*()> backend_;
  DevLog devLog_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<AiContentReportRepository>>
    aiContentReportRepositoryProvider;

}  // namespace tarvano::ai
