#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "computed_chart.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_sections.h"
#include "pdf_sheets.h"
#include "pdf_test_assets.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/ai_report/chat_report_pdf.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/style/pdf_text_styles.h"

namespace tarvano::pdf {
namespace {

QString textOf(const QByteArray& pdf, const QString& name) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(pdf);
  f.close();
  // TARVANO_SCREENS_DIR keeps a copy to look at.
  if (const char* keep = std::getenv("TARVANO_SCREENS_DIR")) QFile::copy(path, QString::fromLocal8Bit(keep) + "/" + name);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's pages as pictures for a person to look at, when
// TARVANO_SCREENS_DIR names a folder.
void keepPages(const QByteArray& pdf, const QString& name) {
  const char* keep = std::getenv("TARVANO_SCREENS_DIR");
  if (!keep) return;
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name + ".pdf";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(pdf);
  f.close();
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"), path,
                                       QDir(QString::fromLocal8Bit(keep)).filePath(name)});
  p.waitForFinished(60000);
}

models::KundaliModelPtr chart() {
  static const models::KundaliModelPtr c = [] {
    models::KundaliDetailModelFields birth = test::delhiBirth();
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    return test::computeChart(birth);
  }();
  return c;
}

// A report as the stream writes it; `skip` leaves a section out.
std::string report(const std::string& body, int skip = -1) {
  std::string text = "HEADER LINE THAT IS NOT PRINTED\n";
  for (int i = 0; i < ai_chat::kReportSectionCount; ++i) {
    if (i == skip) continue;
    const auto& s = ai_chat::reportSections()[std::size_t(i)];
    text += ai_chat::sectionStartMarker(s.title, s.houses) + ai_chat::sectionTitleLine(s.title) + body +
            ai_chat::sectionEndPiece();
  }
  for (const auto& line : ai_chat::reportClosingPieces()) text += line;
  return text;
}

// The report's parts painted one after the other, each from a cache of
// its own, as the kundali PDF paints them; the sheets they added.
int addParts(PdfDocument& document, const DetailedReportPages& pages) {
  std::vector<DetailedReportPart> parts{{pages.pieces, pages.build}};
  parts.insert(parts.end(), pages.more.begin(), pages.more.end());
  int sheets = 0;
  for (const auto& part : parts) {
    TextImageCache cache;
    cache.precapture(part.pieces);
    sheets += addPage(document, part.build(cache));
  }
  return sheets;
}

TEST(AiReportPdf, TheReportInPartsPrintsTheSheetsOfTheWholeReport) {
  test_support::setUpPdfAssets();
  PDFPoppinsTextStyles::initialize();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  const DateTime created(2026, 2, 3, 9, 5);
  // Paragraphs of their own, long enough that sheets end inside sections;
  // a report without sections goes in parts of a few paragraphs.
  const std::string sentence =
      "Saturn in the tenth house asks for patience before it rewards steady work, and the dasha of the tenth "
      "lord opens the way to a role of responsibility. ";
  std::string body;
  for (int i = 1; i <= 10; ++i) {
    body += "Paragraph " + std::to_string(i) + ": " + sentence + sentence + sentence + "\n\n";
  }
  for (const std::string content : {report(body, 4), body + body}) {
    const auto footer = [] { return pdfFooter(std::nullopt, PdfContactDefaults{}); };
    TextImageCache whole;
    whole.precapture(detailedReportPieces(content, k));
    PdfDocument one(PdfDocumentInfo{});
    const int sheets = addPage(one, buildChatReportPages(whole, content, created, k, footer()));
    const QByteArray reference = one.finish();

    std::vector<DetailedReportPart> parts = chatReportParts(content, created, k, footer);
    ASSERT_GT(parts.size(), 2u);
    DetailedReportPages pages;
    pages.pieces = parts.front().pieces;
    pages.build = parts.front().build;
    pages.more.assign(parts.begin() + 1, parts.end());
    PdfDocument cut(PdfDocumentInfo{});
    // A page before the report: the first part starts a sheet of its own.
    addPage(cut, spanningMultiPage({gap(10)}));
    EXPECT_EQ(addParts(cut, pages), sheets);
    const QByteArray inParts = cut.finish();

    ASSERT_GE(sheets, 3);
    const auto expected = test_support::pdfSheets(reference, QStringLiteral("whole.pdf"), QSize(124, 175));
    auto actual = test_support::pdfSheets(inParts, QStringLiteral("parts.pdf"), QSize(124, 175));
    ASSERT_EQ(actual.size(), expected.size() + 1);
    actual.erase(actual.begin());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "sheet " << i + 1;
  }
}

