#include "features/pdf/ai_report/chat_report_pdf.h"
#include "features/pdf/pdf_export_state.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QPainterPath>

#include <mutex>
#include <set>

#include "drawing/north_indian_chart_geometry.h"
#include "extensions/app_assets.h"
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
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "observability/telemetry.h"
#include "text/safe_names.h"
#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/style/pdf_assets.h"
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

bool chartAvailable(const ai_chat::KundaliData& k) { return k.houseSignNumbers.size() == 12 && k.housePlanets.size() == 12; }

const QColor kAccent(0x63, 0x1A, 0x25);
const QColor kGrey(0x61, 0x61, 0x61);
constexpr const char* kNorthBackground = "assets/images/kundali_one.png";

void devLog(const std::string& line) {
  if (chatReportPdfDevLog) chatReportPdfDevLog("[ChatReportPdf] " + line);
}

long long msSince(const QElapsedTimer& t) { return t.elapsed(); }

PdfTextStyle chartStyle(bool bold, double size, const QColor& color) {
  return PDFPoppinsTextStyles::baseStyle(bold, size, color);
}

const std::vector<std::string>& planetsOf(const ai_chat::KundaliData& k, int house) {
  static const std::vector<std::string> none;
  const auto i = std::size_t(house - 1);
  return i < k.housePlanets.size() ? k.housePlanets[i] : none;
}
std::optional<int> signOf(const ai_chat::KundaliData& k, int house) {
  const auto i = std::size_t(house - 1);
  if (i < k.houseSignNumbers.size()) return k.houseSignNumbers[i];
  return std::nullopt;
}

// The four-by-four grid of houses (house 1 at the top, second from left).
Block gridChart(const ai_chat::KundaliData& k, const std::set<int>& marked, double size) {
  static const int kGrid[4][4] = {{12, 1, 2, 3}, {11, 0, 0, 4}, {10, 0, 0, 5}, {9, 8, 7, 6}};
  const double cell = size / 4;
  std::vector<Positioned> layers;
  // The cells' grounds and lines, under their texts.
  layers.push_back({QPointF(0, 0), custom(QSizeF(size, size), [marked, cell](QPainter& p, const QRectF& r) {
                      p.save();
                      for (int row = 0; row < 4; ++row) {
                        for (int col = 0; col < 4; ++col) {
                          const QRectF c(r.left() + col * cell, r.top() + row * cell, cell, cell);
                          const int h = kGrid[row][col];
                          if (h == 0) {
                            p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 0.3));
                            p.setBrush(Qt::NoBrush);
                          } else if (marked.count(h)) {
                            p.setPen(QPen(kAccent, 1.5));
                            p.setBrush(kAccent);
                          } else {
                            p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 0.4));
                            p.setBrush(Qt::NoBrush);
                          }
                          p.drawRect(c);
                        }
                      }
                      p.setPen(QPen(kGrey, 0.6));
                      p.setBrush(Qt::NoBrush);
                      p.drawRect(r);
                      p.restore();
                    })});
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int h = kGrid[r][c];
      if (h == 0) continue;
      const bool hl = marked.count(h) > 0;
      const QColor ink = hl ? QColor(Qt::white) : kGrey;
      const QPointF at(c * cell + 3, r * cell + 3);
      const double inner = cell - 6;
      layers.push_back({at, realText(QString::number(h), chartStyle(true, 6, ink)), QSizeF(inner / 2, 8)});
      const std::optional<int> sign = signOf(k, h);
      if (sign && *sign >= 1) {
        const Block number = realText(QString::number(*sign), chartStyle(false, 6, ink));
        const double w = number->measure(QSizeF(inner, 8)).width();
        layers.push_back({QPointF(at.x() + inner - w, at.y()), number, QSizeF(w, 8)});
      }
      const auto& names = planetsOf(k, h);
      if (names.empty()) continue;
      const PdfTextStyle style = chartStyle(hl, 8, hl ? QColor(Qt::white) : QColor(Qt::black));
      Blocks lines;
      for (const auto& line : ai_chat::gridPlanetRows(names)) {
        Blocks items;
        for (const auto& name : line) {
          if (!items.empty()) items.push_back(hgap(4));
          items.push_back(realText(QString::fromStdString(name), style));
        }
        lines.push_back(row(std::move(items), VAlign::center));
      }
      // Inside the cell's margin of 3: 2 at the sides and below, 8 on top.
      const QPointF box(at.x() + 2, at.y() + 8);
      const double bw = inner - 4, bh = inner - 10;
      layers.push_back({box, scaleDown(column(std::move(lines), HAlign::center), bw, bh), QSizeF(bw, bh)});
    }
  }
  return stack(QSizeF(size, size), std::move(layers));
}

