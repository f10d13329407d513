/*
 * Builds a booking diary in two forms: a wide page with a toolbar, a month or week calendar and a
 * sliding day panel, and a phone page with a searchable list or a zoomable month. Both keep their
 * view state (shown period, selected day, mode) in members, and a change of period, day or mode
 * ends in the page's own refresh(), which reads the bookings afresh from the container and hands
 * them to the child widgets. Changes in the listened providers take the same path. The child
 * widgets must therefore exist before the first refresh(). The two functions at the end are the
 * way in, since the classes sit in an unnamed namespace.
 */
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>

#include <cmath>

#include "common_widgets/calendar_look.h"
#include "common_widgets/dialogs.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "ui/calendar_crm/diary_screens.h"
#include "ui/calendar_crm/diary_ui_support.h"

namespace tarvano::calendar_crm {

using namespace ui;

namespace {

// Returns a copy, and an empty list while the provider holds no value, so callers cannot tell "not
// there yet" from "no bookings".
BookingList currentBookings(providers::ProviderContainer& container) {
  const BookingsValue& v = container.read(poojaBookingProvider);
  return v.valueOrNull() ? *v.valueOrNull() : BookingList{};
}

// The text of an unselected segment reads on the page and on a card alike.
QColor segmentText() {
  return styles::AppColors::readableOn(mutedOn(styles::AppColors::background()), styles::AppColors::surface(),
                                       kSmallTextContrast);
}

QString segmentStyle(bool on) {
  return on ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:6px 12px;}").arg(rgba(accentFill()))
            : QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:8px;padding:6px 12px;}")
                  .arg(rgba(segmentText()), rgba(styles::AppColors::greyMedium()));
}

// Shown on or off, and said so to a reader.
void setSegmentOn(QPushButton* segment, bool on) {
  segment->setStyleSheet(segmentStyle(on));
  widgets::setAccessibleSelected(segment, on);
}

// The state given here is only the starting one; later changes go through setSegmentOn(), which
// keeps the look and the accessible state in step.
QPushButton* segment(const QString& text, bool on, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  setSegmentOn(b, on);
  return b;
}

