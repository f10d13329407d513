/*
 * Builds, measures and paints a nine-column table of planets beside a list of zodiac signs. rowsOf
 * turns the chart into cells, columnWidths sizes the columns from them, and layOut wraps the cells
 * into those widths, drawing when it has a painter and answering the height either way. Measuring
 * and painting thus share one path and agree on row heights. The static functions need no widget,
 * just a chart and a translator. The widget adds two caches, heights by width and the texts for a
 * screen reader, and changeEvent empties both.
 */
#include "common_widgets/charts/natal_chart_table_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

#include "common_widgets/svg_icon.h"
#include "common_widgets/text_paint.h"
#include "styles/app_text.h"
#include "utils/constants.h"
#include "utils/position_text.h"

namespace tarvano::charts {

namespace {

// One weight per column, in the order of titleKeys. They add up to 7.8, so at a width of 780 a
// weight of 1 is worth 100 unless a long word claims more.
constexpr std::array<double, 9> kColumnWeights = {1, 1, 0.5, 1, 1, 1, 0.6, 1.2, 0.5};
constexpr double kIconHeight = NatalChartTableWidget::kIconSide;
constexpr double kHeaderPadding = 8;
constexpr double kHousePadding = 5;
const QColor kRetrogradeRed(0xFFF44336);

// One table cell. The kind decides how layOut measures and draws it, and the padding counts twice
// in the row's height.
struct Cell {
  enum class Kind { text, image, svg } kind = Kind::text;
  QString text;  // the text, or the asset path of an image
  bool retrograde = false;
  double padding = 0;  // above and below
};

// Dashes stand for a missing value and are not translated; a present one goes through the
// translator on request.
QString orDashes(const std::optional<std::string>& value, const ChartTranslate& translate, bool translated) {
  if (!value) return QStringLiteral("---");
  const QString text = QString::fromStdString(*value);
  return translated ? translate(text) : text;
}

std::vector<std::array<Cell, 9>> rowsOf(const models::KundaliModel& kundali, const ChartTranslate& translate) {
  std::vector<std::array<Cell, 9>> rows;
  // A chart without planets leaves the table with its header alone.
  if (!kundali.ascendantPlanets) return rows;
  const models::PlanetsList& planets = *kundali.ascendantPlanets;
  for (std::size_t i = 0; i < planets.size(); ++i) {
    static const models::PlanetsFields none;
    // A null record is read as one with no fields set, so its row keeps its place and the signs
    // alongside stay in order.
    const models::PlanetsFields& p = planets[i] ? static_cast<const models::PlanetsFields&>(*planets[i]) : none;
    std::array<Cell, 9> row;
    // The first two columns go by the row's index, not by the planet's own sign: row 0 shows the
    // first sign whatever body stands there. Rows past the end of the sign list get dashes.
    if (i < utils::zodiacSigns.size()) {
      const std::string_view sign = utils::zodiacSigns[i].name;
      row[0] = {Cell::Kind::image, QString::fromStdString(utils::getSignImage(sign))};
      // The length is passed along because a string_view need not end in a null character.
      row[1] = {Cell::Kind::text, translate(QString::fromUtf8(sign.data(), static_cast<qsizetype>(sign.size())))};
    } else {
      row[0] = {Cell::Kind::text, QStringLiteral("---")};
      row[1] = {Cell::Kind::text, QStringLiteral("---")};
    }
    const std::string name = p.name.value_or("");
    row[2] = {Cell::Kind::svg, NatalChartTableWidget::iconPath(name)};
    row[3] = {Cell::Kind::text, translate(QString::fromStdString(name))};
    row[4] = {Cell::Kind::text, orDashes(utils::shownPosition(p.position), translate, false)};
    row[5] = {Cell::Kind::text, orDashes(p.zodiacSign, translate, true)};
    row[6] = {Cell::Kind::text, p.houseNumber ? QString::number(*p.houseNumber) : QStringLiteral("---"), false,
              kHousePadding};
    row[7] = {Cell::Kind::text, orDashes(p.nakshatra, translate, true)};
    // A missing flag counts as not retrograde. The same value picks "R" and the red style, so a
    // "-" stays in the body style.
    const bool retrograde = p.isRetrograde.value_or(false);
    row[8] = {Cell::Kind::text, retrograde ? QStringLiteral("R") : QStringLiteral("-"), retrograde};
    rows.push_back(std::move(row));
  }
  return rows;
}

styles::TextStyle headerStyle(const QColor& accent) { return styles::AppText::label(nullptr, accent); }
styles::TextStyle bodyStyle() { return styles::AppText::ui(14, 400, styles::AppTextTone::primary, std::nullopt); }
// Built on the body style, so a change to that carries over to the red "R".
styles::TextStyle retrogradeStyle() { return bodyStyle().withColor(kRetrogradeRed).withWeight(600); }

// Words are split at any run of white space, by hand: a regular expression
// built per call compiled its pattern every time the table was measured.
double widestWord(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  qsizetype start = -1;
  // The loop runs one step past the last character and treats the end as a space, which closes the
  // final word. In "Sun sign" the words are cut at 0 to 3 and 4 to 8; start is -1 between words,
  // and an empty text answers 0.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text.at(i).isSpace();
    if (!space && start < 0) start = i;
    if (space && start >= 0) {
      // Rounded up, so that a column held at exactly this width does not break the word over a
      // fraction.
      widest = std::max(widest, std::ceil(metrics.horizontalAdvance(text.mid(start, i - start))));
      start = -1;
    }
  }
  return widest;
}

// The columns share the width by their weights, but none is narrower than
// its widest word, so titles and cells wrap only between words. A column
// held at its word's width gives up its share to the others; when even the
// words do not fit, every column shrinks alike.
// The fonts of one layout, made once: a font made anew for every cell
// resolves its face anew for every measurement.
struct TableFonts {
  // Just the font is taken from the style, so an empty colour will do.
  QFont header = headerStyle(QColor()).font();
  QFont body = bodyStyle().font();
  QFont retrograde = retrogradeStyle().font();
};

std::array<double, 9> columnWidths(double width, const models::KundaliModel& kundali, const ChartTranslate& translate) {
  // The least width of each column: its widest word among title and cells, or an icon's side where
  // that is larger.
  std::array<double, 9> least{};
  const TableFonts fonts;
  const QFont& header = fonts.header;
  for (std::size_t c = 0; c < least.size(); ++c) {
    least[c] = widestWord(translate(NatalChartTableWidget::titleKeys()[static_cast<int>(c)]), header);
  }
  for (const auto& row : rowsOf(kundali, translate)) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      const double need = cell.kind == Cell::Kind::text
                              ? widestWord(cell.text, cell.retrograde ? fonts.retrograde : fonts.body)
                              : kIconHeight;
      least[c] = std::max(least[c], need);
    }
  }
  double leastTotal = 0;
  for (const double w : least) leastTotal += w;
  std::array<double, 9> out{};
  if (leastTotal >= width) {
    // Every column is cut by the same factor: words needing 400 in a width of 200 turn a least
    // width of 60 into 30. The test for zero avoids a division when there is nothing to show.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = leastTotal > 0 ? width * least[i] / leastTotal : 0;
    return out;
  }
  // Columns marked here stay at their least width, and the others share what is left.
  std::array<bool, 9> held{};
  // Holding one column shrinks the others, so the shares are worked out again until none falls
  // short. At 780, a column of weight 1 needing 150 is held, and the rest share 630 over 6.8; a
  // weight of 1 drops from 100 to about 92.6, so a column needing 95 is now held too. Each repeat
  // holds at least one more, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    double free = width, weights = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (held[i]) {
        free -= least[i];
      } else {
        weights += kColumnWeights[i];
      }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      // The weights cannot reach zero: the least widths add up to less than the width, so the free
      // columns always have more than they need together, and at least one stays free.
      out[i] = held[i] ? least[i] : free * kColumnWeights[i] / weights;
      if (!held[i] && out[i] < least[i]) {
        held[i] = true;
        changed = true;
      }
    }
  }
  return out;
}

