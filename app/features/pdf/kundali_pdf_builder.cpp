#include "features/pdf/kundali_pdf_builder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/memory/free_memory.h"
#include "observability/telemetry.h"
#include "repos/background_work.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "text/utf16.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/kundali_details/detail_blocks.h"
#include "features/pdf/common/pdf_page_writer.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_resources.h"

namespace tarvano::pdf {

using kundali::KundaliDetailsType;
using kundali::KundaliType;
using When = PdfStepRow::When;

PdfPageModule pageModule(PdfPieceFunction pieces, std::vector<PdfPageBuilder> builders,
                         std::function<bool(PdfBuildContext&)> include) {
  PdfPageModule module;
  module.pieces = std::move(pieces);
  module.builders = std::move(builders);
  module.include = std::move(include);
  return module;
}

void PdfPageRegistry::add(const std::string& firstLabel, PdfPageModule module) {
  modules_[firstLabel] = std::move(module);
}

const PdfPageModule* PdfPageRegistry::find(const std::string& firstLabel) const {
  const auto it = modules_.find(firstLabel);
  return it == modules_.end() ? nullptr : &it->second;
}

const PdfPageRegistry& kundaliPdfPageRegistry() {
  static const PdfPageRegistry registry = [] {
    PdfPageRegistry r;
    registerKundaliPdfPages(r);
    return r;
  }();
  return registry;
}

const std::vector<PdfStepRow>& kundaliPdfSteps() {
  using T = KundaliDetailsType;
  static const std::vector<PdfStepRow> rows = {
      {{"cover[hybrid]"}, When::always, std::nullopt},
      {{"appPromo[hybrid]"}, When::always, std::nullopt},
      {{"mm-basic[hybrid]"}, When::matchMaking, T::basic},
      {{"mm-general[hybrid]"}, When::matchMaking, T::general},
      {{"mm-mangalik[hybrid]"}, When::matchMaking, T::mangalik},
      {{"gunMelan[hybrid]"}, When::matchMaking, T::gunMelan},
      {{"basic[hybrid]"}, When::personal, T::basic},
      {{"general[hybrid]"}, When::personal, T::general},
      {{"generalPrediction[hybrid]"}, When::personal, T::generalPrediction},
      {{"natalChart[hybrid]"}, When::personal, T::natalChart},
      {{"kalsarpa[hybrid]"}, When::personal, T::kalsarpa},
      {{"dChartOne[hybrid]", "dChartTwo[hybrid]"}, When::personal, T::dChart},
      {{"navamansh[hybrid]"}, When::personal, T::navamansh},
      {{"kp[hybrid]"}, When::personal, T::kp},
      {{"vimshottarri[hybrid]"}, When::personal, T::vimshottarri},
      {{"yoginiDasha[hybrid]"}, When::personal, T::yoginiDasha},
      {{"charDasha[hybrid]"}, When::personal, T::charDasha},
      {{"jaimini[hybrid]"}, When::personal, T::jaimini},
      {{"aspects[hybrid]"}, When::personal, T::aspects},
      {{"lalKitab[hybrid]"}, When::personal, T::lalKitab},
      {{"varshaphal[hybrid]"}, When::personal, T::varshaphal},
      {{"avakadaChakra[hybrid]"}, When::personal, T::avakadaChakra},
      {{"maitri[hybrid]"}, When::personal, T::maitri},
      {{"sadeSathi[hybrid]"}, When::personal, T::sadeSathi},
      {{"mangalik[hybrid]"}, When::personal, T::mangalik},
      {{"sudarshanchakra[hybrid]"}, When::personal, T::sudarshanchakra},
      {{"shodashavarga[hybrid]"}, When::personal, T::shodashavarga},
      {{"numerology[hybrid]"}, When::personal, T::numerology},
      {{"luckyRemedies[hybrid]"}, When::personal, T::luckyRemedies},
      {{"yoga[hybrid]"}, When::personal, T::yoga},
      {{"detailedReport"}, When::detailedReport, T::detailedReport},
      {{"remedies[hybrid]"}, When::personal, T::remedies},
      {{"astrologerComment[hybrid]"}, When::comment, std::nullopt},
      {{"thankYou[hybrid]"}, When::always, std::nullopt},
  };
  return rows;
}

const std::vector<PdfStepRow>& kundaliPdfPhoneSteps() {
  static const std::vector<PdfStepRow> rows = [] {
    std::vector<PdfStepRow> r = kundaliPdfSteps();
    const auto labelled = [&r](const char* label) {
      return std::find_if(r.begin(), r.end(), [label](const PdfStepRow& row) { return row.labels.front() == label; });
    };
    const PdfStepRow general = *labelled("generalPrediction[hybrid]");
    r.erase(labelled("generalPrediction[hybrid]"));
    r.insert(labelled("luckyRemedies[hybrid]") + 1, general);
    return r;
  }();
  return rows;
}

const providers::Provider<std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>>
    detailedReportPagesProvider("detailedReportPagesProvider", [](providers::Ref&) {
      return std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>(
          [](PdfBuildContext&) { return std::optional<DetailedReportPages>(); });
    });

const providers::Provider<PdfDevLog> pdfDevLogProvider("pdfDevLogProvider", [](providers::Ref&) {
  return PdfDevLog([](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); });
});

