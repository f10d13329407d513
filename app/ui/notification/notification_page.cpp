/*
 * Shows the notification settings as a master switch above one tile for each entry of kRows. Tiles
 * only display values and emit signals; the page turns a signal into a call on the preferences
 * notifier. The notifier's change signal leads to refresh(), which reads the preferences and the
 * delivery plan and pushes both into the tiles. The same refresh also follows each setter call, so
 * a failed write is undone on screen. The width decides between the phone layout with an app bar
 * and the wide one with a heading.
 */
#include "ui/notification/notification_page.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/time_entry_field.h"
#include "common_widgets/translate.h"
#include "observability/app_logger.h"
#include "providers/notification_providers/notification_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;
using styles::AppColors;
using styles::AppText;

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

// Changes one role of the label's present palette, so its other colours stay as they were.
void styleLabel(QLabel* label, const styles::TextStyle& style) {
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
}

// Holds translation keys, not text; the page's constructor translates them. A null subtitle
// becomes an empty string there, and the tile then hides that label.
struct Row {
  C channel;
  const char* titleKey;
  const char* subtitleKey;  // may be null
};

// Top to bottom below the master switch.
constexpr Row kRows[] = {
    {C::dailyNudge, "notifications_daily_nudge", nullptr},
    {C::muhurta, "notifications_muhurta", "notifications_muhurta_subtitle"},
    {C::chartEvent, "notifications_chart_event", "notifications_chart_event_subtitle"},
    {C::horoscope, "notifications_horoscope", nullptr},
    {C::lifecycle, "notifications_lifecycle", "notifications_lifecycle_subtitle"},
    {C::geeta, "notifications_geeta", nullptr},
    {C::relationship, "notifications_relationship", nullptr},
};

}  // namespace

// Hours 0 and 12 both leave remainder 0 and are written as 12: 0:05 gives "12:05 AM", 12:00 gives
// "12:00 PM", 13:05 gives "1:05 PM". Only the minutes are padded with a zero.
QString formatDeliveryTime(TimeOfDay time) {
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour12)
      .arg(time.minute, 2, 10, QLatin1Char('0'))
      .arg(time.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// --- switch

AdaptiveSwitch::AdaptiveSwitch(QWidget* parent) : QAbstractButton(parent) {
  // A checkable button flips its own state on a click before clicked() goes out, so the new
  // position shows even if the setting is not saved later.
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

QSize AdaptiveSwitch::sizeHint() const { return {46, 28}; }

void AdaptiveSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // At the hinted 46 by 28 the track spans x 2 to 44 and is 20 high. The knob is then 16 wide and
  // starts at x 4 when off and at 44 - 2 - 16 = 26 when on, leaving a gap of 2 around it.
  const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
  const bool on = isChecked();
  QColor fill = on ? AppColors::brand() : AppColors::greyMedium();
  if (!isEnabled()) fill.setAlphaF(0.6f);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  const double d = track.height() - 4;
  const double x = on ? track.right() - 2 - d : track.left() + 2;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 2, d, d));
  // The focus ring runs just outside the track, in the margin that the track's inset leaves free;
  // a smaller inset would make them overlap.
  if (hasFocus()) {
    p.setPen(QPen(AppColors::brand(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5), 12, 12);
  }
}

// --- time button

TimePickerButton::TimePickerButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

// Follows the steps of paintEvent(): 30 before the time, 10 and 10 around the line, 18 for the
// pencil, which is 68 plus both texts. The hint adds 96, so 28 remain after the last word. Change
// the two methods together.
QSize TimePickerButton::sizeHint() const {
  const QFontMetrics fm(AppText::label(this).font());
  return {fm.horizontalAdvance(text()) + 28 + 22 + 18 + fm.horizontalAdvance(keyText("notifications_change", this)) + 28,
          36};
}