TEST(AiReportPdf, ThirteenSectionsInOrderInEnglishAndHindi) {
  test_support::setUpPdfAssets();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  for (const std::string body : {std::string("Jupiter in the fifth blesses with wisdom.\n\n- A list item"),
                                 std::string("पंचम भाव में गुरु ज्ञान देता है।")}) {
    int pages = 0;
    const QByteArray pdf = buildChatReportPdf(report(body), DateTime(2026, 2, 3, 9, 5), k, &pages);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_GE(pages, 4);
    const QString text = textOf(pdf, QStringLiteral("ai_report.pdf"));
    int at = -1;
    for (const auto& s : ai_chat::reportSections()) {
      const int found = text.indexOf(QString::fromUtf8(s.title.data(), qsizetype(s.title.size())), at + 1);
      EXPECT_GT(found, at) << std::string(s.title);
      at = found;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Generated 2026-02-03 09:05")));
    EXPECT_FALSE(text.contains(QStringLiteral("HEADER LINE")));
    EXPECT_FALSE(text.contains(QStringLiteral("Not in this report")));
  }
}

TEST(AiReportPdf, AMissingSectionIsNamed) {
  test_support::setUpPdfAssets();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  const QString text = textOf(buildChatReportPdf(report("Body.", 6), DateTime(2026, 2, 3), k), QStringLiteral("gap.pdf"));
  EXPECT_FALSE(text.contains(QStringLiteral("MARRIAGE & RELATIONSHIPS\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Not in this report: MARRIAGE & RELATIONSHIPS."))) << text.toStdString();
}

TEST(AiReportPdf, TheKundaliPdfEmbedsTheSavedReport) {
  test_support::setUpPdfAssets();
  providers::ProviderContainer ref;
  ref.notifier(kundali::personalKundaliProvider).setState(chart());
  ref.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  ai_chat::upsertDetailedReport(*ref.read(ai::savedChatReportsBoxProvider), report("Body."),
                                ai_chat::kundaliKeyFor(k.name, k.birthDatetime), k.name, "Detailed Report",
                                SystemClock());
  registerChatReportPdf(ref);
  PdfBuildContext ctx{ref, {}, {}, kundali::KundaliType::personal};
  const auto pages = ref.read(detailedReportPagesProvider)(ctx);
  ASSERT_TRUE(pages);
  PDFPoppinsTextStyles::initialize();
  PdfDocument document(PdfDocumentInfo{});
  EXPECT_GE(addParts(document, *pages), 4);
  const QByteArray pdf = document.finish();
  keepPages(pdf, QStringLiteral("ai_report_embedded"));
  const QString text = textOf(pdf, QStringLiteral("embedded.pdf"));
  // As every report text of the kundali PDF, the section titles are text
  // images (12 pt bold at 87 % black); the Latin banner, birth summary,
  // dasha line, captions and chart labels are real text.
  EXPECT_FALSE(text.contains(QStringLiteral("REMEDIES & RECOMMENDATIONS")));
  EXPECT_TRUE(text.contains(QStringLiteral("Detailed Report")));
  EXPECT_TRUE(text.contains(QStringLiteral("Place: ") + QString::fromStdString(k.birthPlace))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Lagna: ") + QString::fromStdString(k.lagna)));
  EXPECT_TRUE(text.contains(QStringLiteral("Mahadasha: ")));
  EXPECT_GE(text.count(QStringLiteral("Vedic (North Indian)")), 14);
  EXPECT_GE(text.count(QStringLiteral("South Indian")), 14);
  EXPECT_TRUE(text.contains(QStringLiteral("Houses analysed: 1")));
  // Only the name, the titles and the paragraphs are pictures of text.
  const TextPieces pieces = detailedReportPieces(report("Body."), k);
  EXPECT_EQ(pieces.size(), 1 + 2 * ai_chat::reportSections().size());
  for (const auto& s : ai_chat::reportSections()) {
    TextPiece title = TextPiece::contentSemiBold(std::string(s.title), 522, 36);
    title.fontSize = 12;
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), title), pieces.end()) << std::string(s.title);
  }
  for (const TextPiece& piece : pieces) {
    EXPECT_EQ(piece.text.find("Vedic (North"), std::string::npos);
    EXPECT_EQ(piece.text.find("Houses analysed"), std::string::npos);
  }
}

