/*
 * Shows the diary's sync status, asks before a booking is deleted, and draws and operates the week
 * and month calendars. setInputs() fixes the first day and the number of rows; from then on a cell
 * is just an index counted in days from start_, and painting, mouse, keyboard and accessibility
 * all go through that index and rectOf(). cellTexts() supplies a day's words in a fixed order that
 * paintEvent() and the accessible text read by position. Panchang data arrives separately from a
 * provider watched for the shown range and place, and each arrival repaints the grid. Picking a
 * day is reported through onDayTap.
 */
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common_widgets/accessibility.h"
#include "common_widgets/calendar_look.h"
#include "common_widgets/fitted_text.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/dialogs.h"
#include "features/calendar_crm/booking_search.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "ui/calendar_crm/diary_screens.h"
#include "ui/calendar_crm/diary_ui_support.h"

#include <QLabel>

namespace tarvano::calendar_crm {

using namespace ui;

QColor bookingColor() { return styles::AppColors::pick(0xFFE4935D, 0xFFE9A777); }

// --- the sync status chip

PoojaSyncStatusChip::PoojaSyncStatusChip(providers::ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("poojaSyncStatusChip"));
  // Never squeezed below its text: the state is read in words.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  words_ = new QLabel(this);
  words_->setObjectName(QStringLiteral("poojaSyncStatusText"));
  words_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  // Read as a status in words, whether the words show or only the cloud.
  widgets::markAsStatus(this);
  container.listen(poojaSyncStatusProvider, this, [this](const PoojaSyncStatus& s) { show(s); });
  show(container.read(poojaSyncStatusProvider));
}

// Turns the status into words; an empty text is the sign for "nothing to tell" and makes refresh()
// hide the chip. The name hides QWidget::show() in this class, so visibility goes through
// setVisible().
void PoojaSyncStatusChip::show(PoojaSyncStatus status) {
  switch (status) {
    case PoojaSyncStatus::off:
    case PoojaSyncStatus::synced: text_.clear(); break;
    case PoojaSyncStatus::offline: text_ = txt("appt_sync_offline", this); break;
    case PoojaSyncStatus::syncing: text_ = txt("appt_sync_syncing", this); break;
    case PoojaSyncStatus::failed: text_ = txt("appt_sync_failed", this); break;
  }
  refresh();
}

// The one place that brings label, tooltip, accessible name and visibility in line with text_ and
// compact_. The size hints depend on both values, so the layout has to be told as well.
void PoojaSyncStatusChip::refresh() {
  words_->setText(text_);
  QPalette pal = words_->palette();
  pal.setColor(QPalette::WindowText, muted());
  words_->setPalette(pal);
  words_->setFont(font());
  words_->setVisible(!compact_);
  // In compact form the words are not drawn, so the tooltip carries them.
  setToolTip(compact_ ? text_ : QString());
  setAccessibleName(text_);
  setVisible(!text_.isEmpty());
  updateGeometry();
  update();
}

void PoojaSyncStatusChip::setCompact(bool compact) {
  if (compact_ == compact) return;
  compact_ = compact;
  refresh();
}

QString PoojaSyncStatusChip::text() const { return text_; }

int PoojaSyncStatusChip::fullWidth() const {
  if (text_.isEmpty()) return 0;
  // The whole text: its bounding width (the advance can fall short of the
  // last glyph's ink), the cloud before it and the rounded ends.
  const QFontMetrics m = fontMetrics();
  // resizeEvent() takes 30 on the left and 8 on the right from the label, 38 of the 42 added here.
  // A text 100 wide gives a chip of 142 and a label of 104, so it is not cut.
  return std::max(m.horizontalAdvance(text_), m.boundingRect(text_).width()) + 2 + 40;
}

// The cloud spans 10 to 24, and another 10 after it makes 34.
int PoojaSyncStatusChip::compactWidth() const { return text_.isEmpty() ? 0 : 34; }

QSize PoojaSyncStatusChip::sizeHint() const {
  if (text_.isEmpty()) return {0, 0};
  return {compact_ ? compactWidth() : fullWidth(), fontMetrics().height() + 10};
}

QSize PoojaSyncStatusChip::minimumSizeHint() const { return sizeHint(); }

void PoojaSyncStatusChip::resizeEvent(QResizeEvent*) { words_->setGeometry(rect().adjusted(30, 0, -8, 0)); }

