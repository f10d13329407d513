/*
 * Turns one generated report into a finished PDF. The report's content is derived twice, once to
 * list the texts to rasterise and once to lay out blocks that draw the resulting images, so a page
 * must not be built before its texts are in the cache it is given. The free functions lay out
 * pages and keep no state. ReportBuild runs the whole job as a chain of callbacks: resources,
 * report texts, cover, promotion, report and chart pages, thank-you page, finish. The next step
 * starts from the callback of the one before, which keeps the pages in document order. The first
 * failure ends the chain and is delivered in place of a document.
 */
#include "features/pdf/report/report_pdf.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>

#include <memory>

#include "features/pdf/pdf_tables.h"
#include "features/reports/report_text.h"
#include "localization/translations_manager.h"
#include "core/state/provider_container.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/common/pdf_page_writer.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_resources.h"
#include "features/pdf/style/pdf_text_styles.h"

namespace tarvano::pdf {

using reports::GeneratedReport;
using reports::PredictionStrength;

// The returned function keeps a reference to the container and reads the language on each call.
// The container must therefore outlive it, and a language change affects the paragraphs resolved
// afterwards.
ReportParagraphFn reportPdfParagraph(providers::ProviderContainer& ref) {
  return [&ref](const reports::ReportParagraph& p) {
    const auto language = ref.read(pdfLanguageProvider);
    return reports::resolveReportParagraph(p, localization::TranslationsManager::shared(),
                                           localization::TranslationsManager::pdfLanguageCode(language));
  };
}

namespace {

// reportSpecs and buildReportPages both take their content from here, with the same translator and
// paragraph resolver, so the pieces looked up during layout match the pieces that were rasterised.
ReportPdfContent contentOf(providers::ProviderContainer& ref, const GeneratedReport& report) {
  return reportPdfContent(report, pdfTranslator(ref), reportPdfParagraph(ref));
}

Block text(const TextImageCache& cache, const TextPiece& piece) { return pwImageText(cache, piece); }
Block left(const TextImageCache& cache, const TextPiece& piece) { return pdfLeftAligned(text(cache, piece)); }

// Callers pass a default-constructed QColor, which Qt treats as invalid, for a fill or border they
// do not want.
BoxStyle card(QColor fill, QColor border, double borderWidth, QMarginsF padding) {
  BoxStyle s;
  s.fill = fill;
  s.border = border;
  s.borderWidth = borderWidth;
  s.radius = 6;
  s.padding = padding;
  s.fullWidth = true;
  return s;
}

const QColor kPanelBorder{0xBD, 0xBD, 0xBD};

BoxStyle tableBox() { return card(QColor(), kPanelBorder, 0.6, QMarginsF(10, 8, 10, 8)); }

Block spread(Block a, Block b) { return row({std::move(a), spacer(), std::move(b)}, VAlign::center); }

// The enum's numeric value is the index, so the table needs one entry per strength in enum order.
// A strength added to the enum without a new entry here would read past the end.
double fillOf(PredictionStrength s) {
  constexpr double fills[] = {0.15, 0.35, 0.55, 0.78, 1.0};
  return fills[int(s)];
}

// Colours are coarser than the fills: the two weak levels share one, moderate has its own, and the
// default takes every remaining level. Levels of one colour differ only in the length of their
// bar.
QColor colourOf(PredictionStrength s) {
  switch (s) {
    case PredictionStrength::veryWeak:
    case PredictionStrength::weak:
      return QColor(0xE4, 0x93, 0x5D);
    case PredictionStrength::moderate:
      return QColor(0x75, 0x75, 0x75);
    default:
      return QColor(0x2E, 0x7D, 0x32);
  }
}

// Paints a grey track 460 wide and the coloured part over it from the same left edge; a weak
// rating fills 460 * 0.35 = 161. Width and colour are captured by value because the painting
// happens after this function has returned.
Block strengthBar(PredictionStrength s) {
  const double width = 460 * fillOf(s);
  const QColor colour = colourOf(s);
  return custom(QSizeF(460, 4), [width, colour](QPainter& p, const QRectF& r) {
    // Pen, brush and render hint are put back afterwards, so the blocks painted next do not
    // inherit them.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRoundedRect(QRectF(r.left(), r.top(), 460, 4), 2, 2);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(r.left(), r.top(), width, 4), 2, 2);
    p.restore();
  });
}

// The wording of a rating comes from m.strength and the bar from m.value; nothing here checks that
// the two agree, so whoever fills the metric must set both from the same rating.
Block metricTable(const TextImageCache& cache, const std::vector<ReportPdfMetric>& metrics) {
  Blocks entries;
  for (const ReportPdfMetric& m : metrics) {
    entries.push_back(padded(column({spread(text(cache, m.label), text(cache, m.strength)), gap(3),
                                     strengthBar(m.value)}),
                             QMarginsF(0, 4, 0, 4)));
  }
  return box(column(std::move(entries)), tableBox());
}

// Labels get a fixed 150 so that the values line up from row to row. Top alignment keeps a label
// level with the first line of a value that wraps.
Block basicDetailsTable(const TextImageCache& cache, const ReportPdfContent& c) {
  Blocks rows;
  for (const auto& [label, value] : c.basicDetails) {
    rows.push_back(padded(row({fixedWidth(text(cache, label), 150), expanded(text(cache, value))}, VAlign::top),
                          QMarginsF(0, 3, 0, 3)));
  }
  return box(column(std::move(rows)), tableBox());
}

// Appends to the caller's list. A heading gets the larger space above it and ignores the indented
// flag; other lines move in by 10 when indented.
void factorBlocks(Blocks& out, const TextImageCache& cache, const std::vector<ReportPdfFactorLine>& lines) {
  for (const ReportPdfFactorLine& l : lines) {
    out.push_back(l.heading ? padded(text(cache, l.text), QMarginsF(0, 4, 0, 0))
                            : padded(text(cache, l.text), QMarginsF(l.indented ? 10 : 0, 2, 0, 0)));
  }
}

// Range, strength and interpretation are drawn for every window, the rest only when present. A
// factor list depends on its heading: without supportingHeading the supporting lines are not
// drawn, and likewise for the challenging ones. Each optional part brings its own gap before it,
// so the card never ends in an empty gap.
Block windowCard(const TextImageCache& cache, const ReportPdfWindow& w) {
  Blocks b{spread(text(cache, w.range), text(cache, w.strength)), gap(6), text(cache, w.interpretation)};
  if (w.factorsNote) {
    b.push_back(gap(6));
    b.push_back(text(cache, *w.factorsNote));
  }
  if (w.supportingHeading) {
    b.push_back(gap(6));
    b.push_back(text(cache, *w.supportingHeading));
    factorBlocks(b, cache, w.supporting);
  }
  if (w.challengingHeading) {
    b.push_back(gap(6));
    b.push_back(text(cache, *w.challengingHeading));
    factorBlocks(b, cache, w.challenging);
  }
  return box(column(std::move(b)), card(QColor(), kPanelBorder, 0.6, QMarginsF(10, 10, 10, 10)));
}

}  // namespace

// The chart pieces are asked for with the same report type that buildChartPages passes to
// reportChartEntries, so the titles of the charts chosen there are in the cache too.
TextPieces reportSpecs(providers::ProviderContainer& ref, const GeneratedReport& report,
                       const models::KundaliModel& chart) {
  const ReportPdfContent c = contentOf(ref, report);
  TextPieces all = reportPdfContentPieces(c);
  appendPieces(all, reportChartPagePieces(chart, report.type, pdfTranslator(ref)));
  return all;
}

// Returns the whole report as one flat list of blocks for the multi-page layout. Blocks wrapped
// together in a column or box count as one entry of that list.
PdfPage buildReportPages(const TextImageCache& cache, providers::ProviderContainer& ref,
                         const GeneratedReport& report) {
  const ReportPdfContent c = contentOf(ref, report);
  Blocks blocks{pdfTitleBar(cache, c.title), gap(10), left(cache, c.subtitle), gap(10)};

  Blocks header;
  if (c.name) header.push_back(text(cache, *c.name));
  // A report made without birth details has no line to show.
  if (!c.birthLine.text.empty()) {
    if (!header.empty()) header.push_back(gap(4));
    header.push_back(text(cache, c.birthLine));
  }
  blocks.push_back(box(column(std::move(header)), card(QColor(0xF1, 0xEC, 0xDF), QColor(), 0, QMarginsF(10, 10, 10, 10))));

  if (c.disclaimer) {
    blocks.push_back(gap(10));
    blocks.push_back(box(text(cache, *c.disclaimer), card(QColor(), kBrandColor, 0.8, QMarginsF(10, 10, 10, 10))));
  }
  blocks.push_back(gap(14));
  blocks.push_back(left(cache, c.basicDetailsHeading));
  blocks.push_back(gap(6));
  blocks.push_back(basicDetailsTable(cache, c));
  if (!c.summary.empty()) {
    blocks.push_back(gap(12));
    blocks.push_back(metricTable(cache, c.summary));
  }
  for (const ReportPdfSection& s : c.sections) {
    blocks.push_back(gap(14));
    // A title never ends a sheet: it stays with the first block under it.
    Blocks head{left(cache, s.title), gap(6)};
    // Index of the first paragraph not yet placed. With metrics in the section it stays 0 and the
    // loop below prints every paragraph. Without metrics the first paragraph moves up beside the
    // title and the index becomes 1, so of three paragraphs the loop prints the second and third.
    std::size_t paragraph = 0;
    if (!s.metrics.empty()) {
      head.push_back(metricTable(cache, s.metrics));
    } else if (!s.paragraphs.empty()) {
      head.push_back(left(cache, s.paragraphs[paragraph++]));
    }
    blocks.push_back(column(std::move(head)));
    blocks.push_back(gap(6));
    for (; paragraph < s.paragraphs.size(); ++paragraph) {
      blocks.push_back(left(cache, s.paragraphs[paragraph]));
      blocks.push_back(gap(6));
    }
    for (const ReportPdfRanking& r : s.rankings) {
      blocks.push_back(padded(spread(text(cache, r.label), text(cache, r.strength)), QMarginsF(0, 3, 0, 3)));
    }
  }
  // The heading decides for the whole timing part: windows without a timingHeading are not drawn.
  if (c.timingHeading) {
    blocks.push_back(gap(16));
    blocks.push_back(left(cache, *c.timingHeading));
    blocks.push_back(gap(6));
    for (const ReportPdfWindow& w : c.windows) {
      blocks.push_back(windowCard(cache, w));
      blocks.push_back(gap(8));
    }
  }
  return spanningMultiPage(std::move(blocks));
}

std::optional<PdfPage> buildChartPages(const TextImageCache& cache, const models::KundaliModel& chart,
                                       providers::ProviderContainer& ref, const GeneratedReport& report) {
  // The planet table needs these records, so without them there is no page at all, not even one
  // with the charts alone.
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const utils::TranslateFn tr = pdfTranslator(ref);
  Blocks blocks{pdfPlanetDetailsWidgetHybrid(cache, tr, *chart.ascendantPlanets, true)};
  const std::vector<ReportChartEntry> entries = reportChartEntries(chart, report.type, tr);
  if (!entries.empty()) {
    blocks.push_back(gap(6));
    blocks.push_back(pdfPageTitleHybrid(cache, "kundaliChart", tr));
    blocks.push_back(gap(6));
    // Charts go two to a row. With three entries the first row holds 0 and 1, and the second
    // starts at 2 and holds that one alone; the inner bound on entries.size() stops it from
    // reading a fourth.
    for (std::size_t i = 0; i < entries.size(); i += 2) {
      // A spacer before, between and after the charts shares out the free width, so a lone chart
      // in the last row ends up centred.
      Blocks pair{spacer()};
      for (std::size_t j = i; j < entries.size() && j < i + 2; ++j) {
        PdfKundaliChart k;
        k.title = entries[j].title;
        k.data = entries[j].signs;
        k.planets = entries[j].houses;
        k.imageWidth = 150;
        k.imageHeight = 150;
        k.isGeneral = true;
        pair.push_back(pdfKundaliChartWidgetHybrid(cache, tr, k));
        pair.push_back(spacer());
      }
      blocks.push_back(row(std::move(pair), VAlign::top));
    }
  }
  // Unlike the kundali pages, this page has no border.
  return unframedPage(column(std::move(blocks), HAlign::center));
}

namespace {

// The report's document: its texts rasterised on workers, its pages
// assembled here and painted, with the document finished, on the writer's
// thread, so the window (and a spinner on it) keeps turning throughout.
class ReportBuild : public std::enable_shared_from_this<ReportBuild> {
 public:
  // The build keeps its own report, options and chart pointer, so the caller may drop theirs. The
  // container is held by reference and must stay alive until done has run.
  ReportBuild(providers::ProviderContainer& ref, models::KundaliModelPtr chart, GeneratedReport report,
              ReportPdfOptions options, std::function<void(ReportPdfResult)> done)
      : ref_(ref),
        chart_(std::move(chart)),
        report_(std::move(report)),
        options_(options),
        done_(std::move(done)),
        ctx_{ref, pdfTranslator(ref), {}, kundali::KundaliType::personal} {}

