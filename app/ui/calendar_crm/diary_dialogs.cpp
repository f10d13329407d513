/*
 * Builds the diary's windows: a day's detail, the booking form, the booking search and the
 * saved-name list, with the date and time pickers they need. Content widgets listen to the
 * providers and rebuild themselves from the current value; edits go back through the provider
 * notifiers, which in turn reach the listeners. Windows are shown without blocking, so results
 * travel through callbacks, and many of these hold a QPointer because their target may be gone by
 * the time they run. The same content classes serve desktop and phone, placed in an overlay, a
 * side panel, a bottom sheet or a full-window page.
 */
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStringListModel>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "common_widgets/calendar_look.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/character_filter.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/time_entry_field.h"
#include "common_widgets/typed_text_guard.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/wrap_layout.h"
#include "common_widgets/translate.h"
#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/panchang_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "ui/calendar_crm/diary_screens.h"
#include "ui/calendar_crm/diary_ui_support.h"
#include "utils/name_translation.h"

namespace tarvano::calendar_crm {

using namespace ui;

namespace {

// The style rule is tied to the object name, so the background and radius apply to this frame and
// not to its children. Renaming the frame later without a new style sheet would drop both. The
// frame has no parent here: the caller hands it to an overlay.
QFrame* card(const QString& name, int radius = 18) {
  auto* c = new QFrame();
  c->setObjectName(name);
  c->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                       .arg(name, rgba(styles::AppColors::surface()))
                       .arg(radius));
  return c;
}

// A dialog without a title row of its own is named for a reader by
// `readerName` (a translation key); one with a title reads its title.
widgets::DialogOverlay* overlayFor(QWidget* context, const QString& name, int maxWidth, std::function<void(bool)> onClosed,
                                   const char* readerName = nullptr) {
  // The overlay is placed on the context's top-level window, so it covers the whole window even
  // when the context is a small widget inside it. `onClosed` is moved in and is given the flag
  // passed to closeWith.
  auto* overlay = new widgets::DialogOverlay(context->window(), true, std::move(onClosed));
  overlay->setObjectName(name);
  if (readerName) overlay->setAccessibleName(txt(readerName, context));
  overlay->setMaxCardWidth(maxWidth);
  return overlay;
}

// The last step for each overlay here: the card is set before show, and raise puts it above
// overlays already on the window, as when a picker opens over the booking form. Callers that set
// focus do so after this call.
void present(widgets::DialogOverlay* overlay, QWidget* body) {
  overlay->setCard(body);
  overlay->show();
  overlay->raise();
}

// An empty title is replaced for display only, by the translated word for an appointment; the
// stored booking keeps its empty title.
QString bookingTitle(const PoojaBooking& b, const QWidget* context) {
  return b.title.empty() ? txt("appt_appointment", context) : QString::fromStdString(b.title);
}

// The wider letter spacing is for the English interface alone. toUpper leaves scripts without
// letter case as they are, so the key can be passed in any language.
QLabel* sectionTitle(const char* key, QWidget* parent) {
  QLabel* l = label(txt(key, parent).toUpper(), parent, 8, true, accent());
  QFont f = l->font();
  if (widgets::isEnglishUi(parent)) f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  l->setFont(f);
  return l;
}

// The border depends on the name sectionCard. A caller that renames the frame must set a matching
// style sheet too, as the tithi and yoga cards do below.
QFrame* boxed(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("sectionCard"));
  f->setStyleSheet(QStringLiteral("#sectionCard{border:1px solid %1;border-radius:12px;}").arg(rgba(styles::AppColors::cardBorder())));
  return f;
}

// A small picker over the window: a calendar or a time, with Cancel and OK.
// The pickers' cancel and OK row under `column`; cancel closes the
// overlay, the returned OK button is the caller's to connect.
QPushButton* addPickerButtons(QVBoxLayout* column, QFrame* body, widgets::DialogOverlay* overlay, QWidget* context) {
  auto* row = new QHBoxLayout();
  row->addStretch();
  QPushButton* cancel = linkButton(txt("cancel", context), body);
  QPushButton* ok = button(txt("ok", context), body, true);
  ok->setObjectName(QStringLiteral("pickerOk"));
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);
  // The overlay is the connection's context object, so the handler goes away with it and the raw
  // pointer in the capture is not used after that.
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->closeWith(false); });
  return ok;
}

void pickDate(QWidget* context, const QDate& initial, const QDate& first, const QDate& last,
              std::function<void(const QDate&)> onPicked) {
  // Opens a calendar limited to `first`..`last` and returns at once. `onPicked` runs after OK and
  // not after cancel, so a caller's own date stays as it was when the picker is dismissed.
  auto* overlay = overlayFor(context, QStringLiteral("diaryDatePicker"), 360, {}, "a11y_pick_date");
  QFrame* body = card(QStringLiteral("diaryDatePickerCard"), 14);
  auto* column = new QVBoxLayout(body);
  auto* calendar = new QCalendarWidget(body);
  calendar->setObjectName(QStringLiteral("diaryCalendarPicker"));
  calendar->setDateRange(first, last);
  // A date outside the range is moved to the nearer end. With a range of 10 to 20 March, an
  // initial 5 March selects the 10th and 25 March selects the 20th.
  calendar->setSelectedDate(initial < first ? first : (initial > last ? last : initial));
  widgets::applyCalendarLook(calendar);
  column->addWidget(calendar);
  QPushButton* ok = addPickerButtons(column, body, overlay, context);
  QObject::connect(ok, &QPushButton::clicked, overlay, [overlay, calendar, onPicked] {
    // The date is copied out before the overlay is closed, as the calendar belongs to the overlay.
    // The callback comes last, so whatever it opens or refreshes works with the picker already
    // closed.
    const QDate picked = calendar->selectedDate();
    overlay->closeWith(true);
    if (onPicked) onPicked(picked);
  });
  present(overlay, body);
}

void pickTime(QWidget* context, const TimeOfDayValue& initial, std::function<void(const TimeOfDayValue&)> onPicked) {
  // Works as the date picker does, but takes typed text, so OK can be refused. The result carries
  // hours and minutes alone: QTime is built without seconds and read back without them.
  auto* overlay = overlayFor(context, QStringLiteral("diaryTimePicker"), 300, {}, "a11y_pick_time");
  QFrame* body = card(QStringLiteral("diaryTimePickerCard"), 14);
  auto* column = new QVBoxLayout(body);
  auto* edit = new widgets::TimeEntryField(context, body);
  edit->setObjectName(QStringLiteral("diaryTimeEdit"));
  edit->lineEdit()->setAccessibleName(txt("time", context));
  edit->setTime(QTime(initial.hour, initial.minute));
  column->addWidget(edit);
  QPushButton* ok = addPickerButtons(column, body, overlay, context);
  // Return takes what was typed, as OK does.
  overlay->setDefaultButton(ok);
  QObject::connect(ok, &QPushButton::clicked, overlay, [overlay, edit, onPicked] {
    // A text that does not read keeps the picker open and says so.
    if (!edit->commit()) return;
    // Read after commit has succeeded, so it is the typed value and not the time the field held
    // before, and ahead of closeWith, since the field belongs to the overlay.
    const QTime t = edit->time();
    overlay->closeWith(true);
    if (onPicked) onPicked(TimeOfDayValue{t.hour(), t.minute()});
  });
  present(overlay, body);
  // Focus is asked for after present, when the field is on screen, so typing can start without a
  // click.
  edit->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// --- day detail

DayDetailContent::DayDetailContent(providers::ProviderContainer& container, const DateTime& day,
                                   std::function<void(const PoojaBooking&)> onEdit, std::function<void()> onAdd,
                                   QWidget* parent)
    : QWidget(parent), container_(container), day_(localDay(day)), onEdit_(std::move(onEdit)), onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("dayDetailContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 16);
  column->setSpacing(8);
  column->addWidget(sectionTitle("appt_title", this));
  bookingsBox_ = boxed(this);
  // A layout created with a widget as parent installs itself on it. The rebuild methods fetch it
  // through layout(), so both boxes need theirs before the first rebuild.
  new QVBoxLayout(bookingsBox_);
  column->addWidget(bookingsBox_);
  column->addSpacing(10);
  column->addWidget(sectionTitle("appt_section_muhurta", this));
  panchangBox_ = boxed(this);
  new QVBoxLayout(panchangBox_);
  column->addWidget(panchangBox_);
  column->addStretch();
  // The listener covers later changes to the bookings; the direct call below gives the box its
  // first contents. `this` is passed as the listener's owner.
  container.listen(poojaBookingProvider, this, [this](const BookingsValue&) { rebuildBookings(); });
  rebuildBookings();

  // The place is read once, here. The snapshot request and the extras key are both made from it,
  // so the two halves of the panchang section describe the same place and day.
  const models::CityData place = container.read(panchangLocationProvider);
  const auto& snapshots = calendarPanchangSnapshotsProvider(PanchangRangeKey::of(day_, day_, place));
  const auto takeSnapshot = [this](const DayPanchangValue& v) {
    // While a load is running, the snapshot already held is kept. Once it ends, the old one is
    // cleared first, so a failed load or a map without this day leaves it empty, and
    // rebuildPanchang then says the panchang is unavailable.
    if (v.isLoading()) return;
    snapshotDone_ = true;
    snapshot_.reset();
    if (const DayPanchang* map = v.valueOrNull()) {
      // The map is keyed by the day's start in microseconds, so the lookup matches only because
      // `day_` went through localDay in the constructor. A time within the day would find nothing.
      const auto it = map->find(day_.microsecondsSinceEpoch());
      if (it != map->end()) snapshot_ = it->second;
    }
    rebuildPanchang();
  };
  container.listen(snapshots, this, takeSnapshot);
  // The same handler takes the value that may already be there, so a day loaded earlier shows at
  // once and not just after the next change.
  takeSnapshot(container.read(snapshots));
  const LocalFields f = day_.fields();
  const panchang::PanchangPlaceDate key{f.year, f.month, f.day, place.latitude, place.longitude, place.timezone};
  // The call returns the present state of the extras and the callback replaces it when it changes.
  // The snapshot and the extras can finish in either order; rebuildPanchang waits for both.
  extras_ = panchang::watchPanchangExtras(container, key, this, [this](const panchang::ExtrasValue& v) {
    extras_ = v;
    rebuildPanchang();
  });
  rebuildPanchang();
}

void DayDetailContent::rebuildBookings() {
  QLayout* layout = bookingsBox_->layout();
  // takeAt hands over the layout item but not the widget in it, so each needs its own clean-up.
  // deleteLater lets a tile that is still handling a click finish, and hide keeps the old tile
  // from showing beside the new ones until then.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
        gone->hide();
        gone->deleteLater();
      }
    delete item;
  }
  const BookingsValue& value = container_.read(poojaBookingProvider);
  // No value, whether still loading or failed, is treated as an empty diary, so the box then shows
  // the text for a day without bookings. The add button is placed in that case as well.
  const BookingList all = value.valueOrNull() ? *value.valueOrNull() : BookingList{};
  const BookingList today = bookingsOnDate(all, day_);
  if (today.empty()) {
    QLabel* none = label(txt("appt_none_on_date", this), bookingsBox_, 9, false, muted());
    none->setObjectName(QStringLiteral("noBookingsOnDay"));
    layout->addWidget(none);
  }
  for (const PoojaBooking& b : today) {
    auto* tile = new ClickCard(bookingsBox_);
    tile->setObjectName(QStringLiteral("bookingTile"));
    tile->setStyleSheet(QStringLiteral("#bookingTile{border:1px solid %1;border-radius:10px;border-left:4px solid %2;}")
                            .arg(rgba(styles::AppColors::cardBorder()), rgba(bookingColor())));
    auto* row = new QHBoxLayout(tile);
    auto* texts = new QVBoxLayout();
    texts->addWidget(label(bookingTitle(b, this), tile, 10, true));
    // Client, phone and place each get a line when they are filled in; an empty one leaves no gap.
    // The pointers refer to `b` and are used within this loop only.
    for (const std::string* part : {&b.clientName, &b.phone, &b.location}) {
      if (!part->empty()) texts->addWidget(label(QString::fromStdString(*part), tile, 8, false, muted()));
    }
    row->addLayout(texts, 1);
    row->addWidget(label(QString::fromStdString(b.time.label()), tile, 8, true), 0, Qt::AlignTop);
    // The booking is captured by copy, because `today` ends with this method while the tile goes
    // on living. The form therefore opens on the booking as the tile showed it.
    tile->onClick = [this, b] {
      if (onEdit_) onEdit_(b);
    };
    layout->addWidget(tile);
  }
  QPushButton* add = linkButton(QStringLiteral("+  ") + txt("appt_add_appointment", this), bookingsBox_);
  add->setObjectName(QStringLiteral("addAppointmentButton"));
  connect(add, &QPushButton::clicked, this, [this] {
    if (onAdd_) onAdd_();
  });
  layout->addWidget(add);
}

