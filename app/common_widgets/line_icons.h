/*
 * Declares free drawing functions that share one signature, so each can be stored as an
 * IconPainter and called later by code that does not know which symbol it holds. ListRowDelegate
 * works this way: its Look carries an IconPainter that it calls while painting a row, and it calls
 * lineIcons::trash directly for the delete mark. The caller supplies the painter, the target
 * rectangle and the colour on each call, so the same symbol serves at different sizes and colours.
 * lineIcon takes such a function and returns a QIcon, for widgets that accept an icon instead of
 * painting themselves.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

#include "app_export.h"

// A forward declaration is enough because the painter is only passed by reference here; a source
// file that calls its methods has to include QPainter itself.
class QPainter;

// Outlined symbols drawn with the painter on a 24-unit grid scaled into the
// rectangle, stroked in the colour (the Material symbols the screens name).
namespace tarvano::widgets {

using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

namespace lineIcons {
// These signatures have to stay in step with IconPainter: a function whose parameters no longer
// fit the alias cannot be stored in one. An IconPainter can also be empty, and calling an empty
// std::function throws, so a holder tests it first, as ListRowDelegate does with look_.icon.
APP_EXPORT void back(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void refresh(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void undo(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void tune(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void repeat(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void calendar(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void clock(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void copy(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void check(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void checkCircle(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void verified(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void meditation(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void plus(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void chevronRight(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void expand(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void search(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void searchOff(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void translate(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void dropDown(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void moreVertical(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void globe(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void schedule(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void person(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void cake(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void calendarEdit(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void pin(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void info(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void selfImprovement(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void eventNote(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void grid(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void lock(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void send(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void bookmark(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void pdf(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void document(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void pause(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void play(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void sparkle(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void robot(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void history(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void settings(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void print(QPainter& p, const QRectF& r, const QColor& c);
// ListRowDelegate draws this on each row it paints, in a 20-pixel square centred in its 28-pixel
// delete button.
APP_EXPORT void trash(QPainter& p, const QRectF& r, const QColor& c);
APP_EXPORT void close(QPainter& p, const QRectF& r, const QColor& c);
}  // namespace lineIcons

// The symbol as an icon of `size` pixels square, drawn sharp on screens of
// twice the density. Buttons show these rather than emoji, which many
// desktops have no font for.
APP_EXPORT QIcon lineIcon(const IconPainter& paint, const QColor& color, int size = 20);

}  // namespace tarvano::widgets