void PoojaSyncStatusChip::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(styles::AppColors::greyMedium(), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-wide outline on whole pixels, and a radius of half the
  // height makes the ends round.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
  p.setPen(muted());
  // A small cloud: the state sits beside it in words.
  const QRectF icon(10, height() / 2.0 - 5, 14, 10);
  // Two overlapping ovals: a low one 8 × 7 from 10 to 18, and a taller one 10 × 10 from 14 to 24.
  p.drawEllipse(icon.adjusted(0, 3, -6, 0));
  p.drawEllipse(icon.adjusted(4, 0, 0, 0));
}

// --- delete confirmation

void confirmDeleteBooking(QWidget* context, const QString& title, const QString& clientName,
                          std::function<void(bool)> onAnswer) {
  // Returns while the dialog is still open; the answer comes later through onAnswer, which may be
  // empty. The context must not be null, as its window carries the overlay.
  QWidget* window = context->window();
  const QString shownTitle = title.trimmed().isEmpty() ? txt("appt_this_appointment", context) : title.trimmed();
  const QString shownName = clientName.trimmed();
  // Shared, because the overlay's callback and the delete button's handler both outlive this
  // function. A yes is passed on only if the delete button was pressed, whatever else closes the
  // overlay.
  auto answered = std::make_shared<bool>(false);
  auto* overlay = new widgets::DialogOverlay(window, true, [onAnswer, answered](bool yes) {
    if (onAnswer) onAnswer(yes && *answered);
  });
  overlay->setObjectName(QStringLiteral("confirmDeleteBooking"));
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("confirmDeleteCard"));
  card->setStyleSheet(QStringLiteral("#confirmDeleteCard{background:%1;border-radius:16px;}").arg(rgba(styles::AppColors::surface())));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(22, 20, 22, 16);
  column->addWidget(label(txt("appt_delete_title", context), card, 14, true));
  // The message is shown as rich text, so every inserted part is escaped and only the bold tags
  // are markup: a title "A<B" stays readable and is not taken for a tag.
  QString body = txt("appt_delete_prefix", context).toHtmlEscaped() + QStringLiteral("<b>") + shownTitle.toHtmlEscaped() +
                 QStringLiteral("</b>");
  if (!shownName.isEmpty()) body += txt("appt_delete_for", context, {{"name", shownName}}).toHtmlEscaped();
  body += txt("appt_delete_suffix", context).toHtmlEscaped();
  QLabel* message = label(body, card);
  message->setObjectName(QStringLiteral("confirmDeleteMessage"));
  message->setTextFormat(Qt::RichText);
  message->setWordWrap(true);
  column->addWidget(message);
  auto* row = new QHBoxLayout();
  row->addStretch();
  QPushButton* cancel = linkButton(txt("cancel", context), card, styles::AppColors::textPrimary());
  cancel->setObjectName(QStringLiteral("cancelButton"));
  QPushButton* remove = new QPushButton(txt("delete", context), card);
  remove->setObjectName(QStringLiteral("deleteButton"));
  remove->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:7px 14px;}").arg(rgba(danger())));
  row->addWidget(cancel);
  row->addWidget(remove);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->closeWith(false); });
  // The flag is set before closing, so the callback finds it set whenever it runs.
  QObject::connect(remove, &QPushButton::clicked, overlay, [overlay, answered] {
    *answered = true;
    overlay->closeWith(true);
  });
  overlay->setMaxCardWidth(400);
  overlay->setCard(card);
  overlay->show();
  overlay->raise();
}

// --- calendars