widgets::WrappedText cellText(const QString& text, const QFont& font) {
  return widgets::WrappedText{text, font, 0, Qt::AlignLeft, 0};
}

// Lays the table out and, with a painter, draws it; answers its height.
double layOut(QPainter* painter, const QRectF& rect, const models::KundaliModel& kundali,
              const ChartTranslate& translate, const QColor& accent) {
  // Only the rectangle's width and top left corner count; its height is not read, so rows may run
  // past its bottom.
  const std::array<double, 9> widths = columnWidths(rect.width(), kundali, translate);
  const styles::TextStyle header = headerStyle(accent);
  const styles::TextStyle body = bodyStyle();
  const styles::TextStyle red = retrogradeStyle();
  const QFont headerFont = header.font();
  const QFont bodyFont = body.font();
  const QFont redFont = red.font();

  double y = rect.top();
  // Header row.
  double rowHeight = 0;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const widgets::WrappedText t = cellText(translate(NatalChartTableWidget::titleKeys()[static_cast<int>(c)]), headerFont);
    // The tallest title sets the header's height, so every title is measured before any is drawn.
    rowHeight = std::max(rowHeight, t.heightFor(widths[c]) + 2 * kHeaderPadding);
  }
  // Measuring skips the drawing but still advances y, so the height comes out the same.
  if (painter) {
    double x = rect.left();
    painter->setPen(header.color);
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const widgets::WrappedText t = cellText(translate(NatalChartTableWidget::titleKeys()[static_cast<int>(c)]), headerFont);
      // Titles start at the top padding and are not centred in a taller row.
      t.paint(*painter, QRectF(x, y + kHeaderPadding, widths[c], t.heightFor(widths[c])));
      x += widths[c];
    }
  }
  y += rowHeight;

  for (const auto& row : rowsOf(kundali, translate)) {
    rowHeight = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      const double h = cell.kind == Cell::Kind::text
                           ? cellText(cell.text, cell.retrograde ? redFont : bodyFont).heightFor(widths[c])
                           : kIconHeight;
      // Padding belongs to the cell: a house number 17 high with 5 above and below asks for 27 and
      // outgrows the 20 of the icons.
      rowHeight = std::max(rowHeight, h + 2 * cell.padding);
    }
    if (painter) {
      double x = rect.left();
      for (std::size_t c = 0; c < row.size(); ++c) {
        const Cell& cell = row[c];
        const double top = y + cell.padding;
        if (cell.kind == Cell::Kind::text) {
          const styles::TextStyle& style = cell.retrograde ? red : body;
          const widgets::WrappedText t = cellText(cell.text, cell.retrograde ? redFont : bodyFont);
          // Set for every text cell, because red and body cells alternate on one painter.
          painter->setPen(style.color);
          t.paint(*painter, QRectF(x, top, widths[c], t.heightFor(widths[c])));
        } else {
          // Icons are fitted to their height and centred in the column.
          const QRectF box(x + (widths[c] - kIconHeight) / 2, top, kIconHeight, kIconHeight);
          if (cell.kind == Cell::Kind::image) {
            drawAssetImage(*painter, box, cell.text, true);
          } else {
            // Rendered at the device's resolution (pages scale the painter).
            const qreal ratio = std::clamp(painter->deviceTransform().m11(), 1.0, 8.0);
            // A painter scaled by 3 asks for a ratio of 3, one scaled by 0.5 for 1, and anything
            // above 8 is held at 8 to bound the image's size. The result is drawn into the same
            // box whatever its resolution.
            const QImage icon =
                widgets::renderSvg(cell.text, QSize(static_cast<int>(kIconHeight), static_cast<int>(kIconHeight)),
                                   accent, ratio);
            // An icon that could not be rendered leaves its place blank, and the columns after it
            // keep their positions.
            if (!icon.isNull()) painter->drawImage(box, icon);
          }
        }
        x += widths[c];
      }
    }
    y += rowHeight;
  }
  // Measured from the rectangle's top, so the answer does not depend on where the table stands.
  return y - rect.top();
}

}  // namespace

