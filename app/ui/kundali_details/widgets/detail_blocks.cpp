/*
 * Builds the text widgets from which chart detail sections are put together: a width-limited
 * wrapper, a heading over a body, a grid table, and titled lists of label and value rows. Their
 * text goes through styledLabel(), which also stores the unformatted string as a property that
 * DetailTable::cellText() reads back. The widgets rely on height-for-width, so wrapped text asks
 * its layout for more height as the width shrinks. ResponsiveBlock has no layout of its own and
 * positions its child in place(), run on construction, on resize and when the child asks for a new
 * layout.
 */
#include "ui/kundali_details/widgets/detail_blocks.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

#include "styles/app_text.h"
#include "styles/styles.h"
#include "utils/string_extension.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppText;
using styles::TextStyle;

// The value names of KundaliDetailsType, in its order.
constexpr std::array<const char*, 27> kSectionNames = {
    "basic",         "general",      "generalPrediction", "navamansh",   "natalChart",    "numerology",
    "luckyRemedies", "yoga",         "kp",                "kalsarpa",    "dChart",        "sadeSathi",
    "mangalik",      "sudarshanchakra", "shodashavarga",  "vimshottarri", "yoginiDasha",  "charDasha",
    "jaimini",       "aspects",      "lalKitab",          "varshaphal",  "avakadaChakra", "maitri",
    "detailedReport", "remedies",    "gunMelan",
};

// A plain-text label in the style; a line height other than the font's own
// needs the rich-text path, with the text escaped so it shows as written.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFont(style.font());
  QPalette palette = label->palette();
  // The colour goes into both text roles, so it holds whichever of the two the label draws with.
  palette.setColor(QPalette::WindowText, style.color);
  palette.setColor(QPalette::Text, style.color);
  label->setPalette(palette);
  label->setWordWrap(true);
  // The style's height is a multiple of the font size: 1.45 becomes a line-height of 145%. Empty
  // text takes the plain branch, so no empty paragraph is laid out.
  if (style.height > 0 && !text.isEmpty()) {
    label->setTextFormat(Qt::RichText);
    // Escaping comes before the line breaks are put in; the other way round the <br> tags would be
    // escaped too and show as text.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The body is filled in last, so a sequence such as %1 inside the text is not taken for a
    // placeholder.
    label->setText(QStringLiteral("<p style=\"line-height:%1%;margin:0\">%2</p>")
                       .arg(qRound(style.height * 100))
                       .arg(body));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  }
  // Keeps the shown text readable to tests and the cell lookup whatever
  // the format.
  label->setProperty("plainText", text);
  return label;
}

// The height a child wants at a width. A child without height-for-width answers with its size
// hint, and the width is then ignored.
int heightAt(QWidget* child, int width) {
  if (child->hasHeightForWidth()) return child->heightForWidth(width);
  return child->sizeHint().height();
}

}  // namespace

// The enum value is used as an index into kSectionNames, so the two orders must stay in step. With
// 27 names, indexes 0 to 26 give a name and anything else gives a null string.
QString sectionValueName(kundali::KundaliDetailsType section) {
  const auto index = static_cast<std::size_t>(section);
  return index < kSectionNames.size() ? QString::fromLatin1(kSectionNames[index]) : QString();
}

// Joins the chart kind and the section name, as in "kundali-section-personal-yoga" or
// "kundali-section-match-yoga", so the two kinds keep separate entries for the same section.
// Renaming an entry of kSectionNames changes the key.
QString storageKeyFor(bool isPersonal, kundali::KundaliDetailsType section) {
  return QStringLiteral("kundali-section-") + (isPersonal ? QStringLiteral("personal") : QStringLiteral("match")) +
         QLatin1Char('-') + sectionValueName(section);
}

// ---------------------------------------------------------------------------

ResponsiveBlock::ResponsiveBlock(int width, QWidget* child, bool scroll, QWidget* parent)
    : QWidget(parent), width_(width), child_(child), scroll_(scroll) {
  // The height-for-width flag makes a parent layout call heightForWidth() instead of settling for
  // the size hint.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (scroll_) {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // place() sizes the child itself; a resizable scroll area would fit it to the viewport and
    // compete with that.
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setWidget(child_);
    scrollArea_->viewport()->setAutoFillBackground(false);
  } else {
    child_->setParent(this);
  }
  // The filter is how a change inside the child reaches this block, since no layout here passes it
  // on.
  child_->installEventFilter(this);
  place();
}

