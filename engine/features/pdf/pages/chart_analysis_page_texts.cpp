/*
 * Turns a chart into the texts and tables of the aspects, Jaimini and Lal Kitab pages of the PDF.
 * For each page a read function collects strings into a data struct, table functions lay them out
 * in columns, and a pieces function lists the texts. The Jaimini and Lal Kitab pieces functions
 * also take the chart, for its planet labels, so it must be the one the data was read from. When
 * their data is unavailable the list ends after the title and a note, while the aspects page keeps
 * its legend even with no grids.
 */
#include "features/pdf/pages/chart_analysis_page_texts.h"

#include "features/drishti/cusp_drishti.h"
#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/jaimini/jaimini_chart.h"
#include "features/lal_kitab/lal_kitab_chart.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

namespace {

// Returns a copy of the list, or an empty one when the chart has no planets stored, so the callers
// need no test.
models::PlanetsList planetsOf(const models::KundaliModel& chart) {
  return chart.ascendantPlanets ? *chart.ascendantPlanets : models::PlanetsList{};
}

// Graha, karaka and avastha names stay in the calculator's English in every
// document language.
std::string asCalculated(const std::string& text) { return text; }

// A sign's translated name; "---" itself when there is no sign.
std::string documentSignName(std::optional<int> sign, const utils::TranslateFn& tr) {
  return sign ? kundali_details::signNameText(static_cast<std::int64_t>(*sign), tr) : std::string("---");
}

}  // namespace

// widths must have at least as many entries as headers, since widths[i] is read for each header. A
// row may be shorter than the headers: its missing cells come out as empty strings.
HybridTable<PdfCells> cellsTable(const std::vector<PdfCells>& rows, const std::vector<std::string>& headers,
                                 const std::vector<double>& widths) {
  HybridTable<PdfCells> table;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // The lambda takes i by value because the table outlives the loop variable.
    table.columns.push_back(
        {headers[i], [i](const PdfCells& cells) { return i < cells.size() ? cells[i] : std::string(); }, widths[i]});
  }
  table.rows = rows;
  return table;
}

AspectsPdfData readAspects(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  AspectsPdfData data;
  // Kept for aspectsPagePieces, which adds the equal house note when no cusps are stored.
  data.storedCusps = chart.hasStoredCusps();
  const std::map<std::string, double> longitudes = kundali_details::aspectLongitudes(chart);
  const std::pair<std::string, std::vector<double>> systems[] = {
      {tr("aspects_bhav_madhya"), chart.bhavaMadhyaDegrees()}, {tr("aspects_kp_cusp"), chart.kpCuspDegrees()}};
  for (const auto& [name, cusps] : systems) {
    const aspects::CuspAspectTable table = aspects::CuspAspectTable::build(cusps, longitudes);
    if (table.isEmpty() && table.cusps().size() != 12) continue;
    const kundali_details::AspectGrid grid = kundali_details::aspectGrid(table, asCalculated);
    // Twelve cusps are split into two tables of six, so a system that gets this far adds two
    // grids. With first = 7 the title ends in 7 to 12 and the columns hold those cusps.
    for (int first : {1, 7}) {
      AspectGridPdf half;
      half.firstHalf = first == 1;
      half.title = name + "  (" + std::to_string(first) + "\u2013" + std::to_string(first + 5) + ")";
      half.headers.push_back(tr("planet"));
      for (int k = first; k < first + 6; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        // Cusps count from 1 and the vector from 0, so cusp 7 reads index 6. The newline puts the
        // longitude below the number, or "---" when the grid has no longitude for it.
        half.headers.push_back(std::to_string(k) + "\n" +
                               (index < grid.cuspLongitudes.size() ? grid.cuspLongitudes[index] : std::string("---")));
      }
      for (const auto& r : grid.rows) {
        PdfCells cells{r.planet};
        for (int k = first; k < first + 6; ++k) {
          // A grid row must hold twelve cells, as the second half reads up to index 11.
          const kundali_details::AspectCell& c = r.cells[static_cast<std::size_t>(k - 1)];
          cells.push_back(c.present ? c.label + " " + c.strength : std::string(kundali_details::kEmDash));
        }
        half.rows.push_back(std::move(cells));
      }
      data.grids.push_back(std::move(half));
    }
  }
  data.none = data.grids.empty();
  return data;
}