namespace {

// A day cell's ground and border at one size, drawn once and laid down for
// every cell of that look: a month of antialiased rounded borders was most
// of the calendar's paint.
struct CellGround {
  // The fields before the picture are its lookup key. Anything new that alters the drawing has to
  // be added here and to the comparison in drawCellGround(), or a cell would get the picture of
  // another look.
  QSize size;
  QRgb fill;
  QRgb border;
  Qt::PenStyle borderStyle;
  double borderWidth;
  double radius;
  qreal dpr;
  QImage picture;
};

// Room around the cell for a border wider than the half pixel it is inset.
constexpr int kGroundMargin = 2;

// Lays down a stored picture of the cell's ground, drawing it first if this look is new. The
// painter's pen and brush may or may not be changed on return, so callers set their own
// afterwards.
void drawCellGround(QPainter& p, const QRect& r, const QColor& fill, const QPen& border, double radius) {
  const QRectF shape = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QTransform& world = p.worldTransform();
  // Only where the picture's pixels fall on the device's pixels as the
  // shape's own would; else the shape is drawn as it is.
  const bool aligned = dpr == std::floor(dpr) && world.type() <= QTransform::TxTranslate &&
                       world.dx() == std::floor(world.dx()) && world.dy() == std::floor(world.dy());
  // A pixel ratio of 1.25 or a shift of half a pixel ends up here: a picture would be resampled
  // and blurred, so the shape is drawn directly. An empty cell takes this way too.
  if (!aligned || r.isEmpty()) {
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    return;
  }
  // A few looks (plain, today, selected) at one size; UI thread only.
  static std::vector<CellGround> grounds;
  // The alpha is part of the key, so the faint ground of a selected day is not mixed up with an
  // opaque one of the same hue.
  const QRgb fillRgb = fill.rgba();
  const QRgb borderRgb = border.color().rgba();
  auto it = std::find_if(grounds.begin(), grounds.end(), [&](const CellGround& g) {
    return g.size == r.size() && g.fill == fillRgb && g.border == borderRgb && g.borderStyle == border.style() &&
           g.borderWidth == border.widthF() && g.radius == radius && g.dpr == dpr;
  });
  if (it == grounds.end()) {
    // Each new cell size while the window is dragged adds pictures, so the store is emptied once
    // it holds 16. This comes before the insertion, and the iterator is set anew after it.
    if (grounds.size() >= 16) grounds.clear();
    // A selected border of 1.6 reaches 0.8 beyond its path, 0.3 outside the cell, and the margin
    // leaves room for it. A cell of 100 × 80 gets a picture of 104 × 84, or 208 × 168 pixels at a
    // ratio of 2.
    const QSize logical = r.size() + QSize(2 * kGroundMargin, 2 * kGroundMargin);
    QImage picture(logical * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
      // The painter lives in its own block because it has to end before the picture is moved into
      // the store.
      QPainter q(&picture);
      q.setRenderHint(QPainter::Antialiasing);
      q.setPen(border);
      q.setBrush(fill);
      // Moved from the cell's place to the margin's corner, so one picture serves cells anywhere
      // in the grid; the final drawImage() shifts it back by the same margin.
      q.drawRoundedRect(shape.translated(kGroundMargin - r.left(), kGroundMargin - r.top()), radius, radius);
    }
    grounds.push_back({r.size(), fillRgb, borderRgb, border.style(), border.widthF(), radius, dpr, std::move(picture)});
    it = grounds.end() - 1;
  }
  p.drawImage(r.topLeft() - QPoint(kGroundMargin, kGroundMargin), it->picture);
}

}  // namespace


// The place set here holds only until setInputs() brings the real one.
DiaryCalendar::DiaryCalendar(providers::ProviderContainer& container, Kind kind, QWidget* parent)
    : QWidget(parent), container_(container), kind_(kind), place_("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "INDIA") {
  setObjectName(kind == Kind::week ? QStringLiteral("weekGrid")
                                   : (kind == Kind::month ? QStringLiteral("monthGrid") : QStringLiteral("monthGridMobile")));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The keyboard picks a day with the arrows and opens it with Return.
  setFocusPolicy(Qt::StrongFocus);
  setProperty("focusRing", true);
}

void DiaryCalendar::setInputs(const DateTime& visible, std::optional<DateTime> selected, const BookingList& bookings,
                              const models::CityData& place) {
  // The order matters from here on: the first day and the row count come first, because
  // cellIndex() and watchPanchang() work from them.
  visible_ = localDay(visible);
  if (kind_ == Kind::week) {
    start_ = weekStart(visible_);
    rows_ = 1;
  } else {
    const MonthRange range = monthRange(visible_);
    start_ = range.start;
    rows_ = range.rows;
  }
  selected_ = selected ? std::optional<DateTime>(localDay(*selected)) : std::nullopt;
  // The keyboard's day stays while it is shown; else it starts on the
  // selected day, today or the first of the month.
  if (cellIndex(keyDay_) < 0) {
    keyDay_ = visible_;
    std::vector<DateTime> starts{today()};
    if (selected_) starts.push_back(*selected_);
    // The last fitting day wins, so the selected day beats today. With March shown, today the 14th
    // and the 20th selected, the keyboard starts on the 20th; if an April day is selected, it
    // starts on the 14th. Days of neighbouring months count only in the week.
    for (const DateTime& day : starts) {
      if (cellIndex(day) >= 0 && (kind_ == Kind::week || day.month() == visible_.month())) keyDay_ = localDay(day);
    }
  }
  bookings_ = bookingsByDay(bookings);
  // Set before watchPanchang(), as the place is part of the range key.
  place_ = place;
  watchPanchang();
  updateGeometry();
  update();
  widgets::accessibleTableChanged(this);
}