// Hindi, Tamil and Bengali come out of the PDF as they were written:
// conjuncts and vowel signs that shaping joins or moves are searched and
// copied as their characters.
TEST(AiReportPdf, IndicParagraphsExtractAsWritten) {
  test_support::setUpPdfAssets();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  for (const char* written : {"पंचम भाव में गुरु ज्ञान और स्थिर मन देता है।",
                              "ஐந்தாம் வீட்டில் குரு ஞானமும் நிலையான மனமும் தருகிறார்.",
                              "পঞ্চম ভাবে বৃহস্পতি জ্ঞান ও স্থির মন দেন।"}) {
    const QString sentence = QString::fromUtf8(written);
    SCOPED_TRACE(written);
    const QByteArray pdf = buildChatReportPdf(report(written), DateTime(2026, 2, 3, 9, 5), k);
    ASSERT_FALSE(pdf.isEmpty());
    keepPages(pdf, QStringLiteral("ai_report_indic_") + QString::number(sentence.front().unicode(), 16));
    const QString text = textOf(pdf, QStringLiteral("indic.pdf")).simplified();
    EXPECT_TRUE(text.contains(sentence)) << text.left(1200).toStdString();
    // The Latin texts around stay real text as before.
    EXPECT_TRUE(text.contains(QStringLiteral("Vedic Astrology Detailed Report")));
  }
}

TEST(AiReportPdf, TheDocumentOfItsOwnIsRealTextWithAPageFooterOnEverySheet) {
  test_support::setUpPdfAssets();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  const std::string body =
      "Jupiter in the fifth house blesses the native with wisdom and a steady mind.\n\n"
      "- Saturn asks for patience in the tenth house.";
  int pages = 0;
  const QByteArray pdf = buildChatReportPdf(report(body), DateTime(2026, 2, 3, 9, 5), k, &pages);
  ASSERT_GE(pages, 4);
  keepPages(pdf, QStringLiteral("ai_report_standalone"));
  const QString text = textOf(pdf, QStringLiteral("standalone.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Vedic Astrology Detailed Report")));
  EXPECT_TRUE(text.contains(QString::fromStdString(k.name)));
  EXPECT_TRUE(text.contains(QStringLiteral("Place: ") + QString::fromStdString(k.birthPlace))) << text.toStdString();
  // The paragraphs are text a reader can search and copy, not pictures.
  EXPECT_TRUE(text.contains(QStringLiteral("blesses the native with wisdom"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("- Saturn asks for patience")));
  EXPECT_TRUE(text.contains(QStringLiteral("Houses analysed: 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("South Indian")));
  // pdftotext ends each page with a form feed.
  const QStringList sheets = text.split(QChar('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(sheets.size(), pages);
  for (int i = 0; i < pages; ++i) {
    EXPECT_TRUE(sheets[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages))) << "sheet " << i + 1;
  }
}

TEST(AiReportPdf, TheDocumentIsBuiltOffTheWindowsThread) {
  test_support::setUpPdfAssets();
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*chart(), SystemClock());
  std::vector<std::string> lines;
  const auto keepLog = chatReportPdfDevLog;
  chatReportPdfDevLog = [&lines](const std::string& line) { lines.push_back(line); };
  QByteArray pdf;
  bool done = false;
  QThread* where = nullptr;
  buildChatReportPdfInBackground(report("Body."), DateTime(2026, 2, 3), k, [&](QByteArray bytes, std::exception_ptr error) {
    EXPECT_FALSE(error);
    pdf = std::move(bytes);
    where = QThread::currentThread();
    done = true;
  });
  // Handed back through the event loop, never at once.
  EXPECT_FALSE(done);
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  chatReportPdfDevLog = keepLog;
  ASSERT_TRUE(done);
  EXPECT_EQ(where, QCoreApplication::instance()->thread());
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  const auto logged = [&](const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind("[ChatReportPdf] ", 0) == 0 && l.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(logged("embedded=false"));
  EXPECT_TRUE(logged("parsed 13 sections"));
  EXPECT_TRUE(logged("chart available: true"));
  EXPECT_TRUE(logged("background loaded"));
  EXPECT_TRUE(logged("part built in"));
}

}  // namespace
}  // namespace tarvano::pdf