namespace {

// Empties a layout with its rows: the widgets of nested rows go too.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
      gone->hide();
      gone->deleteLater();
    }
    // For a nested layout the item is the layout itself, so it must be emptied before the delete
    // below. Widgets in it belong to the parent widget and not to the layout, and would otherwise
    // stay on screen.
    if (QLayout* nested = item->layout()) clearLayout(nested);
    delete item;
  }
}

}  // namespace

// Draws the whole section again from `snapshot_` and `extras_`; nothing in it is updated in place.
// Three outcomes: a busy bar until both loads have ended, a line of text when there is no
// snapshot, and otherwise the full section. The extras may be absent and the rest is still drawn.
void DayDetailContent::rebuildPanchang() {
  QLayout* layout = panchangBox_->layout();
  clearLayout(layout);
  if (!snapshotDone_ || extras_.isLoading()) {
    auto* ring = new QProgressBar(panchangBox_);
    ring->setObjectName(QStringLiteral("panchangLoading"));
    // A range of 0 to 0 makes QProgressBar show a moving busy bar instead of a percentage.
    ring->setRange(0, 0);
    ring->setMaximumHeight(6);
    ring->setTextVisible(false);
    layout->addWidget(ring);
    return;
  }
  if (!snapshot_) {
    layout->addWidget(label(txt("appt_panchang_unavailable", this), panchangBox_, 9, false, muted()));
    return;
  }
  const panchang::PanchangSnapshot& s = *snapshot_;
  const utils::TranslateFn translate = widgets::translatorFor(this);
  // Gives a small heading its letter spacing, in the English interface alone, and returns the same
  // label so that the call can be nested inside addWidget.
  const auto spaced = [this](QLabel* l) {
    if (widgets::isEnglishUi(this)) {
      QFont f = l->font();
      f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
      l->setFont(f);
    }
    return l;
  };
  // Rows are widgets of their own: added to a shown box they are shown
  // with it (bare layouts would leave their labels hidden).
  const auto rowWidget = [&](QBoxLayout* row) {
    auto* holder = new QWidget(panchangBox_);
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    layout->addWidget(holder);
    return holder;
  };
  // The tithi and the yoga first, as two cards of equal width.
  auto* stats = new QHBoxLayout();
  stats->setSpacing(8);
  QWidget* statsRow = rowWidget(stats);
  const auto stat = [&](const char* key, const std::string& value) {
    QFrame* cardBox = boxed(statsRow);
    cardBox->setObjectName(QStringLiteral("panchangStat"));
    // boxed has set a rule for the name sectionCard, which no longer matches after the rename, so
    // the border is given again under the new name. The equal stretch of 1 further down gives both
    // cards the same width.
    cardBox->setStyleSheet(QStringLiteral("#panchangStat{border:1px solid %1;border-radius:10px;}").arg(rgba(styles::AppColors::cardBorder())));
    auto* cell = new QVBoxLayout(cardBox);
    cell->setContentsMargins(10, 8, 10, 8);
    cell->addWidget(spaced(label(txt(key, this).toUpper(), cardBox, 7, true, accent())));
    QLabel* shown = label(QString::fromStdString(value), cardBox, 11, true);
    shown->setWordWrap(true);
    cell->addWidget(shown);
    stats->addWidget(cardBox, 1);
  };
  stat("tithi", s.tithiName);
  stat("home_yoga", s.yoga);
  const std::optional<panchang::PanchangExtras>* extras = extras_.valueOrNull();
  // Two separate absences are folded into one flag: valueOrNull is null when there is no value,
  // and the optional inside may be empty although a value arrived. `*extras` may be opened only
  // where `known` is true.
  const bool known = extras && extras->has_value();
  const auto subheading = [&](const char* key) {
    QLabel* l = spaced(label(txt(key, this).toUpper(), panchangBox_, 7, true, muted()));
    l->setObjectName(QStringLiteral("panchangSubheading"));
    layout->addWidget(l);
  };
  const auto bands = [&](const std::vector<panchang::PanchangBand>& list) {
    for (const panchang::PanchangBand& band : list) {
      auto* row = new QHBoxLayout();
      QWidget* holder = rowWidget(row);
      // Good bands get the good colour, bad ones the danger colour, and any other quality the
      // muted one, so a new quality value would appear muted until it is given a case here.
      const QColor dot = band.quality == panchang::PanchangQuality::good  ? good()
                         : band.quality == panchang::PanchangQuality::bad ? danger()
                                                                          : muted();
      row->addWidget(label(QStringLiteral("●"), holder, 8, false, dot));
      row->addWidget(label(txt(band.label.c_str(), this), holder, 9), 1);
      // The place's own clock, whatever the device's zone, as the screen's
      // language tells the time.
      row->addWidget(label(QString::fromStdString(panchang::bandSpanText(band.start, band.end, translate)), holder, 9));
    }
  };
  subheading("appt_auspicious_muhurta");
  // Unknown extras and a known but empty list give the same text. The inauspicious and choghadiya
  // groups further down differ: without entries they leave out their heading as well.
  if (known && !(*extras)->auspicious.empty()) {
    bands((*extras)->auspicious);
  } else {
    layout->addWidget(label(txt("appt_no_auspicious_window", this), panchangBox_, 9, false, muted()));
  }
  auto* divider = new QFrame(panchangBox_);
  divider->setObjectName(QStringLiteral("panchangDivider"));
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1;").arg(rgba(styles::AppColors::divider())));
  layout->addWidget(divider);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(8);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* gridBox = new QWidget(panchangBox_);
  gridBox->setLayout(grid);
  layout->addWidget(gridBox);
  // Puts a caption above its value in one cell. The labels have `gridBox` as parent, so they go
  // with it when clearLayout removes that one widget.
  const auto pair = [&](int row, int col, const char* key, const QString& value) {
    auto* cell = new QVBoxLayout();
    cell->addWidget(spaced(label(txt(key, this).toUpper(), gridBox, 7, true, muted())));
    cell->addWidget(label(value, gridBox, 10, true));
    grid->addLayout(cell, row, col);
  };
  pair(0, 0, "appt_paksha", QString::fromStdString(s.paksha));
  // The pada changes within the day: said with the moment it is read at.
  pair(0, 1, "nakshatra",
       QString::fromStdString(utils::translatePieces(s.pada.empty() ? s.nakshatra : s.nakshatra + " - " + s.pada, translate) +
                              " (" + panchang::atMomentText(calendar_crm::kDayPanchangTimeText, translate) + ")"));
  pair(1, 0, "karan", QString::fromStdString(s.karana));
  pair(1, 1, "moon_sign", QString::fromStdString(s.moonSign));
  // Equal stretch keeps the two columns the same width, whatever the length of the texts in them.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  if (known && !(*extras)->inauspicious.empty()) {
    subheading("pch_inauspicious_timings");
    bands((*extras)->inauspicious);
  }
  if (known && !(*extras)->dayChoghadiya.empty()) {
    subheading("pch_choghadiya_day");
    bands((*extras)->dayChoghadiya);
  }
}

namespace {

// The heading shared by the side panel and the phone sheet. `onClose` is copied into the click
// handler and may be empty, in which case the button does nothing.
QWidget* dayHeader(const DateTime& day, QWidget* parent, std::function<void()> onClose, bool tooltip) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 12, 8, 8);
  auto* texts = new QVBoxLayout();
  QLabel* title = label(dateText(day, QStringLiteral("dddd, d MMMM yyyy"), parent), header, 12, true);
  title->setObjectName(QStringLiteral("dayTitle"));
  texts->addWidget(title);
  // The extra line appears on the current day only. It is decided when the header is built and is
  // not looked at again while the header stays open.
  if (sameDay(day, today())) texts->addWidget(label(txt("today", parent), header, 9, true, accent()));
  row->addLayout(texts, 1);
  QPushButton* close = linkButton(QStringLiteral("✕"), header, styles::AppColors::textPrimary());
  close->setObjectName(QStringLiteral("closeDayButton"));
  if (tooltip) close->setToolTip(txt("close", parent));
  QObject::connect(close, &QPushButton::clicked, header, [onClose] {
    if (onClose) onClose();
  });
  row->addWidget(close, 0, Qt::AlignTop);
  return header;
}