// Both values affect only the phone month. The aspect is a cell's width divided by its height and
// is used as a divisor, so it must not be zero.
void DiaryCalendar::setZoom(double scale, double aspect) {
  scale_ = scale;
  aspect_ = aspect;
  updateGeometry();
  update();
}

// Follows the panchang data for exactly the days shown. The same range and place keep the running
// watch, so a change of bookings or selection alone does not start it again.
void DiaryCalendar::watchPanchang() {
  // The end day is included: 35 cells run from start_ to start_ + 34.
  const PanchangRangeKey key = PanchangRangeKey::of(start_, addDays(start_, cellCount() - 1), place_);
  if (watched_ && *watched_ == key) return;
  watched_ = key;
  delete watch_;  // ends the watch of the previous range
  // The listener is tied to this small object and not to the calendar, so one range can be dropped
  // alone and its late results cannot overwrite those of the new one.
  watch_ = new QObject(this);
  const auto& provider = calendarPanchangSnapshotsProvider(key);
  // A range that failed earlier is discarded, so that showing it again makes a new attempt instead
  // of repeating the old error. exists() is asked first, so a range not yet held is not read just
  // for this test.
  if (container_.exists(provider) && container_.read(provider).isError()) container_.invalidate(provider);
  container_.listen(provider, watch_, [this](const DayPanchangValue& v) {
    // Copied, so painting does not depend on the provider's value. Without a value the panchang
    // lines simply disappear.
    const DayPanchang* map = v.valueOrNull();
    panchang_ = map ? std::optional<DayPanchang>(*map) : std::nullopt;
    update();
  });
  // Takes what is there already, so a range loaded before appears with the next paint instead of
  // waiting for a change.
  const DayPanchangValue& now = container_.read(provider);
  panchang_ = now.valueOrNull() ? std::optional<DayPanchang>(*now.valueOrNull()) : std::nullopt;
}

QSize DiaryCalendar::sizeHint() const {
  if (kind_ == Kind::phoneMonth) {
    const int w = parentWidget() ? parentWidget()->width() : 360;
    // The 18 stands for six gaps of 3. In a parent 360 wide at scale 1 and aspect 0.56, a cell is
    // about 48.9 × 87.2 and five rows come to 481 high. The aspect cancels out of the height, so
    // changing it makes cells wider or narrower, not taller.
    const double cellW = (w - 18) / 7.0 / 0.56 * scale_ * aspect_;
    const double cellH = cellW / aspect_;
    return {int(cellW * 7 + 18 * scale_), int(30 * scale_ + rows_ * (cellH + 3 * scale_))};
  }
  return {700, 520};
}

QRect DiaryCalendar::gridRect() const {
  // Leaves room for the weekday names above the cells; the band is 22 high, so 6 stay free below
  // it. Only the phone month scales this, to 42 at scale 1.5. The week draws its weekdays inside
  // the cells.
  const int header = kind_ == Kind::week ? 0 : int(28 * (kind_ == Kind::phoneMonth ? scale_ : 1.0));
  return rect().adjusted(0, header, 0, 0);
}

// Turns an index, counted row by row, into the cell's place. Sizes stay fractional until the end
// so that rounding does not add up across the row: in a month 700 wide, cells are 94.86 wide and
// the second one starts at 100.
QRect DiaryCalendar::rectOf(int index) const {
  const QRect g = gridRect();
  const int gap = kind_ == Kind::phoneMonth ? int(3 * scale_) : 6;
  const int cols = 7;
  const int rows = kind_ == Kind::week ? 1 : rows_;
  const double w = (g.width() - gap * (cols - 1)) / double(cols);
  double h = (g.height() - gap * (rows - 1)) / double(rows);
  // The phone's cells keep their shape whatever height is available.
  if (kind_ == Kind::phoneMonth) h = w / aspect_;
  const int r = index / cols, c = index % cols;
  return QRect(int(g.left() + c * (w + gap)), int(g.top() + r * (h + gap)), int(w), int(h));
}

// Gives -1 for a day that is not shown. Callers rely on this to place the keyboard's day, to skip
// its frame and to return an empty rectangle.
int DiaryCalendar::cellIndex(const DateTime& day) const {
  for (int i = 0; i < cellCount(); ++i) {
    if (sameDay(addDays(start_, i), day)) return i;
  }
  return -1;
}

QRect DiaryCalendar::cellRect(const DateTime& day) const {
  const int i = cellIndex(day);
  return i < 0 ? QRect() : rectOf(i);
}