QString NatalChartTableWidget::iconPath(const std::string& name) {
  std::string lower = name;
  // The lookup gets the name in lower case. Taking the character as unsigned matters, as
  // std::tolower is undefined for negative values, which bytes beyond ASCII can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return QString::fromStdString(utils::getPlanetSvg(lower));
}

const QStringList& NatalChartTableWidget::titleKeys() {
  // This order is shared: rowsOf fills its cells and kColumnWeights lists its weights by the same
  // nine positions, so moving a title means moving those too.
  static const QStringList keys = {QStringLiteral("zodiacSign"), QStringLiteral("zodiacName"),
                                   QStringLiteral("planet"),     QStringLiteral("planetName"),
                                   QStringLiteral("position"),   QStringLiteral("sign"),
                                   QStringLiteral("house"),      QStringLiteral("nakshatra"),
                                   QStringLiteral("retrograde")};
  return keys;
}

namespace {

// Header first; an icon cell as its asset path, or blank.
std::vector<QStringList> tableTexts(const models::KundaliModel& kundali, const ChartTranslate& translate,
                                    bool iconPaths) {
  std::vector<QStringList> out;
  QStringList header;
  for (const QString& key : NatalChartTableWidget::titleKeys()) header << translate(key);
  out.push_back(header);
  for (const auto& row : rowsOf(kundali, translate)) {
    QStringList texts;
    // An icon left out becomes an empty text and is not dropped, so each later cell keeps its
    // column number.
    for (const Cell& cell : row) texts << (iconPaths || cell.kind == Cell::Kind::text ? cell.text : QString());
    out.push_back(texts);
  }
  return out;
}

}  // namespace

