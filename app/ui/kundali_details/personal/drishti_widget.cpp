#include "ui/kundali_details/personal/drishti_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

#include "features/drishti/cusp_drishti.h"
#include "features/kundali_details/analyses/drishti_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "features/kundali_details/later_steps.h"
#include "common_widgets/outlined_box.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;
using styles::AppText;

constexpr int kFirstColumn = 96;
constexpr int kCuspColumn = 62;

// A cell of two centred lines (or one), 6 above and below, 2 between them,
// drawn by the cell itself: a grid holds 130 of them, and two labels in a
// column for each made switching to the section slow. The lines are
// measured, placed and drawn as two one-line labels in that column would be.
class TwoLineCell : public QWidget {
 public:
  struct Line {
    QString text;
    styles::TextStyle style;
    // Resolved and measured once (again after a font change).
    mutable std::optional<QFont> font;
    mutable int height = -1;
  };

  TwoLineCell(std::vector<Line> lines, int width, QWidget* parent) : QWidget(parent), lines_(std::move(lines)) {
    setFixedWidth(width);
  }

  QSize sizeHint() const override {
    int height = kMargins.top() + kMargins.bottom();
    for (std::size_t i = 0; i < lines_.size(); ++i) height += lineHeight(lines_[i]) + (i > 0 ? kSpacing : 0);
    return {width(), height};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) {
      for (const Line& line : lines_) {
        line.font.reset();
        line.height = -1;
      }
      updateGeometry();
    }
    QWidget::changeEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    // The column a box layout would make of the lines at this height.
    QVBoxLayout column;
    column.setContentsMargins(kMargins);
    column.setSpacing(kSpacing);
    std::vector<QLayoutItem*> items;
    for (const Line& line : lines_) {
      auto* item = new LayoutSlot(0, lineHeight(line), QSizePolicy::Preferred, QSizePolicy::Preferred);
      items.push_back(item);
      column.addItem(item);
    }
    column.setGeometry(rect());
    QPainter painter(this);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const QRect box = items[i]->geometry();
      QPalette palette = this->palette();
      palette.setColor(QPalette::WindowText, lines_[i].style.color);
      painter.setClipRect(box);
      painter.setFont(font(lines_[i]));
      style()->drawItemText(&painter, box, Qt::AlignHCenter, palette, isEnabled(), lines_[i].text,
                            QPalette::WindowText);
    }
  }

 private:
  static constexpr QMargins kMargins{2, 6, 2, 6};
  static constexpr int kSpacing = 2;

  const QFont& font(const Line& line) const {
    if (!line.font) line.font = line.style.font().resolve(QWidget::font());
    return *line.font;
  }
  int lineHeight(const Line& line) const {
    if (line.height < 0) line.height = QFontMetrics(font(line)).boundingRect(0, 0, 2000, 2000, 0, line.text).height();
    return line.height;
  }

  std::vector<Line> lines_;
};

QWidget* twoLines(const QString& top, const styles::TextStyle& topStyle, const QString& bottom,
                  const styles::TextStyle& bottomStyle, int width, const char* name, QWidget* parent) {
  std::vector<TwoLineCell::Line> lines{{top, topStyle, std::nullopt, -1}};
  if (!bottom.isNull()) lines.push_back({bottom, bottomStyle, std::nullopt, -1});
  auto* cell = new TwoLineCell(std::move(lines), width, parent);
  cell->setObjectName(name);
  return cell;
}

QWidget* cellFor(const AspectCell& cell, QWidget* parent) {
  if (!cell.present) {
    QColor faint = analysis::muted();
    faint.setAlphaF(0.5);
    return twoLines(QStringLiteral("\u2014"), AppText::caption(parent, styles::AppTextTone::muted, faint), QString(),
                    {}, kCuspColumn, "aspectCellEmpty", parent);
  }
  const QColor colour = cell.strong ? styles::accentColor() : analysis::muted();
  return twoLines(qstr(cell.label), AppText::custom(parent, 11, colour, false, 600), qstr(cell.strength),
                  AppText::custom(parent, 10, AppText::toneColor(styles::AppTextTone::secondary)), kCuspColumn,
                  cell.strong ? "aspectCellStrong" : "aspectCellWeak", parent);
}