// Suggests the names holding what is typed, its spaces at either end left
// out: "puja " still finds "Ganesh Puja".
class TrimmedCompleter : public QCompleter {
 public:
  using QCompleter::QCompleter;
  // QCompleter matches its model against the parts returned here. A single trimmed part makes the
  // whole text one search term, and the text in the field itself is left as typed.
  QStringList splitPath(const QString& path) const override { return {path.trimmed()}; }
};

// setWidget makes the scroll area the owner of `content`, so content created without a parent is
// freed with it.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

// A scroll area as tall as its content asks: a dialog or sheet around it
// grows with the window and scrolls only when the window is too short.
class FittingScroll : public QScrollArea {
 public:
  explicit FittingScroll(QWidget* content) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content draws its own rounded ground.
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    setWidget(content);
    viewport()->setAutoFillBackground(false);
  }
  // QScrollArea's own hint is capped at a size derived from the font, which would leave a tall
  // form scrolling in a half-empty window. This one reports the content's full hint plus the frame
  // on both sides: content of 400 x 700 with a frame of 1 gives 402 x 702.
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return content + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};

}  // namespace

DayDetailPanel::DayDetailPanel(providers::ProviderContainer& container, const DateTime& day, std::function<void()> onClose,
                               QWidget* parent)
    : QWidget(parent), day_(localDay(day)) {
  setObjectName(QStringLiteral("dayDetailPanel"));
  setFixedWidth(380);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(dayHeader(day_, this, std::move(onClose), true));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  // The panel can be closed while its content still holds these callbacks, so they test the
  // pointer first. Edit and add both open the dialog form; with a booking given, the form takes
  // its date from the booking and not from `day`.
  QPointer<QWidget> self(this);
  auto* content = new DayDetailContent(
      container, day_,
      [&container, self, day = day_](const PoojaBooking& b) {
        if (self) showBookingFormDialog(container, self, day, b);
      },
      [&container, self, day = day_] {
        if (self) showBookingFormDialog(container, self, day);
      });
  column->addWidget(scrolling(content, this), 1);
}

void showDayDetailSheet(providers::ProviderContainer& container, QWidget* context, const DateTime& day) {
  // The sheet may take up to 0.85 of the window and can be closed by dragging it down.
  // followScroll below ties that drag to the scroll area in the sheet.
  widgets::BottomSheetOverlay::Extent extent;
  extent.maxFraction = 0.85;
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent);
  sheet->setObjectName(QStringLiteral("dayDetailSheet"));
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  // The header's close button is a child of the sheet it closes, and its handler tests this
  // pointer before calling close.
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  column->addWidget(dayHeader(localDay(day), body, [guard] { if (guard) guard->close(); }, false));
  auto* line = new QFrame(body);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  // The form opens on the widget that asked for the sheet, not on the sheet, so the callbacks
  // check that this widget still exists. The phone page is used here, where the side panel uses
  // the dialog.
  QPointer<QWidget> ctx(context);
  // Shrink-wrapped: the sheet is as tall as the day needs, at most 85% of
  // the window, and the rest scrolls inside it.
  auto* scroll = new FittingScroll(new DayDetailContent(
      container, localDay(day),
      [&container, ctx](const PoojaBooking& b) {
        if (ctx) openBookingForm(container, ctx, b.date, b);
      },
      [&container, ctx, day] {
        if (ctx) openBookingForm(container, ctx, day);
      }));
  scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  sheet->followScroll(scroll);
  sheet->setContent(body);
  sheet->show();
  sheet->raise();
}

// --- booking form

namespace {

// Edits one booking, new or existing, inside whichever frame showForm has built. The fields hold
// the draft, while date and time live in `date_` and `time_` behind two buttons. Nothing reaches
// the booking store before save or a confirmed delete; on success the form calls `close_`, which
// asks the frame to close. `existing_` decides between edit and create, and `phone_` between the
// chips and the completer.
class BookingForm : public QFrame {
 public:
  BookingForm(providers::ProviderContainer& container, const DateTime& initial, std::optional<PoojaBooking> existing,
              bool phone, std::function<void()> close)
      : container_(container), existing_(std::move(existing)), phone_(phone), close_(std::move(close)) {
    setObjectName(QStringLiteral("bookingForm"));
    widgets::focusFirstEmptyFieldWhenShown(this);
    setStyleSheet(QStringLiteral("#bookingForm{background:%1;border-radius:18px;}").arg(rgba(styles::AppColors::surface())));
    // An existing booking's own date wins over `initial`, which matters for a new booking only. A
    // new booking starts at 9:00.
    date_ = localDay(existing_ ? existing_->date : initial);
    time_ = existing_ ? existing_->time : TimeOfDayValue{9, 0};
    // The starting date and time are kept for whenChanged. They must be copied after both values
    // are settled and before the buttons can change them.
    openedDate_ = date_;
    openedTime_ = time_;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(6);
    // The phone page carries the heading in its app bar.
    if (!phone_) column->addWidget(label(txt(existing_ ? "appt_edit_title" : "appt_new_title", this), this, 14, true));
    if (existing_) buildElsewhereNotice(column);

    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(fieldLabel("appt_service"));
    nameRow->addStretch();
    // Remains null on the phone page, which has no link to the name list.
    QPushButton* manage = nullptr;
    if (!phone_) {
      manage = linkButton(txt("appt_manage_list", this), this);
      manage->setObjectName(QStringLiteral("manageListLink"));
      connect(manage, &QPushButton::clicked, this, [this] { showPoojaNameListDialog(container_, this); });
      nameRow->addWidget(manage);
    }
    column->addLayout(nameRow);
    name_ = field("poojaNameField", "appt_service_hint", existing_ ? existing_->title : "", "appt_service");
    column->addWidget(name_);
    // The completer reads this model, so refreshSuggestions can replace the names without making a
    // new completer.
    suggestionsModel_ = new QStringListModel(this);
    if (!phone_) {
      auto* completer = new TrimmedCompleter(suggestionsModel_, this);
      // Letter case is ignored and the typed text may stand anywhere in a name: "pati" offers
      // "Ganpati Puja".
      completer->setCaseSensitivity(Qt::CaseInsensitive);
      completer->setFilterMode(Qt::MatchContains);
      completer->setCompletionMode(QCompleter::PopupCompletion);
      // A raised panel at most 432 x 220, scrolling when the names are more.
      completer->popup()->setMaximumSize(432, 220);
      name_->setCompleter(completer);
      completer_ = completer;
      // An empty field offers every saved name: clicked, or arrowed down
      // into, or emptied by an edit.
      name_->installEventFilter(this);
      saveToList_ = new QCheckBox(txt("appt_save_name_to_list", this), this);
      saveToList_->setObjectName(QStringLiteral("saveToListCheckbox"));
      // Its room is kept while it is hidden: the fields below must not move
      // under the pointer as the typed name starts or stops matching.
      QSizePolicy keep = saveToList_->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      saveToList_->setSizePolicy(keep);
      column->addWidget(saveToList_);
      // Registered for the dialog alone, so that a name added through the manage link shows up
      // among the suggestions. The phone page has no such listener and builds its chips once.
      container.listen(poojaNameSuggestionsProvider, this, [this](const std::vector<std::string>&) { refreshSuggestions(); });
    } else {
      chips_ = new QWidget(this);
      // On the phone each suggestion is a button of its own; tapping one fills the name field.
      // `chips_` stays null in the dialog, as `completer_` and `saveToList_` do on the phone, and
      // the methods below use these pointers to tell the layouts apart.
      chips_->setObjectName(QStringLiteral("nameChips"));
      new widgets::WrapLayout(8, 8, chips_);
      column->addWidget(chips_);
    }
    // Must come after the name field, the model, and the check box or chips exist, because it
    // fills or reads all of them.
    refreshSuggestions();
    // A picked suggestion sets the text without an edit: it hides the
    // choice to save the name as well, or the next Tab would stop on it.
    connect(name_, &QLineEdit::textChanged, this, [this] { updateSaveToList(); });
    // textEdited fires for typing and not for setText. Chips that set the name by code therefore
    // clear the error style in their own handler.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
      nameError_ = false;
      name_->setStyleSheet(fieldStyle(false));
      // After the field's own completion step, which hides the list for
      // an empty text.
      if (text.isEmpty()) QTimer::singleShot(0, this, [this] {
          if (name_->text().isEmpty() && name_->isVisible()) offerEveryName();
        });
    });

    column->addWidget(fieldLabel("appt_client_name"));
    client_ = field("clientField", "appt_client_name_hint", existing_ ? existing_->clientName : "", "appt_client_name");
    column->addWidget(client_);
    column->addWidget(fieldLabel("appt_phone"));
    phoneField_ = field("phoneField", "appt_phone_hint", existing_ ? existing_->phone : "", "appt_phone");
    phoneField_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Every character outside the phone set is dropped, typed or pasted.
    connect(phoneField_, &QLineEdit::textChanged, this, [this](const QString& text) {
      widgets::dropFilteredCharacters(phoneField_, text, [](const QString& typed) {
        static const QRegularExpression outside(QStringLiteral("[^0-9+\\-() ,]"));
        return QString(typed).remove(outside);
      });
    });
    column->addWidget(phoneField_);

    auto* when = new QGridLayout();
    when->addWidget(fieldLabel("appt_date"), 0, 0);
    when->addWidget(fieldLabel("time"), 0, 1);
    dateButton_ = button(QString(), this);
    dateButton_->setObjectName(QStringLiteral("dateField"));
    timeButton_ = button(QString(), this);
    timeButton_->setObjectName(QStringLiteral("timeField"));
    dateButton_->setMinimumHeight(40);
    timeButton_->setMinimumHeight(40);
    when->addWidget(dateButton_, 1, 0);
    when->addWidget(timeButton_, 1, 1);
    column->addLayout(when);
    connect(dateButton_, &QPushButton::clicked, this, [this] {
      // The range runs from 730 days before today to 1095 days after it. An older booking opens
      // the calendar at the first allowed day, but its own date changes only if the user presses
      // OK.
      const QDate now = QDate::currentDate();
      pickDate(this, toQDate(date_), now.addDays(-730), now.addDays(1095), [this](const QDate& d) {
        date_ = fromQDate(d);
        refreshWhen();
      });
    });
    connect(timeButton_, &QPushButton::clicked, this, [this] {
      pickTime(this, time_, [this](const TimeOfDayValue& t) {
        time_ = t;
        refreshWhen();
      });
    });
    // Fills both buttons, which were created without text, and sets the names a screen reader
    // gives.
    refreshWhen();

