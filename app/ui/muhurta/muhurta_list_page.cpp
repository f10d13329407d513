/*
 * Shows the days found by a muhurta scan as a scrolling list of cards, under a month filter that
 * also opens a picker sheet. A filter tap writes the month provider; its listener runs follow(),
 * which works out the month shown and the scan key, rebuilds the filter bar and passes the scan's
 * state to showState(). Later updates of the same scan reach showState() directly and leave the
 * filter bar alone. buildBody() then either replaces the body or, when the new state extends the
 * days on screen, adds the missing rows. The card, badge and chip builders are free functions that
 * work from their arguments and the current theme.
 */
#include "ui/muhurta/muhurta_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/accessibility.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/translate.h"
#include "features/muhurta/muhurta_presentation.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"
#include "utils/name_translation.h"

namespace tarvano::muhurta {

using styles::AppColors;
using styles::AppText;

namespace {

// Caps both the head and the list content so that their edges line up. A head row 1200 wide leaves
// 170 free on either side.
constexpr int kMaxListWidth = 860;

// Empties a layout, nested layouts included, and leaves the layout itself ready for new items. The
// widgets go by deleteLater() because a tap handler of one of them may still be running: the clear
// button sets the filter, which can lead back here through follow(). Hiding them first keeps them
// from showing beside their replacements until the event loop deletes them.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    // A nested layout is its own layout item, so the delete below frees it too; its contents must
    // be taken out before that.
    if (QLayout* child = item->layout()) clearLayout(child);
    delete item;
  }
}

// A centred icon over a centred message.
QWidget* emptyState(MuhurtaGlyph glyph, const QString& message, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 40, 24, 40);
  column->setSpacing(12);
  // One part of the free height goes above the icon and two parts below the text: with 300 to
  // spare, 100 above and 200 below.
  column->addStretch(1);
  column->addWidget(new MuhurtaIcon(glyph, 48, AppColors::textMuted(), box), 0, Qt::AlignHCenter);
  QLabel* text = styledLabel(message, AppText::body(box, AppColors::textSecondary()), box, true);
  text->setAlignment(Qt::AlignHCenter);
  text->setObjectName(QStringLiteral("muhurtaEmptyText"));
  column->addWidget(text);
  column->addStretch(2);
  return box;
}

}  // namespace

// --- shared pieces ---

QWidget* createScoreBadge(MuhurtaScore score, QWidget* parent) {
  // One colour serves the text and, at a tenth of its opacity, the fill. It is picked for the
  // light or dark theme in force when the badge is built.
  const QColor c = argbColor(colour(score, AppColors::isDark()));
  auto* badge = new RoundedBox(parent);
  badge->setObjectName(QStringLiteral("scoreBadge"));
  badge->setFill(withOpacity(c, 0.10));
  badge->setRadius(10);
  auto* row = new QHBoxLayout(badge);
  row->setContentsMargins(10, 3, 10, 3);
  row->addWidget(styledLabel(shownText(label(score), parent), AppText::labelSmall(badge, c).withWeight(700), badge));
  // Holds the badge to the size of its text; with the default policy the row around it could
  // stretch it.
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return badge;
}