// The order is a contract with paintEvent() and accessibleCellText(): the day number, then tithi
// and nakshatra if the day has panchang data, then the bookings. Bookings therefore start at 3 or
// at 1, and a text added in between would shift them all.
QStringList DiaryCalendar::cellTexts(const DateTime& day) const {
  QStringList out;
  // Both maps are keyed by the start of the local day, so a time of day has to be removed before
  // the lookup.
  const DateTime key = localDay(day);
  out << QString::number(key.day());
  if (panchang_) {
    const auto it = panchang_->find(key.microsecondsSinceEpoch());
    if (it != panchang_->end()) {
      const bool shortNames = kind_ == Kind::phoneMonth;
      // The names in the screen's language; the phone's short forms exist
      // only for the English names.
      const auto named = [this, shortNames](const std::string& name, std::string (*shortened)(const std::string&)) {
        const QString english = QString::fromStdString(name);
        const QString shown = txt(name.c_str(), this);
        // A text that differs from the English name is a translation and is used in full; an equal
        // one means English, which may be shortened on the phone.
        if (shown != english) return shown;
        return shortNames ? QString::fromStdString(shortened(name)) : english;
      };
      out << named(it->second.tithiName, shortTithiName);
      out << named(it->second.nakshatra, shortNakshatraName);
    }
  }
  const auto b = bookings_.find(key.microsecondsSinceEpoch());
  if (b != bookings_.end()) {
    const auto titleOf = [this](const PoojaBooking& booking) {
      return booking.title.empty() ? txt("appt_appointment", this) : QString::fromStdString(booking.title);
    };
    // The week lists every booking with its time, the month at most two titles, and the phone a
    // single line.
    if (kind_ == Kind::week) {
      for (const PoojaBooking& booking : b->second) {
        out << QString::fromStdString(booking.time.label()) + QStringLiteral(" · ") + titleOf(booking);
      }
    } else if (kind_ == Kind::month) {
      for (std::size_t i = 0; i < b->second.size() && i < 2; ++i) out << titleOf(b->second[i]);
    } else {
      // Three bookings read as the first title followed by "+2".
      QString bar = titleOf(b->second.front());
      if (b->second.size() > 1) bar += QStringLiteral(" +") + QString::number(b->second.size() - 1);
      out << bar;
    }
  }
  return out;
}

// The month kinds have one row more than the grid, for the weekday header; the week has none.
int DiaryCalendar::accessibleRowCount() const { return kind_ == Kind::week ? 1 : rows_ + 1; }

int DiaryCalendar::dayIndexOf(int row, int column) const {
  // Headers and places outside the table give -1. In a month, row 2 and column 3 are cell (2 − 1)
  // × 7 + 3 = 10; in the week, row 0 and column 3 are cell 3.
  if (column < 0 || column >= 7 || row < 0 || row >= accessibleRowCount() || accessibleHeaderRow(row)) return -1;
  return (kind_ == Kind::week ? row : row - 1) * 7 + column;
}

QString DiaryCalendar::accessibleCellText(int row, int column) const {
  if (accessibleHeaderRow(row)) {
    return column >= 0 && column < 7 ? dateText(addDays(start_, column), QStringLiteral("dddd"), this) : QString();
  }
  const int index = dayIndexOf(row, column);
  if (index < 0) return {};
  const DateTime day = addDays(start_, index);
  // Each day by its whole date, as a date picker reads its days.
  QStringList parts{widgets::spokenDate(toQDate(day), this)};
  const QStringList drawn = cellTexts(day);
  // The same condition as in cellTexts(). Without it, positions 1 and 2 could hold bookings, which
  // would be read out as tithi and nakshatra.
  if (panchang_ && panchang_->count(localDay(day).microsecondsSinceEpoch())) {
    parts << txt("tithi", this) + QStringLiteral(": ") + drawn.value(1) << drawn.value(2);
  }
  const auto b = bookings_.find(localDay(day).microsecondsSinceEpoch());
  if (b != bookings_.end() && !b->second.empty()) {
    QStringList bookings;
    // Built from the bookings and not from the drawn texts, because a month cell draws two at most
    // and a listener should hear them all.
    for (const PoojaBooking& booking : b->second) {
      const QString title = booking.title.empty() ? txt("appt_appointment", this) : QString::fromStdString(booking.title);
      bookings << QString::fromStdString(booking.time.label()) + QStringLiteral(" ") + title;
    }
    parts << txt("diary_day_bookings", this, {{"list", bookings.join(QStringLiteral("; "))}});
  }
  return parts.join(QStringLiteral(", "));
}