// The North Indian chart over its background, its labels placed by the
// background's own geometry, as the kundali PDF places them.
Block northIndianChart(const PdfPicture& background, const ai_chat::KundaliData& k, const std::set<int>& marked,
                       double size) {
  if (background.isNull()) return gap(size);
  const auto geometry = drawing::NorthIndianChartGeometry::forAsset(kNorthBackground, {size, size});
  const double L = 0.05 * size;
  const double W = 0.09 * size;
  std::vector<Positioned> layers{{QPointF(0, 0), image(background, size, size, ImageFit::cover), QSizeF(size, size)}};
  for (int h = 1; h <= 12; ++h) {
    const bool hl = marked.count(h) > 0;
    PdfTextStyle style = chartStyle(hl, 0.038 * size, hl ? kAccent : QColor(Qt::black));
    const auto cell = geometry.cell(h, L);
    const std::optional<int> sign = signOf(k, h);
    const QString signText = sign ? QString::number(*sign) : QString();
    layers.push_back({QPointF(cell.signNumberPosition.x - W / 2, cell.signNumberPosition.y - L / 2),
                      scaleDown(realText(signText, style), W, L), QSizeF(W, L)});
    const auto& names = planetsOf(k, h);
    if (names.empty()) continue;
    if (hl) style = style.withUnderline(kAccent, 2);
    Blocks items;
    for (const auto& name : names) items.push_back(realText(QString::fromStdString(ai_chat::northPlanetAbbrev(name)), style));
    const double bw = cell.labelWidth, bh = cell.labelHeight;
    const Block wrapped = fixedWidth(wrap(std::move(items), 2, 0), std::max(bw, 1.8 * L));
    layers.push_back({QPointF(cell.labelCentre.x - bw / 2, cell.labelCentre.y - bh / 2), scaleDown(wrapped, bw, bh),
                      QSizeF(bw, bh)});
  }
  return stack(QSizeF(size, size), std::move(layers));
}

// Both charts side by side with their captions; the caption block differs
// between the forms.
Block twoCharts(const PdfPicture& background, const ai_chat::KundaliData& k, const std::vector<int>& houses, double size,
                const std::function<Block(const std::string&)>& caption) {
  const std::set<int> marked(houses.begin(), houses.end());
  return centredAcross(row({column({northIndianChart(background, k, marked, size), gap(4), caption("Vedic (North Indian)")},
                                   HAlign::center),
                            hgap(16),
                            column({gridChart(k, marked, size), gap(4), caption("South Indian")}, HAlign::center)},
                           VAlign::top));
}

