#include "features/pdf/ai_report/chat_report_pdf.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QPainterPath>

#include <set>

#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_pdf_text.h"
#include "features/ai_chat/report_section_parser.h"
#include "features/ai_chat/report_sections.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "time/clock.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_printer.h"
#include "features/pdf/pdf_saver.h"
#include "common_widgets/charts/mini_kundali_charts.h"
#include "common_widgets/translate.h"
#include "observability/telemetry.h"
#include "text/safe_names.h"
#include "features/pdf/style/pdf_text_styles.h"
#include "utils/planet_abbreviation.h"

namespace tarvano::pdf {

namespace {

constexpr double kWidth = 522;

TextPiece nameSpec(const ai_chat::KundaliData& k) {
  TextPiece p = TextPiece::contentSemiBold(k.name, kWidth, 24);
  p.fontSize = 12;
  return p;
}
TextPiece titleSpec(const std::string& title) {
  TextPiece p = TextPiece::contentSemiBold(title, kWidth, 36);
  p.fontSize = 12;
  return p;
}
TextPiece bodySpec(const std::string& text) {
  TextPiece p = TextPiece::content(text, kWidth, 1200);
  p.fontSize = 11;
  return p;
}
TextPiece lineSpec(const std::string& text) { return TextPiece::content(text, kWidth, 40); }
TextPiece captionSpec(const std::string& text) { return TextPiece::caption(text, 200); }

bool chartAvailable(const ai_chat::KundaliData& k) { return k.houseSignNumbers.size() == 12 && k.housePlanets.size() == 12; }

QString housePlanets(const ai_chat::KundaliData& k, int house) {
  QStringList names;
  for (const auto& n : k.housePlanets[std::size_t(house - 1)]) names << charts::miniChartAbbrev(n);
  return names.join(QLatin1Char(' '));
}

const QColor kAccent(0x63, 0x1A, 0x25);

// The four-by-four grid of houses (house 1 at the top, second from left).
Block southIndianChart(const ai_chat::KundaliData& k, const std::set<int>& marked, double size) {
  return custom(QSizeF(size, size), [k, marked, size](QPainter& p, const QRectF& r) {
    static const int kGrid[4][4] = {{12, 1, 2, 3}, {11, 0, 0, 4}, {10, 0, 0, 5}, {9, 8, 7, 6}};
    const double cell = size / 4;
    QFont font = p.font();
    font.setPointSizeF(6.5);
    p.setFont(font);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        const QRectF c(r.left() + col * cell, r.top() + row * cell, cell, cell);
        const int h = kGrid[row][col];
        if (h == 0) {
          p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.5));
          p.drawRect(c);
          continue;
        }
        const bool hl = marked.count(h);
        if (hl) p.fillRect(c, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 26));
        p.setPen(QPen(hl ? kAccent : QColor(0x99, 0x99, 0x99), hl ? 1.6 : 0.6));
        p.drawRect(c);
        p.setPen(hl ? kAccent : QColor(0x44, 0x44, 0x44));
        p.drawText(c.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, QString::number(h));
        if (const int s = k.houseSignNumbers[std::size_t(h - 1)]; s >= 1) {
          p.drawText(c.adjusted(3, 2, -3, -2), Qt::AlignRight | Qt::AlignTop, QString::number(s));
        }
        p.drawText(c.adjusted(2, 12, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, housePlanets(k, h));
      }
    }
  });
}

// The diamond chart: house 1 at the top centre, counted anticlockwise.
Block northIndianChart(const ai_chat::KundaliData& k, const std::set<int>& marked, double size) {
  return custom(QSizeF(size, size), [k, marked, size](QPainter& p, const QRectF& r) {
    p.setPen(QPen(Qt::black, 0.8));
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    QPolygonF diamond;
    diamond << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
            << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
    p.drawPolygon(diamond);
    // Centres of the twelve houses as fractions of the square.
    static const double kCentre[12][2] = {{0.5, 0.25},  {0.25, 0.1},  {0.1, 0.25},  {0.25, 0.5},
                                          {0.1, 0.75},  {0.25, 0.9},  {0.5, 0.75},  {0.75, 0.9},
                                          {0.9, 0.75},  {0.75, 0.5},  {0.9, 0.25},  {0.75, 0.1}};
    QFont font = p.font();
    font.setPointSizeF(6.5);
    for (int h = 1; h <= 12; ++h) {
      const bool hl = marked.count(h);
      const QPointF c(r.left() + kCentre[h - 1][0] * size, r.top() + kCentre[h - 1][1] * size);
      font.setBold(hl);
      p.setFont(font);
      p.setPen(hl ? kAccent : Qt::black);
      p.drawText(QRectF(c.x() - 30, c.y() - 14, 60, 10), Qt::AlignCenter,
                 QString::number(k.houseSignNumbers[std::size_t(h - 1)]));
      p.drawText(QRectF(c.x() - 30, c.y() - 3, 60, 16), Qt::AlignCenter | Qt::TextWordWrap, housePlanets(k, h));
    }
  });
}