std::vector<QStringList> NatalChartTableWidget::cellTexts(const models::KundaliModel& kundali,
                                                          const ChartTranslate& translate) {
  return tableTexts(kundali, translate, true);
}

const std::vector<QStringList>& NatalChartTableWidget::readerTexts() const {
  // Empty means not yet made: once built, the list holds at least the header, so it is not built
  // twice. Without a chart it stays empty and the reader sees no rows.
  if (readerTexts_.empty() && kundali_) readerTexts_ = tableTexts(*kundali_, translatorFor(this), false);
  return readerTexts_;
}

double NatalChartTableWidget::paint(QPainter& painter, const QRectF& rect, const models::KundaliModel& kundali,
                                    const ChartTranslate& translate, const QColor& accent) {
  // layOut changes the pen, and the hints are set here; the caller gets its painter back as it
  // was.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double h = layOut(&painter, rect, kundali, translate, accent);
  painter.restore();
  return h;
}

std::array<double, 9> NatalChartTableWidget::columnWidthsFor(double width, const models::KundaliModel& kundali,
                                                              const ChartTranslate& translate) {
  return columnWidths(width, kundali, translate);
}

double NatalChartTableWidget::heightFor(double width, const models::KundaliModel& kundali,
                                        const ChartTranslate& translate) {
  // With no painter nothing is drawn, and colour does not affect height, so an empty accent will
  // do.
  return layOut(nullptr, QRectF(0, 0, width, 0), kundali, translate, QColor());
}

NatalChartTableWidget::NatalChartTableWidget(models::KundaliModelPtr kundali, QWidget* parent)
    : QWidget(parent), kundali_(std::move(kundali)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Cells wrap, so a narrower table is a taller one.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Layouts ask again and again at the same few widths; each answer lays the
// whole table out.
int NatalChartTableWidget::heightForWidth(int width) const {
  if (!kundali_) return 0;
  // At most eight entries are held, so a plain search is enough.
  for (const auto& [known, height] : heights_) {
    if (known == width) return height;
  }
  // Rounded up to whole pixels, so that the last row is not cut.
  const int height = static_cast<int>(std::ceil(heightFor(width, *kundali_, translatorFor(this))));
  // Makes room by dropping the entry stored first, even if it was asked for lately.
  if (heights_.size() >= 8) heights_.erase(heights_.begin());
  heights_.emplace_back(width, height);
  return height;
}

// The texts follow the widget's language and the fonts its style.
void NatalChartTableWidget::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::LanguageChange:
    case QEvent::LocaleChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      // Translated words and fonts decide both the widths and the wrapping, so neither cache
      // outlives a change of them. Both are emptied before layouts and readers are told, so
      // whoever asks again gets fresh answers.
      heights_.clear();
      readerTexts_.clear();
      updateGeometry();
      widgets::accessibleTableChanged(this);
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

// The preferred height is the one belonging to a width of 800, taken through the same cache.
QSize NatalChartTableWidget::sizeHint() const { return {800, heightForWidth(800)}; }

void NatalChartTableWidget::paintEvent(QPaintEvent*) {
  if (!kundali_) return;
  QPainter p(this);
  // Lays the whole table out again at the current width; the cached heights serve layouts, not
  // painting.
  paint(p, QRectF(rect()), *kundali_, translatorFor(this), chartAccent());
}

}  // namespace tarvano::charts
