/*
 * Builds the kundali PDF for a link visitor, hands it over for saving, then reports the download
 * to the backend. A Download object runs the job as a chain of event-loop callbacks: it reads the
 * chart and picks the pages, builds the PDF, shares it, logs it and calls back. Progress for the
 * page is kept in one provider, which has to be filled before any later update counts. Failures on
 * the way to the saved file reach the caller as a message, while a failed download record is only
 * logged. The chooser, the remedies check and the HTTP client come from providers, so they can be
 * replaced.
 */
#include "ui/funnel/funnel_pdf_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <array>
#include <utility>

#include "core/network/backend_client.h"
#include "core/network/json_http.h"
#include "core/network/resilient_http.h"
#include "features/funnel/funnel_link.h"
#include "localization/pdf_language_names.h"
#include "observability/app_logger.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/funnel_session_provider.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "features/kundali_details/details_inputs.h"
#include "features/kundali_details/kundali_details_types.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "utils/remedies.h"

namespace tarvano::funnel {

using kundali::KundaliDetailsType;
using observability::AppLogger;

namespace {

// Waited twice in a row by start(), so build() begins at least 64 ms after the click is handled.
constexpr int kFirstFrameWaitMs = 32;

// Pairs a page type with the progress text shown for it; the text is UTF-8 and lives as long as
// the program.
struct SectionLabel {
  KundaliDetailsType type;
  const char* text;
};

// Looked up by type, so the row order is free and need not follow the page order. Keep the count
// equal to the rows: a larger one would compile and add rows with a null text.
constexpr std::array<SectionLabel, 19> kSectionLabels{{
    {KundaliDetailsType::basic, "Compiling your birth details"},
    {KundaliDetailsType::general, "Plotting planetary positions"},
    {KundaliDetailsType::generalPrediction, "Writing your general prediction"},
    {KundaliDetailsType::navamansh, "Drawing the Navamsha (D9) chart"},
    {KundaliDetailsType::natalChart, "Drawing your natal chart"},
    {KundaliDetailsType::numerology, "Working out your numerology"},
    {KundaliDetailsType::luckyRemedies, "Finding your lucky numbers and gems"},
    {KundaliDetailsType::yoga, "Looking for yogas in your chart"},
    {KundaliDetailsType::kp, "Working out your KP dasha lords"},
    {KundaliDetailsType::kalsarpa, "Checking for Kalsarpa dosha"},
    {KundaliDetailsType::dChart, "Drawing the divisional charts"},
    {KundaliDetailsType::sadeSathi, "Timing your Sade Sati"},
    {KundaliDetailsType::mangalik, "Checking for Manglik dosha"},
    {KundaliDetailsType::sudarshanchakra, "Drawing the Sudarshan Chakra"},
    {KundaliDetailsType::shodashavarga, "Building the Shodashvarga tables"},
    {KundaliDetailsType::vimshottarri, "Calculating Vimshottari dasha, down to Sookshma"},
    {KundaliDetailsType::avakadaChakra, "Filling the Avakada Chakra"},
    {KundaliDetailsType::maitri, "Weighing planetary friendships"},
    {KundaliDetailsType::remedies, "Preparing your remedies"},
}};

// The two hooks are static, shared by the whole program, so they must be emptied when a build
// ends. Otherwise later captures would still move this download's progress.
void clearHooks() {
  pdf::TextImageCache::onCaptureStart = {};
  pdf::TextImageCache::onCaptureProgress = {};
}

// One download from the first wait to the hand-over; it keeps itself alive
// through the callbacks it has scheduled.
class Download : public std::enable_shared_from_this<Download> {
 public:
  Download(providers::ProviderContainer& ref, QWidget* context, std::function<void(std::optional<QString>)> done)
      : ref_(&ref), context_(context), done_(std::move(done)) {}