// The embedded form's captions: Latin, so real text in the caption style,
// the line of analysed houses in italics.
Block embeddedCaption(const std::string& text) {
  const PdfTextStyle style = PDFPoppinsTextStyles::caption();
  return realText(QString::fromStdString(text),
                  text.rfind("Houses analysed", 0) == 0 ? style.withItalic(true) : style);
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

TextPieces detailedReportPieces(const std::string& content, const ai_chat::KundaliData& k) {
  // The texts the report may hold in any script; the Latin ones around them
  // (banner, summary, captions, chart labels) are real text.
  TextPieces pieces{nameSpec(k)};
  const ai_chat::ParsedReport parsed = ai_chat::parseReport(content);
  if (parsed.sections.empty()) {
    for (const auto& p : ai_chat::splitParagraphs(content)) pieces.push_back(bodySpec(p));
  } else {
    for (const auto& s : parsed.sections) {
      pieces.push_back(titleSpec(s.title));
      for (const auto& p : ai_chat::splitParagraphs(s.body)) pieces.push_back(bodySpec(p));
    }
  }
  return pieces;
}

namespace {

// What differs between the embedded and the standalone form: how a text is
// drawn and how big the charts are.
struct Form {
  std::function<Block(const std::string&)> paragraph;
  std::function<Block(const std::string&)> sectionTitle;
  std::function<Block(const std::string&)> caption;
  double sectionChart;
  double titleAbove;
  double afterCharts;
};

// The paragraphs of a text, each followed by its gap.
void appendParagraphs(Blocks& blocks, const std::string& text, const Form& form) {
  for (const auto& p : ai_chat::splitParagraphs(text)) {
    blocks.push_back(pdfLeftAligned(form.paragraph(p)));
    blocks.push_back(gap(6));
  }
}

// One section: its title, the charts with its houses marked, its text.
void appendSection(Blocks& blocks, const ai_chat::ReportSectionView& s, const ai_chat::KundaliData& k,
                   const PdfPicture& background, const Form& form) {
  // A title stays on the sheet of its charts.
  Blocks head{gap(form.titleAbove), pdfLeftAligned(form.sectionTitle(s.title)), gap(6)};
  if (chartAvailable(k)) {
    head.push_back(twoCharts(background, k, s.houses, form.sectionChart, form.caption));
    if (!s.houses.empty()) {
      head.push_back(gap(4));
      head.push_back(centredAcross(form.caption(housesLine(s.houses))));
    }
    head.push_back(gap(form.afterCharts));
  }
  blocks.push_back(column(std::move(head)));
  appendParagraphs(blocks, s.body, form);
}

// The line naming the sections the report lacks, when it lacks any.
void appendMissing(Blocks& blocks, const ai_chat::ParsedReport& parsed) {
  const auto missing = missingSections(parsed);
  if (missing.empty()) return;
  blocks.push_back(gap(12));
  blocks.push_back(pdfLeftAligned(
      realText(QString::fromStdString(missingLine(missing)), PDFPoppinsTextStyles::baseStyle(false, 10, kAccent))));
}

// The sections, or the paragraphs of the whole report when it has none,
// after the cover.
void appendBody(Blocks& blocks, const ai_chat::ParsedReport& parsed, const std::string& content,
                const ai_chat::KundaliData& k, const PdfPicture& background, const Form& form) {
  if (parsed.sections.empty()) {
    appendParagraphs(blocks, content, form);
    return;
  }
  for (const auto& s : parsed.sections) appendSection(blocks, s, k, background, form);
  appendMissing(blocks, parsed);
}

// The parse and the chart background of a build, with its log lines.
struct Prepared {
  ai_chat::ParsedReport parsed;
  PdfPicture background;
};

// The chart background: the documents' own picture once their assets are
// loaded (decoded once for every page that holds it then, and embedded
// once), else read from its file.
PdfPicture northBackground() {
  if (PDFAssets::isInitialized()) {
    PdfPicture shared = PDFAssets::pictureOf(pdfAssetKey(kNorthBackground));
    if (!shared.isNull()) return shared;
  }
  QImage own = loadNorthBackground();
  return own.isNull() ? PdfPicture() : PdfPicture(std::move(own));
}

Prepared prepare(const std::string& content, const ai_chat::KundaliData& k, bool embedded) {
  devLog(std::string("build: embedded=") + (embedded ? "true" : "false") + " contentLength=" +
         std::to_string(content.size()));
  Prepared p;
  QElapsedTimer t;
  t.start();
  p.parsed = ai_chat::parseReport(content);
  devLog("parsed " + std::to_string(p.parsed.sections.size()) + " sections in " + std::to_string(msSince(t)) + "ms");
  const bool charts = chartAvailable(k);
  devLog(std::string("chart available: ") + (charts ? "true" : "false"));
  if (charts) {
    t.restart();
    p.background = northBackground();
    devLog(std::string("background ") + (p.background.isNull() ? "not loaded" : "loaded") + " in " +
           std::to_string(msSince(t)) + "ms");
  }
  return p;
}

PdfTextStyle textStyle(bool bold, double size, const QColor& color, bool italic = false) {
  PdfTextStyle style = PDFPoppinsTextStyles::baseStyle(bold, size, color);
  return italic ? style.withItalic(true) : style;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QImage loadNorthBackground() {
  try {
    QImage picture(AppAssets::path(QString::fromLatin1(kNorthBackground)));
    if (picture.isNull()) return {};
    return compactPdfPicture(std::move(picture));
  } catch (...) {
    return {};
  }
}

std::function<void(const std::string&)> chatReportPdfDevLog = [](const std::string& line) {
  qDebug().noquote() << QString::fromStdString(line);
};

namespace {

// The embedded form over a cache filled with the texts it draws.
Form embeddedForm(const TextImageCache& cache) {
  Form form;
  form.paragraph = [&cache](const std::string& p) { return pwImageText(cache, bodySpec(p)); };
  // Section titles as every other report text of the kundali PDF: 12 pt
  // bold images at 87 % black.
  form.sectionTitle = [&cache](const std::string& t) { return pwImageText(cache, titleSpec(t)); };
  form.caption = embeddedCaption;
  form.sectionChart = 180;
  form.titleAbove = 12;
  form.afterCharts = 8;
  return form;
}

// The embedded form's cover: the banner, the name, the birth summary and
// the charts.
void appendEmbeddedCover(Blocks& blocks, const TextImageCache& cache, const DateTime& createdAt,
                         const ai_chat::KundaliData& k, const PdfPicture& background) {
  const auto left = [&](Block b) { blocks.push_back(pdfLeftAligned(std::move(b))); };
  blocks.push_back(pdfTitleBar(realText(QStringLiteral("Detailed Report"),
                                        PDFPoppinsTextStyles::headingBold().withColor(Qt::white))));
  blocks.push_back(gap(12));
  left(pwImageText(cache, nameSpec(k)));
  left(realText(qs("Generated " + ai_chat::pdfDateText(createdAt)), PDFPoppinsTextStyles::caption()));
  blocks.push_back(rule(0.5, QColor(0xBD, 0xBD, 0xBD), 1));
  blocks.push_back(gap(4));
  // The birth summary and the dasha line are Latin: real text in the
  // content style.
  left(shapedText(qs(birthSummary(k)), PDFPoppinsTextStyles::content()));
  blocks.push_back(gap(4));
  left(shapedText(qs(ai_chat::dashaCoverLine(k.dashas)), PDFPoppinsTextStyles::content()));
  if (chartAvailable(k)) {
    blocks.push_back(gap(12));
    blocks.push_back(twoCharts(background, k, {}, 200, embeddedCaption));
  }
  blocks.push_back(gap(8));
}

// How many paragraphs of a report without sections go in one part.
constexpr std::size_t kParagraphsAPart = 4;

}  // namespace

PdfPage buildChatReportPages(const TextImageCache& cache, const std::string& content, const DateTime& createdAt,
                             const ai_chat::KundaliData& k, Block footer) {
  QElapsedTimer total;
  total.start();
  const Prepared prepared = prepare(content, k, true);
  Blocks blocks;
  appendEmbeddedCover(blocks, cache, createdAt, k, prepared.background);
  appendBody(blocks, prepared.parsed, content, k, prepared.background, embeddedForm(cache));
  devLog("part built in " + std::to_string(msSince(total)) + "ms");
  return spanningMultiPage(std::move(blocks), std::move(footer));
}

std::vector<DetailedReportPart> chatReportParts(const std::string& content, const DateTime& createdAt,
                                                const ai_chat::KundaliData& k, std::function<Block()> footer) {
  // The parse here, for the parts' texts; the chart background and the
  // footer once, by the first part laid out, on its worker.
  struct Shared {
    std::string content;
    ai_chat::KundaliData kundali;
    std::function<Block()> makeFooter;
    std::once_flag once;
    Prepared prepared;
    Block footer;
    void load() {
      std::call_once(once, [this] {
        prepared = prepare(content, kundali, true);
        if (makeFooter) footer = makeFooter();
      });
    }
  };
  auto shared = std::make_shared<Shared>();
  shared->makeFooter = std::move(footer);
  shared->content = content;
  shared->kundali = k;
  const ai_chat::ParsedReport parsed = ai_chat::parseReport(content);
  std::vector<DetailedReportPart> parts;
  const auto add = [&](TextPieces pieces, std::function<void(Blocks&, const TextImageCache&, const Prepared&)> append) {
    DetailedReportPart part;
    part.pieces = std::move(pieces);
    part.build = [append = std::move(append), shared, first = parts.empty()](const TextImageCache& cache) {
      shared->load();
      Blocks blocks;
      append(blocks, cache, shared->prepared);
      PdfPage page = spanningMultiPage(std::move(blocks), shared->footer);
      // The parts print as one run of sheets.
      page.continuesFlow = !first;
      return page;
    };
    parts.push_back(std::move(part));
  };
  add({nameSpec(k)}, [createdAt, k](Blocks& blocks, const TextImageCache& cache, const Prepared& prepared) {
    appendEmbeddedCover(blocks, cache, createdAt, k, prepared.background);
  });
  if (parsed.sections.empty()) {
    const std::vector<std::string> paragraphs = ai_chat::splitParagraphs(content);
    for (std::size_t from = 0; from < paragraphs.size(); from += kParagraphsAPart) {
      const std::size_t to = std::min(paragraphs.size(), from + kParagraphsAPart);
      std::vector<std::string> some(paragraphs.begin() + std::ptrdiff_t(from), paragraphs.begin() + std::ptrdiff_t(to));
      TextPieces pieces;
      for (const auto& p : some) pieces.push_back(bodySpec(p));
      add(std::move(pieces), [some](Blocks& blocks, const TextImageCache& cache, const Prepared&) {
        const Form form = embeddedForm(cache);
        for (const auto& p : some) {
          blocks.push_back(pdfLeftAligned(form.paragraph(p)));
          blocks.push_back(gap(6));
        }
      });
    }
    return parts;
  }
  for (std::size_t i = 0; i < parsed.sections.size(); ++i) {
    const bool last = i + 1 == parsed.sections.size();
    TextPieces pieces{titleSpec(parsed.sections[i].title)};
    for (const auto& p : ai_chat::splitParagraphs(parsed.sections[i].body)) pieces.push_back(bodySpec(p));
    add(std::move(pieces), [k, i, last](Blocks& blocks, const TextImageCache& cache, const Prepared& prepared) {
      appendSection(blocks, prepared.parsed.sections[i], k, prepared.background, embeddedForm(cache));
      if (last) appendMissing(blocks, prepared.parsed);
    });
  }
  return parts;
}

PdfPage buildStandaloneChatReportPages(const std::string& content, const DateTime& createdAt,
                                       const ai_chat::KundaliData& k) {
  QElapsedTimer total;
  total.start();
  const Prepared prepared = prepare(content, k, false);
  const QColor dark(0x42, 0x42, 0x42);
  Blocks blocks;
  const auto left = [&](Block b) { blocks.push_back(pdfLeftAligned(std::move(b))); };
  left(shapedText(QStringLiteral("Vedic Astrology Detailed Report"), textStyle(true, 22, kAccent)));
  blocks.push_back(gap(4));
  left(shapedText(qs(k.name), textStyle(true, 14, Qt::black)));
  blocks.push_back(gap(2));
  left(shapedText(qs("Generated " + ai_chat::pdfDateText(createdAt)), textStyle(false, 10, kGrey)));
  blocks.push_back(rule(0.5, QColor(0xBD, 0xBD, 0xBD), 1));
  blocks.push_back(gap(8));
  left(shapedText(qs(birthSummary(k)), textStyle(false, 10, dark)));
  blocks.push_back(gap(6));
  left(shapedText(qs(ai_chat::dashaCoverLine(k.dashas)), textStyle(false, 10, dark)));
  const auto caption = [](const std::string& text) {
    return shapedText(qs(text), textStyle(false, 9, kGrey, text.rfind("Houses analysed", 0) == 0));
  };
  if (chartAvailable(k)) {
    blocks.push_back(gap(14));
    blocks.push_back(twoCharts(prepared.background, k, {}, 230, caption));
  }
  blocks.push_back(gap(8));
  Form form;
  form.paragraph = [](const std::string& p) {
    return shapedText(qs(p), textStyle(false, 11, Qt::black), Qt::AlignJustify, 2);
  };
  form.sectionTitle = [](const std::string& t) { return shapedText(qs(t), textStyle(true, 14, kAccent)); };
  form.caption = caption;
  form.sectionChart = 220;
  form.titleAbove = 14;
  form.afterCharts = 10;
  appendBody(blocks, prepared.parsed, content, k, prepared.background, form);

  PdfPage page = spanningMultiPage(std::move(blocks));
  page.framed = false;
  page.margins = QMarginsF(40, 48, 40, 48);
  page.footerGap = 8;
  page.numberedFooter = [](int number, int count) {
    BoxStyle style;
    style.fullWidth = true;
    style.alignH = HAlign::right;
    return box(shapedText(QStringLiteral("Page %1 of %2").arg(number).arg(count),
                          textStyle(false, 9, QColor(0x75, 0x75, 0x75))),
               style);
  };
  devLog("part built in " + std::to_string(msSince(total)) + "ms");
  return page;
}

QByteArray buildChatReportPdf(const std::string& content, const DateTime& createdAt, const ai_chat::KundaliData& k,
                              int* pageCount) {
  PDFPoppinsTextStyles::initialize();
  PdfDocument document(PdfDocumentInfo{});
  const int sheets = addPage(document, buildStandaloneChatReportPages(content, createdAt, k));
  if (pageCount) *pageCount = sheets;
  return document.finish();
}

void buildChatReportPdfInBackground(const std::string& content, const DateTime& createdAt,
                                    const ai_chat::KundaliData& k,
                                    std::function<void(QByteArray pdf, std::exception_ptr error)> done,
                                    const std::string& site) {
  // The fonts load on the window's thread, once; the pages are laid out and
  // written on a worker.
  try {
    PDFPoppinsTextStyles::initialize();
  } catch (...) {
    done({}, std::current_exception());
    return;
  }
  auto handOver = std::make_shared<std::function<void(QByteArray, std::exception_ptr)>>(std::move(done));
  QThreadPool::globalInstance()->start([content, createdAt, k, handOver, site] {
    QByteArray pdf;
    std::exception_ptr error;
    try {
      const auto build = [&] { return buildChatReportPdf(content, createdAt, k); };
      pdf = site.empty() ? build() : observability::Telemetry::trackBlocking("pdf.save", build, {{"site", site}});
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handOver, pdf = std::move(pdf), error] { (*handOver)(pdf, error); },
        Qt::QueuedConnection);
  });
}

namespace {

QString whatOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

void printChatReport(QWidget* parent, const std::string& content, const DateTime& createdAt,
                     const ai_chat::KundaliData& k, const std::string& site, std::function<void(QString)> done) {
  QPointer<QWidget> host(parent);
  buildChatReportPdfInBackground(content, createdAt, k, [host, k, site, done](QByteArray pdf, std::exception_ptr error) {
    if (error) {
      done(QStringLiteral("Could not print: ") + whatOf(error));
      return;
    }
    const QString job = QString::fromStdString(text::stripControlAndBidi(k.name)) + QStringLiteral(" – Detailed Report");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fallback = QDir(folder).filePath(pdfFileNameFrom(k.name, "_detailed_report.pdf", "report"));
    QWidget* parent = host.data();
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
                   },
                   [host, told = std::make_shared<bool>(false)](int) {
                     // Once, as the job starts: the answer follows when the
                     // printer has it.
                     if (*told || !host) return;
                     *told = true;
                     widgets::CommonSnackBar::show(host, widgets::translated(QStringLiteral("pdf_sending_to_printer"), host));
                   });
        },
        {{"site", site}, {"bytes", pdf.size()}}, 60000);
  }, site);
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
                  // Laid out on workers: the footer's details are read
                  // from the holders here.
                  std::vector<DetailedReportPart> parts = chatReportParts(
                      report->content, report->createdAt, k,
                      [profile = ctx.ref.read(pdfProfileProvider), defaults = ctx.ref.read(pdfContactDefaultsProvider)] {
                        return pdfFooter(profile, defaults);
                      });
                  pages.pieces = std::move(parts.front().pieces);
                  pages.build = std::move(parts.front().build);
                  pages.more.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
                  return pages;
                });
          }));
  container.overrideWith(ai::chatReportPdfSaverProvider,
                         providers::Provider<ai::ChatReportPdfSaver>("chatReportPdfSaverProvider", [](providers::Ref&) {
                           return ai::ChatReportPdfSaver([](QWidget* parent, const std::string& content,
                                                            const DateTime& createdAt, const ai_chat::KundaliData& k,
                                                            const std::string& fileName,
                                                            std::function<void(QString)> done) {
                             QPointer<QWidget> host(parent);
                             buildChatReportPdfInBackground(
                                 content, createdAt, k,
                                 [host, fileName, done](QByteArray pdf, std::exception_ptr error) {
                                   if (error) {
                                     done(QStringLiteral("Could not export PDF: ") + whatOf(error));
                                     return;
                                   }
                                   // The place is picked on the window's thread, once the
                                   // document is ready.
                                   done(PDFSaver::savePDF(pdf, QString::fromStdString(fileName),
                                                          PDFSaver::systemChooser(host.data()))
                                            .message);
                                 });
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
