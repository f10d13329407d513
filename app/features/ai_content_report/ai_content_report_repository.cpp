/*
 * Turns one flagged AI reading into a JSON row and hands it to insertUserRow, which answers
 * through a future. The enum switches supply both the stored values and the translation keys, so a
 * reason's texts are paired in one place. submit asks for the client on each call, clips the long
 * texts, adds the app's version and platform, and passes a log callback that does not need the
 * repository to stay alive. The provider at the end builds the instance with the default client
 * and log.
 */
#include "features/ai_content_report/ai_content_report_repository.h"

#include <QDebug>

#include "core/network/backend_client.h"
#include "core/network/user_row_insert.h"
#include "core/updates/package_info.h"

namespace tarvano::ai {

namespace {

// Pairs the stored value with the key shown to the user. A new reason needs a case in reasonText
// and a place in aiReportReasons.
struct ReasonText {
  const char* value;
  const char* key;  // the label's key; the description's adds "Description"
};

ReasonText reasonText(AiReportReason reason) {
  switch (reason) {
    case AiReportReason::inaccurate: return {"inaccurate", "aiReportReasonInaccurate"};
    case AiReportReason::offensive: return {"offensive", "aiReportReasonOffensive"};
    case AiReportReason::harmful: return {"harmful", "aiReportReasonHarmful"};
    case AiReportReason::sexual: return {"sexual", "aiReportReasonSexual"};
    case AiReportReason::hate: return {"hate", "aiReportReasonHate"};
    case AiReportReason::privacy: return {"privacy", "aiReportReasonPrivacy"};
    // This case leaves the switch and shares the return below with a value outside the enum, so
    // callers get a usable pair either way.
    case AiReportReason::other: break;
  }
  return {"other", "aiReportReasonOther"};
}

// An absent text becomes JSON null, not an empty string.
nlohmann::ordered_json textOrNull(const std::optional<QString>& text) {
  if (!text) return nullptr;
  return text->toStdString();
}

}  // namespace

// A reason's position here is also its index in the sheet's array of seven option buttons, so
// order and length must stay in step with that array.
const std::array<AiReportReason, 7>& aiReportReasons() {
  static const std::array<AiReportReason, 7> kAll{AiReportReason::inaccurate, AiReportReason::offensive,
                                                  AiReportReason::harmful,    AiReportReason::sexual,
                                                  AiReportReason::hate,       AiReportReason::privacy,
                                                  AiReportReason::other};
  return kAll;
}

const char* reasonValue(AiReportReason reason) { return reasonText(reason).value; }

const char* surfaceValue(AiReportSurface surface) {
  switch (surface) {
    case AiReportSurface::general: break;
    case AiReportSurface::chatAnswer: return "chat_answer";
    case AiReportSurface::chatReport: return "chat_report";
    case AiReportSurface::detailedReport: return "detailed_report";
    case AiReportSurface::savedReport: return "saved_report";
  }
  return "general";
}

QString reasonLabelKey(AiReportReason reason) { return QString::fromLatin1(reasonText(reason).key); }

// For hate this gives "aiReportReasonHateDescription".
QString reasonDescriptionKey(AiReportReason reason) { return reasonLabelKey(reason) + QStringLiteral("Description"); }

std::optional<QString> clipReportText(const std::optional<QString>& text, int max) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  // A text of spaces and line breaks trims to nothing and counts as missing.
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() <= max) return trimmed;
  static const QString kMark = QStringLiteral("\n\n[truncated]");
  // The mark is 13 units long, so a limit of 8000 keeps 7987. If the unit at index 7986 opens a
  // surrogate pair, 7986 are kept and the result is 7999 long.
  qsizetype keep = max - kMark.size();
  // Never half of a character outside the basic plane.
  if (keep > 0 && trimmed[keep - 1].isHighSurrogate()) --keep;
  return trimmed.left(keep) + kMark;
}

AiContentReportRepository::AiContentReportRepository(std::function<network::BackendClient*()> backend, DevLog devLog)
    : backend_(std::move(backend)), devLog_(std::move(devLog)) {
  // Both callbacks are filled in here, so submit can call them without a check. The default looks
  // the client up at each submit, not at construction.
  if (!backend_) backend_ = [] { return network::BackendClient::instance(); };
  if (!devLog_) devLog_ = [](const std::string& line) { qWarning().noquote() << QString::fromStdString(line); };
}

QFuture<bool> AiContentReportRepository::submit(const std::optional<QString>& content, const QString& details,
                                                const QString& locale, const std::optional<QString>& question,
                                                AiReportReason reason, AiReportSurface surface) const {
  // The failure callback may run after this object is gone, so it captures this copy and not the
  // member.
  const DevLog log = devLog_;
  network::BackendClient* backend = backend_();
  const updates::PackageInfo package = updates::PackageInfo::current();
  const QString trimmedDetails = details.trimmed();
  nlohmann::ordered_json row = nlohmann::ordered_json::object();
  // Without a client the user id is null, and the null pointer is still passed to insertUserRow
  // below.
  row["user_id"] = backend ? network::signedInUserId(*backend) : nlohmann::ordered_json(nullptr);
  row["surface"] = surfaceValue(surface);
  row["reason"] = reasonValue(reason);
  row["details"] = textOrNull(trimmedDetails.isEmpty() ? std::nullopt : std::optional<QString>(trimmedDetails));
  row["content_excerpt"] = textOrNull(clipReportText(content, kContentLimit));
  row["question"] = textOrNull(clipReportText(question, kQuestionLimit));
  row["app_version"] = package.version.toStdString();
  row["build_number"] = package.buildNumber.toStdString();
  row["platform"] = kPlatform;
  row["locale"] = locale.toStdString();
  return network::insertUserRow(backend, QString::fromLatin1(kTable), row, kTimeoutMs,
                                [log](const std::string& why) { log("ai content report submit failed: " + why); });
}

const providers::Provider<std::shared_ptr<AiContentReportRepository>> aiContentReportRepositoryProvider(
    "aiContentReportRepositoryProvider", [](providers::Ref&) { return std::make_shared<AiContentReportRepository>(); });

}  // namespace tarvano::ai