  // Throws nothing from its setup: an error there goes through fail(), so the done callback may
  // run before download() has returned.
  void start() {
    try {
      // Read once and kept, so the remedies check, the file name and the recorded key all belong
      // to the same chart, even if another one is selected meanwhile.
      chart_ = ref_->read(kundali::personalKundaliProvider);
      pages_ = funnelPdfPageTypes(ref_->read(funnelHasRemediesProvider)(chart_));
      // The options passed to createPDF in build() carry no page list, so the choice is published
      // here, before the build.
      ref_->notifier(kundali_details::selectedPagesProvider).setState(pages_);
      steps_ = funnelStepTexts(pages_);
      // Fills the progress for the first time; until then setProgress() does nothing.
      ref_->notifier(funnelExportProgressProvider).setState(FunnelExportProgress{steps_, 0, 0, 0});
    } catch (...) {
      fail(std::current_exception());
      return;
    }
    // Twice, so the busy button and the first step are drawn before the
    // heavy work begins.
    auto self = shared_from_this();
    // The container is the timer's context: if it is destroyed during the wait, the callback is
    // dropped and the job ends there. The captured self is what keeps the object alive between
    // turns.
    QTimer::singleShot(kFirstFrameWaitMs, ref_, [self] {
      QTimer::singleShot(kFirstFrameWaitMs, self->ref_, [self] { self->build(); });
    });
  }

 private:
  // Signed, so that the index arithmetic on it cannot wrap. funnelStepTexts() adds four steps
  // around the pages, so the count is at least 4.
  int stepCount() const { return static_cast<int>(steps_.size()); }

  void build() {
    QPointer<providers::ProviderContainer> ref = ref_;
    // The last two steps are compressing and starting the download, so the last page sits third
    // from the end. With 18 pages there are 22 steps and this is index 19.
    const int lastPageStep = stepCount() - 3;
    // Held by pointer because a std::function may be copied with its lambda; all copies then
    // advance the same counter.
    auto rounds = std::make_shared<int>(0);
    // The builder runs one capture round before each page (the cover
    // first), so the shown step moves on once per built page.
    pdf::TextImageCache::onCaptureStart = [ref, rounds, lastPageStep](int total) {
      const int k = (*rounds)++;
      // Rounds count from 0 and stop at the last page's step: with a limit of 19, round 25 still
      // shows 19. Each round also resets the captured count to 0 and sets the new total.
      if (ref) setProgress(*ref, [&](const FunnelExportProgress& p) { return p.copyWith(std::min(k, lastPageStep), 0, total); });
    };
    pdf::TextImageCache::onCaptureProgress = [ref](int done, int total) {
      // The empty step index keeps the step chosen by the round hook; only the counts change.
      if (ref) setProgress(*ref, [&](const FunnelExportProgress& p) { return p.copyWith(std::nullopt, done, total); });
    };
    buildTimer_.start();
    pdf::CreatePdfOptions options;
    // Second step from the end, index 20 of 22.
    const int compressing = stepCount() - 2;
    // Marks the border between the two timings: the build time is fixed here and the save timer
    // starts, just as the compressing step is shown.
    options.beforeSerialise = [ref, compressing, this] {
      buildMs_ = buildTimer_.elapsed();
      saveTimer_.start();
      if (ref) setProgress(*ref, [&](const FunnelExportProgress& p) { return p.copyWith(compressing, 0, 0); });
    };
    auto self = shared_from_this();
    try {
      pdf::createPDF(*ref_, std::move(options), [self](pdf::CreatePdfResult result) {
        clearHooks();
        // Answered from the event loop: the result may come inside createPDF.
        auto shared = std::make_shared<pdf::CreatePdfResult>(std::move(result));
        QTimer::singleShot(0, self->ref_, [self, shared] { self->built(std::move(*shared)); });
      });
    } catch (...) {
      // A throw may come before the result callback has run, so the hooks are cleared here as
      // well.
      clearHooks();
      fail(std::current_exception());
    }
  }