QWidget* grid(const AspectGrid& data, const utils::TranslateFn& t, QWidget* parent) {
  auto* frame = new widgets::OutlinedBox(QColor(Qt::transparent), analysis::muted(), 12);
  frame->setObjectName("aspectGrid");
  auto* layout = new QGridLayout(frame);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(0);
  const styles::TextStyle head = AppText::label(frame, styles::accentColor());
  const styles::TextStyle small = AppText::micro(frame, analysis::muted());
  layout->addWidget(twoLines(qstr(t("cusp")), head, QString(), {}, kFirstColumn, "aspectHeadCell", frame), 0, 0);
  for (int c = 0; c < 12; ++c) {
    const QString longitude = c < static_cast<int>(data.cuspLongitudes.size()) ? qstr(data.cuspLongitudes[c]) : "";
    layout->addWidget(twoLines(QString::number(c + 1), head, longitude, small, kCuspColumn, "aspectCuspCell", frame),
                      0, c + 1);
  }
  auto* divider = new QFrame(frame);
  divider->setFrameShape(QFrame::HLine);
  divider->setObjectName("aspectDivider");
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(analysis::muted().name()));
  layout->addWidget(divider, 1, 0, 1, 13);
  int r = 2;
  for (const AspectGridRow& row : data.rows) {
    layout->addWidget(twoLines(qstr(row.planet), AppText::label(frame), qstr(row.longitude), small, kFirstColumn,
                               "aspectPlanetCell", frame),
                      r, 0);
    for (int c = 0; c < 12; ++c) layout->addWidget(cellFor(row.cells[static_cast<std::size_t>(c)], frame), r, c + 1);
    ++r;
  }
  const int width = kFirstColumn + 12 * kCuspColumn + 18;
  auto* block = new ResponsiveBlock(width, frame, true, parent);
  // The scroll view turns the frame's own fill on; the grid shows the
  // section behind it.
  frame->setAutoFillBackground(false);
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(block, 1, Qt::AlignHCenter);
  return row;
}

QWidget* gridBlock(const QString& heading, const aspects::CuspAspectTable& table, const utils::TranslateFn& t,
                   QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("aspectGridBlock");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::subtitle(heading, box, "aspectGridTitle"));
  analysis::gap(layout, 14);
  const AspectGrid data = aspectGrid(table, t);
  if (!data.hasAspects) {
    layout->addWidget(analysis::note(qstr(t("aspects_none")), 820, box, "aspectsNone"));
  } else {
    layout->addWidget(grid(data, t, box));
  }
  return box;
}

QWidget* legend(const utils::TranslateFn& t, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::subtitle(qstr(t("aspects_legend")), box, "aspectLegendTitle"));
  analysis::gap(layout, 12);
  auto* table = new DetailTable;
  table->setObjectName("aspectLegendTable");
  table->addHeader({qstr(t("aspects_tab")), qstr(t("aspect_degree")), qstr(t("aspect_orb")), qstr(t("aspect_weight"))});
  for (const AspectLegendRow& row : aspectLegendRows()) {
    table->addRow({qstr(row.kind), qstr(row.angle), qstr(row.orb), qstr(row.weight)});
  }
  // A wide first column and three narrow ones (80, 70, 70 of 520).
  table->setColumnStretch(0, 30);
  table->setColumnStretch(1, 8);
  table->setColumnStretch(2, 7);
  table->setColumnStretch(3, 7);
  layout->addWidget(analysis::panel(520, table, box));
  return box;
}

}  // namespace

AspectsWidget::AspectsWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("aspectsWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  layout->addWidget(analysis::title(qstr(t("aspects_tab")), this));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("aspects_intro")), 820, this));
  if (!chart || !chart->hasStoredCusps()) {
    analysis::gap(layout, 12);
    layout->addWidget(
        analysis::note(qstr(t("aspects_equal_house_note")), 820, this, "aspectsEqualHouseNote", styles::accentColor()));
  }
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("aspects_weight_note")), 820, this));
  analysis::gap(layout, 28);
  const std::map<std::string, double> longitudes = chart ? aspectLongitudes(*chart) : std::map<std::string, double>{};
  const auto bhava = aspects::CuspAspectTable::build(chart ? chart->bhavaMadhyaDegrees() : models::Degrees{},
                                                     longitudes);
  const auto kp = aspects::CuspAspectTable::build(chart ? chart->kpCuspDegrees() : models::Degrees{}, longitudes);
  layout->addWidget(gridBlock(qstr(t("aspects_bhav_madhya")), bhava, t, this));
  layout->addStretch(1);
  // The second grid and the legend lie below the first screen: built on
  // the next turn, above the closing stretch.
  later_ = new LaterSteps(this);
  later_->add([this, layout, kp, t] {
    int at = layout->count() - 1;
    layout->insertSpacing(at++, 36);
    QWidget* kpGrid = gridBlock(qstr(t("aspects_kp_cusp")), kp, t, this);
    layout->insertWidget(at++, kpGrid);
    layout->insertSpacing(at++, 36);
    QWidget* legendBlock = legend(t, this);
    layout->insertWidget(at++, legendBlock);
    layout->insertSpacing(at, 24);
    if (isVisible()) {
      kpGrid->show();
      legendBlock->show();
    }
  });
}

bool AspectsWidget::isComplete() const { return later_->isComplete(); }

namespace {

const SectionRegistration aspectsSection{kundali::KundaliType::personal, kundali::KundaliDetailsType::aspects,
                                         [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                           return new AspectsWidget(in.chart, parent);
                                         }};

}  // namespace

}  // namespace tarvano::kundali_details