Block chartPair(const TextImageCache& cache, const ai_chat::KundaliData& k, const std::vector<int>& houses, double size) {
  const std::set<int> marked(houses.begin(), houses.end());
  return centredAcross(row({column({northIndianChart(k, marked, size), gap(4),
                                     pwImageText(cache, captionSpec("Vedic (North Indian)"))},
                                    HAlign::center),
                             hgap(16),
                             column({southIndianChart(k, marked, size), gap(4),
                                     pwImageText(cache, captionSpec("South Indian"))},
                                    HAlign::center)},
                            VAlign::top));
}

std::string birthSummary(const ai_chat::KundaliData& k) {
  return "Birth: " + k.birthDatetime + "\nPlace: " + k.birthPlace + "\nLagna: " + k.lagna + "   Moon: " + k.moonSign +
         "   Sun: " + k.sunSign;
}

std::string housesLine(const std::vector<int>& houses) {
  std::string s = "Houses analysed: ";
  for (std::size_t i = 0; i < houses.size(); ++i) s += (i ? ", " : "") + std::to_string(houses[i]);
  return s;
}

// The titles of the thirteen sections the report does not hold whole.
std::vector<std::string> missingSections(const ai_chat::ParsedReport& parsed) {
  std::vector<std::string> missing;
  for (const auto& s : ai_chat::reportSections()) {
    bool whole = false;
    for (const auto& v : parsed.sections) whole = whole || (v.title == s.title && v.complete);
    if (!whole) missing.emplace_back(s.title);
  }
  return missing;
}

std::string missingLine(const std::vector<std::string>& missing) {
  std::string s = "Not in this report: ";
  for (std::size_t i = 0; i < missing.size(); ++i) s += (i ? ", " : "") + missing[i];
  return s + ".";
}

}  // namespace

TextPieces detailedReportSpecs(const std::string& content, const ai_chat::KundaliData& k) {
  TextPieces pieces{nameSpec(k), lineSpec(birthSummary(k)), lineSpec(ai_chat::dashaCoverLine(k.dashas)),
                    captionSpec("Vedic (North Indian)"), captionSpec("South Indian"), titleSpec("Detailed Report")};
  const ai_chat::ParsedReport parsed = ai_chat::parseReport(content);
  if (parsed.sections.empty()) {
    for (const auto& p : ai_chat::splitParagraphs(content)) pieces.push_back(bodySpec(p));
  } else {
    for (const auto& s : parsed.sections) {
      if (!s.houses.empty()) pieces.push_back(captionSpec(housesLine(s.houses)));
      for (const auto& p : ai_chat::splitParagraphs(s.body)) pieces.push_back(bodySpec(p));
    }
  }
  return pieces;
}

PdfPage buildChatReportPages(const TextImageCache& cache, const std::string& content, const DateTime& createdAt,
                             const ai_chat::KundaliData& k, Block footer) {
  Blocks blocks;
  const auto left = [&](Block b) { blocks.push_back(pdfLeftAligned(std::move(b))); };
  blocks.push_back(pdfTitleBar(cache, titleSpec("Detailed Report")));
  blocks.push_back(gap(12));
  left(pwImageText(cache, nameSpec(k)));
  left(realText(QString::fromStdString("Generated " + ai_chat::pdfDateText(createdAt)), PDFPoppinsTextStyles::caption()));
  blocks.push_back(rule(0.5, QColor(0xBD, 0xBD, 0xBD), 1));
  blocks.push_back(gap(4));
  left(pwImageText(cache, lineSpec(birthSummary(k))));
  left(pwImageText(cache, lineSpec(ai_chat::dashaCoverLine(k.dashas))));
  const bool charts = chartAvailable(k);
  if (charts) {
    blocks.push_back(gap(12));
    blocks.push_back(chartPair(cache, k, {}, 200));
  }
  blocks.push_back(gap(8));
  const ai_chat::ParsedReport parsed = ai_chat::parseReport(content);
  const auto paragraphs = [&](const std::string& text) {
    for (const auto& p : ai_chat::splitParagraphs(text)) {
      left(pwImageText(cache, bodySpec(p)));
      blocks.push_back(gap(6));
    }
  };
  if (parsed.sections.empty()) {
    paragraphs(content);
  } else {
    for (const auto& s : parsed.sections) {
      blocks.push_back(gap(12));
      // The titles come from the markers, in English: real text a reader
      // can search.
      left(realText(QString::fromStdString(s.title), PDFPoppinsTextStyles::baseStyle(true, 14, kAccent)));
      blocks.push_back(gap(6));
      if (charts) {
        blocks.push_back(chartPair(cache, k, s.houses, 180));
        if (!s.houses.empty()) {
          blocks.push_back(gap(4));
          blocks.push_back(centredAcross(pwImageText(cache, captionSpec(housesLine(s.houses)))));
        }
        blocks.push_back(gap(8));
      }
      paragraphs(s.body);
    }
    const auto missing = missingSections(parsed);
    if (!missing.empty()) {
      blocks.push_back(gap(12));
      left(realText(QString::fromStdString(missingLine(missing)), PDFPoppinsTextStyles::baseStyle(false, 10, kAccent)));
    }
  }
  return spanningMultiPage(std::move(blocks), std::move(footer));
}