// The desktop page's header: the lead group and the actions on one row
// while both fit, the actions under the lead otherwise. Its own width
// follows the column it stands in, never the other way round.
class DiaryHeader : public QWidget {
 public:
  explicit DiaryHeader(QWidget* parent) : QWidget(parent) {
    // With an ignored horizontal policy the layout above disregards this widget's wished width, so
    // a long toolbar cannot push the column wider. The header takes the width it is given and
    // arrange() adapts to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(kGap);
    lead_ = new QWidget(this);
    actions_ = new QWidget(this);
    box_->addWidget(lead_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // In one row this stretch pushes the actions to the right edge.
    box_->addStretch(1);
    box_->addWidget(actions_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
  QWidget* lead() const { return lead_; }
  QWidget* actions() const { return actions_; }
  // The sync chip among the actions: it gives up its words before the
  // actions give up the row.
  void setSyncChip(PoojaSyncStatusChip* chip) {
    chip_ = chip;
    // The chip changes how the needed width is counted, so the arrangement is worked out again at
    // once.
    arrange(width());
  }
  bool oneRow() const { return box_->direction() == QBoxLayout::LeftToRight; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
  }
  bool event(QEvent* event) override {
    // A language or font change alters the groups' widths.
    if (event->type() == QEvent::LayoutRequest) arrange(width());
    return QWidget::event(event);
  }

 private:
  static constexpr int kGap = 16;
  // Decides in two steps: first whether the chip must shorten, then whether both groups fit in a
  // row. With a lead of 400 + 16, other actions of 300 and a chip of 150 full or 40 compact, the
  // full row needs 866. At 800 the chip goes compact, the need falls to 756 and the row stays; at
  // 700 the chip is compact and the actions still drop below.
  void arrange(int width) {
    const int lead = lead_->sizeHint().width() + kGap;
    int actions = actions_->sizeHint().width();
    if (chip_ && !chip_->isHidden()) {
      // The actions' size hint includes the chip at its present width. Taking that out leaves a
      // figure that does not depend on the chip's current state, so a second pass at the same
      // width decides the same way instead of flipping back.
      const int others = actions - chip_->sizeHint().width();
      const bool compact = width < lead + others + chip_->fullWidth();
      actions = others + (compact ? chip_->compactWidth() : chip_->fullWidth());
      chip_->setCompact(compact);
    }
    const bool fits = width >= lead + actions;
    const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Changing the direction causes a new layout request, which event() turns into another
    // arrange(). Stopping here when nothing changes is what ends that circle.
    if (box_->direction() == direction) return;
    box_->setDirection(direction);
    box_->setSpacing(fits ? kGap : 10);
    updateGeometry();
  }

  QBoxLayout* box_ = nullptr;
  QWidget* lead_ = nullptr;
  QWidget* actions_ = nullptr;
  // A guarded pointer, as the chip belongs to the actions widget: it turns null if the chip is
  // destroyed, and arrange() then counts the actions as they are.
  QPointer<PoojaSyncStatusChip> chip_;
};

// The desktop page: toolbar, month or week calendar, and the day panel.
class CalendarCrmPage : public QWidget {
 public:
  // The toolbar, both calendars and the panel holder are created before the listeners and the
  // first refresh(), because refresh() writes to the period label, both calendars and the holder.
  CalendarCrmPage(providers::ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("CalendarCrmPage"));
    // The sync controller exists and runs while the diary is shown.
    container.read(poojaSyncControllerProvider)->start();
    visible_ = today();
    auto* body = new QHBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QVBoxLayout();
    left->setContentsMargins(20, 16, 20, 16);
    left->setSpacing(16);
    toolbar_ = new DiaryHeader(this);
    toolbar_->setObjectName(QStringLiteral("diaryHeader"));
    buildToolbar();
    left->addWidget(toolbar_);
    month_ = new DiaryCalendar(container, DiaryCalendar::Kind::month, this);
    week_ = new DiaryCalendar(container, DiaryCalendar::Kind::week, this);
    // Both calendars stand in the same column with one shared tap handler; refresh() keeps just
    // one of them visible.
    for (DiaryCalendar* c : {month_, week_}) {
      c->onDayTap = [this](const DateTime& day) {
        selected_ = day;
        refresh();
      };
      left->addWidget(c, 1);
    }
    body->addLayout(left, 1);
    panelHolder_ = new QWidget(this);
    panelHolder_->setObjectName(QStringLiteral("dayPanelHolder"));
    new QHBoxLayout(panelHolder_);
    panelHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    // A maximum width of 0 keeps the holder closed; showPanel() opens and closes it by animating
    // this property.
    panelHolder_->setMaximumWidth(0);
    body->addWidget(panelHolder_);
    // The value handed to the listeners is not used, since refresh() reads the container itself.
    // The location matters as well because the city is one of the calendars' inputs.
    container.listen(poojaBookingProvider, this, [this](const BookingsValue&) { refresh(); });
    container.listen(panchangLocationProvider, this, [this](const models::CityData&) { refresh(); });
    refresh();
  }

 private:
  void buildToolbar() {
    // Two groups: the title with the period and its steps, and the actions.
    // They share a row while both fit beside the day panel, else the
    // actions go under the title; each keeps its own width.
    DiaryHeader* header = toolbar_;
    QWidget* lead = header->lead();
    QWidget* actions = header->actions();
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = label(txt("appt_calendar", this), lead, 16, true);
    title->setObjectName(QStringLiteral("diaryTitle"));
    leadRow->addWidget(title);
    leadRow->addSpacing(12);
    QPushButton* prev = stepButton(false, txt("a11y_previous_month", this), lead);
    // setWeek() finds the two arrows by their object names to change what a screen reader says, so
    // a new name here has to be changed there too.
    prev->setObjectName(QStringLiteral("previousPeriod"));
    period_ = label(QString(), lead, 11, true);
    period_->setObjectName(QStringLiteral("periodLabel"));
    // A fixed least width keeps the arrows from moving under the pointer when a short month name
    // follows a long one.
    period_->setMinimumWidth(200);
    period_->setAlignment(Qt::AlignCenter);
    QPushButton* next = stepButton(true, txt("a11y_next_month", this), lead);
    next->setObjectName(QStringLiteral("nextPeriod"));
    QPushButton* todayButton = button(txt("today", this), lead);
    todayButton->setObjectName(QStringLiteral("todayButton"));
    QPushButton* jump = button(txt("appt_jump_to_date", this), lead);
    jump->setObjectName(QStringLiteral("jumpToDate"));
    jump->setToolTip(txt("appt_jump_to_date", this));
    leadRow->addWidget(prev);
    leadRow->addWidget(period_);
    leadRow->addWidget(next);
    leadRow->addWidget(todayButton);
    leadRow->addWidget(jump);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    auto* sync = new PoojaSyncStatusChip(container_, actions);
    row->addWidget(sync);
    // The buttons added after this widen the group; arrange() takes them in when it runs again on
    // the next resize or layout request.
    header->setSyncChip(sync);
    QPushButton* search = button(QStringLiteral("⌕ ") + txt("search", this), actions);
    search->setObjectName(QStringLiteral("findBookingButton"));
    QPushButton* add = button(QStringLiteral("+ ") + txt("appt_new_booking", this), actions, true);
    add->setObjectName(QStringLiteral("newBookingButton"));
    monthMode_ = segment(txt("appt_month", this), true, actions);
    monthMode_->setObjectName(QStringLiteral("monthMode"));
    weekMode_ = segment(txt("appt_week", this), false, actions);
    weekMode_->setObjectName(QStringLiteral("weekMode"));
    row->addWidget(search);
    row->addWidget(add);
    row->addWidget(monthMode_);
    row->addWidget(weekMode_);
    connect(prev, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(todayButton, &QPushButton::clicked, this, [this] {
      // Only the shown period moves. The selected day stays, and so does an open day panel.
      visible_ = today();
      refresh();
    });
    connect(jump, &QPushButton::clicked, this, [this] { jumpToDate(); });
    connect(search, &QPushButton::clicked, this, [this] { findBooking(); });
    connect(add, &QPushButton::clicked, this, [this] {
      // A new booking starts on the selected day, or on the current moment when no day is
      // selected.
      showBookingFormDialog(container_, this, selected_ ? *selected_ : SystemClock().now());
    });
    connect(monthMode_, &QPushButton::clicked, this, [this] { setWeek(false); });
    connect(weekMode_, &QPushButton::clicked, this, [this] { setWeek(true); });
  }

  // Leaves visible_ untouched, so switching between the views stays around the same date: with 17
  // March visible, the week view opens on the week of the 17th and going back shows March.
  void setWeek(bool week) {
    week_mode_ = week;
    // The arrows are read by the step they take.
    if (auto* prev = findChild<QPushButton*>(QStringLiteral("previousPeriod"))) {
      prev->setAccessibleName(txt(week ? "a11y_previous_week" : "a11y_previous_month", this));
    }
    if (auto* next = findChild<QPushButton*>(QStringLiteral("nextPeriod"))) {
      next->setAccessibleName(txt(week ? "a11y_next_week" : "a11y_next_month", this));
    }
    setSegmentOn(monthMode_, !week);
    setSegmentOn(weekMode_, week);
    refresh();
  }

  // Takes d as -1 or 1 from the arrows and moves by 7 days or one month, depending on the mode.
  // The selected day does not move along.
  void step(int d) {
    visible_ = week_mode_ ? addDays(visible_, 7 * d) : addMonths(visible_, d);
    refresh();
  }

  void jumpToDate() {
    // Five years either way of today.
    auto* overlay = new widgets::DialogOverlay(window(), true, {});
    overlay->setObjectName(QStringLiteral("diaryJumpPicker"));
    overlay->setMaxCardWidth(360);
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("jumpCard"));
    card->setStyleSheet(QStringLiteral("#jumpCard{background:%1;border-radius:14px;}").arg(rgba(styles::AppColors::surface())));
    auto* column = new QVBoxLayout(card);
    auto* calendar = new QCalendarWidget(card);
    const QDate now = QDate::currentDate();
    // 1825 is 5 × 365, so leap days usually make the limits fall a day or two short of five
    // calendar years.
    calendar->setDateRange(now.addDays(-1825), now.addDays(1825));
    calendar->setSelectedDate(toQDate(visible_));
    widgets::applyCalendarLook(calendar);
    column->addWidget(calendar);
    auto* row = new QHBoxLayout();
    row->addStretch();
    QPushButton* cancel = linkButton(txt("cancel", this), card);
    QPushButton* ok = button(txt("ok", this), card, true);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    QPointer<CalendarCrmPage> self(this);
    connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->closeWith(false); });
    connect(ok, &QPushButton::clicked, overlay, [overlay, calendar, self] {
      // The date is read before the overlay closes, because the calendar lives inside it.
      const QDate picked = calendar->selectedDate();
      overlay->closeWith(true);
      // This connection hangs on the overlay, not on the page, so the page may be gone by the time
      // OK is pressed.
      if (!self) return;
      self->visible_ = fromQDate(picked);
      self->refresh();
    });
    overlay->setCard(card);
    overlay->show();
    overlay->raise();
  }

