#pragma once

#include "app_export.h"

class QAbstractAnimation;
class QWidget;

namespace tarvano::widgets {

// Lets an endless animation run only while `widget` is shown: when the
// widget is hidden (itself, through an ancestor or as a covered page) the
// animation pauses where it stands, and it goes on from there when the
// widget shows again; one started while the widget is hidden waits for it.
// Starting and stopping stay the owner's: a stopped animation is never
// started again here. The animation owns what watches it.
APP_EXPORT void runWhileShown(QAbstractAnimation* animation, QWidget* widget);

}  // namespace tarvano::widgets