// The first column is 56 wide and resize fills the others with 62, so the seven headers of a half
// give 56 + 6 * 62 = 428. Taking the count from the headers keeps the two lists the same length,
// as cellsTable needs.
HybridTable<PdfCells> aspectHalfTable(const AspectGridPdf& grid) {
  std::vector<double> widths{56};
  widths.resize(grid.headers.size(), 62);
  return cellsTable(grid.rows, grid.headers, widths);
}

HybridTable<PdfCells> aspectLegendTable(const utils::TranslateFn& tr) {
  std::vector<PdfCells> rows;
  for (const auto& r : kundali_details::aspectLegendRows()) rows.push_back({r.kind, r.angle, r.orb, r.weight});
  return cellsTable(rows, {tr("aspects_tab"), tr("aspect_degree"), tr("aspect_orb"), tr("aspect_weight")},
                    {150, 54, 54, 54});
}

TextPiece aspectGridTitlePiece(const std::string& title) { return TextPiece::headingBold(title, 300); }

// The equal house note and the note for no aspects are tested apart, so both can appear. Grids
// come in the order readAspects added them, with the title of a grid just before its table.
TextPieces aspectsPagePieces(const AspectsPdfData& data, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "aspects_tab"), hybridNotePiece(tr("aspects_intro")),
                 hybridNotePiece(tr("aspects_weight_note"))};
  if (!data.storedCusps) out.push_back(hybridNotePiece(tr("aspects_equal_house_note")));
  if (data.none) out.push_back(hybridNotePiece(tr("aspects_none")));
  for (const auto& grid : data.grids) {
    out.push_back(aspectGridTitlePiece(grid.title));
    appendPieces(out, aspectHalfTable(grid).pieces());
  }
  out.push_back(TextPiece::headingBold(tr("aspects_legend"), 300));
  appendPieces(out, aspectLegendTable(tr).pieces());
  return out;
}

// When no Jaimini chart can be made, the struct goes back as constructed, and jaiminiPagePieces
// tests available before it reads the rest.
JaiminiPdfData readJaimini(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  JaiminiPdfData data;
  const auto jaimini = jaimini::JaiminiChart::forKundali(chart);
  if (!jaimini) return data;
  data.available = true;
  for (const auto& r : kundali_details::documentKarakaRows(*jaimini)) {
    data.karakas.push_back({r.karaka, r.sthira, r.chara, r.degree});
  }
  for (const auto& r : kundali_details::avasthaRows(*jaimini, asCalculated)) {
    data.avasthas.push_back({r.planet, r.jagradadi, r.baladi, r.deeptadi});
  }
  // Both captions are set even if a panel turns out absent, because jaiminiPagePieces lists them
  // without a test.
  data.karakamsaCaption = documentSignName(jaimini->karakamsaSign(), tr) + " \u00b7 " + tr("karakamsa_from");
  data.swamsaCaption = documentSignName(jaimini->navamsaLagnaSign(), tr) + " \u00b7 " + tr("swamsa_from");
  data.karakamsa = kundali_details::karakamsaPanel(*jaimini, chart, tr);
  data.swamsa = kundali_details::swamsaPanel(*jaimini, chart, tr);
  // Replaces the panel's own caption, so the panel and the caption piece carry the same text.
  if (data.karakamsa) data.karakamsa->caption = data.karakamsaCaption;
  if (data.swamsa) data.swamsa->caption = data.swamsaCaption;
  return data;
}

HybridTable<PdfCells> karakaTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr) {
  return cellsTable(rows, {tr("karaka"), tr("karaka_sthira"), tr("karaka_chara"), tr("jaimini_degree_column")},
                    {72, 72, 72, 60});
}