    column->addWidget(fieldLabel("appt_venue"));
    venue_ = field("venueField", "appt_venue_hint", existing_ ? existing_->location : "", "appt_venue");
    column->addWidget(venue_);
    column->addWidget(fieldLabel("appt_notes"));
    notes_ = new QPlainTextEdit(QString::fromStdString(existing_ ? existing_->notes : ""), this);
    // The hint, the reader's name and the style are set as for the single-line fields, but not
    // through field(), which makes a QLineEdit.
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setAccessibleName(txt("appt_notes", this));
    notes_->setPlaceholderText(txt("appt_notes_hint", this));
    notes_->setStyleSheet(fieldStyle(false));
    // Two lines high, growing with its text to four, then scrolling.
    fitNotes();
    connect(notes_->document(), &QTextDocument::contentsChanged, this, [this] { fitNotes(); });
    // Tab goes on to the buttons; the notes are a line or two, not a page.
    notes_->setTabChangesFocus(true);
    column->addWidget(notes_);
    if (phone_) {
      // The keyboard's "next" walks the text fields in their order.
      const std::pair<QLineEdit*, QWidget*> order[] = {
          {name_, client_}, {client_, phoneField_}, {phoneField_, venue_}, {venue_, notes_}};
      // Return in each text field moves on to the next one. The date and time buttons are passed
      // over here, unlike in the Tab order below.
      for (const auto& [from, to] : order) {
        connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(Qt::TabFocusReason); });
      }
    }

    error_ = label(QString(), this, 9, false, danger());
    error_->setObjectName(QStringLiteral("formError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout();
    // A new booking has nothing stored to delete, so `delete_` stays null and setBusy has to test
    // it.
    if (existing_) {
      delete_ = linkButton(txt("delete", this), this, styles::AppColors::brandStrong());
      delete_->setObjectName(QStringLiteral("deleteButton"));
      connect(delete_, &QPushButton::clicked, this, [this] { askDelete(); });
      buttons->addWidget(delete_);
    }
    buttons->addStretch();
    cancel_ = linkButton(txt("cancel", this), this, styles::AppColors::textPrimary());
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &QPushButton::clicked, this, [this] { close_(); });
    save_ = button(txt("save", this), this, true);
    save_->setObjectName(QStringLiteral("saveButton"));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // Tab reads the form as it is drawn: the list's link above the name,
    // the choice to keep the name under it, the fields, then the buttons.
    widgets::tabInOrder({manage, name_, saveToList_, chips_, client_, phoneField_, dateButton_, timeButton_, venue_,
                         notes_, delete_, cancel_, save_});
  }

  // The notice of another version: a booking changed (or deleted)
  // elsewhere while this form is open, or the version a save from here
  // replaced, with the way to bring it back. Hidden while there is none.
  void buildElsewhereNotice(QVBoxLayout* column) {
    notice_ = new QFrame(this);
    notice_->setObjectName(QStringLiteral("elsewhereNotice"));
    notice_->setStyleSheet(QStringLiteral("#elsewhereNotice{border:1px solid %1;border-radius:10px;}").arg(rgba(accent())));
    auto* rows = new QVBoxLayout(notice_);
    rows->setContentsMargins(12, 8, 12, 8);
    noticeText_ = label(QString(), notice_, 9);
    noticeText_->setObjectName(QStringLiteral("elsewhereNoticeText"));
    noticeText_->setWordWrap(true);
    rows->addWidget(noticeText_);
    auto* actions = new QHBoxLayout();
    actions->addStretch();
    forget_ = linkButton(txt("appt_let_go", this), notice_, styles::AppColors::textPrimary());
    forget_->setObjectName(QStringLiteral("forgetReplacedButton"));
    restore_ = linkButton(txt("appt_bring_back", this), notice_);
    restore_->setObjectName(QStringLiteral("restoreReplacedButton"));
    actions->addWidget(forget_);
    actions->addWidget(restore_);
    rows->addLayout(actions);
    column->addWidget(notice_);
    // The two buttons settle what happens to the replaced version: restore copies it into the
    // fields, while forget drops it from the store and from this form. Neither changes the saved
    // booking.
    connect(restore_, &QPushButton::clicked, this, [this] { bringBackReplaced(); });
    connect(forget_, &QPushButton::clicked, this, [this] {
      container_.notifier(poojaBookingProvider).forgetReplaced(existing_->id);
      replaced_.reset();
      showNotice();
    });
    // A version replaced by an earlier save is picked up on opening, so it can still be brought
    // back after that form was closed.
    replaced_ = container_.notifier(poojaBookingProvider).replacedVersion(existing_->id);
    // A change that arrives while the form is open (a sync pass, the
    // realtime channel) is said here; the save still wins over it.
    container_.listen(poojaBookingProvider, this, [this](const BookingsValue& value) {
      // Changes the form makes itself while saving are not reported as coming from elsewhere.
      // States without a value are passed over too, or a reload would look as if the booking had
      // been deleted.
      if (saving_ || !value.hasValue()) return;
      const BookingList* list = value.valueOrNull();
      if (!list) return;
      std::optional<PoojaBooking> now;
      for (const PoojaBooking& b : *list) {
        if (b.id == existing_->id) now = b;
      }
      // The comparison is with the booking the form opened on, not with the typed text. If a
      // change made elsewhere is undone there, the contents match again and the notice goes away.
      if (now && now->sameContent(*existing_)) {
        elsewhere_.reset();
        deletedElsewhere_ = false;
      } else if (now) {
        elsewhere_ = now;
        deletedElsewhere_ = false;
      } else {
        elsewhere_.reset();
        deletedElsewhere_ = true;
      }
      showNotice();
    });
    showNotice();
  }

  // "Pooja, Mrs RT, 12/03/2025 10:30 AM, Pune": what a person tells two
  // versions apart by.
  QString summary(const PoojaBooking& b) const {
    // Empty parts are left out, so the separators never double. Date and time are always present,
    // which keeps the summary from being empty for a booking without texts.
    QStringList parts;
    for (const std::string& text : {b.title, b.clientName, b.phone}) {
      if (!text.empty()) parts << QString::fromStdString(text);
    }
    parts << dateText(b.date, QStringLiteral("dd/MM/yyyy"), this) + QStringLiteral(" ") +
                 QString::fromStdString(b.time.label());
    for (const std::string& text : {b.location, b.notes}) {
      if (!text.empty()) parts << QString::fromStdString(text);
    }
    return parts.join(QStringLiteral(", "));
  }

  void showNotice() {
    // Without an existing booking the notice is not built, and there is nothing to show.
    if (!notice_) return;
    QString text;
    bool offerBack = false;
    // One message at a time, the most pressing first: deleted elsewhere, changed elsewhere,
    // already brought back, then a replaced version on offer. The two buttons appear with the last
    // one only. An empty text hides the frame.
    if (deletedElsewhere_) {
      text = txt("appt_deleted_elsewhere", this);
    } else if (elsewhere_) {
      text = txt("appt_changed_elsewhere", this) + QStringLiteral("\n") +
             txt("appt_other_version", this, {{"summary", summary(*elsewhere_)}});
    } else if (broughtBack_) {
      text = txt("appt_brought_back", this);
    } else if (replaced_) {
      text = txt("appt_replaced_version", this) + QStringLiteral("\n") +
             txt("appt_other_version", this, {{"summary", summary(*replaced_)}});
      offerBack = true;
    }
    noticeText_->setText(text);
    restore_->setVisible(offerBack);
    forget_->setVisible(offerBack);
    notice_->setVisible(!text.isEmpty());
    notice_->setAccessibleName(text);
  }

  // The replaced version goes into the fields; a save keeps it.
  void bringBackReplaced() {
    // Fills the fields and nothing more: the store changes when the user saves, and cancelling
    // leaves the replaced version on offer. `broughtBack_` switches the notice over and tells save
    // to forget the replaced version afterwards.
    if (!replaced_) return;
    const PoojaBooking& b = *replaced_;
    name_->setText(QString::fromStdString(b.title));
    client_->setText(QString::fromStdString(b.clientName));
    phoneField_->setText(QString::fromStdString(b.phone));
    venue_->setText(QString::fromStdString(b.location));
    notes_->setPlainText(QString::fromStdString(b.notes));
    date_ = localDay(b.date);
    time_ = b.time;
    refreshWhen();
    broughtBack_ = true;
    showNotice();
    name_->setFocus(Qt::OtherFocusReason);
  }

  // A date or time chosen since the form opened: as much a draft as text.
  bool whenChanged() const { return !sameDay(date_, openedDate_) || !(time_ == openedTime_); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // On the phone page a tap beside the fields puts the keyboard away.
    if (phone_) {
      // Clears the focus only when it lies inside this form. Without that test a tap could take
      // the focus from another widget in the application.
      if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    }
    QFrame::mousePressEvent(event);
  }

 private:
  QLabel* fieldLabel(const char* key) { return label(txt(key, this), this, 9, true, accent()); }

  // A field named for a reader by the label above it (`labelKey`).
  QLineEdit* field(const char* name, const char* hint, const std::string& text, const char* labelKey) {
    // Builds a single-line field with its hint, its style and its current text. The object name is
    // converted as Latin-1, so it has to be a plain identifier.
    auto* edit = new QLineEdit(QString::fromStdString(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(txt(labelKey, this));
    edit->setPlaceholderText(txt(hint, this));
    edit->setStyleSheet(fieldStyle(false));
    return edit;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == name_ && name_->text().isEmpty()) {
      // Down counts only while the list is closed; once it is open, the key must reach the popup
      // to move through the names.
      const bool down = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
                        !(completer_ && completer_->popup()->isVisible());
      if (event->type() == QEvent::MouseButtonPress || down) {
        offerEveryName();
        // The Down key is used up here, but a mouse press goes on to the field, which still needs
        // it to take the focus and place the cursor.
        if (down) return true;
      }
    }
    return QFrame::eventFilter(watched, event);
  }

  void offerEveryName() {
    // Does nothing on the phone page, which has no completer, or when no names are saved. The
    // empty prefix set next matches every suggestion, replacing whatever prefix was typed last.
    if (!completer_ || suggestions_.isEmpty()) return;
    completer_->setCompletionPrefix(QString());
    completer_->complete();
  }

  // The notes stand two lines high and grow with their wrapped lines to four.
  void fitNotes() {
    // The plain text layout counts the document's height in lines.
    const int lines = std::clamp(int(std::ceil(notes_->document()->size().height())), 2, 4);
    // Around the lines: the document's margins, the field style's 1 px
    // border and 10 px padding, and half a line of room so that the last
    // line never stands cut at the bottom.
    const int line = notes_->fontMetrics().lineSpacing();
    // With a line of 18 and a document margin of 4 this is 8 + 22 + 9 = 39. One line of notes is
    // then 2 * 18 + 39 = 75 high, and six lines stop at 4 * 18 + 39 = 111. A change to the border
    // or padding in the field style has to be matched here.
    const int chrome = 2 * int(notes_->document()->documentMargin()) + 2 * (1 + 10) + line / 2;
    notes_->setFixedHeight(lines * line + chrome);
  }

  void refreshSuggestions() {
    // Rebuilds the name list from the provider and passes it to the model behind the completer.
    suggestions_.clear();
    for (const std::string& s : container_.read(poojaNameSuggestionsProvider)) suggestions_ << QString::fromStdString(s);
    suggestionsModel_->setStringList(suggestions_);
    // Chips are added and the old ones are not removed, so on the phone page this method may run
    // once only. That holds because its listener is registered in the dialog branch alone.
    if (chips_) {
      for (const QString& s : suggestions_) {
        QPushButton* chip = button(s, chips_);
        chip->setObjectName(QStringLiteral("nameChip"));
        // The name is captured by copy, since the loop variable and the list behind it do not
        // outlast this call. setText is no user edit, so the error style is cleared here by hand.
        connect(chip, &QPushButton::clicked, this, [this, s] {
          name_->setText(s);
          nameError_ = false;
          name_->setStyleSheet(fieldStyle(false));
        });
        chips_->layout()->addWidget(chip);
      }
    }
    updateSaveToList();
  }

  void updateSaveToList() {
    // Offers to save a name only when there is one and the list lacks it. Letter case and outer
    // spaces do not count: with "Ganesh Puja" saved, typing " ganesh puja " hides the box, while
    // "Ganesh" shows it.
    if (!saveToList_) return;
    const QString typed = name_->text().trimmed();
    bool known = false;
    for (const QString& s : suggestions_) known = known || s.toLower() == typed.toLower();
    saveToList_->setVisible(!typed.isEmpty() && !known);
  }

  // Each button shows its value; a reader hears what the value is first.
  void refreshWhen() {
    // Has to run after each change of `date_` or `time_`, since the buttons do not follow the
    // fields on their own. The reader's names are built from the button texts and therefore come
    // second.
    dateButton_->setText(dateText(date_, QStringLiteral("dd/MM/yyyy"), this));
    timeButton_->setText(QString::fromStdString(time_.label()));
    dateButton_->setAccessibleName(txt("appt_date", this) + QStringLiteral(", ") + dateButton_->text());
    timeButton_->setAccessibleName(txt("time", this) + QStringLiteral(", ") + timeButton_->text());
  }

  // Locks the buttons while the store is at work, so a second click cannot save or delete again.
  // Each failure path unlocks them through showFailure; on success the form closes.
  void setBusy(bool busy) {
    save_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    if (delete_) delete_->setEnabled(!busy);
  }

  // A store that refused the change: the form stays open with the input.
  void showFailure() {
    // The buttons must work again before the user can retry. The typed text and the chosen date
    // and time are untouched.
    setBusy(false);
    error_->setText(txt("appt_save_failed", this));
    error_->show();
  }

  void save() {
    // Checks the name, builds the booking from the fields, stores it and closes. A blank name
    // stops it before anything is locked or stored, and a refusal by the store leaves the form
    // open.
    const std::string name = name_->text().trimmed().toStdString();
    if (name.empty()) {
      nameError_ = true;
      name_->setStyleSheet(fieldStyle(true));
      return;
    }
    setBusy(true);
    // An edit starts from a copy of the stored booking, so its id and whatever the form does not
    // show are kept. A new one gets its id from the clock time passed to `created`.
    PoojaBooking booking = existing_ ? *existing_ : PoojaBooking::created(SystemClock().now());
    if (!existing_) {
      // A second booking made within the same microsecond gets its own id.
      const BookingsValue& now = container_.read(poojaBookingProvider);
      // The id is a whole number written as text; stoll would throw on anything else. It is raised
      // until it is free: with 500 and 501 taken, a new 500 becomes 502. Without a loaded list no
      // id counts as taken.
      std::int64_t stamp = std::stoll(booking.id);
      const auto taken = [&](const std::string& id) {
        if (!now.valueOrNull()) return false;
        for (const PoojaBooking& b : *now.valueOrNull()) {
          if (b.id == id) return true;
        }
        return false;
      };
      while (taken(std::to_string(stamp))) ++stamp;
      booking.id = std::to_string(stamp);
    }
    booking.title = name;
    // Spaces at both ends are dropped from the texts, so a field of spaces alone is stored as
    // empty and later left out of tiles and summaries.
    booking.clientName = client_->text().trimmed().toStdString();
    booking.phone = phoneField_->text().trimmed().toStdString();
    booking.location = venue_->text().trimmed().toStdString();
    booking.notes = notes_->toPlainText().trimmed().toStdString();
    booking.date = localDay(date_);
    booking.time = time_;
    // The name goes to the list before the booking is stored. `saveToList_` is null on the phone
    // page, where names are not added from the form.
    if (saveToList_ && saveToList_->isChecked()) {
      try {
        container_.notifier(poojaNameProvider).add(name);
      } catch (...) {
        // The booking is saved all the same; the list shows its own state.
      }
    }
    // Set before the call into the store, so a notification arriving during it is not taken for a
    // change made elsewhere.
    saving_ = true;
    auto& bookings = container_.notifier(poojaBookingProvider);
    // A true result from either call means the store refused the change. saveOver also gets the
    // version the form opened on, next to the new one.
    if (existing_ ? bookings.saveOver(booking, *existing_) : bookings.add(booking)) {
      // Lets the listener report outside changes again while the form stays open. After a
      // successful save the flag stays set, because the form is about to close.
      saving_ = false;
      showFailure();
      return;
    }
    // The version brought back is the booking again.
    if (existing_ && broughtBack_) bookings.forgetReplaced(existing_->id);
    close_();
  }

  void askDelete() {
    // The question is answered later, and the form may be gone by then, so the callback goes
    // through this pointer and not through `this`.
    QPointer<BookingForm> self(this);
    confirmDeleteBooking(this, QString::fromStdString(existing_->title), QString::fromStdString(existing_->clientName),
                         [self](bool yes) {
                           if (!yes || !self) return;
                           self->setBusy(true);
                           // As with saving, a true result means refusal: the form stays open with
                           // its text and an error line.
                           if (self->container_.notifier(poojaBookingProvider).remove(self->existing_->id)) {
                             self->showFailure();
                             return;
                           }
                           self->close_();
                         });
  }

  providers::ProviderContainer& container_;
  // The booking as it was when the form opened; it is not changed afterwards. Edits are stored
  // over it, outside changes are measured against it, and an empty value means a new booking.
  std::optional<PoojaBooking> existing_;
  bool phone_;
  // Called without a test, so whoever builds the form must pass a real function. Both branches of
  // showForm do.
  std::function<void()> close_;
  DateTime date_;
  TimeOfDayValue time_;
  // The values from the opening of the form; whenChanged compares against them.
  DateTime openedDate_;
  TimeOfDayValue openedTime_;
  // The booking as it stands elsewhere now, when it differs from what the
  // form opened on; deleted there; the version a save from here replaced.
  std::optional<PoojaBooking> elsewhere_;
  bool deletedElsewhere_ = false;
  // Holds a copy, filled on opening and emptied when the user lets the version go.
  // bringBackReplaced leaves it in place.
  std::optional<PoojaBooking> replaced_;
  // Once set it stays set for the life of the form, so a later save forgets the replaced version
  // even if the fields were edited further.
  bool broughtBack_ = false;
  bool saving_ = false;
  QFrame* notice_ = nullptr;
  QLabel* noticeText_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* forget_ = nullptr;
  bool nameError_ = false;
  QStringList suggestions_;
  QStringListModel* suggestionsModel_ = nullptr;
  QCompleter* completer_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* saveToList_ = nullptr;
  QWidget* chips_ = nullptr;
  QLineEdit* client_ = nullptr;
  QLineEdit* phoneField_ = nullptr;
  QLineEdit* venue_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  QPushButton* timeButton_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
};