// Draws from left to right with x as a running position, so the line, the pencil and the last word
// move along with the width of the time. Everything is drawn in one accent, which turns grey when
// the button is disabled.
void TimePickerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = isEnabled() ? AppColors::brand() : AppColors::greyMedium();
  QColor tint = accent;
  tint.setAlphaF(0.1f);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(box, 10, 10);
  p.setPen(QPen(accent, 1.6));
  p.setBrush(Qt::NoBrush);
  // The clock.
  const QPointF c(16, height() / 2.0);
  p.drawEllipse(c, 7, 7);
  p.drawLine(c, c + QPointF(0, -4.5));
  p.drawLine(c, c + QPointF(3.5, 0));
  const QFont font = AppText::label(this).font();
  p.setFont(font);
  const QFontMetrics fm(font);
  double x = 30;
  // drawText() takes the baseline, not the top. With height 36, ascent 14 and descent 4 the
  // baseline is 23, so the text covers 9 to 27 and is centred on 18.
  p.drawText(QPointF(x, (height() + fm.ascent() - fm.descent()) / 2.0), text());
  x += fm.horizontalAdvance(text()) + 10;
  QColor line = accent;
  line.setAlphaF(0.4f);
  p.setPen(QPen(line, 1));
  p.drawLine(QPointF(x, 9), QPointF(x, height() - 9));
  x += 10;
  // The pencil.
  p.setPen(QPen(accent, 1.6));
  p.drawLine(QPointF(x + 2, height() / 2.0 + 6), QPointF(x + 11, height() / 2.0 - 3));
  p.drawLine(QPointF(x + 1, height() / 2.0 + 7), QPointF(x + 4, height() / 2.0 + 7));
  x += 18;
  p.drawText(QPointF(x, (height() + fm.ascent() - fm.descent()) / 2.0), keyText("notifications_change", this));
}

// --- tile

ChannelTile::ChannelTile(const QString& title, const QString& subtitle, bool hasTime, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 12, 0, 0);
  column->setSpacing(8);
  auto* line = new QHBoxLayout();
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  title_ = new QLabel(title, this);
  title_->setWordWrap(true);
  styleLabel(title_, AppText::label(this, AppColors::textPrimary()));
  texts->addWidget(title_);
  subtitle_ = new QLabel(subtitle, this);
  subtitle_->setWordWrap(true);
  styleLabel(subtitle_, AppText::footnote(this, AppColors::textSecondary()));
  // Hidden rather than left empty, so that a tile without a subtitle keeps no blank row.
  subtitle_->setVisible(!subtitle.isEmpty());
  texts->addWidget(subtitle_);
  line->addLayout(texts, 1);
  switch_ = new AdaptiveSwitch(this);
  switch_->setAccessibleName(title);
  line->addWidget(switch_, 0, Qt::AlignVCenter);
  column->addLayout(line);
  // Listens to clicked(), which setChecked() does not emit. With toggled(), each show() that
  // changes the switch would be taken for a user's choice and written back.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool checked) {
    if (active_) emit switched(checked);
  });
  // The master tile passes false and gets neither the button nor the note, which is why show()
  // tests time_ before it touches them.
  if (hasTime) {
    time_ = new TimePickerButton(this);
    column->addWidget(time_, 0, Qt::AlignLeft);
    connect(time_, &QAbstractButton::clicked, this, [this] {
      if (active_) emit pickTime();
    });
    moved_ = new QLabel(keyText("notifications_moved_note", this), this);
    moved_->setWordWrap(true);
    styleLabel(moved_, AppText::footnote(this, AppColors::textMuted()));
    column->addWidget(moved_);
  }
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  // HexArgb keeps the alpha of the divider colour; the default name() would drop it.
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::divider().name(QColor::HexArgb)));
  column->addSpacing(4);
  column->addWidget(divider);
  // show() casts this effect back to its type without a check, so the tile must keep an opacity
  // effect for its whole life.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