  // The search answers through a callback, with no value when nothing was chosen. For a chosen
  // booking both the shown period and the selected day are set before refresh(), so its day panel
  // is open behind the form that follows.
  void findBooking() {
    QPointer<CalendarCrmPage> self(this);
    showBookingSearchDialog(container_, this, [self](std::optional<PoojaBooking> booking) {
      if (!booking || !self) return;
      self->visible_ = booking->dateKey();
      self->selected_ = booking->dateKey();
      self->refresh();
      showBookingFormDialog(self->container_, self, booking->dateKey(), *booking);
    });
  }

  // Brings the widgets in line with the members and can be called at any time after construction.
  // Only the visible calendar receives new inputs; the hidden one catches up when setWeek() shows
  // it and calls refresh() again.
  void refresh() {
    const BookingList bookings = currentBookings(container_);
    const models::CityData place = container_.read(panchangLocationProvider);
    month_->setVisible(!week_mode_);
    week_->setVisible(week_mode_);
    if (week_mode_) {
      week_->setInputs(weekStart(visible_), selected_, bookings, place);
      period_->setText(txt("appt_week_of", this, {{"date", dateText(weekStart(visible_), QStringLiteral("d MMM yyyy"), this)}}));
    } else {
      month_->setInputs(visible_, selected_, bookings, place);
      period_->setText(dateText(visible_, QStringLiteral("MMMM yyyy"), this));
    }
    showPanel();
  }