  // The fonts and pictures load on a worker (once per process); the build
  // goes on from the event loop once they are there.
  void start() {
    // The callbacks' copies of this pointer are what keep the build alive between steps.
    // shared_from_this also requires the object to be owned by a shared_ptr already, hence
    // make_shared in buildReportPdf.
    auto self = shared_from_this();
    PdfResources::whenReady(QCoreApplication::instance(), [self](std::exception_ptr failure) {
      if (failure) {
        self->fail(failure);
        return;
      }
      self->assemble();
    });
  }

 private:
  void assemble() {
    try {
      PdfDocumentInfo info;
      info.title = QString::fromStdString(reportPdfFileName(report_));
      writer_ = std::make_unique<PdfPageWriter>(info);
      // Without a chart record the chart page is left out.
      TextPieces pieces = chart_ ? reportSpecs(ref_, report_, *chart_)
                                 : reportPdfContentPieces(reportPdfContent(report_, ctx_.tr, reportPdfParagraph(ref_)));
      reportCache_ = std::make_shared<TextImageCache>();
      auto self = shared_from_this();
      // The nesting fixes the page order. With all three options off, each fixedPage call goes
      // straight on to its continuation, and the document holds just the report and chart pages.
      capture(reportCache_, std::move(pieces), [self] { self->fixedPage("cover[hybrid]", self->options_.includeCover, [self] {
        self->fixedPage("appPromo[hybrid]", self->options_.includeAppPromo, [self] {
          self->reportPart();
          self->fixedPage("thankYou[hybrid]", self->options_.includeThankYou, [self] { self->finish(); });
        });
      }); });
    } catch (...) {
      fail(std::current_exception());
    }
  }