std::string getFileName(providers::ProviderContainer& ref) {
  auto nameOf = [](const models::KundaliModelPtr& chart) {
    return chart && chart->data && chart->data->name ? *chart->data->name : std::string();
  };
  const std::string first = nameOf(ref.read(kundali::personalKundaliProvider));
  if (ref.read(kundali::kundaliTypeProvider) == KundaliType::matchMaking) {
    return first + " - " + nameOf(ref.read(kundali::feMaleKundaliProvider)) + " Making Report";
  }
  return first + " Kundali Report";
}

namespace {

std::string whatOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string ms(const QElapsedTimer& t) { return std::to_string(t.elapsed()); }

// A painted page's pictures and buffers are freed in the heap arenas of
// the threads that made and painted them, which keep them resident, so a
// long document grew by every page's: handed back after each page, on a
// worker, one walk at a time.
void trimSoon() {
  static std::atomic<bool> trimming = false;
  if (trimming.exchange(true)) return;
  QThreadPool::globalInstance()->start([] {
    returnFreeMemoryToSystem();
    trimming = false;
  });
}

class Build : public std::enable_shared_from_this<Build> {
 public:
  Build(providers::ProviderContainer& ref, CreatePdfOptions options, std::function<void(CreatePdfResult)> done)
      : ref_(ref),
        options_(std::move(options)),
        done_(std::move(done)),
        log_(ref.read(pdfDevLogProvider)),
        ctx_{ref, pdfTranslator(ref), options_.comment, KundaliType::personal} {}

  void start() {
    try {
      total_.start();
      log("[CreateReport] createPDF: start");
      ref_.notifier(pdfBuildTimeProvider).setState(ref_.read(kundali::clockProvider)->now());
      ctx_.kind = ref_.read(kundali::kundaliTypeProvider);
      selected_ = ref_.read(kundali_details::selectedPagesProvider);
      std::string names;
      for (const auto type : selected_) {
        if (!names.empty()) names += ", ";
        names += kundali_details::sectionValueName(type).toStdString();
      }
      log("[CreateReport] selected types (" + std::to_string(selected_.size()) + "): " + names);
    } catch (...) {
      fail(std::current_exception());
      return;
    }
    // Loaded on a worker (the report dialog starts that when it opens); the
    // build goes on from the event loop once they are there.
    auto self = shared_from_this();
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    PdfResources::whenReady(QCoreApplication::instance(), [self, waited](std::exception_ptr failure) {
      if (failure) {
        self->fail(failure);
        return;
      }
      if (self->cancelled()) {
        self->cancel();
        return;
      }
      self->log("[CreateReport] fonts and assets ready in " + ms(*waited) + "ms");
      // The detailed report draws the chart background of the mangalik
      // page: held from here, both draw one picture, decoded and embedded
      // once, not a second time while the report's pages are made.
      if (self->ctx_.kind == KundaliType::personal && self->selected(KundaliDetailsType::detailedReport)) {
        self->chartBackground_ = PDFAssets::pictureOf(pdfAssetKey("assets/images/kundali_one.png"));
      }
      try {
        PdfDocumentInfo info;
        info.title = QString::fromStdString(getFileName(self->ref_));
        self->writer_ = std::make_unique<PdfPageWriter>(info);
      } catch (...) {
        self->fail(std::current_exception());
        return;
      }
      self->next();
    });
  }