  void built(pdf::CreatePdfResult result) {
    if (!result.ok()) {
      fail(result.error);
      return;
    }
    // The timer is valid only if beforeSerialise ran; without it the logged save time is 0.
    const qint64 saveMs = saveTimer_.isValid() ? saveTimer_.elapsed() : 0;
    pdf_ = std::move(result.pdf);
    setProgress(*ref_, [&](const FunnelExportProgress& p) { return p.copyWith(stepCount() - 1, 0, 0); });
    AppLogger::i("pdf build=" + std::to_string(buildMs_) + "ms save=" + std::to_string(saveMs) +
                     "ms pages=" + std::to_string(pages_.size()) + " bytes=" + std::to_string(pdf_.size()),
                 "funnel.pdf");
    // One turn of the event loop, so the last step shows before the panel.
    auto self = shared_from_this();
    QTimer::singleShot(0, ref_, [self] { self->handOver(); });
  }

  void handOver() {
    // Both the chart and its data may be missing; the name then stays empty and
    // funnelPdfFileName() uses its default.
    models::KundaliDetailModelPtr detail = chart_ ? chart_->data : nullptr;
    std::optional<std::string> name;
    if (detail) name = detail->name;
    auto self = shared_from_this();
    try {
      const FunnelPdfShare& share = ref_->read(funnelPdfShareProvider);
      // The callback holds self and the detail, so both outlive a save that finishes later.
      share(pdf_, funnelPdfFileName(name), context_, [self, detail](const pdf::PdfSaveResult& shared) {
        // A file that could not be written is not a download: say why.
        if (shared.outcome == pdf::PdfSaveResult::Outcome::failed) {
          AppLogger::e("pdf download failed", "funnel", {{"error", shared.message.toStdString()}});
          self->finish(shared.message.isEmpty() ? FunnelPdfService::failureMessage() : shared.message);
          return;
        }
        self->recordAndFinish(detail);
      });
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void recordAndFinish(const models::KundaliDetailModelPtr& detail) {
    // The container may have gone while the file was being saved. The file is already dealt with,
    // so the caller still gets an answer without an error, and only the record is left out.
    if (!ref_) return finish(std::nullopt);
    // Without chart data the key is worked out from a detail created with no fields. If no key
    // results, recordDownload() sends nothing.
    const std::optional<std::string> key =
        detail ? canonicalKeyForDetail(*detail) : canonicalKeyForDetail(*models::KundaliDetailModel::create({}));
    FunnelPdfService::recordDownload(*ref_, pdf_.size(), key, static_cast<int>(pages_.size()));
    finish(std::nullopt);
  }

  // The real error goes to the log only; the visitor gets the general failure message.
  void fail(const std::exception_ptr& error) {
    AppLogger::e("pdf download failed", "funnel", {{"error", repos::describeError(error)}});
    finish(FunnelPdfService::failureMessage());
  }

  // Answers the caller at most once, however many paths lead here. The callback is moved out and
  // the member emptied before the call, so a nested or later finish() finds nothing to call.
  void finish(std::optional<QString> message) {
    clearHooks();
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(message));
  }

  // Both pointers turn null when their object is destroyed, which may happen between any two
  // callbacks; neither is owned here.
  QPointer<providers::ProviderContainer> ref_;
  QPointer<QWidget> context_;
  std::function<void(std::optional<QString>)> done_;
  models::KundaliModelPtr chart_;
  std::vector<KundaliDetailsType> pages_;
  // Its length fixes the step indexes used in build() and built(), so it must not change once the
  // job has started.
  std::vector<QString> steps_;
  QByteArray pdf_;
  QElapsedTimer buildTimer_;
  QElapsedTimer saveTimer_;
  qint64 buildMs_ = 0;
};

}  // namespace

// An empty argument keeps the old value, and the step texts are always kept. For example, step 4
// with 2 of 9 captured, given (nullopt, 3, 9), becomes step 4 with 3 of 9.
FunnelExportProgress FunnelExportProgress::copyWith(std::optional<int> newStepIndex, std::optional<int> newCaptured,
                                                    std::optional<int> newCaptureTotal) const {
  FunnelExportProgress copy = *this;
  if (newStepIndex) copy.stepIndex = *newStepIndex;
  if (newCaptured) copy.captured = *newCaptured;
  if (newCaptureTotal) copy.captureTotal = *newCaptureTotal;
  return copy;
}

// Starts empty, meaning no export has begun.
const providers::StateProvider<std::optional<FunnelExportProgress>> funnelExportProgressProvider(
    "funnelExportProgressProvider", [](providers::Ref&) { return std::optional<FunnelExportProgress>(); });

// Applies a change to the current progress and publishes the result. Without progress there is
// nothing to change, so the update function is not called.
void setProgress(providers::ProviderContainer& ref,
                 const std::function<FunnelExportProgress(const FunnelExportProgress&)>& update) {
  const std::optional<FunnelExportProgress> current = ref.read(funnelExportProgressProvider);
  if (!current) return;
  ref.notifier(funnelExportProgressProvider).setState(update(*current));
}

// The order here is also the order of the progress steps. There are 18 fixed pages, and remedies
// comes last as the 19th when the chart has some.
std::vector<KundaliDetailsType> funnelPdfPageTypes(bool hasRemedies) {
  using T = KundaliDetailsType;
  std::vector<T> pages = {T::basic,        T::general,       T::generalPrediction, T::natalChart,      T::kalsarpa,
                          T::dChart,       T::navamansh,     T::kp,                T::vimshottarri,    T::avakadaChakra,
                          T::maitri,       T::sadeSathi,     T::mangalik,          T::sudarshanchakra, T::shodashavarga,
                          T::numerology,   T::luckyRemedies, T::yoga};
  if (hasRemedies) pages.push_back(T::remedies);
  return pages;
}

QString funnelSectionLabel(KundaliDetailsType type) {
  for (const SectionLabel& label : kSectionLabels) {
    if (label.type == type) return QString::fromUtf8(label.text);
  }
  // A type without a row in the table still gets a text: its ordinary section title.
  return kundali_details::sectionTitle(type, nullptr);
}

// Two opening steps, one per page, then two closing ones. The download code counts back from the
// end to find the closing steps, so adding or removing one there means changing those offsets too.
std::vector<QString> funnelStepTexts(const std::vector<KundaliDetailsType>& pages) {
  std::vector<QString> steps = {QStringLiteral("Casting your birth chart"), QStringLiteral("Loading fonts and symbols")};
  for (const KundaliDetailsType type : pages) steps.push_back(funnelSectionLabel(type));
  steps.push_back(QStringLiteral("Compressing your report (this takes a moment)"));
  steps.push_back(QStringLiteral("Starting the download"));
  return steps;
}

// Keeps only ASCII letters, digits, spaces, underscores and hyphens, so path separators and dots
// cannot get into the name. "Asha R. (2)" becomes "Asha R 2 Kundali.pdf".
QString funnelPdfFileName(const std::optional<std::string>& chartName) {
  const std::string name = chartName && !chartName->empty() ? *chartName : std::string("Kundali");
  QString kept;
  for (const char c : name) {
    // Tested byte by byte: every byte of a multi-byte UTF-8 character lies outside these ranges,
    // so such characters drop out whole.
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                         c == '_' || c == '-';
    if (allowed) kept += QLatin1Char(c);
  }
  return kept + QStringLiteral(" Kundali.pdf");
}

const providers::Provider<FunnelPdfShare> funnelPdfShareProvider("funnelPdfShareProvider", [](providers::Ref&) {
  return FunnelPdfShare([](const QByteArray& pdf, const QString& fileName, QWidget* context,
                            std::function<void(pdf::PdfSaveResult)> done) {
    // The documents folder when there is one, else the home folder (never
    // wherever the program happened to start).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The empty test is needed besides exists(), because QDir takes an empty path as the current
    // directory.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(fileName);
    pdf::PDFSaver::savePDFInBackground(pdf, suggested, pdf::PDFSaver::systemChooser(context), QCoreApplication::instance(),
                                       std::move(done));
  });
});

const providers::Provider<FunnelHasRemedies> funnelHasRemediesProvider("funnelHasRemediesProvider", [](providers::Ref&) {
  return FunnelHasRemedies([](const models::KundaliModelPtr& chart) { return !utils::remediesFor(chart).empty(); });
});

const providers::Provider<std::shared_ptr<QNetworkAccessManager>> funnelHttpProvider(
    "funnelHttpProvider", [](providers::Ref&) {
      // The shared pointer takes over the client that createHttpClient() returns.
      return std::shared_ptr<QNetworkAccessManager>(network::ResilientHttp::createHttpClient());
    });

void FunnelPdfService::download(providers::ProviderContainer& ref, QWidget* context,
                                std::function<void(std::optional<QString>)> done) {
  // Must be made as a shared pointer, since start() calls shared_from_this(). This local reference
  // ends on return; from then on the scheduled callbacks hold the object.
  auto download = std::make_shared<Download>(ref, context, std::move(done));
  download->start();
}

// Best effort: nothing is thrown or returned to the caller, who goes on without waiting for the
// answer. The catch blocks cover the setup, and the callback below covers the request itself.
void FunnelPdfService::recordDownload(providers::ProviderContainer& ref, qint64 byteSize,
                                      const std::optional<std::string>& key, int pageCount) {
  try {
    if (!key) return;
    network::BackendClient* backend = ref.read(accounts::backendClientProvider);
    if (!backend || !backend->isConfigured()) {
      AppLogger::d("download log skipped: no backend configured", "funnel");
      return;
    }
    const auto language = ref.read(pdf::pdfLanguageProvider);
    nlohmann::ordered_json body = {{"kundali_key", *key},
                                   {"tier", "paid"},
                                   {"language", std::string(localization::valueName(language))}};
    const std::optional<FunnelSession>& session = ref.read(funnelSessionProvider);
    // The field is left out altogether when the session has no token, instead of being sent empty.
    if (session && session->leadToken && !session->leadToken->empty()) body["lead_token"] = *session->leadToken;
    body["page_count"] = pageCount;
    body["byte_size"] = byteSize;

    network::JsonRequest request;
    request.verb = "POST";
    // Trimmed and stripped of trailing slashes, so the path added below is joined by exactly one
    // slash.
    QString base = backend->settings().url.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    request.url = QUrl(base + QStringLiteral("/functions/v1/funnel-download"));
    request.body = std::move(body);
    request.timeoutMs = kRecordTimeoutMs;
    const std::shared_ptr<QNetworkAccessManager> http = ref.read(funnelHttpProvider);
    repos::whenSettled<network::HttpAnswer>(
        network::sendJson(http.get(), request), http.get(),
        [](std::exception_ptr error, std::optional<network::HttpAnswer> answer) {
          // Stays empty on success. Otherwise it names the first case that fits: an error thrown,
          // no response at all, or a response with a failing status.
          std::string why;
          if (error) {
            why = repos::describeError(error);
          } else if (answer && !answer->hasResponse()) {
            why = answer->timedOut ? "timed out" : answer->transportError.toStdString();
          } else if (answer && !answer->isSuccess()) {
            why = "HTTP " + std::to_string(answer->status);
          }
          if (!why.empty()) AppLogger::w("download log failed (ignored): " + why, "funnel");
        });
  } catch (const std::exception& e) {
    AppLogger::w(std::string("download log failed (ignored): ") + e.what(), "funnel");
  } catch (...) {
    AppLogger::w("download log failed (ignored): unknown error", "funnel");
  }
}

}  // namespace tarvano::funnel