  // Rasterises the pieces into the cache and then runs next. An answer that arrives after a
  // failure is ignored, and an exception from next is turned into a failure here, since it must
  // not travel into the event loop that made the call.
  void capture(std::shared_ptr<TextImageCache> cache, TextPieces pieces, std::function<void()> next) {
    auto self = shared_from_this();
    // The capture holds its cache until it answers.
    cache->precaptureInBackground(pieces, [self, cache, next](std::exception_ptr error) {
      if (self->failed_) return;
      if (error) {
        self->fail(error);
        return;
      }
      try {
        next();
      } catch (...) {
        self->fail(std::current_exception());
      }
    });
  }

  // One of the kundali PDF's fixed pages, in a cache of its own.
  void fixedPage(const std::string& label, bool wanted, std::function<void()> next) {
    // A page that is not wanted, not registered or has no builder is skipped without an error.
    // Only the module's first builder is used.
    if (failed_) return;
    const PdfPageModule* module = wanted ? kundaliPdfPageRegistry().find(label) : nullptr;
    if (!module || module->builders.empty()) {
      next();
      return;
    }
    auto cache = std::make_shared<TextImageCache>();
    auto self = shared_from_this();
    // The module pointer is used again when the capture answers, so the registry entry must stay
    // in place until then.
    capture(cache, module->pieces ? module->pieces(ctx_) : TextPieces{}, [self, cache, module, next] {
      self->paint(module->builders.front()(*cache, self->ctx_));
      next();
    });
  }