// The phone layout: a full-window page with an app bar (its heading and a
// close control) over the scrolling form.
class BookingFormPage : public QWidget {
 public:
  BookingFormPage(QWidget* window, const QString& heading, std::function<void()> onClosed)
      : QWidget(window), window_(window), onClosed_(std::move(onClosed)) {
    setObjectName(QStringLiteral("bookingFormPage"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute, and
    // the window underneath would show through.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#bookingFormPage{background:%1;}").arg(rgba(styles::AppColors::surface())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bookingFormAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    QPushButton* close = linkButton(QStringLiteral("✕"), bar, styles::AppColors::textPrimary());
    close->setObjectName(QStringLiteral("closeFormButton"));
    close->setToolTip(txt("close", this));
    close->setMinimumSize(44, 44);
    connect(close, &QPushButton::clicked, this, [this] { closePage(); });
    row->addWidget(close);
    QLabel* title = label(heading, bar, 14, true);
    title->setObjectName(QStringLiteral("bookingFormTitle"));
    row->addWidget(title, 1);
    column->addWidget(bar);
    // The page is not in any layout of the window, so it watches the window and copies its size.
    // The geometry is set once here too, as no resize may follow.
    window->installEventFilter(this);
    setGeometry(window->rect());
  }
  // To be called once, after construction: the scroll area is added below the app bar and takes
  // the remaining height. It becomes the owner of the form.
  void setForm(QWidget* form) {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    static_cast<QVBoxLayout*>(layout())->addWidget(scroll, 1);
  }
  // Escape asks before it throws away what was typed.
  void guardTypedText(std::function<bool()> alsoChanged) {
    // `alsoChanged` reports changes that are not typed text, here a new date or time, so that
    // these too count as a draft. Without this call Escape closes the page straight away.
    guard_ = new widgets::TypedTextGuard(this);
    guard_->setAlsoChanged(std::move(alsoChanged));
  }
  void closePage() {
    // Can be reached more than once, from the close control, the form and Escape; the flag lets
    // the first call through only. The call may come from a button inside the page, hence hide and
    // deleteLater instead of a direct delete. The callback is moved to a local variable and so
    // runs once.
    if (closed_) return;
    closed_ = true;
    hide();
    deleteLater();
    if (auto done = std::move(onClosed_)) done();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Follows the window's new size. The event is not used up, so the window still handles its own
    // resize.
    if (watched == window_ && event->type() == QEvent::Resize) setGeometry(window_->rect());
    return QWidget::eventFilter(watched, event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      // Typed text is not thrown away by one key.
      QPointer<BookingFormPage> self(this);
      if (guard_) {
        guard_->closeOrAsk([self] {
          if (self) self->closePage();
        });
      } else {
        closePage();
      }
      // Escape ends here and is not passed to the base class, so it cannot close something behind
      // the page as well.
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  widgets::TypedTextGuard* guard_ = nullptr;
  QPointer<QWidget> window_;
  std::function<void()> onClosed_;
  bool closed_ = false;
};

QWidget* showForm(providers::ProviderContainer& container, QWidget* context, const DateTime& initial,
                  std::optional<PoojaBooking> existing, std::function<void()> onClosed, bool phone) {
  // Builds the same form in one of two frames. The frame comes first, since the form's close
  // function needs a pointer to it, then the form is put in, and then the guard is told how to see
  // a changed date or time. The returned widget is the frame, not the form.
  if (phone) {
    // The heading is chosen before `existing` is moved into the form; afterwards it could not be
    // relied on.
    const QString heading = txt(existing ? "appt_edit_title" : "appt_new_title", context);
    auto* page = new BookingFormPage(context->window(), heading, std::move(onClosed));
    QPointer<BookingFormPage> guard(page);
    auto* form = new BookingForm(container, initial, std::move(existing), true, [guard] {
      if (guard) guard->closePage();
    });
    page->setForm(form);
    // The guard may ask after the form is gone, and then gets the answer that nothing has changed.
    page->guardTypedText([form = QPointer<BookingForm>(form)] { return form && form->whenChanged(); });
    page->show();
    page->raise();
    return page;
  }
  // The close flag is dropped: the caller learns that the form was closed, not whether something
  // was saved. Saved changes reach it through the booking provider.
  auto* overlay = overlayFor(context, QStringLiteral("bookingFormDialog"), 480, [onClosed](bool) {
    if (onClosed) onClosed();
  });
  QPointer<widgets::DialogOverlay> guard(overlay);
  auto* form = new BookingForm(container, initial, std::move(existing), false, [guard] {
    if (guard) guard->closeWith(true);
  });
  overlay->guardTypedText([form = QPointer<BookingForm>(form)] { return form && form->whenChanged(); });
  present(overlay, new FittingScroll(form));
  return overlay;
}

}  // namespace

QWidget* showBookingFormDialog(providers::ProviderContainer& container, QWidget* context, const DateTime& initialDate,
                               std::optional<PoojaBooking> existing, std::function<void()> onClosed) {
  return showForm(container, context, initialDate, std::move(existing), std::move(onClosed), false);
}

QWidget* openBookingForm(providers::ProviderContainer& container, QWidget* context, const DateTime& initialDate,
                         std::optional<PoojaBooking> existing, std::function<void()> onClosed) {
  return showForm(container, context, initialDate, std::move(existing), std::move(onClosed), true);
}

// --- booking search

namespace {

// A booking the search found, as a card painted over the view's model: the
// day and the time in a column at the start, the title with the client,
// phone and place under it, and a chevron at the end. Every card has one
// height, so 10,000 found bookings are laid out without asking for each.
class FoundBookingDelegate : public QAbstractItemDelegate {
 public:
  FoundBookingDelegate(widgets::CardListView* view, std::function<void(int row)> onOpen)
      : QAbstractItemDelegate(view), view_(view), onOpen_(std::move(onOpen)) {}

  // Takes the view's own font and changes size and weight, so family and other settings follow the
  // view. cardHeight and paint must ask for the same sizes, or the text will not fit the card.
  static QFont fontOf(const QWidget* view, int pointSize, bool bold) {
    QFont f = view->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
  }
  // Two lines of text in each column, between the card's paddings.
  int cardHeight() const {
    // The taller column decides. If the fonts measure 18, 16 and 20 for 9 bold, 8 and 10 bold, the
    // columns are 34 and 36, and the card is 20 + 36 + 4 = 60. The 4 is the gap paint leaves
    // between the two lines.
    const int when = QFontMetrics(fontOf(view_, 9, true)).height() + QFontMetrics(fontOf(view_, 8, false)).height();
    const int what = QFontMetrics(fontOf(view_, 10, true)).height() + QFontMetrics(fontOf(view_, 8, false)).height();
    return 2 * kPad + std::max(when, what) + 4;
  }

  // Each row answers with the same stored size and the index is not looked at.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_->cardSize(); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QPainter& p = *painter;
    // Pens, fonts and render hints are changed below; save and the closing restore keep them from
    // leaking into the next card.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardOf(option);
    // The current card is marked only while the view itself has the keyboard. The two sections are
    // separate views, so otherwise each could show a marked card.
    const bool focused = (option.state & QStyle::State_HasFocus) && view_->hasFocus();
    p.setPen(QPen(focused ? styles::AppColors::brand() : styles::AppColors::cardBorder(), focused ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    // The outline is drawn one pixel inside the card, so that the 2 px line of a focused card is
    // not cut off at the edge.
    p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 10, 10);

    const QColor ink = view_->palette().color(QPalette::WindowText);
    // The day and the time, in this order, as the search dialog fills them in. value() below gives
    // an empty string if one is absent, where operator[] would need the entry to exist.
    const QStringList when = index.data(widgets::CardRowsModel::LinesRole).toStringList();
    const QString parts = index.data(widgets::CardRowsModel::NoteRole).toString();
    const auto column = [&](const QRect& box, const QString& first, const QFont& firstFont, const QString& second) {
      const QFont secondFont = fontOf(view_, 8, false);
      const QFontMetrics a(firstFont), b(secondFont);
      // The text block is centred in its box. In a box 40 high, lines of 20 and 16 with the gap of
      // 4 fill it from the top, while a title alone, 20 high, starts 10 lower.
      const int high = a.height() + (second.isEmpty() ? 0 : b.height() + 4);
      int y = box.top() + (box.height() - high) / 2;
      p.setFont(firstFont);
      p.setPen(ink);
      p.drawText(QRect(box.left(), y, box.width(), a.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 a.elidedText(first, Qt::ElideRight, box.width()));
      if (second.isEmpty()) return;
      y += a.height() + 4;
      p.setFont(secondFont);
      p.setPen(muted());
      p.drawText(QRect(box.left(), y, box.width(), b.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 b.elidedText(second, Qt::ElideRight, box.width()));
    };
    const QRect inner = card.adjusted(kPad + 4, kPad, -kPad, -kPad);
    column(QRect(inner.left(), inner.top(), kWhenWidth, inner.height()), when.value(0), fontOf(view_, 9, true),
           when.value(1));
    const QFont chevronFont = fontOf(view_, 12, false);
    const int chevron = QFontMetrics(chevronFont).horizontalAdvance(QStringLiteral("›")) + 4;
    const int left = inner.left() + kWhenWidth + 8;
    // The title takes what the day column and the chevron leave. For a card 400 wide with a
    // chevron of 10 it runs from 114 with a width of 389 - 10 - 8 - 114 = 257. The lower limit of
    // 0 keeps a very narrow card from giving a negative width.
    column(QRect(left, inner.top(), std::max(0, inner.right() - chevron - 8 - left), inner.height()),
           index.data(Qt::DisplayRole).toString(), fontOf(view_, 10, true), parts);
    p.setFont(chevronFont);
    p.setPen(muted());
    p.drawText(QRect(inner.right() - chevron, inner.top(), chevron, inner.height()), Qt::AlignCenter, QStringLiteral("›"));
    p.restore();
  }

  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Uses the same rectangle as paint, so the area that takes a click is the card as drawn and
    // not the whole row behind it.
    return widgets::takeCardClick(event, cardOf(option), QRect(), index.row(), view_, onOpen_, {});
  }

 private:
  static constexpr int kPad = 10;
  static constexpr int kWhenWidth = 92;

  QRect cardOf(const QStyleOptionViewItem& option) const {
    // The card width the dialog sets is far wider than a window, so the width is cut to that of
    // the view, and both the border and the chevron then stay in sight. The height is the fixed
    // one.
    return {option.rect.topLeft(), QSize(std::min(option.rect.width(), view_->width()), view_->cardSize().height())};
  }

  // Not owned: the view is also this delegate's parent and so outlives it.
  widgets::CardListView* view_;
  std::function<void(int)> onOpen_;
};

}  // namespace

QWidget* showBookingSearchDialog(providers::ProviderContainer& container, QWidget* context,
                                 std::function<void(std::optional<PoojaBooking>)> onChosen) {
  // Shared between the card handlers, which fill it, and the close callback, which reads it. It
  // stays empty unless a card is chosen, so closing in any other way gives `onChosen` an empty
  // optional.
  auto chosen = std::make_shared<std::optional<PoojaBooking>>();
  auto* overlay = overlayFor(context, QStringLiteral("bookingSearchDialog"), 560, [chosen, onChosen](bool) {
    if (onChosen) onChosen(*chosen);
  });
  QFrame* body = card(QStringLiteral("bookingSearchCard"));
  // The card keeps a height between 420 and 620 however many bookings are found, and the results
  // scroll inside it.
  body->setMinimumHeight(420);
  body->setMaximumHeight(620);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(22, 20, 22, 14);
  column->addWidget(label(txt("appt_find_booking", body), body, 14, true));
  auto* query = new QLineEdit(body);
  query->setObjectName(QStringLiteral("bookingSearchField"));
  query->setAccessibleName(txt("appt_find_booking", body));
  query->setPlaceholderText(txt("appt_search_hint", body));
  query->setClearButtonEnabled(true);
  query->setStyleSheet(fieldStyle(false));
  column->addWidget(query);
  QLabel* summary = label(QString(), body, 8, false, muted());
  summary->setObjectName(QStringLiteral("searchSummary"));
  column->addWidget(summary);
  // Created without a parent, since `scrolling` below makes the scroll area its owner. The
  // empty-result label and both sections are children of it.
  auto* results = new QWidget();
  auto* list = new QVBoxLayout(results);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(8);
  QLabel* nothing = label(QString(), results, 9, false, muted());
  nothing->setObjectName(QStringLiteral("searchNothingFound"));
  list->addWidget(nothing);
  QScrollArea* scroll = scrolling(results, body);
  // Tab goes from the field straight to the cards; the lists keep their
  // current card in sight as the keys move it.
  scroll->setFocusPolicy(Qt::NoFocus);
  column->addWidget(scroll, 1);
  auto* bottom = new QHBoxLayout();
  bottom->addStretch();
  QPushButton* close = linkButton(txt("close", body), body);
  close->setObjectName(QStringLiteral("closeSearchButton"));
  bottom->addWidget(close);
  column->addLayout(bottom);
  QPointer<widgets::DialogOverlay> guard(overlay);
  QObject::connect(close, &QPushButton::clicked, overlay, [guard] { if (guard) guard->closeWith(false); });

  // The found bookings of the two sections as shown; a card opens its own.
  auto shown = std::make_shared<SplitBookings>();
  // Plain pointers to widgets owned by `results`, so the struct can be copied into the rebuild
  // function.
  struct Section {
    QLabel* heading;
    widgets::CardListView* view;
    widgets::CardRowsModel* model;
  };
  // Makes one heading, list, model and delegate. It captures by reference and is called within
  // this function only; `choose`, which lives on with the view, captures by copy.
  const auto section = [&](const char* key, bool upcoming) {
    QLabel* heading = label(txt(key, results).toUpper(), results, 8, true, muted());
    heading->setObjectName(QStringLiteral("searchSection"));
    list->addWidget(heading);
    auto* view = new widgets::CardListView(results);
    view->setObjectName(QStringLiteral("searchResults"));
    view->setAccessibleName(txt(key, results));
    auto* model = new widgets::CardRowsModel(view);
    view->setModel(model);
    const auto choose = [guard, chosen, shown, upcoming](int row) {
      // The row is looked up when the card is chosen, not when it was drawn. The bounds are tested
      // because a key press is handled a moment later, and the list may have become shorter by
      // then.
      const BookingList& rows = upcoming ? shown->upcoming : shown->past;
      if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
      *chosen = rows[static_cast<std::size_t>(row)];
      if (guard) guard->closeWith(true);
    };
    auto* delegate = new FoundBookingDelegate(view, choose);
    view->setItemDelegate(delegate);
    // One card across the width.
    view->setCardSize(QSize(1 << 20, delegate->cardHeight()), 8);
    QObject::connect(view, &QAbstractItemView::activated, view, [view, choose](const QModelIndex& index) {
      // After the key is handled: choosing closes the dialog.
      QTimer::singleShot(0, view, [choose, row = index.row()] { choose(row); });
    });
    list->addWidget(view);
    return Section{heading, view, model};
  };
  const Section upcoming = section("appt_upcoming", true);
  list->addSpacing(8);
  const Section past = section("appt_past", false);
  list->addStretch();
  // The field, the found bookings in order, then the close button.
  QWidget::setTabOrder(query, upcoming.view);
  QWidget::setTabOrder(upcoming.view, past.view);
  QWidget::setTabOrder(past.view, close);

  // Runs the search again and refills both sections. It holds raw widget pointers and is tied to
  // `body` in both places where it is registered, so it must not be handed to anything that
  // outlives the dialog.
  auto rebuild = [&container, query, summary, nothing, results, shown, upcoming, past] {
    const BookingsValue& value = container.read(poojaBookingProvider);
    // Read where it is held: a diary of years is not copied per keystroke.
    static const BookingList kNone;
    const BookingList& all = value.valueOrNull() ? *value.valueOrNull() : kNone;
    const std::string text = query->text().toStdString();
    BookingList found = searchBookings(all, text);
    // Counted before `found` is moved into the split below, after which its size no longer means
    // anything.
    const std::size_t foundCount = found.size();
    *shown = splitByToday(std::move(found), today());
    // Spaces alone do not count as a query, so the summary then gives the size of the diary
    // instead of a number of matches.
    const bool typed = !query->text().trimmed().isEmpty();
    const QString total = QString::number(all.size()), count = QString::number(foundCount);
    if (typed) {
      // With a query, 3 hits among 12 bookings give shown 3 and total 12, and no hits give the
      // no-match text. The singular form follows the size of the diary, not the number of hits.
      summary->setText(foundCount == 0 ? txt("appt_no_match", results)
                                     : txt(all.size() == 1 ? "appt_shown_of_bookings_one" : "appt_shown_of_bookings_other",
                                           results, {{"shown", count}, {"total", total}}));
    } else {
      summary->setText(all.empty() ? txt("appt_no_bookings_yet", results)
                                   : txt(all.size() == 1 ? "appt_diary_count_one" : "appt_diary_count_other", results,
                                         {{"count", total}}));
    }
    nothing->setText(txt(typed ? "appt_search_no_match" : "appt_search_empty_hint", results));
    nothing->setVisible(foundCount == 0);
    // A card's texts are composed when it is first drawn or read.
    const QString appointment = txt("appt_appointment", results);
    // `rows` points into the object behind `shown`, whose address stays the same when its contents
    // are replaced. The cards read through it later, so setRows has to be called again after each
    // search to match the new count.
    const auto fill = [results, appointment](const Section& s, const BookingList* rows) {
      s.model->setRows(rows->size(), [results, appointment, rows](std::size_t row) -> widgets::CardTexts {
        if (row >= rows->size()) return {};
        const PoojaBooking& b = (*rows)[row];
        QStringList parts;
        for (const std::string* p : {&b.clientName, &b.phone, &b.location}) {
          if (!p->empty()) parts << QString::fromStdString(*p);
        }
        return {b.title.empty() ? appointment : QString::fromStdString(b.title),
                {dateText(b.date, QStringLiteral("d MMM yyyy"), results), QString::fromStdString(b.time.label())},
                parts.join(QStringLiteral("  ·  "))};
      }, QString());
      // A section without bookings disappears with its heading; a hidden list is also passed over
      // by the Tab key.
      s.heading->setVisible(!rows->empty());
      s.view->setVisible(!rows->empty());
    };
    fill(upcoming, &shown->upcoming);
    fill(past, &shown->past);
  };
  // textChanged also reports the clear button, which a signal for typing alone might miss.
  QObject::connect(query, &QLineEdit::textChanged, body, rebuild);
  container.listen(poojaBookingProvider, body, [rebuild](const BookingsValue&) { rebuild(); });
  // Fills the lists before the dialog is shown, so it does not open empty and change under the
  // user.
  rebuild();
  present(overlay, body);
  query->setFocus();
  return overlay;
}

// --- pooja name list

namespace {

// Edits the list of saved names, as a small dialog or as the larger page with a search field and a
// count. The rows are thrown away and built again after each change, so whatever must survive
// that, such as the row being renamed and its text, is kept in members. Changes go to the
// provider's notifier, and the listener then draws the list again.
class NameListScreen : public QWidget {
 public:
  NameListScreen(providers::ProviderContainer& container, bool page, std::function<void()> done, QWidget* parent = nullptr)
      : QWidget(parent), container_(container), page_(page) {
    setObjectName(page ? QStringLiteral("poojaNameListPage") : QStringLiteral("poojaNameListDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 14);
    column->addWidget(label(txt("appt_my_services", this), this, 14, true));
    QLabel* blurb = label(txt(page ? "appt_services_blurb_page" : "appt_services_blurb_dialog", this), this, 9, false, muted());
    blurb->setWordWrap(true);
    column->addWidget(blurb);
    auto* addRow = new QHBoxLayout();
    add_ = new QLineEdit(this);
    add_->setObjectName(QStringLiteral("addNameField"));
    add_->setAccessibleName(txt("appt_add_service_hint", this));
    add_->setPlaceholderText(txt("appt_add_service_hint", this));
    add_->setStyleSheet(fieldStyle(false));
    QPushButton* addButton = button(txt("home_add", this), this, true);
    addButton->setObjectName(QStringLiteral("addNameButton"));
    addRow->addWidget(add_, 1);
    addRow->addWidget(addButton);
    column->addLayout(addRow);
    notice_ = label(QString(), this, 9);
    notice_->setObjectName(QStringLiteral("nameNotice"));
    notice_->hide();
    column->addWidget(notice_);
    if (page) {
      search_ = new QLineEdit(this);
      search_->setObjectName(QStringLiteral("nameSearchField"));
      search_->setAccessibleName(txt("appt_search_your_list", this));
      search_->setPlaceholderText(txt("appt_search_your_list", this));
      search_->setStyleSheet(fieldStyle(false));
      // What is typed into the search is not a draft, so it must not bring up the question about
      // unsaved text when the window closes. hasDraft leaves it out as well.
      widgets::TypedTextGuard::ignore(search_);
      column->addWidget(search_);
      count_ = label(QString(), this, 8, false, muted());
      count_->setObjectName(QStringLiteral("nameCount"));
      column->addWidget(count_);
      connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    }
    // The layout is installed here because rebuild fetches it through layout() and casts it to a
    // QVBoxLayout; another kind of layout would break that cast.
    rows_ = new QWidget();
    new QVBoxLayout(rows_);
    rows_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scrolling(rows_, this), 1);
    auto* bottom = new QHBoxLayout();
    if (!page) {
      QPushButton* all = linkButton(txt("appt_view_all", this), this);
      all->setObjectName(QStringLiteral("viewAllNames"));
      // Opens the page form of this same class above the dialog, which stays open. Both listen to
      // the same provider, so a change in one appears in the other.
      connect(all, &QPushButton::clicked, this, [this] { showPoojaNameListPage(container_, this); });
      bottom->addWidget(all);
    }
    bottom->addStretch();
    QPushButton* finish = linkButton(txt(page ? "close" : "appt_done", this), this);
    finish->setObjectName(QStringLiteral("nameListDone"));
    connect(finish, &QPushButton::clicked, this, [done] { if (done) done(); });
    bottom->addWidget(finish);
    column->addLayout(bottom);
    connect(add_, &QLineEdit::returnPressed, this, [this] { addName(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addName(); });
    // Typing hides the last message. addName clears the field by code, which does not send
    // textEdited, so its own confirmation stays visible.
    connect(add_, &QLineEdit::textEdited, this, [this] { notice_->hide(); });
    container.listen(poojaNameProvider, this, [this](const NamesValue&) { rebuild(); });
    // Comes last, since it reads the search field, the count label and the row container.
    rebuild();
  }

  // A name being added or a rename being typed (the rename's field is made
  // again at each rebuild; its typed text is kept here).
  bool hasDraft() const { return !add_->text().trimmed().isEmpty() || editingText_.has_value(); }

 private:
  // Shows one line for success or failure, told apart by sign as well as by colour.
  void notice(bool error, const QString& text) {
    notice_->setText((error ? QStringLiteral("ⓘ ") : QStringLiteral("✓ ")) + text);
    notice_->setStyleSheet(QStringLiteral("color:%1;").arg(rgba(error ? danger() : good())));
    notice_->show();
  }

  void addName() {
    // Blank input is ignored without a message. The field is cleared when the name was added or
    // restored; after a duplicate or a failed write the text stays for the user to change or try
    // again.
    const QString name = add_->text().trimmed();
    if (name.isEmpty()) return;
    PoojaNameAddOutcome outcome;
    // A failed write arrives as an exception and not as an outcome, so it needs its own message
    // and must leave before the switch.
    try {
      outcome = container_.notifier(poojaNameProvider).add(name.toStdString());
    } catch (...) {
      notice(true, txt("appt_save_failed", this));
      return;
    }
    switch (outcome) {
      case PoojaNameAddOutcome::added: add_->clear(); notice(false, txt("appt_name_added", this, {{"name", name}})); break;
      case PoojaNameAddOutcome::restored: add_->clear(); notice(false, txt("appt_name_restored", this, {{"name", name}})); break;
      case PoojaNameAddOutcome::alreadyExists: notice(true, txt("appt_name_duplicate", this, {{"name", name}})); break;
      case PoojaNameAddOutcome::blank: break;
    }
  }

  void commitRename(const PoojaName& record, const QString& typed) {
    // The edit state is dropped first, so that a rebuild set off by the rename below already draws
    // the row as plain text. `record` lives in the handler of a row widget, which is one reason
    // rebuild may only schedule these widgets for deletion.
    editing_.reset();
    editingText_.reset();
    const QString text = typed.trimmed();
    // Empty or unchanged text ends the edit without touching the store. The comparison is exact,
    // so a change of letter case alone still goes through as a rename.
    if (text.isEmpty() || text.toStdString() == record.name) {
      rebuild();
      return;
    }
    try {
      if (container_.notifier(poojaNameProvider).rename(record.id, text.toStdString()) == PoojaNameRenameOutcome::nameTaken) {
        notice(true, txt("appt_name_duplicate", this, {{"name", text}}));
      }
    } catch (...) {
      notice(true, txt("appt_save_failed", this));
    }
    rebuild();
  }

  void rebuild() {
    QLayout* layout = rows_->layout();
    // Removes the old rows and the stretch at the end, which has no widget and is just deleted as
    // an item. A row's own button may have led here, so its widget is hidden now and deleted after
    // the event.
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* gone = item->widget()) {
        gone->hide();
        gone->deleteLater();
      }
      delete item;
    }
    const NamesValue& value = container_.read(poojaNameProvider);
    const NameList all = value.valueOrNull() ? *value.valueOrNull() : NameList{};
    if (search_) {
      // The search field appears from nine names on; with eight or fewer it is hidden.
      search_->setVisible(all.size() > 8);
      // A hidden field filters nothing: what it held goes with it, or the
      // names it hides could not be shown again.
      if (search_->isHidden() && !search_->text().isEmpty()) {
        // Without the blocker, clearing the field would send textChanged and start a second
        // rebuild inside this one.
        const QSignalBlocker quiet(search_);
        search_->clear();
      }
    }
    // Read after the clearing above, so a search field that has just been hidden no longer
    // filters. The dialog has no such field and shows all names.
    const QString query = search_ ? search_->text().trimmed().toLower() : QString();
    std::vector<PoojaName> shown;
    for (const PoojaName& n : all) {
      // Matches anywhere in the name without regard to letter case: "puja" finds "Ganesh Puja".
      if (query.isEmpty() || QString::fromStdString(n.name).trimmed().toLower().contains(query)) shown.push_back(n);
    }
    if (count_) {
      if (all.empty()) {
        count_->setText(txt("appt_no_saved_names", this));
      } else if (!query.isEmpty()) {
        // With a query the count names both numbers, such as 2 shown of 15. Without one it gives
        // the total, with its own wording for a single name.
        count_->setText(txt("appt_shown_of_total", this, {{"shown", QString::number(shown.size())}, {"total", QString::number(all.size())}}));
      } else {
        count_->setText(txt(all.size() == 1 ? "appt_service_count_one" : "appt_service_count_other", this,
                            {{"count", QString::number(all.size())}}));
      }
    }
    if (shown.empty()) {
      // The dialog has one text for an empty list. The page tells a list without names from a
      // search that matched none.
      const char* key = !page_ ? "appt_no_saved_names_dialog" : (all.empty() ? "appt_no_saved_names_hint" : "appt_no_name_match");
      layout->addWidget(label(txt(key, this), rows_, 9, false, muted()));
    }
    for (const PoojaName& n : shown) {
      auto* row = new QFrame(rows_);
      row->setObjectName(QStringLiteral("nameRow"));
      row->setStyleSheet(QStringLiteral("#nameRow{border:1px solid %1;border-radius:10px;}").arg(rgba(styles::AppColors::cardBorder())));
      auto* line = new QHBoxLayout(row);
      // The row is recognised by id and not by position or text, so it stays in edit when names
      // are added or changed around it.
      const bool editing = editing_ && *editing_ == n.id;
      QLineEdit* rename = nullptr;
      if (editing) {
        // The list is built again after every sync pass and realtime
        // change: what is typed and where the cursor stands carry over.
        rename = new QLineEdit(editingText_ ? editingText_->text : QString::fromStdString(n.name), row);
        rename->setObjectName(QStringLiteral("renameField"));
        rename->setAccessibleName(txt("appt_rename", this));
        if (editingText_) rename->setCursorPosition(editingText_->cursor);
        line->addWidget(rename, 1);
        connect(rename, &QLineEdit::returnPressed, this, [this, n, rename] { commitRename(n, rename->text()); });
        // Keeps the draft from the first keystroke on. Before that `editingText_` is empty, and a
        // rebuild starts again from the stored name.
        connect(rename, &QLineEdit::textEdited, this, [this, rename](const QString& text) {
          editingText_ = TypedRename{text, rename->cursorPosition()};
        });
        connect(rename, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
          if (editingText_) editingText_->cursor = now;
        });
        // The field is not yet in the list at this point, as its row is added at the end of the
        // loop. Focus is taken once control is back in the event loop.
        QTimer::singleShot(0, rename, [rename] { rename->setFocus(); });
      } else {
        QLabel* name = label(QString::fromStdString(n.name), row, 10);
        name->setObjectName(QStringLiteral("nameText"));
        line->addWidget(name, 1);
      }
      QPushButton* edit = linkButton(txt(editing ? "save" : "appt_rename", this), row, styles::AppColors::textPrimary());
      edit->setObjectName(editing ? QStringLiteral("saveRename") : QStringLiteral("renameButton"));
      edit->setToolTip(txt(editing ? "save" : "appt_rename", this));
      // One button for two tasks: `rename` is null in a plain row, where the click starts an edit,
      // and set in the row being edited, where it saves. The record is copied, because `shown`
      // ends with this method.
      connect(edit, &QPushButton::clicked, this, [this, n, rename] {
        if (rename) {
          commitRename(n, rename->text());
        } else {
          editing_ = n.id;
          // A draft typed in another row must not appear in this one, so starting an edit here
          // gives that draft up.
          editingText_.reset();
          // Waits until the click has been dealt with, because the rebuild replaces the row this
          // button stands in.
          QTimer::singleShot(0, this, [this] { rebuild(); });
        }
      });
      line->addWidget(edit);
      QPushButton* remove = linkButton(txt("appt_remove", this), row, danger());
      remove->setObjectName(QStringLiteral("removeName"));
      remove->setToolTip(txt("appt_remove", this));
      connect(remove, &QPushButton::clicked, this, [this, n] { removeName(n); });
      line->addWidget(remove);
      layout->addWidget(row);
    }
    // The stretch keeps a short list at the top instead of spreading its rows over the full
    // height.
    static_cast<QVBoxLayout*>(layout)->addStretch();
  }

  void removeName(const PoojaName& n) {
    // If the removed name is the one being edited, its draft goes too; otherwise hasDraft would go
    // on reporting a rename that no longer has a row. A draft in another row is kept.
    const auto run = [this, id = n.id] {
      if (editing_ && *editing_ == id) {
        editing_.reset();
        editingText_.reset();
      }
      container_.notifier(poojaNameProvider).remove(id);
    };
    if (!page_) {
      // The dialog removes at once but after the click has been handled, while the page asks
      // first. With `this` as context the call is dropped if the screen is deleted in the
      // meantime.
      QTimer::singleShot(0, this, run);
      return;
    }
    // The answer comes after this method has returned. `run` holds a bare `this`, so it may be
    // called only when this pointer still shows the screen alive.
    QPointer<NameListScreen> self(this);
    widgets::showConfirmDialog(this, txt("cancel", this), txt("appt_remove", this), txt("appt_remove_name_body", this),
                               widgets::Glyph::error, txt("appt_remove_name_title", this, {{"name", QString::fromStdString(n.name)}}),
                               [self, run](bool yes) {
                                 if (yes && self) run();
                               });
  }

  providers::ProviderContainer& container_;
  bool page_;
  QLineEdit* add_ = nullptr;
  QLabel* notice_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* count_ = nullptr;
  QWidget* rows_ = nullptr;
  // The id of the name being renamed, or empty. One row at most is in edit at a time.
  std::optional<std::string> editing_;
  struct TypedRename {
    // The text and cursor position of the rename field, to be put back when a rebuild makes the
    // field anew.
    QString text;
    int cursor = 0;
  };
  std::optional<TypedRename> editingText_;
};

QWidget* showNames(providers::ProviderContainer& container, QWidget* context, bool page) {
  // Both sizes share one screen class and one overlay type: the page is up to 640 wide and may
  // grow with the window, while the dialog is up to 440 wide and 560 high.
  auto* overlay = overlayFor(context, page ? QStringLiteral("poojaNameListPageOverlay") : QStringLiteral("poojaNameListOverlay"),
                             page ? 640 : 440, {});
  QPointer<widgets::DialogOverlay> guard(overlay);
  QFrame* body = card(QStringLiteral("nameListCard"));
  body->setMinimumHeight(page ? 560 : 420);
  body->setMaximumHeight(page ? 4000 : 560);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* screen = new NameListScreen(container, page, [guard] { if (guard) guard->closeWith(true); }, body);
  column->addWidget(screen);
  // The guard asks the screen itself for a draft, because a rename field is replaced at each
  // rebuild and may not exist when the question comes. A screen already gone counts as having
  // none.
  overlay->guardTypedText([screen = QPointer<NameListScreen>(screen)] { return screen && screen->hasDraft(); });
  present(overlay, body);
  return overlay;
}

}  // namespace

QWidget* showPoojaNameListDialog(providers::ProviderContainer& container, QWidget* context) {
  return showNames(container, context, false);
}

QWidget* showPoojaNameListPage(providers::ProviderContainer& container, QWidget* context) {
  return showNames(container, context, true);
}

}  // namespace tarvano::calendar_crm
