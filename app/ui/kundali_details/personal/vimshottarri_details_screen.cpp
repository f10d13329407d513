#include "ui/kundali_details/personal/vimshottarri_details_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/section_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "features/kundali_details/later_steps.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "common_widgets/measured_label.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::accentColor;
using section_parts::styledText;
using styles::AppColors;
using styles::AppText;
using styles::TextStyle;

constexpr int kArrowSlot = 20;
constexpr int kGap = 6;
constexpr int kChildIndent = 12;
constexpr int kDesktopTableWidth = 460;

// Readable text over a fill.
QColor onColor(const QColor& fill) { return fill.lightness() > 165 ? QColor(0x21, 0x1A, 0x1A) : QColor(Qt::white); }

// The 16-pixel arrow of a row that opens, in a slot 20 wide: down while
// open, right while closed.
void paintArrow(QPainter& p, const QPoint& at, const QColor& color, bool open) {
  p.save();
  p.translate(at);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const QRectF box(2, 0, 16, 16);
  QPainterPath path;
  if (open) {
    path.moveTo(box.left() + 3, box.top() + 5);
    path.lineTo(box.right() - 3, box.top() + 5);
    path.lineTo(box.center().x(), box.bottom() - 4);
  } else {
    path.moveTo(box.left() + 5, box.top() + 3);
    path.lineTo(box.right() - 4, box.center().y());
    path.lineTo(box.left() + 5, box.bottom() - 3);
  }
  path.closeSubpath();
  p.drawPath(path);
  p.restore();
}

// A cell of a row's line that the line draws itself: sized, placed and
// drawn exactly as a wrapping, top-left aligned label of the cells' size
// policy would be. Only the lord stays a label; the dates and the length
// of the 99 rows a section opens with are these.
class TextCellItem : public QLayoutItem {
 public:
  TextCellItem(QString text, TextStyle style, const QWidget* owner)
      : text_(std::move(text)), style_(std::move(style)), owner_(owner) {}

  const QString& text() const { return text_; }
  // The owner's font changed: measure again.
  void forget() {
    font_.reset();
    textHeights_.reset();
    heights_.clear();
  }

  QSize sizeHint() const override {
    // A label's first guess (expanded to its minimum), its width ignored.
    const LabelHeights h = heights();
    return {0, std::max(h.preferred, h.minimum)};
  }
  QSize minimumSize() const override { return {0, heights().minimum}; }
  QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& rect) override { rect_ = rect; }
  QRect geometry() const override { return rect_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    for (const auto& [w, h] : heights_) {
      if (w == width) return h;
    }
    const int h = measure(width).height();
    if (heights_.size() >= 8) heights_.erase(heights_.begin());
    heights_.emplace_back(width, h);
    return h;
  }
  void paint(QPainter& painter, const QWidget& on, const QColor& color) const {
    if (text_.isEmpty()) return;
    QPalette palette = on.palette();
    palette.setColor(QPalette::WindowText, color);
    painter.save();
    painter.setClipRect(rect_);
    painter.setFont(font());
    on.style()->drawItemText(&painter, rect_, kFlags, palette, on.isEnabled(), text_, QPalette::WindowText);
    painter.restore();
  }

 private:
  static constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

  const QFont& font() const {
    if (!font_) font_ = style_.font().resolve(owner_->font());
    return *font_;
  }
  QRect measure(int width) const { return QFontMetrics(font()).boundingRect(0, 0, width, 2000, kFlags, text_); }
  LabelHeights heights() const {
    if (!textHeights_) textHeights_ = wrappingLabelHeights(QFontMetrics(font()), text_);
    return *textHeights_;
  }

  QString text_;
  TextStyle style_;
  const QWidget* owner_;
  mutable std::optional<QFont> font_;
  QRect rect_;
  mutable std::optional<LabelHeights> textHeights_;
  mutable std::vector<std::pair<int, int>> heights_;
};

// The clickable line of a row; it draws its own arrow and text cells.
class RowLine : public QWidget {
 public:
  explicit RowLine(QWidget* parent) : QWidget(parent) {}
  std::function<void()> onTap;
  std::vector<TextCellItem*> cells;
  QColor color;
  // Where the arrow goes (a row without sub-periods has none), its colour
  // and whether it points down.
  QLayoutItem* arrow = nullptr;
  QColor arrowColor;
  bool open = false;

  void setOpen(bool now) {
    open = now;
    update();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    QWidget::mouseReleaseEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (arrow) paintArrow(painter, arrow->geometry().topLeft(), arrowColor, open);
    for (const TextCellItem* cell : cells) cell->paint(painter, *this, color);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      for (TextCellItem* cell : cells) cell->forget();
    }
    QWidget::changeEvent(event);
  }
};

