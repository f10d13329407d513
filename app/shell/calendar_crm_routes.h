#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::calendar_crm {

// The pages of "/calendar-crm": the desktop diary and the phone diary.
APP_EXPORT void registerCalendarCrmPages(routing::RoutePages& pages);

}  // namespace tarvano::calendar_crm