  // Brings the panel in line with selected_. If the open panel already shows the selected day it
  // is left alone, so a change in the bookings does not rebuild it or restart the slide.
  void showPanel() {
    const bool same = panel_ && selected_ && sameDay(panel_->day(), *selected_);
    if (same) return;
    // Deletion is deferred because this can run from inside the panel's own close callback: the
    // callback clears selected_ and calls refresh(), which leads here while the panel's code is
    // still on the stack.
    if (panel_) panel_->deleteLater();
    panel_ = nullptr;
    auto* anim = new QPropertyAnimation(panelHolder_, "maximumWidth", panelHolder_);
    anim->setDuration(180);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // The slide begins at the present width, so one begun halfway through another does not jump.
    // Opening runs from 0 to 381, changing the day runs from 381 to 381 without visible movement,
    // and closing runs back to 0.
    anim->setStartValue(panelHolder_->maximumWidth());
    if (selected_) {
      QPointer<CalendarCrmPage> self(this);
      panel_ = new DayDetailPanel(container_, *selected_, [self] {
        if (!self) return;
        self->selected_.reset();
        self->refresh();
      }, panelHolder_);
      panel_->setStyleSheet(QStringLiteral("#dayDetailPanel{border-left:1px solid %1;}").arg(rgba(styles::AppColors::divider())));
      panelHolder_->layout()->addWidget(panel_);
      anim->setEndValue(381);
    } else {
      anim->setEndValue(0);
    }
    // The animation deletes itself when it stops; as a child of the holder it also goes if the
    // holder is destroyed first.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  }

  // Held by reference, so the container must outlive the page.
  providers::ProviderContainer& container_;
  // Any date within the shown period: the month view shows its month, the week view the week
  // around it.
  DateTime visible_;
  // Empty means that the day panel is closed. It is independent of visible_, so the selected day
  // can lie outside the shown period.
  std::optional<DateTime> selected_;
  bool week_mode_ = false;
  DiaryHeader* toolbar_ = nullptr;
  QLabel* period_ = nullptr;
  QPushButton* monthMode_ = nullptr;
  QPushButton* weekMode_ = nullptr;
  DiaryCalendar* month_ = nullptr;
  DiaryCalendar* week_ = nullptr;
  QWidget* panelHolder_ = nullptr;
  // Owned by the holder. showPanel() sets it to null as soon as it schedules the old panel for
  // deletion, so it does not point to a dying panel.
  DayDetailPanel* panel_ = nullptr;
};

// The phone page: the list or the month, and the add button.
class PoojaDiaryPageMobile : public QWidget {
 public:
  // One row for each zoom level, passed as a pair to the grid's setZoom(). zoom_ is the row index,
  // so the limits 0 and 4 in zoomTo() must follow the number of rows.
  static constexpr double kZoom[5][2] = {{1.0, 0.56}, {1.25, 0.67}, {1.5, 0.78}, {1.75, 0.89}, {2.0, 1.0}};