  void reportPart() {
    if (failed_) return;
    paint(buildReportPages(*reportCache_, ref_, report_));
    if (chart_) {
      if (auto page = buildChartPages(*reportCache_, *chart_, ref_, report_)) paint(std::move(*page));
    }
    // Both pages are only queued at this point and may be painted later, so their blocks must not
    // refer back to the cache.
    reportCache_.reset();
  }

  // Hands a page to the writer, which paints it on its thread.
  void paint(PdfPage page) {
    // fail has already released writer_, so going on after a failure would use a null pointer.
    // Painting errors come back later, when further steps may have run; the flag stops the steps
    // after that.
    if (failed_) return;
    auto self = shared_from_this();
    writer_->add(std::move(page), [self](int, std::exception_ptr error) {
      if (error) self->fail(error);
    });
  }

  void finish() {
    if (failed_) return;
    auto self = shared_from_this();
    writer_->finish([self](QByteArray pdf, int pageCount, std::exception_ptr error) {
      if (error) {
        self->fail(error);
        return;
      }
      ReportPdfResult result;
      result.pdf = std::move(pdf);
      result.pageCount = pageCount;
      self->writer_.reset();
      self->deliver(std::move(result));
    });
  }

  // The flag is set before anything is delivered, so the first error wins and later callbacks of
  // the chain do nothing. The result's pdf stays empty.
  void fail(std::exception_ptr e) {
    if (failed_) return;
    failed_ = true;
    ReportPdfResult result;
    result.error = std::move(e);
    reportCache_.reset();
    writer_.reset();
    deliver(std::move(result));
  }