QWidget* createAuspiciousChip(const AuspiciousDay& day, QWidget* parent) {
  const bool dark = AppColors::isDark();
  const QColor fg = argbColor(AuspiciousDayCategoryX::foreground(day.category, dark));
  auto* chip = new RoundedBox(parent);
  chip->setObjectName(QStringLiteral("auspiciousChip"));
  chip->setFill(argbColor(AuspiciousDayCategoryX::tintBackground(day.category, dark)));
  chip->setRadius(12);
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(8, 4, 10, 4);
  row->setSpacing(5);
  row->addWidget(new MuhurtaIcon(categoryGlyph(day.category), 14, fg, chip));
  // Goes through the lunar-month translation rather than shownText(), because a name such as
  // "Adhik Shravan" is translated piece by piece.
  row->addWidget(styledLabel(qtext(utils::translateLunarMonth(day.name, widgets::translatorFor(parent))),
                             AppText::labelSmall(chip, fg).withWeight(600), chip));
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

// Stacks the parts top to bottom and leaves out those without data: a day with neither windows nor
// auspicious days gives just the date and badge. The parent doubles as the context for
// translation, so texts are fixed in the language of the moment the card is built.
RoundedBox* createMuhurtaDayCard(const MuhurtaDay& day, std::function<void()> onTap, QWidget* parent) {
  auto* card = new RoundedBox(parent);
  card->setObjectName(QStringLiteral("muhurtaDayCard"));
  card->setFill(AppColors::card());
  card->setBorder(AppColors::cardBorder());
  card->setRadius(14);
  card->setOnTap(std::move(onTap));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);

  auto* top = new QHBoxLayout();
  const utils::TranslateFn translate = widgets::translatorFor(parent);
  QLabel* date = styledLabel(shownDate(day.date, MuhurtaDateStyle::dayCard, parent), AppText::subheading(card), card);
  date->setObjectName(QStringLiteral("dayCardDate"));
  top->addWidget(date);
  top->addStretch(1);
  top->addWidget(createScoreBadge(day.auspiciousness(), card));
  column->addLayout(top);

  // The windows drawn as lines also feed the panchang line below, which is made from the first of
  // them.
  const std::vector<MuhurtaWindow> windows = topWindows(day);
  for (const MuhurtaWindow& w : windows) {
    auto* line = new QWidget(card);
    line->setObjectName(QStringLiteral("muhurtaLine"));
    const std::string range = formatClockRange(w.start, w.end, translate);
    const QString name = shownText(w.name(), parent);
    // The line is drawn as three labels because each part has its own weight or colour; the
    // property keeps the whole text readable in one piece.
    line->setProperty("lineText", name + qtext(windowSeparator) + qtext(range));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(styledLabel(name, AppText::body(line).withWeight(600), line));
    row->addWidget(styledLabel(qtext(windowSeparator), AppText::body(line, AppColors::textMuted()), line));
    row->addWidget(styledLabel(qtext(range), AppText::body(line, AppColors::textSecondary()), line));
    row->addStretch(1);
    column->addWidget(line);
  }
  // front() needs at least one window, so a day without any gets no panchang line.
  if (!windows.empty()) {
    QLabel* panchang =
        styledLabel(qtext(sunrisePanchangLine(windows.front(), translate)), AppText::bodySmall(card), card, true);
    panchang->setObjectName(QStringLiteral("dayCardPanchang"));
    column->addWidget(panchang);
  }
  if (!day.auspiciousDays.empty()) {
    // The strip splits the days into those drawn as chips and a count of the rest; the count gets
    // a chip of its own when it is above zero.
    const AuspiciousChipStrip strip = auspiciousChipStrip(day.auspiciousDays);
    auto* chips = new QWidget(card);
    chips->setObjectName(QStringLiteral("auspiciousChipStrip"));
    auto* wrap = new MuhurtaWrapLayout(6, 6, chips);
    for (const AuspiciousDay& a : strip.shown) wrap->addWidget(createAuspiciousChip(a, chips));
    if (strip.more > 0) {
      auto* more = new RoundedBox(chips);
      more->setObjectName(QStringLiteral("auspiciousMoreChip"));
      more->setFill(AppColors::surfaceAlt());
      more->setRadius(12);
      auto* row = new QHBoxLayout(more);
      row->setContentsMargins(10, 4, 10, 4);
      row->addWidget(styledLabel(qtext(strip.moreText(translate)), AppText::labelSmall(more).withWeight(600), more));
      wrap->addWidget(more);
    }
    column->addWidget(chips);
  }
  return card;
}

// --- list view ---