  PoojaDiaryPageMobile(providers::ProviderContainer& container, std::function<void()> back, QWidget* parent)
      : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("PoojaDiaryPageMobile"));
    container.read(poojaSyncControllerProvider)->start();
    month_ = addMonths(today(), 0);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    QPushButton* backButton = linkButton(QStringLiteral("←"), this, styles::AppColors::textPrimary());
    // The callback may be empty; the arrow then does nothing.
    connect(backButton, &QPushButton::clicked, this, [back] { if (back) back(); });
    bar->addWidget(backButton);
    bar->addWidget(label(txt("appt_title", this), this, 14, true), 1);
    column->addLayout(bar);
    auto* tools = new QHBoxLayout();
    listView_ = segment(txt("appt_list", this), true, this);
    listView_->setObjectName(QStringLiteral("listView"));
    monthView_ = segment(txt("appt_month", this), false, this);
    monthView_->setObjectName(QStringLiteral("monthView"));
    tools->addWidget(listView_);
    tools->addWidget(monthView_);
    tools->addStretch();
    tools->addWidget(new PoojaSyncStatusChip(container, this));
    QPushButton* addService = linkButton(txt("appt_add_service", this), this);
    connect(addService, &QPushButton::clicked, this, [this] { showPoojaNameListPage(container_, this); });
    tools->addWidget(addService);
    column->addLayout(tools);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("diarySearchField"));
    search_->setAccessibleName(txt("appt_search_hint_mobile", this));
    search_->setPlaceholderText(txt("appt_search_hint_mobile", this));
    search_->setClearButtonEnabled(true);
    search_->setStyleSheet(fieldStyle(false));
    column->addWidget(search_);
    auto* groups = new QHBoxLayout();
    upcoming_ = segment(QString(), true, this);
    past_ = segment(QString(), false, this);
    groups->addWidget(upcoming_);
    groups->addWidget(past_);
    column->addLayout(groups);
    auto* monthBar = new QHBoxLayout();
    // The month bar gets a widget of its own so that refresh() can show or hide all its parts in
    // one call.
    monthBox_ = new QWidget(this);
    monthBox_->setLayout(monthBar);
    QPushButton* prev = stepButton(false, txt("a11y_previous_month", this), monthBox_);
    monthTitle_ = label(QString(), monthBox_, 12, true);
    QPushButton* next = stepButton(true, txt("a11y_next_month", this), monthBox_);
    todayButton_ = linkButton(txt("today", this), monthBox_);
    monthBar->addWidget(prev);
    monthBar->addWidget(monthTitle_, 1);
    monthBar->addWidget(next);
    monthBar->addWidget(todayButton_);
    column->addWidget(monthBox_);
    list_ = new QWidget(this);
    // The list and the grid are in no layout of the page. They stay hidden until setMonthView()
    // puts one of them into the scroll area.
    list_->hide();
    new QVBoxLayout(list_);
    grid_ = new DiaryCalendar(container, DiaryCalendar::Kind::phoneMonth, this);
    grid_->hide();
    grid_->onDayTap = [this](const DateTime& day) {
      selected_ = day;
      refresh();
      showDayDetailSheet(container_, this, day);
    };
    refreshing_ = new QProgressBar(this);
    refreshing_->setObjectName(QStringLiteral("pullRefreshIndicator"));
    // Equal limits of 0 make the bar a busy indicator, as the sync reports no progress here.
    refreshing_->setRange(0, 0);
    refreshing_->setTextVisible(false);
    refreshing_->setFixedHeight(3);
    refreshing_->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:transparent;}"
                                              "QProgressBar::chunk{background:%1;}").arg(rgba(accent())));
    refreshing_->hide();
    column->addWidget(refreshing_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("diaryScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    for (QWidget* watched : {scroll_->viewport(), static_cast<QWidget*>(grid_), list_}) watched->installEventFilter(this);
    // Rows are built as the list nears its end.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleRows(); });
    // The range signal is needed besides the value signal: if the first rows do not fill the
    // screen, there is nothing to scroll and the value would never change, so no further rows
    // would be built.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildVisibleRows(); });
    column->addWidget(scroll_, 1);
    QPushButton* add = button(QStringLiteral("+"), this, true);
    add->setObjectName(QStringLiteral("addBookingFab"));
    add->setAccessibleName(txt("appt_new_booking", this));
    column->addWidget(add, 0, Qt::AlignRight);
    grabGesture(Qt::PinchGesture);
    connect(listView_, &QPushButton::clicked, this, [this] { setMonthView(false); });
    connect(monthView_, &QPushButton::clicked, this, [this] { setMonthView(true); });
    connect(upcoming_, &QPushButton::clicked, this, [this] { past_mode_ = false; refresh(); });
    connect(past_, &QPushButton::clicked, this, [this] { past_mode_ = true; refresh(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(prev, &QPushButton::clicked, this, [this] { month_ = addMonths(month_, -1); refresh(); });
    connect(next, &QPushButton::clicked, this, [this] { month_ = addMonths(month_, 1); refresh(); });
    connect(todayButton_, &QPushButton::clicked, this, [this] { month_ = addMonths(today(), 0); refresh(); });
    connect(add, &QPushButton::clicked, this, [this] {
      // The selected day counts only in the month view, where it can be seen; from the list a new
      // booking starts at the current moment.
      openBookingForm(container_, this, monthMode_ && selected_ ? *selected_ : SystemClock().now());
    });
    container.listen(poojaBookingProvider, this, [this](const BookingsValue&) { refresh(); });
    // Comes last because it places the list in the scroll area and runs the first refresh(), which
    // needs the widgets created above.
    setMonthView(false);
  }

 public:
  // Pulling the list or the month down past this starts a sync.
  static constexpr int kPullDistance = 72;
  // Rows built ahead of the visible end of the list.
  static constexpr int kRowsAhead = 24;

  // What pulling down does: one synchronisation, the indicator showing
  // until it completes.
  void pullToRefresh() {
    // Pulls made while a sync is running are dropped, not queued.
    if (syncing_) return;
    syncing_ = true;
    refreshing_->show();
    QPointer<PoojaDiaryPageMobile> self(this);
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before the future is set, so that the end of a very quick sync is not missed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [self, watcher] {
      watcher->deleteLater();
      if (!self) return;
      self->syncing_ = false;
      self->refreshing_->hide();
    });
    try {
      // A throw from this call means there is no future to watch and finished will not come, so
      // the handler below undoes the state itself. A failure carried by the future still ends in
      // finished.
      watcher->setFuture(container_.read(poojaSyncControllerProvider)->syncNow());
    } catch (...) {
      // The chip says what went wrong; the indicator just ends.
      syncing_ = false;
      refreshing_->hide();
      watcher->deleteLater();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The month grid takes its presses, the list's rows pass them on: both
    // are watched, by the pointer's place on the screen.
    if (watched == scroll_->viewport() || watched == grid_ || watched == list_) {
      if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Each press starts afresh. The pull is armed only by the left button with the list at its
        // very top; elsewhere a downward drag is ordinary scrolling.
        pullFrom_.reset();
        if (m->button() == Qt::LeftButton && scroll_->verticalScrollBar()->value() == 0) {
          // Screen coordinates are used because the watched widgets have different origins, and a
          // local position would not compare between them.
          pullFrom_ = m->globalPosition().y();
        }
      } else if (e->type() == QEvent::MouseMove && pullFrom_) {
        auto* m = static_cast<QMouseEvent*>(e);
        if ((m->buttons() & Qt::LeftButton) && m->globalPosition().y() - *pullFrom_ >= kPullDistance) {
          // Disarmed before the sync starts, so one drag triggers it once however far it goes on.
          // A press at 200 fires when the pointer reaches 272.
          pullFrom_.reset();
          pullToRefresh();
        }
      } else if (e->type() == QEvent::MouseButtonRelease) {
        pullFrom_.reset();
      }
    }
    // The events are only observed and go on to their widgets, so taps on days and bookings still
    // work.
    return QWidget::eventFilter(watched, e);
  }

  bool event(QEvent* e) override {
    // A touchpad's pinch arrives as a native zoom gesture: each step a
    // change of scale, summed from the start of the gesture.
    if (e->type() == QEvent::NativeGesture && monthMode_) {
      auto* g = static_cast<QNativeGestureEvent*>(e);
      switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
          // The level at the start of the gesture is kept, and zoomTo() works from it at each
          // step. Counting from the current level instead would apply the same scale again and
          // again.
          zoomStart_ = zoom_;
          pinchScale_ = 1.0;
          return true;
        case Qt::ZoomNativeGesture:
          if (!zoomStart_) zoomStart_ = zoom_;
          // The steps multiply: two steps of 0.1 give 1.1 × 1.1 = 1.21, which zoomTo() turns into
          // 0.55 and rounds to one level up.
          pinchScale_ *= 1.0 + g->value();
          zoomTo(*zoomStart_, pinchScale_);
          return true;
        case Qt::EndNativeGesture:
          zoomStart_.reset();
          return true;
        default:
          break;
      }
    }
    if (e->type() == QEvent::Gesture) {
      auto* pinch = static_cast<QPinchGesture*>(static_cast<QGestureEvent*>(e)->gesture(Qt::PinchGesture));
      if (pinch && monthMode_) {
        if (pinch->state() == Qt::GestureStarted) zoomStart_ = zoom_;
        // The total factor is already relative to the start of the pinch, so it needs no gathering
        // of its own as the native steps do.
        if (pinch->state() == Qt::GestureUpdated && zoomStart_) zoomTo(*zoomStart_, pinch->totalScaleFactor());
        if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) zoomStart_.reset();
        return true;
      }
    }
    return QWidget::event(e);
  }

 private:
  // Twice the distance between the fingers is two levels up.
  void zoomTo(int start, double scale) {
    // From level 0, a scale of 2 gives level 2 and a scale of 1.2 gives 0.53, rounded to 1; from
    // level 3, a scale of 0.5 gives 1. The lower bound of 1e-6 keeps the logarithm defined for a
    // scale of zero, and the result is then clamped to level 0.
    const double wanted = start + 2 * std::log2(std::max(1e-6, scale));
    const int level = std::clamp(int(std::lround(wanted)), 0, 4);
    // Most small finger movements stay within a level, and the grid is not laid out again for
    // them.
    if (level == zoom_) return;
    zoom_ = level;
    grid_->setZoom(kZoom[zoom_][0], kZoom[zoom_][1]);
    grid_->resize(grid_->sizeHint());
  }

  void setMonthView(bool month) {
    monthMode_ = month;
    setSegmentOn(listView_, !month);
    setSegmentOn(monthView_, month);
    // The view taken out stays the page's own (the scroll area lets go of
    // it as a window of its own otherwise).
    if (QWidget* out = scroll_->takeWidget()) {
      out->setParent(this);
      out->hide();
    }
    // The scroll area deletes the widget it holds when given another, which is why the old view is
    // taken out above before this call.
    scroll_->setWidget(month ? static_cast<QWidget*>(grid_) : list_);
    // The list follows the width of the viewport. The grid keeps its own size so that it can grow
    // past the screen when zoomed, which is also why its size is set by hand wherever the zoom or
    // the inputs change.
    scroll_->setWidgetResizable(!month);
    refresh();
  }

  // In month mode only the grid is updated and the function returns early. In list mode the rows
  // are thrown away and built anew, which also happens on each change of the search text.
  void refresh() {
    const BookingList all = currentBookings(container_);
    search_->setVisible(!monthMode_);
    upcoming_->setVisible(!monthMode_);
    past_->setVisible(!monthMode_);
    monthBox_->setVisible(monthMode_);
    if (monthMode_) {
      monthTitle_->setText(dateText(month_, QStringLiteral("MMMM yyyy"), this));
      todayButton_->setVisible(!(month_.month() == today().month() && month_.year() == today().year()));
      grid_->setInputs(month_, selected_, all, container_.read(panchangLocationProvider));
      grid_->setZoom(kZoom[zoom_][0], kZoom[zoom_][1]);
      grid_->resize(grid_->sizeHint());
      return;
    }
    // The search comes before the split, so the counts on the two buttons are numbers of matches.
    // A count of 3 adds " · 3" to the text, and a count of 0 adds nothing.
    const SplitBookings split = splitByToday(searchBookings(all, search_->text().toStdString()), today());
    const auto labelOf = [this](const char* key, std::size_t n) {
      return txt(key, this) + (n ? QStringLiteral(" · ") + QString::number(n) : QString());
    };
    upcoming_->setText(labelOf("appt_upcoming", split.upcoming.size()));
    past_->setText(labelOf("appt_past", split.past.size()));
    setSegmentOn(upcoming_, !past_mode_);
    setSegmentOn(past_, past_mode_);
    QLayout* layout = list_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* gone = item->widget()) {
        // deleteLater() leaves the widget alive until control returns to the event loop, so it is
        // hidden now to keep old rows from showing among the new ones.
        gone->hide();
        gone->deleteLater();
      }
      // Deleting the layout item does not delete its widget, and takeAt() has handed the item over
      // to this loop.
      delete item;
    }
    // rows_, built_ and lastDay_ belong together: a new list with an old count would skip rows,
    // and an old day could suppress the first heading.
    rows_ = past_mode_ ? split.past : split.upcoming;
    built_ = 0;
    lastDay_.reset();
    if (rows_.empty()) {
      // A search of nothing but spaces counts as no search when the message is chosen.
      const char* key = !search_->text().trimmed().isEmpty() ? "appt_empty_no_match" : (past_mode_ ? "appt_empty_past" : "appt_empty_none");
      QLabel* empty = label(txt(key, this), list_, 10, false, muted());
      empty->setObjectName(QStringLiteral("diaryEmptyMessage"));
      empty->setAlignment(Qt::AlignCenter);
      layout->addWidget(empty);
    }
    auto* column = static_cast<QVBoxLayout*>(layout);
    // buildRows() relies on the stretch and the spacing being the last two items and inserts
    // before them; anything else added at the end would shift the rows.
    column->addStretch();
    // Room at the end for the add button.
    column->addSpacing(80);
    buildRows(kRowsAhead);
  }

  // Builds rows until the list reaches past the visible end by a screen.
  void buildVisibleRows() {
    // The scroll bar also serves the month grid, so its signals are ignored in month mode.
    if (monthMode_ || built_ >= rows_.size()) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // With a viewport of 600 and a maximum of 2000, the next batch is built once the value reaches
    // 1400. The new rows change the range, which calls this again, until more than a screen lies
    // ahead or the rows run out.
    if (bar->maximum() - bar->value() > scroll_->viewport()->height()) return;
    buildRows(kRowsAhead);
  }

  void buildRows(std::size_t count) {
    auto* column = static_cast<QVBoxLayout*>(list_->layout());
    const DateTime now = today();
    // The last batch may be short: with 60 rows and 48 built, a count of 24 ends at 60.
    const std::size_t end = std::min(rows_.size(), built_ + count);
    // Before the stretch and the room for the add button.
    int at = std::max(0, column->count() - 2);
    for (; built_ < end; ++built_) {
      const PoojaBooking& b = rows_[built_];
      // A heading is placed where the day changes. Since lastDay_ outlives the call, a day cut in
      // two by a batch gets no second heading; bookings of one day must be adjacent in rows_ for
      // this to hold.
      if (!lastDay_ || !sameDay(*lastDay_, b.date)) {
        QString heading;
        if (sameDay(b.date, now)) {
          heading = txt("appt_today_heading", this) + QStringLiteral(" · ") + dateText(b.date, QStringLiteral("d MMM"), this);
        } else if (sameDay(b.date, addDays(now, 1))) {
          heading = txt("appt_tomorrow_heading", this) + QStringLiteral(" · ") + dateText(b.date, QStringLiteral("d MMM"), this);
        } else {
          heading = dateText(b.date, QStringLiteral("dddd, d MMMM yyyy"), this).toUpper();
        }
        QLabel* title = label(heading, list_, 8, true, accent());
        title->setObjectName(QStringLiteral("dateHeading"));
        title->setContentsMargins(0, lastDay_ ? 18 : 4, 0, 8);
        // The position moves on with each insertion, so headings and cards keep their order ahead
        // of the two closing items.
        column->insertWidget(at++, title);
        lastDay_ = b.dateKey();
      }
      auto* cardWidget = new ClickCard(list_);
      cardWidget->setObjectName(QStringLiteral("bookingCard"));
      cardWidget->setStyleSheet(QStringLiteral("#bookingCard{border:1px solid %1;border-radius:12px;border-left:4px solid %2;}")
                                    .arg(rgba(styles::AppColors::cardBorder()), rgba(bookingColor())));
      auto* row = new QHBoxLayout(cardWidget);
      auto* texts = new QVBoxLayout();
      texts->addWidget(label(b.title.empty() ? txt("appt_appointment", this) : QString::fromStdString(b.title), cardWidget, 10, true));
      if (!b.clientName.empty()) texts->addWidget(label(QString::fromStdString(b.clientName), cardWidget, 9));
      if (!b.location.empty()) texts->addWidget(label(QStringLiteral("⌖ ") + QString::fromStdString(b.location), cardWidget, 9, false, muted()));
      if (!b.phone.empty()) texts->addWidget(label(QString::fromStdString(b.phone), cardWidget, 9, false, muted()));
      row->addLayout(texts, 1);
      row->addWidget(label(QString::fromStdString(b.time.label()), cardWidget, 9, true), 0, Qt::AlignTop);
      // The booking is captured by copy, because refresh() replaces rows_ and a reference into it
      // would dangle.
      cardWidget->onClick = [this, b] { openBookingForm(container_, this, b.date, b); };
      column->insertWidget(at++, cardWidget);
    }
  }

  providers::ProviderContainer& container_;
  DateTime month_;
  // The day last tapped in the grid; it is kept when the list is shown.
  std::optional<DateTime> selected_;
  bool monthMode_ = false;
  bool past_mode_ = false;
  int zoom_ = 0;
  // Set only while a zoom gesture is under way; touch pinches and native gestures share it.
  std::optional<int> zoomStart_;
  QPushButton* listView_ = nullptr;
  QPushButton* monthView_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* upcoming_ = nullptr;
  QPushButton* past_ = nullptr;
  QWidget* monthBox_ = nullptr;
  QLabel* monthTitle_ = nullptr;
  QPushButton* todayButton_ = nullptr;
  QWidget* list_ = nullptr;
  DiaryCalendar* grid_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QProgressBar* refreshing_ = nullptr;
  bool syncing_ = false;
  // The screen height at which a possible pull began; empty when no pull is armed.
  std::optional<double> pullFrom_;
  double pinchScale_ = 1.0;
  BookingList rows_;
  // The number of rows in rows_ that already have a card, and so the index of the next one to
  // build.
  std::size_t built_ = 0;
  std::optional<DateTime> lastDay_;
};

}  // namespace

// The page is handed out as a plain QWidget and owned by the parent; without a parent the caller
// has to delete it.
QWidget* createCalendarCrmPage(providers::ProviderContainer& container, QWidget* parent) {
  return new CalendarCrmPage(container, parent);
}

// goToServices becomes the action of the back arrow and may be empty.
QWidget* createPoojaDiaryPageMobile(providers::ProviderContainer& container, std::function<void()> goToServices,
                                    QWidget* parent) {
  return new PoojaDiaryPageMobile(container, std::move(goToServices), parent);
}

}  // namespace tarvano::calendar_crm