QSize ResponsiveBlock::sizeHint() const { return QSize(width_, heightForWidth(width_)); }

// A zero minimum lets a parent make the block narrower than width_, which is the case that wraps
// or scrolls the child.
QSize ResponsiveBlock::minimumSizeHint() const { return QSize(0, 0); }

bool ResponsiveBlock::hasHeightForWidth() const { return true; }

int ResponsiveBlock::heightForWidth(int available) const {
  // With width_ 600 and 400 available, a block that does not scroll measures the child at 400,
  // while a scrolling one measures it at 600 and adds room for the bar. At 800 both measure at
  // 600. scrollArea_ exists only in scroll mode, so the line below must stay out of reach without
  // it.
  if (available >= width_ || !scroll_) return heightAt(child_, std::min(available, width_));
  return heightAt(child_, width_) + scrollArea_->horizontalScrollBar()->sizeHint().height();
}

bool ResponsiveBlock::eventFilter(QObject* watched, QEvent* event) {
  // The child's content changed its wanted height: follow it.
  if (watched == child_ && event->type() == QEvent::LayoutRequest) {
    // updateGeometry() makes the parent layout ask for the height again. place() still has to run
    // here, because no resize event follows when the block's own size stays the same.
    updateGeometry();
    place();
  }
  return QWidget::eventFilter(watched, event);
}

void ResponsiveBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ResponsiveBlock::place() {
  const int available = width();
  // These widths and the bar height must follow the same rule as heightForWidth(), or the child is
  // cut off or leaves a gap below it.
  const int childWidth = (available >= width_ || scroll_) ? width_ : available;
  const int childHeight = heightAt(child_, childWidth);
  if (scroll_) {
    const bool overflow = available < width_;
    const int bar = overflow ? scrollArea_->horizontalScrollBar()->sizeHint().height() : 0;
    scrollArea_->setGeometry(0, 0, std::min(available, width_), childHeight + bar);
    child_->resize(childWidth, childHeight);
  } else {
    child_->setGeometry(0, 0, childWidth, childHeight);
  }
}

// ---------------------------------------------------------------------------

LabelledBlock::LabelledBlock(const QString& label, const QString& body, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  QLabel* title = styledLabel(label, AppText::footnoteStrong(this, styles::accentColor()), this);
  title->setObjectName("labelledBlockLabel");
  title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(title);
  // The line height of 1.45 sends a non-empty body down the rich-text path.
  QLabel* text = styledLabel(body, AppText::bodySmall(this).withHeight(1.45), this);
  text->setObjectName("labelledBlockBody");
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(text);
}

// ---------------------------------------------------------------------------

DetailTable::DetailTable(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  // The grid adds no gaps; the space between rows comes from the padding of each cell.
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(0);
  grid_->setVerticalSpacing(0);
}

void DetailTable::setColumnStretch(int column, int stretch) {
  grid_->setColumnStretch(column, stretch);
  // One explicit stretch turns evenColumns() off for the whole table, so set the stretches before
  // adding rows. Setting column 0 to 2 after a three-column header leaves 2:1:1, because the other
  // columns have already been given 1.
  stretched_ = true;
}

namespace {

QLabel* tableCell(const QString& text, const TextStyle& style, QMargins padding, QWidget* parent) {
  QLabel* cell = styledLabel(text, style, parent);
  cell->setContentsMargins(padding);
  cell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Columns share the width by their stretches, not by their texts.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // A newly made policy lacks the height-for-width flag, which wrapped text needs for its row to
  // grow with the number of lines.
  policy.setHeightForWidth(true);
  cell->setSizePolicy(policy);
  cell->setMinimumWidth(0);
  return cell;
}

}  // namespace

// Runs after each added row, so a wider later row extends the sharing: three cells after a row of
// two give column 2 its stretch and leave the first two alone.
void DetailTable::evenColumns(int count) {
  if (stretched_) return;
  for (int c = 0; c < count; ++c) {
    if (grid_->columnStretch(c) == 0) grid_->setColumnStretch(c, 1);
  }
}

void DetailTable::addHeader(const QStringList& titles) {
  const TextStyle style = AppText::label(this, styles::accentColor());
  for (int c = 0; c < titles.size(); ++c) {
    QLabel* cell = tableCell(titles[c], style, QMargins(0, 8, 0, 8), this);
    cell->setObjectName("tableHeaderCell");
    grid_->addWidget(cell, rows_, c);
  }
  evenColumns(static_cast<int>(titles.size()));
  ++rows_;
}