// Brings the whole tile in line with the given state and emits nothing. It also records active_
// and shownTime_, which the click handlers and the page's pick() consult later.
void ChannelTile::show(bool value, bool active, std::optional<TimeOfDay> time, bool moved) {
  active_ = active;
  shownTime_ = time;
  switch_->setEnabled(active);
  // An inactive tile shows off whatever its stored value is. With the master off, a channel stored
  // as on is drawn off, and it is drawn on again once the master returns, as the stored value was
  // not touched.
  switch_->setChecked(active && value);
  if (time_) {
    time_->setVisible(time.has_value());
    if (time) {
      time_->setText(widgets::clockText(formatDeliveryTime(*time).toStdString(), this));
      // A reader hears what the time is for before the time, then what the
      // button does, as it is drawn.
      time_->setAccessibleName(title_->text() + QStringLiteral(", ") + time_->text() + QStringLiteral(", ") +
                               keyText("notifications_change", this));
    }
    time_->setEnabled(active);
    // The button's hint is measured from its text, so a new time can need another width.
    time_->updateGeometry();
    moved_->setVisible(time.has_value() && moved);
  }
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(active ? 1.0 : 0.45);
}

// --- page

NotificationPage::NotificationPage(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), picker_(&NotificationPage::pickWithDialog) {
  setObjectName(QStringLiteral("NotificationPage"));
  bar_ = new widgets::CommonAppBar(keyText("notifications_title", this), this);
  bar_->setCentredTitle(true);
  QVBoxLayout* page = widgets::pageColumnUnder(bar_, this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget(scroll_);
  list_->setAutoFillBackground(false);
  column_ = new QVBoxLayout(list_);
  column_->setSpacing(0);
  heading_ = new QLabel(keyText("notifications_title", this), list_);
  styleLabel(heading_, AppText::custom(this, 22, AppColors::textPrimary()).withWeight(700));
  column_->addWidget(heading_);
  column_->addSpacing(8);
  master_ = new ChannelTile(keyText("notifications_title", this), keyText("notifications_master_subtitle", this), false, list_);
  master_->setObjectName(QStringLiteral("masterTile"));
  column_->addWidget(master_);
  connect(master_, &ChannelTile::switched, this, [this](bool value) {
    runSetter([this, value] { container_.notifier(notificationPreferencesProvider).setMasterEnabled(value); });
  });
  for (const Row& row : kRows) {
    auto* tile = new ChannelTile(keyText(row.titleKey, this), row.subtitleKey ? keyText(row.subtitleKey, this) : QString(),
                                 true, list_);
    tile->setObjectName(QString::fromLatin1(infoOf(row.channel).payloadName.data()));
    column_->addWidget(tile);
    tiles_.emplace_back(row.channel, tile);
    // The handlers run long after this loop has ended, so they capture a copy of the channel and
    // not the loop's reference.
    const C channel = row.channel;
    connect(tile, &ChannelTile::switched, this, [this, channel](bool value) {
      runSetter([this, channel, value] { container_.notifier(notificationPreferencesProvider).setEnabled(channel, value); });
    });
    connect(tile, &ChannelTile::pickTime, this, [this, channel] { pick(channel); });
  }
  column_->addStretch(1);
  scroll_->setWidget(list_);
  page->addWidget(scroll_, 1);
  // Every new state of the settings (two for a time change) shows at once;
  // the plan is read again with it.
  connect(&container_.notifier(notificationPreferencesProvider), &providers::NotifierBase::changed, this,
          [this] { refresh(); });
  // The tiles have no values until this first call; the connection above covers only later
  // changes.
  refresh();
  layoutFor(width());
}

// Gives null for a channel that has no entry in kRows, so callers must test the result.
ChannelTile* NotificationPage::tileFor(NotificationChannel channel) const {
  for (const auto& [c, tile] : tiles_) {
    if (c == channel) return tile;
  }
  return nullptr;
}

// Both reads come before the first show(), so if either throws, the tiles keep what they showed
// before and the error is only logged. The master is passed as active at all times; otherwise it
// could not be switched on again.
void NotificationPage::refresh() {
  try {
    const NotificationPreferences& prefs = container_.read(notificationPreferencesProvider);
    const DeliveryPlan& plan = container_.read(deliveryPlanProvider);
    master_->show(prefs.masterEnabled, true, std::nullopt, false);
    for (const auto& [channel, tile] : tiles_) {
      tile->show(prefs.isEnabled(channel), prefs.masterEnabled, plan.timeFor(channel, prefs.timeFor(channel)),
                 plan.shiftFor(channel).has_value());
    }
  } catch (const std::exception& e) {
    observability::AppLogger::w(std::string("notifications page: ") + e.what(), "notif");
  }
}

void NotificationPage::runSetter(const std::function<void()>& setter) {
  try {
    setter();
  } catch (const std::exception& e) {
    // The tile shows the stored value again.
    observability::AppLogger::w(std::string("notification setting not saved: ") + e.what(), "notif");
  }
  // Runs after success and failure alike. The clicked switch has already flipped itself, so after
  // an exception this puts it back to the stored value.
  refresh();
}

// Ends without a write when the channel has no tile, the tile is inactive, no picker is set or the
// picker returns nothing.
void NotificationPage::pick(NotificationChannel channel) {
  ChannelTile* tile = tileFor(channel);
  if (!tile || !tile->isActive() || !picker_) return;
  // Starts from the time on the tile, which comes from the plan and can differ from the stored
  // one. The stored time serves only when the tile shows none.
  const TimeOfDay initial = tile->shownTime().value_or(container_.read(notificationPreferencesProvider).timeFor(channel));
  const std::optional<TimeOfDay> chosen = picker_(this, initial);
  if (!chosen) return;
  runSetter([this, channel, chosen] {
    container_.notifier(notificationPreferencesProvider).setChannelTime(channel, *chosen);
  });
}

// Blocks in exec() until the dialog closes. The dialog lives on the stack and owns its children,
// so the chosen time has to be read before the return destroys them. Cancel, Escape and closing
// the window all give nullopt.
std::optional<TimeOfDay> NotificationPage::pickWithDialog(QWidget* over, TimeOfDay initial) {
  QDialog dialog(over);
  dialog.setWindowTitle(keyText("notifications_pick_time", over));
  QPalette light = dialog.palette();
  light.setColor(QPalette::Window, Qt::white);
  light.setColor(QPalette::WindowText, QColor(0x1E, 0x1B, 0x18));
  light.setColor(QPalette::Highlight, AppColors::brand());
  dialog.setPalette(light);
  auto* column = new QVBoxLayout(&dialog);
  auto* help = new QLabel(keyText("notifications_pick_time", over), &dialog);
  column->addWidget(help);
  auto* edit = new widgets::TimeEntryField(over, &dialog);
  edit->setObjectName(QStringLiteral("notificationTimeEdit"));
  edit->lineEdit()->setAccessibleName(keyText("notifications_pick_time", over));
  // QTime is valid only for hours 0 to 23 and minutes 0 to 59, so the initial time must lie in
  // those ranges.
  edit->setTime(QTime(initial.hour, initial.minute));
  column->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  column->addWidget(buttons);
  // A text that does not read keeps the dialog open and says so.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, edit] {
    if (edit->commit()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  edit->setFocus(Qt::OtherFocusReason);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return TimeOfDay{edit->time().hour(), edit->time().minute()};
}

void NotificationPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutFor(event->size().width());
}

// The title appears once: in the bar on a phone, in the heading otherwise. The side margin is a
// share of the width, cut to whole pixels: a phone layout 390 wide gets 19, a wide one of 1010
// gets 80. It needs the bar, heading and column to exist, so the constructor calls it last.
void NotificationPage::layoutFor(int width) {
  phone_ = width < kPhoneWidth;
  bar_->setVisible(phone_);
  heading_->setVisible(!phone_);
  const int side = static_cast<int>(width * (phone_ ? 0.05 : 0.08));
  column_->setContentsMargins(side, phone_ ? 8 : 24, side, 24);
}

}  // namespace tarvano::notifications