// Widths pair with headers by position, here 74 + 74 + 66 + 74 = 288 in total, so a new column
// needs a width as well as a header and a cell in readJaimini.
HybridTable<PdfCells> avasthaTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr) {
  return cellsTable(rows, {tr("planet"), tr("avastha_jagradadi"), tr("avastha_baladi"), tr("avastha_deeptadi")},
                    {74, 74, 66, 74});
}

TextPiece jaiminiCaptionPiece(const std::string& text) { return TextPiece::content(text, 240); }

TextPieces jaiminiPagePieces(const models::KundaliModel& chart, const JaiminiPdfData& data,
                             const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "jaimini")};
  if (!data.available) {
    out.push_back(hybridNotePiece(tr("jaimini_unavailable")));
    return out;
  }
  out.push_back(hybridNotePiece(tr("jaimini_intro")));
  out.push_back(hybridNotePiece(tr("karakamsa_swamsa_note")));
  out.push_back(TextPiece::headingBold(tr("avastha"), 260));
  out.push_back(TextPiece::heading(tr("karakamsa_chart"), 220, 24));
  out.push_back(TextPiece::heading(tr("swamsa_chart"), 220, 24));
  out.push_back(jaiminiCaptionPiece(data.karakamsaCaption));
  out.push_back(jaiminiCaptionPiece(data.swamsaCaption));
  appendPieces(out, karakaTable(data.karakas, tr).pieces());
  appendPieces(out, avasthaTable(data.avasthas, tr).pieces());
  appendPieces(out, kundaliChartLabelPieces(tr, planetsOf(chart)));
  return out;
}

LalKitabPdfData readLalKitab(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  LalKitabPdfData data;
  const auto lalKitab = lal_kitab::LalKitabChart::forKundali(chart);
  if (!lalKitab) return data;
  data.available = true;
  // The field order must match the headers in lalKitabTable, since cells and headers meet by index
  // alone.
  for (const auto& r : kundali_details::lalKitabRows(*lalKitab, tr, kundali_details::kDocumentOwnHouseMark)) {
    data.rows.push_back({r.planet, r.house, r.lalKitabSign, r.actualSign, r.fixedHouse});
  }
  // The comma goes before each number but the first, so houses 2, 5 and 9 give "2, 5, 9". With no
  // empty houses the line ends after the colon and its space.
  std::string empty;
  for (int house : lalKitab->emptyHouses()) empty += (empty.empty() ? "" : ", ") + std::to_string(house);
  data.emptyHousesLine = tr("lal_kitab_empty_houses") + ": " + empty;
  data.houses = kundali_details::lalKitabHouses(*lalKitab);
  return data;
}

HybridTable<PdfCells> lalKitabTable(const std::vector<PdfCells>& rows, const utils::TranslateFn& tr) {
  return cellsTable(rows,
                    {tr("planet"), tr("lal_kitab_house"), tr("lal_kitab_sign"), tr("lal_kitab_rasi_sign"),
                     tr("lal_kitab_pucca_ghar")},
                    {66, 42, 78, 78, 60});
}

// The return for unavailable data comes before the table and the empty houses line, which
// readLalKitab does not fill in that case.
TextPieces lalKitabPagePieces(const models::KundaliModel& chart, const LalKitabPdfData& data,
                              const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "lal_kitab")};
  if (!data.available) {
    out.push_back(hybridNotePiece(tr("lal_kitab_unavailable")));
    return out;
  }
  out.push_back(hybridNotePiece(tr("lal_kitab_intro")));
  out.push_back(hybridNotePiece(tr("lal_kitab_pucca_note")));
  out.push_back(TextPiece::heading(tr("lal_kitab_chart"), 220, 24));
  out.push_back(TextPiece::content(data.emptyHousesLine, 300));
  appendPieces(out, lalKitabTable(data.rows, tr).pieces());
  appendPieces(out, kundaliChartLabelPieces(tr, planetsOf(chart)));
  return out;
}

}  // namespace tarvano::pdf