  // Clears done_ before the call, so the caller hears back at most once even if a later step gets
  // here again. The explicit nullptr is needed because a moved-from std::function has an
  // unspecified state.
  void deliver(ReportPdfResult result) {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(result));
  }

  providers::ProviderContainer& ref_;
  models::KundaliModelPtr chart_;
  GeneratedReport report_;
  ReportPdfOptions options_;
  std::function<void(ReportPdfResult)> done_;
  PdfBuildContext ctx_;
  std::unique_ptr<PdfPageWriter> writer_;
  std::shared_ptr<TextImageCache> reportCache_;
  bool failed_ = false;
};

}  // namespace

void buildReportPdf(providers::ProviderContainer& ref, models::KundaliModelPtr chart, GeneratedReport report,
                    ReportPdfOptions options, std::function<void(ReportPdfResult)> done) {
  // The temporary pointer dies with this statement; from then on the pending callbacks own the
  // build.
  std::make_shared<ReportBuild>(ref, std::move(chart), std::move(report), options, std::move(done))->start();
}

ReportPdfResult buildReportPdfAndWait(providers::ProviderContainer& ref, models::KundaliModelPtr chart,
                                      GeneratedReport report, ReportPdfOptions options) {
  std::optional<ReportPdfResult> result;
  QEventLoop loop;
  buildReportPdf(ref, std::move(chart), std::move(report), options, [&](ReportPdfResult r) {
    result = std::move(r);
    loop.quit();
  });
  // done may already have run inside buildReportPdf, and a quit sent before exec has no effect, so
  // entering the loop then would wait forever. The lambda may refer to the locals because this
  // function stays here until the result is in.
  if (!result) loop.exec();
  return std::move(*result);
}

}  // namespace tarvano::pdf