QRect DiaryCalendar::accessibleCellRect(int row, int column) const {
  if (accessibleHeaderRow(row)) {
    // The first seven cells have the same columns as the header, so their left edge and width
    // serve for it.
    const QRect day = rectOf(column);
    return QRect(day.left(), 0, day.width(), gridRect().top());
  }
  const int index = dayIndexOf(row, column);
  return index < 0 ? QRect() : rectOf(index);
}

QString DiaryCalendar::accessibleTableName() const {
  if (kind_ != Kind::week) return dateText(visible_, QStringLiteral("MMMM yyyy"), this);
  return dateText(start_, QStringLiteral("d MMMM"), this) + QStringLiteral(" – ") +
         dateText(addDays(start_, 6), QStringLiteral("d MMMM yyyy"), this);
}

bool DiaryCalendar::accessibleCellSelected(int row, int column) const {
  const int index = dayIndexOf(row, column);
  return index >= 0 && selected_ && sameDay(*selected_, addDays(start_, index));
}

// Paints the weekday header, then each cell from its ground up to its bookings, and the keyboard's
// frame last of all.
void DiaryCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const DateTime now = today();
  const QColor acc = accent();
  const QColor book = bookingColor();
  QFont base = font();
  const double s = kind_ == Kind::phoneMonth ? scale_ : 1.0;
  // Weekday header.
  if (kind_ != Kind::week) {
    static const char* kLong[] = {"appt_weekday_mon", "appt_weekday_tue", "appt_weekday_wed", "appt_weekday_thu",
                                  "appt_weekday_fri", "appt_weekday_sat", "appt_weekday_sun"};
    static const char* kNarrow[] = {"appt_weekday_narrow_mon", "appt_weekday_narrow_tue", "appt_weekday_narrow_wed",
                                    "appt_weekday_narrow_thu", "appt_weekday_narrow_fri", "appt_weekday_narrow_sat",
                                    "appt_weekday_narrow_sun"};
    const QRect band(0, 0, width(), int(22 * s));
    if (kind_ == Kind::phoneMonth) {
      p.setPen(Qt::NoPen);
      p.setBrush(styles::AppColors::headerBand());
      p.drawRoundedRect(band, 6 * s, 6 * s);
    }
    QFont f = base;
    // The lower limit keeps small zooms readable: at scale 0.5 the phone's 8 points would become 4
    // and are held at 6.
    f.setPointSizeF(std::max(6.0, (kind_ == Kind::phoneMonth ? 8.0 : 8.5) * s));
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, kind_ == Kind::month && widgets::isEnglishUi(this) ? 0.8 : 0);
    p.setFont(f);
    p.setPen(kind_ == Kind::phoneMonth ? styles::AppColors::textSecondary() : mutedOn(styles::AppColors::background()));
    for (int c = 0; c < 7; ++c) {
      const QRect r = rectOf(c);
      const QString t = kind_ == Kind::phoneMonth ? txt(kNarrow[c], this) : txt(kLong[c], this).toUpper();
      p.drawText(QRect(r.left(), band.top(), r.width(), band.height()), Qt::AlignCenter, t);
    }
  }
  QFont small = base;
  small.setPointSizeF(std::max(5.5, 7.5 * s));
  QFont number = base;
  number.setPointSizeF(std::max(6.0, 9.5 * s));
  number.setBold(true);
  for (int i = 0; i < cellCount(); ++i) {
    const DateTime day = addDays(start_, i);
    const QRect r = rectOf(i);
    const bool inMonth = kind_ == Kind::week || day.month() == visible_.month();
    const bool isToday = sameDay(day, now);
    const bool isSelected = selected_ && sameDay(*selected_, day);
    QColor fill = styles::AppColors::surface();
    QPen border(styles::AppColors::divider(), 1);
    // Only the phone's corners grow with the zoom: 10 at scale 1, and 16 at scale 2 instead of 20.
    const double radius = kind_ == Kind::phoneMonth ? std::clamp(10 * s, 10.0, 16.0) : 10;
    if (kind_ == Kind::phoneMonth) {
      fill = !inMonth ? QColor(Qt::transparent) : styles::AppColors::card();
      if (!inMonth) border = QPen(Qt::NoPen);
    }
    // Selection goes before today, so a selected today gets the selected border and ground, while
    // its number is still marked as today below.
    if (isSelected) {
      QColor a = acc;
      a.setAlphaF(kind_ == Kind::phoneMonth ? 0.12 : 0.10);
      fill = a;
      border = QPen(acc, kind_ == Kind::phoneMonth ? 1.4 : 1.6);
    } else if (isToday) {
      QColor a = acc;
      a.setAlphaF(kind_ == Kind::phoneMonth ? 0.55 : 0.5);
      border = QPen(a, 1);
    }
    // Laid down before the clip is set, which would cut off the part of the border that reaches
    // past the cell.
    drawCellGround(p, r, fill, border, radius);
    // Paired with the restore() at the end of the loop body. Leaving the body early would carry
    // this cell's clip into the next one.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(r), radius, radius);
    p.setClipPath(clip);
    const QStringList texts = cellTexts(day);
    // Has to agree with the test in cellTexts(), as it decides at which position the bookings are
    // expected.
    const bool hasSnap = panchang_ && panchang_->count(day.microsecondsSinceEpoch());
    const auto b = bookings_.find(day.microsecondsSinceEpoch());
    const int nBookings = b == bookings_.end() ? 0 : int(b->second.size());
    // Days of the months around stay fainter than the month's own, but
    // readable on the ground they stand on (a phone month draws no cell
    // under them).
    const QColor dim = kind_ == Kind::phoneMonth
                           ? styles::AppColors::readableOn(mutedOn(styles::AppColors::background()),
                                                           styles::AppColors::surface(), kSmallTextContrast)
                           : mutedOn(styles::AppColors::surface());
    // Runs down the cell as lines are added. In the month the first panchang line starts 6 + 22 =
    // 28 below the cell's top.
    int y = r.top() + int(6 * s);
    // Day number (and, in the week, the weekday).
    p.setFont(number);
    if (kind_ == Kind::week) {
      p.setFont(small);
      p.setPen(muted());
      p.drawText(QRect(r.left() + 8, y, r.width() - 16, 14), Qt::AlignLeft, dateText(day, QStringLiteral("ddd"), this).toUpper());
      y += 16;
      p.setFont(number);
      p.setPen(isToday ? acc : styles::AppColors::textPrimary());
      p.drawText(QRect(r.left() + 8, y, 40, 18), Qt::AlignLeft | Qt::AlignVCenter, texts.value(0));
      y += 20;
    } else if (kind_ == Kind::month) {
      const QRect box(r.left() + 6, y, 20, 20);
      if (isToday) {
        p.setPen(Qt::NoPen);
        p.setBrush(accentFill());
        p.drawEllipse(box);
        p.setPen(Qt::white);
      } else {
        p.setPen(inMonth ? styles::AppColors::textPrimary() : dim);
      }
      p.drawText(box, Qt::AlignCenter, texts.value(0));
      y += 22;
    } else {
      p.setPen(!inMonth ? dim : (isToday ? acc : styles::AppColors::textPrimary()));
      p.drawText(QRect(r.left(), y, r.width(), int(14 * s)), Qt::AlignHCenter, texts.value(0));
      y += int(16 * s);
    }
    // Panchang lines.
    p.setFont(small);
    const QFontMetrics sm(small);
    if (hasSnap) {
      p.setPen(inMonth ? styles::AppColors::textSecondary() : dim);
      for (int k = 1; k <= 2; ++k) {
        const Qt::Alignment align = kind_ == Kind::phoneMonth ? Qt::AlignHCenter : Qt::AlignLeft;
        const QRect line(r.left() + 6, y, r.width() - 12, sm.height());
        if (kind_ == Kind::phoneMonth) {
          // The phone's cells are narrow, so a name is drawn smaller there instead of being cut
          // with an ellipsis.
          widgets::drawShrunkToFit(p, line, align, texts.value(k));
        } else {
          p.drawText(line, align, sm.elidedText(texts.value(k), Qt::ElideRight, r.width() - 12));
        }
        y += sm.height();
      }
    }
    const int firstBookingLine = hasSnap ? 3 : 1;
    if (nBookings > 0) {
      if (kind_ == Kind::month) {
        // The same limit of two as in cellTexts(), which supplies no further titles.
        const int lines = std::min(nBookings, 2);
        const int stripH = lines * sm.height() + 6;
        QColor band = book;
        band.setAlphaF(0.16);
        // bottom() is the last pixel row inside the cell, hence the + 1: a strip of 30 then ends
        // exactly on that row.
        const QRect strip(r.left(), r.bottom() - stripH + 1, r.width(), stripH);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRect(strip);
        for (int k = 0; k < lines; ++k) {
          const int ly = strip.top() + 3 + k * sm.height();
          p.setBrush(book);
          p.drawEllipse(QRectF(r.left() + 6, ly + sm.height() / 2.0 - 3, 6, 6));
          p.setPen(styles::AppColors::textPrimary());
          p.drawText(QRect(r.left() + 16, ly, r.width() - 22, sm.height()), Qt::AlignLeft,
                     sm.elidedText(texts.value(firstBookingLine + k), Qt::ElideRight, r.width() - 22));
          // Otherwise the next dot would be outlined with the text's pen.
          p.setPen(Qt::NoPen);
        }
        const QString count = QString::number(nBookings);
        // Counts all bookings, including those without a line of their own. The badge is at least
        // 16 wide and grows with its text: digits 20 wide give 28.
        const QRect badge(r.right() - 6 - std::max(16, sm.horizontalAdvance(count) + 8), r.top() + 6,
                          std::max(16, sm.horizontalAdvance(count) + 8), 16);
        p.setBrush(book);
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, count);
      } else if (kind_ == Kind::week) {
        const QString count = QString::number(nBookings);
        const QRect badge(r.right() - 8 - 20, r.top() + 22, 20, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(book);
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, count);
        y += 4;
        // Stops before a line that would not fit whole; the badge still tells the full number.
        for (int k = firstBookingLine; k < texts.size() && y + sm.height() <= r.bottom(); ++k) {
          p.setPen(Qt::NoPen);
          p.setBrush(book);
          p.drawRect(QRect(r.left() + 6, y + 1, 3, sm.height() - 2));
          p.setPen(styles::AppColors::textPrimary());
          p.drawText(QRect(r.left() + 12, y, r.width() - 18, sm.height()), Qt::AlignLeft,
                     sm.elidedText(texts[k], Qt::ElideRight, r.width() - 18));
          y += sm.height() + 2;
        }
      } else {
        const QRect bar(r.left() + int(3 * s), r.bottom() - int(3 * s) - int(14 * s), r.width() - int(6 * s), int(14 * s));
        p.setPen(Qt::NoPen);
        p.setBrush(accentFill());
        p.drawRoundedRect(bar, 4 * s, 4 * s);
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   sm.elidedText(texts.value(firstBookingLine), Qt::ElideRight, bar.width() - 6));
      }
    }
    p.restore();
  }
  // The keyboard's day, while the calendar has the focus.
  if (const int at = cellIndex(keyDay_); hasFocus() && at >= 0) {
    // Drawn after all cells so that no neighbour's ground covers it, and set in by 2 so that a
    // selected day's border stays visible around it.
    p.setPen(QPen(styles::AppColors::brand(), 2.5));
    p.setBrush(Qt::NoBrush);
    const double radius = kind_ == Kind::phoneMonth ? std::clamp(10 * s, 10.0, 16.0) : 10;
    p.drawRoundedRect(QRectF(rectOf(at)).adjusted(2, 2, -2, -2), radius, radius);
  }
}

