#pragma once

// The kundali PDF of a link visit: a fixed choice of sections built by the
// kundali PDF builder in the document language, its progress published step
// by step, the file handed over under the chart's name, and a record of the
// download sent to the backend (which never troubles the visitor).

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "features/pdf/pdf_saver.h"

class QNetworkAccessManager;
class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::funnel {

struct APP_EXPORT FunnelExportProgress {
  std::vector<QString> steps;
  int stepIndex = 0;
  int captured = 0;
  int captureTotal = 0;

  FunnelExportProgress copyWith(std::optional<int> stepIndex, std::optional<int> captured = std::nullopt,
                                std::optional<int> captureTotal = std::nullopt) const;
  bool operator==(const FunnelExportProgress&) const = default;
};

// Holds a progress only while a download runs.
extern APP_EXPORT const providers::StateProvider<std::optional<FunnelExportProgress>> funnelExportProgressProvider;

// Replaces the held progress by `update` of it; nothing when none is held.
APP_EXPORT void setProgress(providers::ProviderContainer& ref,
                            const std::function<FunnelExportProgress(const FunnelExportProgress&)>& update);

// The sections of the link's PDF, in order; the remedies last and only for
// a chart that has remedies.
APP_EXPORT std::vector<kundali::KundaliDetailsType> funnelPdfPageTypes(bool hasRemedies);
// What the visitor reads while a section is built.
APP_EXPORT QString funnelSectionLabel(kundali::KundaliDetailsType type);
// The chart casting and font loading, one text per section, then the
// compression and the hand-over.
APP_EXPORT std::vector<QString> funnelStepTexts(const std::vector<kundali::KundaliDetailsType>& pages);
// The chart's name (or "Kundali") kept to A-Z a-z 0-9, space, "_" and "-",
// followed by " Kundali.pdf".
APP_EXPORT QString funnelPdfFileName(const std::optional<std::string>& chartName);

// How a finished PDF leaves the link pages; `done` hears what happened, on
// the window's thread (at once or later). The desktop's default is the save
// panel (PDFSaver), opened in the documents (else the home) folder under
// `fileName`, with the file written on a worker.
using FunnelPdfShare = std::function<void(const QByteArray& pdf, const QString& fileName, QWidget* context,
                                          std::function<void(pdf::PdfSaveResult)> done)>;
extern APP_EXPORT const providers::Provider<FunnelPdfShare> funnelPdfShareProvider;

// Whether a chart calls for the remedies page: remedies exist for it
// (utils::remediesFor). Every complete chart has at least the dusthana
// remedy, so only tests meet a chart without.
using FunnelHasRemedies = std::function<bool(const models::KundaliModelPtr&)>;
extern APP_EXPORT const providers::Provider<FunnelHasRemedies> funnelHasRemediesProvider;

// The HTTP client of the download record (the app's plain client).
extern APP_EXPORT const providers::Provider<std::shared_ptr<QNetworkAccessManager>> funnelHttpProvider;

class APP_EXPORT FunnelPdfService {
 public:
  static constexpr int kRecordTimeoutMs = 10000;
  static QString failureMessage() { return QStringLiteral("Could not create the PDF. Please try again."); }

  // Builds, hands over and records the link's kundali PDF. `done` runs once,
  // never before this returns: none when the file was handed over, else the
  // sentence to show. Clearing funnelExportProgressProvider is the caller's.
  static void download(providers::ProviderContainer& ref, QWidget* context,
                       std::function<void(std::optional<QString>)> done);

  // POSTs the "funnel-download" record without authorization; nothing for
  // a chart without a key or without a configured backend. Failures are
  // logged and otherwise ignored.
  static void recordDownload(providers::ProviderContainer& ref, qint64 byteSize, const std::optional<std::string>& key,
                             int pageCount);
};

}  // namespace tarvano::funnel