MuhurtaListView::MuhurtaListView(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  // Builds the fixed frame: filter row, summary and reference line in the head, and an empty
  // holder for the body. filterRow_, summary_ and bodyHolder_ must exist before follow() runs at
  // the end, since that call fills all three.
  setObjectName(QStringLiteral("MuhurtaListView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* headHolder = new QWidget(this);
  auto* headRow = new QHBoxLayout(headHolder);
  headRow->setContentsMargins(0, 0, 0, 0);
  auto* head = new QWidget(headHolder);
  head->setMaximumWidth(kMaxListWidth);
  headRow->addWidget(head);
  auto* headColumn = new QVBoxLayout(head);
  headColumn->setContentsMargins(16, 12, 16, 8);
  headColumn->setSpacing(10);
  filterRow_ = new QHBoxLayout();
  filterRow_->setSpacing(8);
  headColumn->addLayout(filterRow_);
  summary_ = styledLabel(QString(), AppText::subheading(head), head);
  summary_->setObjectName(QStringLiteral("muhurtaSummary"));
  headColumn->addWidget(summary_);
  QLabel* reference = styledLabel(shownText(referenceLine, this), AppText::caption(head), head);
  reference->setObjectName(QStringLiteral("muhurtaReference"));
  headColumn->addWidget(reference);
  outer->addWidget(headHolder);

  bodyHolder_ = new QVBoxLayout();
  bodyHolder_->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(bodyHolder_, 1);

  // The event, the month and the convention make up the scan key. The listeners ignore the value
  // they receive and let follow() read all three again, so the key is put together in one place.
  container_.listen(selectedMuhurtaEventProvider, this, [this](const MuhurtaEventType&) { follow(); });
  container_.listen(selectedMuhurtaMonthProvider, this, [this](const std::optional<DateTime>&) { follow(); });
  container_.listen(muhurtaConventionProvider, this, [this](const panchang::LunarConvention&) { follow(); });
  // Shows the present values at once rather than waiting for a provider to change.
  follow();
}

MuhurtaListView::~MuhurtaListView() = default;

// Looked up by key_ on each call rather than stored, so a caller reaches the scan now on screen
// even after the filter has changed. key_ is already set, as the constructor runs follow().
MuhurtaScanNotifier& MuhurtaListView::scan() const { return container_.notifier(muhurtaScanProvider(key_)); }

std::vector<RoundedBox*> MuhurtaListView::dayCards() const { return cards_; }
QStringList MuhurtaListView::monthHeaders() const { return headers_; }

// Writes the provider and nothing else; month_ and the widgets change when the listener runs
// follow(). The steppers, the clear button, the picker and the clamping in follow() all go through
// here. No value means the whole year.
void MuhurtaListView::setMonthFilter(std::optional<DateTime> month) {
  container_.notifier(selectedMuhurtaMonthProvider).setState(std::move(month));
}

// Turns the providers' values into what the view shows. The month bounds come from the current
// time, so a stored filter can fall outside them as months pass; month_ then holds the nearest
// allowed month. With bounds that start in May, a stored March of the same year is shown as May.
void MuhurtaListView::follow() {
  const MuhurtaEventType event = container_.read(selectedMuhurtaEventProvider);
  const panchang::LunarConvention convention = container_.read(muhurtaConventionProvider);
  const MuhurtaMonthBounds bounds = scanMonthBounds(container_.read(kundali::clockProvider)->now());
  const std::optional<DateTime> selected = container_.read(selectedMuhurtaMonthProvider);
  month_ = selected ? std::optional<DateTime>(clampMonth(*selected, bounds)) : std::nullopt;
  if (selected && !(month_ == selected)) {
    // The stored filter becomes the month shown, after this frame.
    const DateTime shown = *month_;
    // Deferred because follow() may be running inside this provider's own notification. The month
    // is captured by value, since month_ may differ by then, and passing this as context drops the
    // timer if the view is deleted. The write brings follow() round again; the stored and shown
    // months now agree, so no further write follows.
    QTimer::singleShot(0, this, [this, shown] { setMonthFilter(shown); });
  }
  const MuhurtaScanKey key{event, month_, convention};
  // Subscribes again just when the key differs. hasKey_ covers the first call, when the default
  // key_ might happen to equal the new key and the scan would go unwatched.
  if (!hasKey_ || !(key == key_)) {
    key_ = key;
    hasKey_ = true;
    // Watching the key's holder keeps it; the previous key's holder goes.
    scanSubscription_ = container_.listen(muhurtaScanProvider(key_), [this](const MuhurtaScanState& s) { showState(s); });
  }
  // Runs even with an unchanged key, because the steppers depend on the month bounds, which move
  // with the clock. The state is then read directly, so a scan that already has days shows them
  // without waiting for its next update.
  buildFilterBar();
  showState(container_.read(muhurtaScanProvider(key_)));
}

void MuhurtaListView::buildFilterBar() {
  // From here filterButton_, filterText_, clearButton_, previous_ and next_ point at widgets due
  // for deletion. Each must be set again below, to null where the widget is not built.
  clearLayout(filterRow_);
  const MuhurtaMonthBounds bounds = scanMonthBounds(container_.read(kundali::clockProvider)->now());
  const bool hasMonth = month_.has_value();
  const QColor orange = muhurtaHighlight();
  const QColor neutral = AppColors::textPrimary();

  filterButton_ = new RoundedBox(this);
  filterButton_->setObjectName(QStringLiteral("muhurtaFilterButton"));
  filterButton_->setRadius(12);
  filterButton_->setMinimumHeight(44);
  if (hasMonth) {
    filterButton_->setFill(withOpacity(orange, 0.18));
    filterButton_->setBorder(withOpacity(orange, 0.6));
  } else {
    filterButton_->setFill(AppColors::card());
    filterButton_->setBorder(AppColors::divider());
  }
  // The whole button opens the picker; the clear button, when present, sits inside it with a tap
  // handler of its own.
  filterButton_->setOnTap([this] { openMonthPicker(); });
  auto* row = new QHBoxLayout(filterButton_);
  row->setContentsMargins(14, 8, 10, 8);
  row->setSpacing(8);
  const QColor colour = hasMonth ? orange : neutral;
  row->addWidget(new MuhurtaIcon(hasMonth ? MuhurtaGlyph::calendar : MuhurtaGlyph::tune, 18, colour, filterButton_));
  filterText_ = styledLabel(hasMonth ? shownDate(*month_, MuhurtaDateStyle::monthYearLong, this)
                                     : shownText("muhurta_filter_by_month", this),
                            AppText::label(filterButton_, colour).withWeight(600), filterButton_);
  filterText_->setObjectName(QStringLiteral("muhurtaFilterText"));
  row->addWidget(filterText_, 1);
  // Stays null while the whole year is shown, so users of clearButton() must allow for null. The
  // same goes for the two steppers.
  clearButton_ = nullptr;
  if (hasMonth) {
    clearButton_ = new RoundedBox(filterButton_);
    clearButton_->setObjectName(QStringLiteral("muhurtaFilterClear"));
    clearButton_->setFixedSize(24, 24);
    clearButton_->setRadius(12);
    clearButton_->setOnTap([this] { setMonthFilter(std::nullopt); });
    auto* inner = new QHBoxLayout(clearButton_);
    inner->setContentsMargins(5, 5, 5, 5);
    inner->addWidget(new MuhurtaIcon(MuhurtaGlyph::close, 14, orange, clearButton_));
    row->addWidget(clearButton_);
  } else {
    row->addWidget(new MuhurtaIcon(MuhurtaGlyph::dropDown, 20, neutral, filterButton_));
  }
  // Takes the width that the two fixed steppers leave; without a month it fills the row.
  filterRow_->addWidget(filterButton_, 1);

  previous_ = next_ = nullptr;
  if (hasMonth) {
    // Builds one arrow button and adds it to the row. The lambda may capture by reference because
    // it is used within this call alone; the tap handler outlives the call and so holds its target
    // by value.
    const auto stepper = [&](MuhurtaGlyph glyph, bool active, int step, const char* name) {
      auto* b = new RoundedBox(this);
      b->setObjectName(QString::fromLatin1(name));
      b->setFixedSize(36, 36);
      b->setRadius(10);
      b->setFill(AppColors::card());
      b->setBorder(AppColors::divider());
      const QColor c = active ? AppColors::textPrimary() : AppColors::textMuted();
      auto* inner = new QHBoxLayout(b);
      inner->setContentsMargins(8, 8, 8, 8);
      inner->addWidget(new MuhurtaIcon(glyph, 20, c, b));
      // At the end of the range the button stays, with a muted icon and no handler, so the row
      // does not change width. The target is fixed here: with May shown, the arrows hold April and
      // June, and a tap rebuilds the bar with new targets.
      if (active) {
        const DateTime target = addMonths(*month_, step);
        b->setOnTap([this, target] { setMonthFilter(target); });
      }
      filterRow_->addWidget(b);
      return b;
    };
    // month_ is already clamped, so comparing with the two end months is enough: from any other
    // month, one step stays within the bounds.
    previous_ = stepper(MuhurtaGlyph::chevronLeft, !isSameMonth(*month_, bounds.first), -1, "muhurtaPrevMonth");
    next_ = stepper(MuhurtaGlyph::chevronRight, !isSameMonth(*month_, bounds.last), 1, "muhurtaNextMonth");
  }
}

// Reached from follow() and from the scan subscription. The summary is set on each call, also when
// the body below is just extended.
void MuhurtaListView::showState(const MuhurtaScanState& state) {
  summary_->setText(qtext(scanSummaryText(state, widgets::translatorFor(this))));
  buildBody(state);
}

void MuhurtaListView::buildBody(const MuhurtaScanState& state) {
  const bool wholeYear = !month_.has_value();
  // The order decides: an error wins even over days already found, and the loading view appears
  // just while there are none. Loading with 0 days shows the ring, loading with 12 days keeps the
  // list with its progress in the last row, and a finished scan with 0 days shows the empty view.
  BodyKind kind = BodyKind::empty;
  if (state.error) kind = BodyKind::error;
  else if (state.loading && state.days.empty()) kind = BodyKind::loading;
  else if (!state.days.empty()) kind = BodyKind::list;

  // More days of the same scan: added under those shown, where the user is,
  // rather than every card built again.
  if (kind == BodyKind::list && listContinues(state)) {
    // Also taken when the days are the same and just loading or hasMore changed; then the
    // show-more row alone is replaced.
    appendListRows(state);
    return;
  }

  // The scroll position is carried over when one list replaces another, and must be read before
  // the old area is dropped below.
  int scrollValue = 0;
  if (body_ && bodyKind_ == BodyKind::list && kind == BodyKind::list && scroll_) {
    scrollValue = scroll_->verticalScrollBar()->value();
  }
  if (body_) {
    bodyHolder_->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  // The cards, rows and show-more button belong to the old body and go with it, so every pointer
  // to them is dropped here. A row count of zero makes appendListRows() start from the first row.
  body_ = nullptr;
  scroll_ = nullptr;
  showMore_ = nullptr;
  cards_.clear();
  headers_.clear();
  listRows_ = nullptr;
  listDates_.clear();
  listRowCount_ = 0;
  bodyKind_ = kind;

  switch (kind) {
    case BodyKind::error:
      body_ = emptyState(MuhurtaGlyph::error, qtext(scanErrorText(state.error, widgets::translatorFor(this))), this);
      body_->setObjectName(QStringLiteral("muhurtaErrorView"));
      break;
    case BodyKind::loading: {
      body_ = new QWidget(this);
      body_->setObjectName(QStringLiteral("muhurtaLoadingView"));
      auto* column = new QVBoxLayout(body_);
      column->addStretch(1);
      column->addWidget(new ProgressRing(36, muhurtaAccent(), body_), 0, Qt::AlignHCenter);
      QLabel* text = styledLabel(shownText("muhurta_scanning_year", this),
                                 AppText::body(body_, AppColors::textSecondary()), body_);
      text->setAlignment(Qt::AlignHCenter);
      column->addSpacing(12);
      column->addWidget(text);
      column->addStretch(2);
      break;
    }
    case BodyKind::empty:
      body_ = emptyState(MuhurtaGlyph::eventBusy,
                         wholeYear ? shownText("muhurta_none_in_year", this) : shownText("muhurta_none_in_month", this),
                         this);
      body_->setObjectName(QStringLiteral("muhurtaEmptyView"));
      break;
    case BodyKind::list: {
      scroll_ = new QScrollArea(this);
      scroll_->setObjectName(QStringLiteral("muhurtaDayList"));
      scroll_->setFrameShape(QFrame::NoFrame);
      scroll_->setWidgetResizable(true);
      scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll_->viewport()->setAutoFillBackground(false);
      // Two nested widgets: the outer one follows the width of the viewport, the inner one is
      // capped and centred in it.
      auto* outerContent = new QWidget(scroll_);
      outerContent->setAutoFillBackground(false);
      auto* centre = new QHBoxLayout(outerContent);
      centre->setContentsMargins(0, 0, 0, 0);
      auto* content = new QWidget(outerContent);
      content->setMaximumWidth(kMaxListWidth);
      centre->addWidget(content);
      auto* column = new QVBoxLayout(content);
      column->setContentsMargins(16, 4, 16, 24);
      column->setSpacing(0);
      // Rows go into a layout of their own, so those added later still land above the stretch that
      // closes the column.
      listRows_ = new QVBoxLayout();
      listRows_->setContentsMargins(0, 0, 0, 0);
      listRows_->setSpacing(10);
      // Must come before appendListRows(), which finds the parent for its widgets through this
      // layout's place in the column.
      column->addLayout(listRows_);
      column->addStretch(1);
      // Remembers which scan the rows belong to, so that listContinues() refuses to add days of
      // another scan under them.
      listKey_ = key_;
      appendListRows(state);
      scroll_->setWidget(outerContent);
      body_ = scroll_;
      if (scrollValue > 0) {
        QPointer<QScrollArea> area = scroll_;
        // The new content has no laid-out height yet, and the scroll bar would clamp the value to
        // its present range; one turn of the event loop later the range is there. The guarded
        // pointer covers an area replaced in the meantime.
        QTimer::singleShot(0, this, [area, scrollValue] {
          if (area) area->verticalScrollBar()->setValue(scrollValue);
        });
      }
      break;
    }
  }
  // Every kind has set body_ by now; a new BodyKind must do the same.
  bodyHolder_->addWidget(body_, 1);
  body_->show();
}

// True when the dates on screen are the first dates of the state, under the same key. With the
// 3rd, 9th and 14th shown, a state of 3, 9, 14, 21 continues the list, while 3, 14, 21 does not
// and forces a rebuild. An equal list counts as continuing. Just the dates are compared: within
// one key, a date stands for its whole day.
bool MuhurtaListView::listContinues(const MuhurtaScanState& state) const {
  if (bodyKind_ != BodyKind::list || !listRows_ || !(listKey_ == key_)) return false;
  if (state.days.size() < listDates_.size()) return false;
  for (std::size_t i = 0; i < listDates_.size(); ++i) {
    if (!(state.days[i].date == listDates_[i])) return false;
  }
  return true;
}

// Adds what the list lacks at its end. listRowCount_ counts headers and days but not the show-more
// row, which is taken off first and built anew if still needed. With 2 headers and 5 days in place
// the loop starts at row 7, whatever stood below them.
void MuhurtaListView::appendListRows(const MuhurtaScanState& state) {
  QWidget* content = listRows_->parentWidget();
  if (showMore_) {
    listRows_->removeWidget(showMore_);
    showMore_->hide();
    showMore_->deleteLater();
    showMore_ = nullptr;
  }
  const std::vector<MuhurtaListRow> rows = muhurtaListRows(state.days, !month_.has_value(), state.hasMore);
  // The rows of the days shown stay as they are: the rows of a list's first
  // days are the first rows of the longer list.
  for (std::size_t i = listRowCount_; i < rows.size(); ++i) {
    const MuhurtaListRow& r = rows[i];
    switch (r.kind) {
      case MuhurtaListRow::Kind::monthHeader: {
        // A header always comes just before the first day of its month.
        const MuhurtaDay& first = state.days[rows[i + 1].dayIndex];
        QLabel* header = styledLabel(shownDate(first.date, MuhurtaDateStyle::monthYearLong, this).toUpper(),
                                     AppText::labelSmall(content, AppColors::textSecondary()).withWeight(700), content);
        header->setObjectName(QStringLiteral("muhurtaMonthHeader"));
        setLetterSpacing(header, 1.6);
        header->setContentsMargins(2, 10, 0, 0);
        listRows_->addWidget(header);
        // Keeps the caption as displayed, in upper case.
        headers_.push_back(header->text());
        ++listRowCount_;
        break;
      }
      case MuhurtaListRow::Kind::day: {
        const MuhurtaDay& day = state.days[r.dayIndex];
        // The day is captured by value, because the state is a reference that need not outlive
        // this call. An empty openDetail hook makes the tap do nothing.
        RoundedBox* card = createMuhurtaDayCard(day, [this, day] {
          if (hooks_.openDetail) hooks_.openDetail(day);
        }, content);
        // The index into the scan's days; it stays right while the list grows, since days are
        // added at the end alone.
        card->setProperty("dayIndex", int(r.dayIndex));
        listRows_->addWidget(card);
        cards_.push_back(card);
        ++listRowCount_;
        break;
      }
      case MuhurtaListRow::Kind::loadMore: {
        showMore_ = new RoundedBox(content);
        showMore_->setObjectName(QStringLiteral("muhurtaShowMore"));
        showMore_->setRadius(12);
        showMore_->setBorder(AppColors::divider());
        showMore_->setMinimumHeight(44);
        auto* row = new QHBoxLayout(showMore_);
        row->setContentsMargins(12, 8, 12, 8);
        row->addStretch(1);
        // While a page loads the row has no tap handler, so a second tap cannot ask for another
        // page.
        if (state.loading) {
          row->addWidget(new ProgressRing(16, muhurtaAccent(), showMore_));
          row->addWidget(styledLabel(shownText("Scanning\u2026", this), AppText::label(showMore_), showMore_));
        } else {
          row->addWidget(new MuhurtaIcon(MuhurtaGlyph::expandMore, 18, AppColors::textPrimary(), showMore_));
          row->addWidget(styledLabel(shownText("muhurta_show_more_days", this), AppText::label(showMore_).withWeight(600),
                                     showMore_));
          showMore_->setOnTap([this] { scan().loadMore(); });
        }
        row->addStretch(1);
        listRows_->addWidget(showMore_);
        showMore_->show();
        break;
      }
    }
  }
  // Records the dates now on screen for the next listContinues().
  listDates_.clear();
  listDates_.reserve(state.days.size());
  for (const MuhurtaDay& day : state.days) listDates_.push_back(day.date);
}

// Opens the sheet over the whole window and returns it. The chips are built once from the bounds
// and month of this moment; a tap sets the filter and then closes the sheet.
BottomSheetOverlay* MuhurtaListView::openMonthPicker() {
  const MuhurtaMonthBounds bounds = scanMonthBounds(container_.read(kundali::clockProvider)->now());
  auto* sheet = new BottomSheetOverlay(window(), {});
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("monthPicker"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 4, 20, 24);
  column->setSpacing(14);
  column->addWidget(styledLabel(shownText("muhurta_filter_by_month", this), AppText::heading(content), content));
  auto* chips = new QWidget(content);
  auto* wrap = new MuhurtaWrapLayout(8, 8, chips);
  QPointer<BottomSheetOverlay> guard = sheet;
  // Builds one chip for a month, or for the whole year when value is empty. The handler copies
  // value and a guarded pointer to the sheet, as it runs long after this function has returned.
  const auto chip = [&](const QString& text, bool selected, std::optional<DateTime> value) {
    auto* c = new RoundedBox(chips);
    c->setObjectName(QStringLiteral("monthChip"));
    c->setProperty("selected", selected);
    // Tells assistive technology what sighted users see from the colour.
    widgets::setAccessibleSelected(c, selected);
    c->setRadius(16);
    const QColor orange = muhurtaHighlight();
    c->setFill(selected ? withOpacity(orange, 0.18) : AppColors::card());
    c->setBorder(selected ? orange : AppColors::divider());
    auto* row = new QHBoxLayout(c);
    row->setContentsMargins(14, 7, 14, 7);
    QLabel* label = styledLabel(text, AppText::label(c, selected ? orange : AppColors::textPrimary()).withWeight(600), c);
    label->setObjectName(QStringLiteral("monthChipText"));
    row->addWidget(label);
    c->setOnTap([this, guard, value] {
      setMonthFilter(value);
      if (guard) guard->close();
    });
    wrap->addWidget(c);
  };
  chip(shownText("muhurta_all_months", this), !month_.has_value(), std::nullopt);
  for (const DateTime& m : filterMonths(bounds)) {
    // month_ is tested first, as it is empty while the whole year is shown.
    chip(shownDate(m, MuhurtaDateStyle::monthYearShort, this), month_ && isSameMonth(*month_, m), m);
  }
  column->addWidget(chips);
  sheet->setContent(content);
  return sheet;
}

// --- page ---

MuhurtaListPage::MuhurtaListPage(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MuhurtaListPage"));
  // A plain child widget paints no background of its own; with this set it fills itself with the
  // Window colour of the palette below.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, muhurtaPageBackground());
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = new widgets::CommonAppBar(qtext(label(container.read(selectedMuhurtaEventProvider))), this);
  // Copied out before hooks is moved into the list view below; after that move its contents can no
  // longer be relied on.
  std::function<void()> back = hooks.back;
  appBar_->setOnBack([back] {
    if (back) back();
  });
  column->addWidget(appBar_);
  view_ = new MuhurtaListView(container, std::move(hooks), this);
  column->addWidget(view_, 1);
  // The title set above covers the event at opening; this keeps it in step when the event changes
  // while the page is up.
  container.listen(selectedMuhurtaEventProvider, this,
                   [this](const MuhurtaEventType& e) { appBar_->setTitle(qtext(label(e))); });
}

}  // namespace tarvano::muhurta