void DiaryCalendar::keyPressEvent(QKeyEvent* event) {
  // Keys of the number pad carry their own modifier, which is ignored here. Any other modifier
  // leaves the key to the base class.
  const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    // The week has a single row, so up and down stay at 0 and are passed on to the base class.
    case Qt::Key_Up: step = kind_ == Kind::week ? 0 : -7; break;
    case Qt::Key_Down: step = kind_ == Kind::week ? 0 : 7; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A key held down opens the day once and not again with every repeat.
      if (plain && onDayTap && !event->isAutoRepeat()) {
        // Called through a copy, as the handler may replace onDayTap or do away with the calendar
        // while it runs; nothing of the calendar is touched afterwards.
        const auto tap = onDayTap;
        tap(keyDay_);
        return;
      }
      break;
    default: break;
  }
  if (step != 0 && plain) {
    // A keyboard day that is not shown counts as the first cell. Steps stop at the ends of the
    // grid: among 35 cells, down from 30 gives 37 and is held at 34, and up from 3 gives 0. The
    // move only shifts the frame and does not open the day.
    const int at = std::max(0, cellIndex(keyDay_));
    const int next = std::clamp(at + step, 0, cellCount() - 1);
    keyDay_ = addDays(start_, next);
    update();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DiaryCalendar::focusInEvent(QFocusEvent* event) {
  // The keyboard's frame is drawn only with the focus, so gaining or losing it needs a repaint.
  update();
  QWidget::focusInEvent(event);
}

void DiaryCalendar::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void DiaryCalendar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Uses the same rectangles as the painting. A press on the header or in a gap between cells
  // matches none and does nothing.
  for (int i = 0; i < cellCount(); ++i) {
    if (rectOf(i).contains(event->position().toPoint())) {
      const DateTime day = addDays(start_, i);
      // The arrows go on from the day last clicked.
      keyDay_ = day;
      if (onDayTap) {
        const auto tap = onDayTap;
        tap(day);
      }
      return;
    }
  }
}

}  // namespace tarvano::calendar_crm