QByteArray buildChatReportPdf(const std::string& content, const DateTime& createdAt, const ai_chat::KundaliData& k,
                              int* pageCount) {
  PDFPoppinsTextStyles::initialize();
  TextImageCache cache;
  cache.precapture(detailedReportSpecs(content, k));
  PdfDocumentInfo info;
  info.title = QString::fromStdString("Detailed Report - " + k.name);
  PdfDocument document(info);
  const int sheets = addPage(document, buildChatReportPages(cache, content, createdAt, k));
  if (pageCount) *pageCount = sheets;
  return document.finish();
}

void printChatReport(QWidget* parent, const std::string& content, const DateTime& createdAt,
                     const ai_chat::KundaliData& k, const std::string& site, std::function<void(QString)> done) {
  const QByteArray pdf = observability::Telemetry::trackBlocking(
      "pdf.save", [&] { return buildChatReportPdf(content, createdAt, k); }, {{"site", site}});
  const QString job = QString::fromStdString(text::stripControlAndBidi(k.name)) + QStringLiteral(" – Detailed Report");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString fallback = QDir(folder).filePath(pdfFileNameFrom(k.name, "_detailed_report.pdf", "report"));
  QPointer<QWidget> host(parent);
  observability::Telemetry::trackBlocking(
      "pdf.print",
      [&] {
        printPdf(pdf, job, fallback, parent ? parent->window() : nullptr, platformPrintServices(),
                 [done, host](const PdfPrintResult& result) {
                   using Outcome = PdfPrintResult::Outcome;
                   const auto say = [&](const char* key) { return widgets::translated(QString::fromLatin1(key), host); };
                   switch (result.outcome) {
                     case Outcome::printed: done(say("pdf_sent_to_printer")); return;
                     case Outcome::cancelled: done(QString()); return;
                     case Outcome::openedInViewer:
                       done(say("report_pdf_opened_externally") + QStringLiteral(" ") + say("report_pdf_press_ctrl_p"));
                       return;
                     case Outcome::openFailed:
                       done(say("pdf_open_in_viewer_failed").replace(QStringLiteral("{error}"), result.error));
                       return;
                     case Outcome::failed: done(QStringLiteral("Could not print: ") + result.error); return;
                   }
                 });
      },
      {{"site", site}, {"bytes", pdf.size()}}, 60000);
}

void registerChatReportPdf(providers::ProviderContainer& container) {
  container.overrideWith(
      detailedReportPagesProvider,
      providers::Provider<std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>>(
          "detailedReportPagesProvider", [](providers::Ref&) {
            return std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>(
                [](PdfBuildContext& ctx) -> std::optional<DetailedReportPages> {
                  const models::KundaliModelPtr chart = ctx.ref.read(kundali::personalKundaliProvider);
                  if (!chart || !chart->data) return std::nullopt;
                  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart, SystemClock());
                  const auto report = ai_chat::findLatestDetailedReport(
                      *ctx.ref.read(ai::savedChatReportsBoxProvider), ai_chat::kundaliKeyFor(k.name, k.birthDatetime));
                  if (!report) return std::nullopt;
                  DetailedReportPages pages;
                  pages.content = report->content;
                  pages.createdAt = report->createdAt;
                  pages.pieces = detailedReportSpecs(report->content, k);
                  providers::ProviderContainer* ref = &ctx.ref;
                  pages.build = [report, k, ref](const TextImageCache& cache) {
                    return buildChatReportPages(cache, report->content, report->createdAt, k, pdfFooter(*ref));
                  };
                  return pages;
                });
          }));
  container.overrideWith(ai::chatReportPdfSaverProvider,
                         providers::Provider<ai::ChatReportPdfSaver>("chatReportPdfSaverProvider", [](providers::Ref&) {
                           return ai::ChatReportPdfSaver([](QWidget* parent, const std::string& content,
                                                            const DateTime& createdAt, const ai_chat::KundaliData& k,
                                                            const std::string& fileName) {
                             const QByteArray pdf = buildChatReportPdf(content, createdAt, k);
                             return PDFSaver::savePDF(pdf, QString::fromStdString(fileName),
                                                      PDFSaver::systemChooser(parent))
                                 .message;
                           });
                         }));
  container.overrideWith(
      ai::chatReportPdfPrinterProvider,
      providers::Provider<ai::ChatReportPdfPrinter>("chatReportPdfPrinterProvider", [](providers::Ref&) {
        return ai::ChatReportPdfPrinter([](QWidget* parent, const std::string& content, const DateTime& createdAt,
                                           const ai_chat::KundaliData& k, const std::string& site,
                                           std::function<void(QString)> done) {
          printChatReport(parent, content, createdAt, k, site, std::move(done));
        });
      }));
}

}  // namespace tarvano::pdf