 private:
  const PdfPageRegistry& registry() const {
    return options_.registry ? *options_.registry : kundaliPdfPageRegistry();
  }

  bool selected(KundaliDetailsType type) const {
    for (const auto t : selected_) {
      if (t == type) return true;
    }
    return false;
  }

  bool applies(const PdfStepRow& row) const {
    const bool personal = ctx_.kind == KundaliType::personal;
    switch (row.when) {
      case When::always:
        return true;
      case When::personal:
      case When::detailedReport:
        return personal && row.section && selected(*row.section);
      case When::matchMaking:
        return !personal && row.section && selected(*row.section);
      case When::comment:
        return !ctx_.comment.empty();
    }
    return false;
  }

  bool cancelled() const { return options_.cancelled && options_.cancelled(); }

  void next() {
    if (delivered_) return;
    if (cancelled()) {
      cancel();
      return;
    }
    // The painting runs behind; a few pages ahead at most, so what waits to
    // be painted never holds more than a few pages' images.
    if (writer_->pending() > kPagesAhead) {
      waitingForWriter_ = true;
      return;
    }
    try {
      if (report_) {
        nextReportPart();
        return;
      }
      const std::vector<PdfStepRow>& rows = options_.phoneOrder ? kundaliPdfPhoneSteps() : kundaliPdfSteps();
      while (row_ < rows.size()) {
        const PdfStepRow& row = rows[row_++];
        if (!applies(row)) continue;
        if (row.when == When::detailedReport) {
          // Goes on from its answer when it started.
          if (startDetailedReport()) return;
          continue;
        }
        const PdfPageModule* module = registry().find(row.labels.front());
        if (!module) {
          log("[CreateReport]   - " + row.labels.front() + " skipped: its page is not available");
          result_.omittedSections.push_back(row.labels.front());
          continue;
        }
        if (module->include && !module->include(ctx_)) continue;
        cache_ = std::make_shared<TextImageCache>();
        pictures_.clear();
        for (const auto& key : module->pictures) pictures_.push_back(PDFAssets::pictureOf(key));
        const TextPieces pieces = module->pieces ? module->pieces(ctx_) : TextPieces{};
        auto self = shared_from_this();
        // The capture holds its cache: a failure of a page being painted
        // may end the build while it runs.
        cache_->precaptureInBackground(pieces, [self, cache = cache_, &row, module](std::exception_ptr error) {
          if (self->delivered_) return;
          if (error) {
            self->fail(error);
            return;
          }
          if (self->cancelled()) {
            self->cancel();
            return;
          }
          try {
            self->runBuilders(row, *module);
          } catch (...) {
            self->fail(std::current_exception());
            return;
          }
          self->next();
        });
        return;
      }
      finish();
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void runBuilders(const PdfStepRow& row, const PdfPageModule& module) {
    for (std::size_t i = 0; i < row.labels.size() && i < module.builders.size(); ++i) {
      addStep(row.labels[i], module.builders[i]);
    }
    cache_.reset();
    // Its pages hold the pictures they draw.
    pictures_.clear();
  }

  // Builds the page here and hands it to the writer; the step is logged
  // once it is painted.
  void addStep(const std::string& label, const PdfPageBuilder& build) {
    auto t = std::make_shared<QElapsedTimer>();
    t->start();
    PdfPage page;
    try {
      page = build(*cache_, ctx_);
    } catch (...) {
      log("[CreateReport]   ! " + label + " FAILED: " + whatOf(std::current_exception()));
      throw;
    }
    const std::size_t index = result_.steps.size();
    result_.steps.emplace_back(label, 0);
    paint(std::move(page), [this, label, index, t](int sheets) {
      result_.steps[index].second = sheets;
      log("[CreateReport]   + " + label + " (+" + ms(*t) + "ms)");
    }, [this, label](const std::exception_ptr& error) {
      log("[CreateReport]   ! " + label + " FAILED: " + whatOf(error));
      fail(error);
    });
  }

  // Hands a built page to the writer; `painted` or `failed` runs here once
  // the writer answers.
  void paint(PdfPage page, std::function<void(int)> painted, std::function<void(const std::exception_ptr&)> failed) {
    auto self = shared_from_this();
    writer_->add(std::move(page), [self, painted = std::move(painted), failed = std::move(failed)](
                                      int sheets, std::exception_ptr error) {
      if (self->delivered_) return;
      if (error) {
        failed(error);
        return;
      }
      painted(sheets);
      trimSoon();
      self->resume();
    });
  }

  // The writer caught up: the build goes on where it waited.
  void resume() {
    if (waitingForWriter_ && writer_->pending() <= kPagesAhead) {
      waitingForWriter_ = false;
      next();
    } else if (finishing_ && writer_->pending() == 0) {
      finishing_ = false;
      serialise();
    }
  }

  // Embeds the chart's saved detailed report, when there is one: part by
  // part (its cover, then a section each), each part's texts rasterised
  // and its pages laid out on workers, then handed to the writer, so only
  // the few parts between the workers and the writer hold their images.
  // True when that started: the build goes on from its answers. Never
  // fails the document: without a saved report, or when embedding it fails,
  // the document goes on without it, or without the rest of it once a part
  // is painted (and the result names it for the user).
  bool startDetailedReport() {
    try {
      const auto find = ref_.read(detailedReportPagesProvider);
      std::optional<DetailedReportPages> found = find ? find(ctx_) : std::nullopt;
      if (!found) {
        log("[CreateReport][Detailed] not cached — skipping");
        log("[CreateReport]   + detailedReport (+0ms)");
        return false;
      }
      log("[CreateReport][Detailed] cached content len=" + std::to_string(text::utf16Length(found->content)) +
          " createdAt=" + found->createdAt.toIso8601String());
      auto report = std::make_shared<Report>();
      report->parts.push_back({std::move(found->pieces), std::move(found->build)});
      for (auto& part : found->more) report->parts.push_back(std::move(part));
      std::size_t pieces = 0;
      for (const auto& part : report->parts) pieces += part.pieces.size();
      report->step = result_.steps.size();
      report->timer.start();
      log("[CreateReport][Detailed] precapture " + std::to_string(pieces) + " pieces");
      report_ = std::move(report);
    } catch (...) {
      skipDetailedReport(std::current_exception(), false);
      return false;
    }
    nextReportPart();
    return true;
  }

  // Rasterises and lays out the report's next part, hands it to the
  // writer, and goes on: with the part after it, or with the document.
  void nextReportPart() {
    auto cache = std::make_shared<TextImageCache>();
    const std::size_t index = report_->next++;
    const DetailedReportPart& part = report_->parts[index];
    auto self = shared_from_this();
    cache->precaptureInBackground(part.pieces, [self, cache, index](std::exception_ptr error) {
      if (self->delivered_) return;
      if (error) return self->skipDetailedReport(error, true);
      if (self->cancelled()) return self->cancel();
      auto build = self->report_->parts[index].build;
      repos::whenSettled<PdfPage>(
          repos::runInBackground<PdfPage>([cache, build] { return build(*cache); }), QCoreApplication::instance(),
          [self, index](std::exception_ptr error, std::optional<PdfPage> page) {
            if (self->delivered_) return;
            if (error || !page) return self->skipDetailedReport(error, true);
            Report& report = *self->report_;
            if (index == 0) self->result_.steps.emplace_back("detailedReport", 0);
            Build* build = self.get();
            self->paint(std::move(*page), [build, step = report.step](int sheets) {
              build->result_.steps[step].second += sheets;
            }, [build](const std::exception_ptr& e) { build->fail(e); });
            if (report.next < report.parts.size()) {
              self->next();
              return;
            }
            self->log("[CreateReport][Detailed] buildMultiPage in " + ms(report.timer) + "ms");
            self->log("[CreateReport][Detailed] page added");
            self->log("[CreateReport]   + detailedReport (+" + ms(report.timer) + "ms)");
            self->report_.reset();
            self->next();
          });
    });
  }

  // The document goes on without the detailed report (or the rest of it);
  // after an answer of the workers, from where the build waited.
  void skipDetailedReport(const std::exception_ptr& error, bool answered) {
    log("[CreateReport][Detailed] FAILED: " + whatOf(error ? error : std::make_exception_ptr(std::runtime_error("no pages"))));
    result_.omittedSections.push_back("detailedReport");
    log("[CreateReport]   + detailedReport (+" + (report_ ? ms(report_->timer) : std::string("0")) + "ms)");
    report_.reset();
    if (answered) next();
  }

  // Every page is built: once the writer painted them all, the document
  // is serialised on its thread.
  void finish() {
    chartBackground_ = PdfPicture();
    finishing_ = true;
    resume();
  }

  void serialise() {
    if (cancelled()) {
      cancel();
      return;
    }
    try {
      if (options_.beforeSerialise) options_.beforeSerialise();
    } catch (...) {
      fail(std::current_exception());
      return;
    }
    PdfPageWriter::Serialise around;
    if (!options_.telemetrySite.empty()) {
      around = [site = options_.telemetrySite](const std::function<QByteArray()>& serialise) {
        return observability::Telemetry::trackBlocking("pdf.save", serialise, {{"site", site}});
      };
    }
    auto self = shared_from_this();
    writer_->finish(
        [self](QByteArray pdf, int pageCount, std::exception_ptr error) {
          if (self->delivered_) return;
          if (error) {
            self->fail(error);
            return;
          }
          self->result_.pdf = std::move(pdf);
          self->result_.pageCount = pageCount;
          self->writer_.reset();
          self->log("[CreateReport] createPDF: done in " + ms(self->total_) + "ms");
          self->deliver();
        },
        std::move(around));
  }

  void cancel() {
    log("[CreateReport] createPDF: cancelled");
    fail(std::make_exception_ptr(PdfBuildCancelled("The PDF build was cancelled.")));
  }

  void fail(std::exception_ptr error) {
    result_.error = std::move(error);
    result_.pdf.clear();
    cache_.reset();
    report_.reset();
    pictures_.clear();
    chartBackground_ = PdfPicture();
    writer_.reset();
    deliver();
  }

  void deliver() {
    if (delivered_) return;
    delivered_ = true;
    auto done = std::move(done_);
    if (done) done(std::move(result_));
  }

  void log(const std::string& line) const {
    if (log_) log_(line);
  }

  providers::ProviderContainer& ref_;
  CreatePdfOptions options_;
  std::function<void(CreatePdfResult)> done_;
  PdfDevLog log_;
  PdfBuildContext ctx_;
  std::vector<KundaliDetailsType> selected_;
  static constexpr int kPagesAhead = 2;
  std::unique_ptr<PdfPageWriter> writer_;
  std::shared_ptr<TextImageCache> cache_;
  // The detailed report being embedded: its parts, the next to start, its
  // step in the result.
  struct Report {
    std::vector<DetailedReportPart> parts;
    std::size_t next = 0;
    std::size_t step = 0;
    QElapsedTimer timer;
  };
  std::shared_ptr<Report> report_;
  std::vector<PdfPicture> pictures_;
  PdfPicture chartBackground_;
  CreatePdfResult result_;
  QElapsedTimer total_;
  std::size_t row_ = 0;
  bool delivered_ = false;
  bool waitingForWriter_ = false;
  bool finishing_ = false;
};

}  // namespace

void createPDF(providers::ProviderContainer& ref, CreatePdfOptions options, std::function<void(CreatePdfResult)> done) {
  auto build = std::make_shared<Build>(ref, std::move(options), std::move(done));
  build->start();
}

CreatePdfResult createPDFAndWait(providers::ProviderContainer& ref, CreatePdfOptions options) {
  std::optional<CreatePdfResult> result;
  QEventLoop loop;
  createPDF(ref, std::move(options), [&](CreatePdfResult r) {
    result = std::move(r);
    loop.quit();
  });
  if (!result) loop.exec();
  return std::move(*result);
}

}  // namespace tarvano::pdf