// A fill rounded at its two top corners (the table's header band) or its
// two bottom ones (the body), drawn by itself: a style sheet on either would
// take every row of the table through the style sheet machinery.
class RoundedEnd : public QFrame {
 public:
  RoundedEnd(QColor fill, bool top, QWidget* parent) : QFrame(parent), fill_(std::move(fill)), top_(top) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    constexpr qreal kRadius = 8;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    // The other end stays square.
    QPainterPath square;
    square.addRect(top_ ? r.adjusted(0, r.height() / 2, 0, 0) : r.adjusted(0, 0, 0, -r.height() / 2));
    painter.fillPath(path.united(square), fill_);
  }

 private:
  QColor fill_;
  bool top_;
};

// Cells that share the line by weight, not by the length of their text.
QLabel* weightedCell(const QString& text, const TextStyle& style, const char* name, QWidget* parent) {
  QLabel* cell = section_parts::styledText(new widgets::MeasuredLabel(text, parent), style, name, Qt::AlignLeft | Qt::AlignTop);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  cell->setSizePolicy(policy);
  // Its share never cuts a word ("செவ்வாய்" in Tamil at 1,000 wide).
  cell->setMinimumWidth(widgets::longestWordWidth({text}, style.font()));
  return cell;
}

constexpr int kWeights[] = {10, 15, 15, 13};

TextStyle rowStyle(const QWidget* context, bool compact) { return AppText::custom(context, compact ? 12 : 13); }

}  // namespace

// ---------------------------------------------------------------------------

DashaPeriodRow::DashaPeriodRow(dashas::DashaTimelinePtr timeline, dashas::DashaPeriod period, DateTime now,
                               bool compact, QWidget* parent)
    : QWidget(parent), timeline_(std::move(timeline)), period_(std::move(period)), now_(now), compact_(compact) {
  setObjectName("dashaPeriodRow");
  const auto translate = widgets::translatorFor(this);
  const DashaRowText text = dashaRowText(period_, now_, compact_, translate);
  running_ = text.running;
  hasChildren_ = text.hasChildren;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* line = new RowLine(this);
  line->setObjectName("dashaPeriodLine");
  line_ = line;
  auto* cells = new QHBoxLayout(line);
  cells->setContentsMargins(0, 5, 0, 5);
  cells->setSpacing(kGap);
  const QColor accent = styles::accentColor();
  if (hasChildren_) {
    // Placed as the arrow's own 20 by 16 widget, aligned to the top, was.
    line->arrow = new LayoutSlot(kArrowSlot, 16, QSizePolicy::Fixed, QSizePolicy::Minimum);
    line->arrowColor = running_ ? accent : AppColors::textMuted();
    cells->addItem(line->arrow);
    line->setCursor(Qt::PointingHandCursor);
    line->onTap = [this] { toggle(); };
  } else {
    cells->addSpacing(kArrowSlot);
  }
  TextStyle style = rowStyle(this, compact_).withWeight(running_ ? 700 : 600);
  if (running_) style = style.withColor(accent);
  cells->addWidget(weightedCell(QString::fromStdString(text.lord), style, "dashaRowLord", line), kWeights[0]);
  line->color = style.color;
  std::vector<std::string> drawn{text.start, text.end};
  if (!compact_) drawn.push_back(text.length);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    auto* cell = new TextCellItem(QString::fromStdString(drawn[i]), style, line);
    line->cells.push_back(cell);
    cells->addItem(cell);
    cells->setStretch(cells->count() - 1, kWeights[i + 1]);
  }
  column->addWidget(line);

  if (text.startsExpanded) {
    expanded_ = true;
    showChildren();
  }
}

QStringList DashaPeriodRow::lineTexts() const {
  QStringList out;
  if (auto* label = line_->findChild<QLabel*>(QStringLiteral("dashaRowLord"), Qt::FindDirectChildrenOnly)) {
    out << label->text();
  }
  for (const TextCellItem* cell : static_cast<const RowLine*>(line_)->cells) out << cell->text();
  return out;
}

void DashaPeriodRow::toggle() {
  if (!hasChildren_) return;
  expanded_ = !expanded_;
  if (expanded_) {
    showChildren();
  } else if (childBox_) {
    children_.clear();
    delete childBox_;
    childBox_ = nullptr;
  }
  if (hasChildren_) static_cast<RowLine*>(line_)->setOpen(expanded_);
}