void DetailTable::addRow(const QStringList& cells, QMargins padding, const std::optional<styles::TextStyle>& style) {
  const TextStyle cellStyle = style.value_or(AppText::body(this));
  for (int c = 0; c < cells.size(); ++c) {
    // The capitalised form is what the label stores, so cellText() returns that and not the string
    // passed in.
    const QString shown =
        QString::fromStdString(utils::StringExtension::capitaliseFirstLetter(cells[c].toStdString()));
    QLabel* cell = tableCell(shown, cellStyle, padding, this);
    cell->setObjectName("tableRowCell");
    grid_->addWidget(cell, rows_, c);
  }
  evenColumns(static_cast<int>(cells.size()));
  // An empty list still uses up a row index; cellText() finds no item there and returns an empty
  // string.
  ++rows_;
}

QString DetailTable::cellText(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0) return {};
  QLayoutItem* item = grid_->itemAtPosition(row, column);
  if (!item || !item->widget()) return {};
  // Reads the stored property because the label's own text may be HTML with escaped characters.
  return item->widget()->property("plainText").toString();
}

// ---------------------------------------------------------------------------

UserDetailWidget::UserDetailWidget(const QString& label, const QString& value, int labelWidth, QWidget* parent)
    : QWidget(parent) {
  setObjectName("userDetailWidget");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  QLabel* labelText = styledLabel(label, AppText::subheading(this).withSize(16), this);
  labelText->setObjectName("userDetailLabel");
  // The same fixed width in each row lines the values up in one column.
  labelText->setFixedWidth(labelWidth);
  labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QLabel* valueText = styledLabel(value, AppText::subheading(this).withSize(14).withWeight(500), this);
  valueText->setObjectName("userDetailValue");
  valueText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Ignoring the value's preferred width makes a long value wrap in the space left instead of
  // widening the row.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  valueText->setSizePolicy(policy);
  row->addWidget(labelText, 0, Qt::AlignTop);
  row->addWidget(valueText, 1, Qt::AlignTop);
}

UserDetailWidgetMobile::UserDetailWidgetMobile(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent) {
  setObjectName("userDetailWidgetMobile");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(8);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  QLabel* labelText = styledLabel(label, AppText::subheading(this).withSize(14), this);
  labelText->setObjectName("userDetailLabel");
  labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelText->setSizePolicy(policy);
  QLabel* valueText = styledLabel(value, AppText::subheading(this).withSize(13).withWeight(500), this);
  valueText->setObjectName("userDetailValue");
  valueText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  valueText->setSizePolicy(policy);
  // Label and value share the width 3 to 4. A row 370 wide has 350 left after margins and spacing,
  // which gives 150 and 200.
  row->addWidget(labelText, 3, Qt::AlignTop);
  row->addWidget(valueText, 4, Qt::AlignTop);
}

namespace {

// Installs the column as the owner's layout with the heading in it, and returns it for the caller
// to append rows. The owner must not have a layout yet.
QVBoxLayout* infoColumn(const QString& title, QWidget* owner) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Keeps heading and rows together at the top when the owner is taller than they need.
  column->setAlignment(Qt::AlignTop);
  QLabel* heading = styledLabel(title, AppText::value(owner, styles::accentColor()), owner);
  heading->setObjectName("kundaliInfoTitle");
  heading->setContentsMargins(8, 8, 8, 8);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(heading);
  return column;
}

}  // namespace

KundaliInfoWidget::KundaliInfoWidget(const QString& title, const std::vector<Info>& infos, int labelWidth,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("kundaliInfoWidget");
  QVBoxLayout* column = infoColumn(title, this);
  // An empty list leaves just the heading.
  for (const Info& info : infos) column->addWidget(new UserDetailWidget(info.label, info.value, labelWidth, this));
}

KundaliInfoWidgetMobile::KundaliInfoWidgetMobile(const QString& title, const std::vector<Info>& infos,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName("kundaliInfoWidgetMobile");
  QVBoxLayout* column = infoColumn(title, this);
  for (const Info& info : infos) column->addWidget(new UserDetailWidgetMobile(info.label, info.value, this));
}

}  // namespace tarvano::kundali_details