void DashaPeriodRow::showChildren() {
  if (hasChildren_) static_cast<RowLine*>(line_)->setOpen(true);
  // The sub-periods come from the timeline's cache: opening again repeats
  // no computation.
  const std::vector<dashas::DashaPeriod> children = dashaRowChildren(*timeline_, period_);
  auto* box = new QFrame(this);
  box->setObjectName("dashaChildRows");
  auto* indent = new QHBoxLayout(box);
  indent->setContentsMargins(kChildIndent, 0, 0, 4);
  indent->setSpacing(0);
  auto* rule = new QFrame(box);
  rule->setFixedWidth(1);
  rule->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider().name(QColor::HexArgb)));
  indent->addWidget(rule);
  auto* rows = new QVBoxLayout;
  rows->setContentsMargins(6, 0, 0, 0);
  rows->setSpacing(0);
  indent->addLayout(rows, 1);
  for (const dashas::DashaPeriod& child : children) {
    auto* row = new DashaPeriodRow(timeline_, child, now_, compact_, box);
    children_.push_back(row);
    rows->addWidget(row);
  }
  childBox_ = box;
  static_cast<QVBoxLayout*>(layout())->addWidget(box);
}

// ---------------------------------------------------------------------------

VimshottarriTableWidget::VimshottarriTableWidget(dashas::DashaTimelinePtr timeline, dashas::DashaPeriod mahadasha,
                                                 int width, DateTime now, QWidget* parent)
    : QWidget(parent), mahadasha_(std::move(mahadasha)), compact_(width < kCompactBelow) {
  setObjectName("vimshottarriTable");
  setFixedWidth(width);
  const auto translate = widgets::translatorFor(this);
  const QColor accent = styles::accentColor();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* band = new RoundedEnd(accent, true, this);
  band->setObjectName("vimshottarriTableHeader");
  auto* bandLayout = new QVBoxLayout(band);
  bandLayout->setContentsMargins(12, 8, 12, 8);
  bandLayout->setSpacing(4);
  const MahadashaHeader header = mahadashaHeader(mahadasha_, translate);
  const QColor onAccent = onColor(accent);
  bandLayout->addWidget(styledText(header.title, AppText::custom(this, compact_ ? 14 : 16, onAccent, false, 600),
                                   "vimshottarriTableTitle", band, Qt::AlignHCenter | Qt::AlignVCenter));
  auto* dates = new QHBoxLayout;
  dates->setSpacing(0);
  const TextStyle dateStyle = AppText::custom(this, compact_ ? 12 : 13, onAccent, false, 500);
  dates->addStretch(1);
  dates->addWidget(styledText(header.start, dateStyle, "vimshottarriTableStart", band, Qt::AlignCenter));
  dates->addStretch(1);
  dates->addWidget(styledText(header.end, dateStyle, "vimshottarriTableEnd", band, Qt::AlignCenter));
  dates->addStretch(1);
  bandLayout->addLayout(dates);
  column->addWidget(band);

  QColor tint = styles::Styles::current().colorScheme.secondary;
  tint.setAlphaF(0.10f);
  auto* body = new RoundedEnd(tint, false, this);
  body->setObjectName("vimshottarriTableBody");
  const int side = compact_ ? 8 : 12;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(side, 12, side, 10);
  bodyLayout->setSpacing(0);

  auto* titles = new QWidget(body);
  titles->setObjectName("vimshottarriColumnHeader");
  auto* titleCells = new QHBoxLayout(titles);
  titleCells->setContentsMargins(0, 0, 0, 6);
  titleCells->setSpacing(kGap);
  titleCells->addSpacing(kArrowSlot);
  const std::vector<std::string> columnTitles = dashaColumnTitles(compact_, translate);
  const TextStyle titleStyle = rowStyle(this, compact_).withWeight(600).withColor(accent);
  for (std::size_t i = 0; i < columnTitles.size(); ++i) {
    titleCells->addWidget(
        weightedCell(QString::fromStdString(columnTitles[i]), titleStyle, "vimshottarriColumnTitle", titles),
        kWeights[i]);
  }
  bodyLayout->addWidget(titles);

  const dashas::DashaPeriods antardashas = timeline->antardashasOf(mahadasha_);
  for (const dashas::DashaPeriod& antar : *antardashas) {
    auto* row = new DashaPeriodRow(timeline, antar, now, compact_, body);
    rows_.push_back(row);
    bodyLayout->addWidget(row);
  }
  column->addWidget(body);
}

void VimshottarriTableWidget::setTableWidth(int width) {
  if (width > 0 && width != this->width()) setFixedWidth(width);
}

// ---------------------------------------------------------------------------

VimshottarriDetailsScreen::VimshottarriDetailsScreen(models::KundaliModelPtr chart, const Clock& clock,
                                                     QWidget* parent)
    : VimshottarriDetailsScreen(std::move(chart), clock, false, parent) {}

VimshottarriDetailsScreen::VimshottarriDetailsScreen(models::KundaliModelPtr chart, const Clock& clock, bool phone,
                                                     QWidget* parent)
    : QWidget(parent), phone_(phone) {
  setObjectName(phone ? "vimshottarriDetailsScreenMobile" : "vimshottarriDetailsScreen");
  const DateTime now = clock.now();
  const dashas::DashaTimelinePtr timeline = chart ? dashas::DashaTimeline::from(*chart) : dashas::DashaTimeline::empty();
  const std::optional<dashas::DashaChain> chain = timeline->chainAt(now);
  const auto translate = widgets::translatorFor(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(styledText(translate("vimshottarri_dasha_details"), AppText::heading(this, styles::accentColor()),
                               "vimshottarriTitle", this, Qt::AlignHCenter | Qt::AlignVCenter));
  column->addSpacing(20);

  const TextStyle chainStyle = phone ? AppText::bodySmall(this, styles::AppTextTone::primary).withWeight(500)
                                     : AppText::label(this);
  std::vector<std::string> lines;
  if (chain) {
    lines = runningChainLines(*chain, translate);
  } else {
    lines = {translate("dashaLordsUnavailable")};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) column->addSpacing(16);
    QLabel* label = styledText(lines[i], chainStyle, chain ? "vimshottarriChainLine" : "vimshottarriUnavailable",
                               this, Qt::AlignHCenter | Qt::AlignVCenter);
    chainLines_.push_back(label);
    column->addWidget(label);
  }
  column->addSpacing(30);

  const std::vector<dashas::DashaPeriod> mahadashas = timeline->mahadashas();
  if (!mahadashas.empty()) {
    column->addWidget(styledText(translate("dashaSubPeriodHint"), AppText::bodySmall(this, styles::AppTextTone::muted),
                                 "vimshottarriHint", this, Qt::AlignHCenter | Qt::AlignVCenter));
    column->addSpacing(20);
    auto* flowBox = new QWidget(this);
    flowBox->setObjectName("vimshottarriTables");
    auto* flow = phone ? new section_parts::WrapFlowLayout(20, 30, flowBox)
                       : new section_parts::WrapFlowLayout(40, 40, flowBox);
    const int width = phone ? VimshottarriDetailsScreenMobile::kMaxTableWidth : kDesktopTableWidth;
    const auto addTable = [this, timeline, width, now, flowBox, flow](const dashas::DashaPeriod& maha) {
      auto* table = new VimshottarriTableWidget(timeline, maha, width, now, flowBox);
      tables_.push_back(table);
      flow->addWidget(table);
      if (phone_ && this->width() > 0) {
        table->setTableWidth(std::min(this->width(), VimshottarriDetailsScreenMobile::kMaxTableWidth));
      }
      // Shown by hand: added after the section is visible.
      if (flowBox->isVisible()) table->show();
    };
    // The tables of the first screen are built with the section; the others,
    // below it, on the next turns.
    for (std::size_t i = 0; i < mahadashas.size(); ++i) {
      if (i < kFirstTables) {
        addTable(mahadashas[i]);
      } else {
        if (!laterTables_) laterTables_ = new LaterSteps(this);
        laterTables_->add([addTable, maha = mahadashas[i]] { addTable(maha); });
      }
    }
    column->addWidget(flowBox);
  }
  column->addStretch(1);
}

bool VimshottarriDetailsScreen::isComplete() const { return !laterTables_ || laterTables_->isComplete(); }

QStringList VimshottarriDetailsScreen::chainTexts() const {
  QStringList out;
  for (QWidget* line : chainLines_) out << static_cast<QLabel*>(line)->text();
  return out;
}

void VimshottarriDetailsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!phone_) return;
  // Phone tables take the width there is, but never more than 400.
  const int width = std::min(this->width(), VimshottarriDetailsScreenMobile::kMaxTableWidth);
  for (VimshottarriTableWidget* table : tables_) table->setTableWidth(width);
}

VimshottarriDetailsScreenMobile::VimshottarriDetailsScreenMobile(models::KundaliModelPtr chart, const Clock& clock,
                                                                 QWidget* parent)
    : VimshottarriDetailsScreen(std::move(chart), clock, true, parent) {}

namespace {

const SectionRegistration registration{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::vimshottarri,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      const std::shared_ptr<const Clock> clock = in.container.read(kundali::clockProvider);
      if (in.phone) return new VimshottarriDetailsScreenMobile(in.chart, *clock, parent);
      return new VimshottarriDetailsScreen(in.chart, *clock, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
